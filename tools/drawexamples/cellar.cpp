// SPDX-License-Identifier: GPL-3.0-or-later
// The second register, a wine cellar: bottles on a wooden table against a
// stone wall.
#include "drawings.h"
#include "painting.h"

#include <algorithm>
#include <cmath>

namespace {

// The wall and table colours shared by every cellar photo. CellarPictures copies this backdrop and
// sets its horizon to PhotoHeight for the default photo. CellarPhoto stops the stone courses at
// Cellar.horizon.
const Backdrop Cellar{QColor(206, 184, 156), QColor(172, 144, 114), QColor(124, 84, 52), QColor(98, 64, 40), 430};
// The wine colours fill the glasses. RedWine, lightened, also stains the cork's end in
// BurgundyPhoto.
const QColor RedWine(110, 12, 34);
const QColor WhiteWine(238, 214, 120);
const QColor RoseWine(240, 150, 140);
// Paper and Ink are the stock, rules and lettering of every bottle's label.
const QColor Paper(244, 236, 214);
const QColor Ink(60, 40, 30);

// A bottle's outline is its radius at each height above the table.
struct BottleShape
{
    // The half-width of the body, in pixels, from just above the foot up to the shoulder.
    qreal bodyRadius;
    qreal shoulder;   // where the body starts to narrow
    qreal neckRadius;
    qreal neck;       // where the neck starts
    // The total height, lip included; Radius gives the last 12 units to the lip.
    qreal height;
};

// In each shape shoulder < neck < height - 12, so every band in Radius is non-empty. For example,
// Bordeaux keeps radius 44 up to 268, narrows to 15 by 322, and starts its lip at 418.
const BottleShape Bordeaux{44, 268, 15, 322, 430};
const BottleShape Burgundy{48, 196, 15, 330, 430};
const BottleShape Flute{36, 222, 14, 372, 462};
const BottleShape ChampagneShape{50, 196, 17, 318, 426};
const BottleShape Provence{44, 184, 16, 320, 420};

// Returns the half-width at height h by walking up the bands in order: foot, body, shoulder, neck,
// lip. BottlePath samples it once per unit of height.
qreal Radius(const BottleShape &s, qreal h)
{
    const qreal foot = 8;
    // The foot is a quarter circle of radius 8. At h = 0 the result is bodyRadius - 8, and at h =
    // 8 it is back to bodyRadius, so the bottom edge is rounded.
    if (h < foot)
        return s.bodyRadius - foot + std::sqrt(foot * foot - (foot - h) * (foot - h));
    if (h < s.shoulder)
        return s.bodyRadius;
    if (h < s.neck) {
        // t runs from 0 at the shoulder to 1 where the neck starts.
        const qreal t = (h - s.shoulder) / (s.neck - s.shoulder);
        // The smoothstep t*t*(3-2t) has zero slope at both ends, so body and neck join without a
        // kink. For Bordeaux at h = 295, t = 0.5, so the radius is 44 + (15 - 44) * 0.5 = 29.5.
        return s.bodyRadius + (s.neckRadius - s.bodyRadius) * t * t * (3 - 2 * t);
    }
    // The neck narrows slightly as it rises. For Bordeaux it goes from 15 at 322 to about 13.85 at
    // 418.
    if (h < s.height - 12)
        return s.neckRadius - (h - s.neck) * 0.012;
    // The lip is 2.5 wider than the neck's base radius, which makes a visible step at height - 12.
    return s.neckRadius + 2.5;
}

// Builds the outline as one polygon. The left side is traced from the table up, then the right
// side back down, one point per unit height, so the polygon is symmetric about cx. Screen y grows
// downward, so heights are subtracted from base. The heights in the shapes are whole numbers, so
// both loops land exactly on s.height.
QPainterPath BottlePath(const BottleShape &s, qreal cx, qreal base)
{
    QPolygonF outline;
    for (qreal h = 0; h <= s.height; h += 1)
        outline << QPointF(cx - Radius(s, h), base - h);
    for (qreal h = s.height; h >= 0; h -= 1)
        outline << QPointF(cx + Radius(s, h), base - h);
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

// One line of label lettering. Its height is the anchor passed to CentredText, measured up from
// the table.
struct LabelLine
{
    QString text;
    QFont font;
    qreal height; // above the table
};

// A bottle's glass and label. capsuleLength is measured down from the top. labelBottom and
// labelTop are heights above the table, with labelTop greater than labelBottom so the label
// rectangle has a positive height.
struct Bottle
{
    BottleShape shape;
    QColor glass;
    QColor capsule;
    qreal capsuleLength;
    qreal labelBottom;
    qreal labelTop;
    std::vector<LabelLine> lines;
};

// The drawing order matters. Glass is filled first, then the outline becomes the clip so the
// capsule, label and gloss take the bottle's curved sides. After restore, the outline stroke and
// the lettering are drawn unclipped on top.
void DrawBottle(QPainter &p, const Bottle &b, qreal cx, qreal base)
{
    const BottleShape &s = b.shape;
    const qreal left = cx - s.bodyRadius;
    const qreal width = 2 * s.bodyRadius;
    const QPainterPath path = BottlePath(s, cx, base);
    // Saving here lets restore undo the clip, pen and brush before the outline is stroked.
    p.save();
    p.fillPath(path, Across(left, cx + s.bodyRadius, b.glass));
    p.setClipPath(path);
    // The capsule rectangle spans the full body width but is clipped to the bottle. Its shading
    // brush spans the neck plus 3 on each side.
    p.fillRect(QRectF(left, base - s.height - 1, width, b.capsuleLength),
               Across(cx - s.neckRadius - 3, cx + s.neckRadius + 3, b.capsule));
    // A horizontal gradient darker at both edges, so the label looks wrapped around the glass.
    QLinearGradient paper(left, 0, left + width, 0);
    paper.setColorAt(0, Paper.darker(150));
    paper.setColorAt(0.3, Paper.lighter(104));
    paper.setColorAt(0.75, Paper);
    paper.setColorAt(1, Paper.darker(160));
    // Spans heights labelBottom to labelTop. For BordeauxBottle at base 490, that is y 276 to 420,
    // 144 high.
    const QRectF label(left, base - b.labelTop, width, b.labelTop - b.labelBottom);
    p.fillRect(label, paper);
    p.setPen(QPen(Ink, 1));
    // Two thin rules, 4 pixels inside the label's top and bottom.
    p.drawLine(QPointF(left, label.top() + 4), QPointF(left + width, label.top() + 4));
    p.drawLine(QPointF(left, label.bottom() - 4), QPointF(left + width, label.bottom() - 4));
    // The gloss of the glass, over the label too.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 55));
    // The body's gloss strip runs from 6 below the shoulder down to 24 above the table. It is 0.16
    // of the radius wide and sits 0.62 of the radius left of centre.
    p.drawRoundedRect(QRectF(cx - s.bodyRadius * 0.62, base - s.shoulder + 6, s.bodyRadius * 0.16, s.shoulder - 30), 3, 3);
    p.drawRoundedRect(QRectF(cx - s.neckRadius * 0.6, base - s.height + b.capsuleLength + 6, 3, s.height - s.neck - b.capsuleLength + 10), 1.5, 1.5);
    p.restore();
    // Stroked after restore, so the whole line width shows rather than only its inner half.
    p.strokePath(path, QPen(b.glass.darker(260), 1.2));
    // Lettering is drawn last, over the gloss. Each line is placed at base minus its height.
    for (const LabelLine &line : b.lines)
        CentredText(p, QPointF(cx, base - line.height), line.text, line.font, Ink);
}

// A stemmed glass; `level` is how far up its bowl the wine comes.
void WineGlass(QPainter &p, qreal cx, qreal base, qreal height, qreal half, bool flute,
               const QColor &wine, qreal level)
{
    // rim is the top of the glass. bowlBottom sits 0.4 (flute) or 0.48 of the height above the
    // base; the stem fills the gap between them.
    const qreal rim = base - height;
    const qreal bowlBottom = base - height * (flute ? 0.4 : 0.48);
    // A flute's opening is as wide as its bowl. Other glasses open at 0.8 of half and bulge out to
    // 1.15 of half.
    const qreal rimHalf = flute ? half : half * 0.8;
    QPainterPath bowl;
    bowl.moveTo(cx - rimHalf, rim);
    bowl.cubicTo(cx - half * (flute ? 1.0 : 1.15), rim + (bowlBottom - rim) * 0.55,
                 cx - half * 0.7, bowlBottom, cx, bowlBottom);
    bowl.cubicTo(cx + half * 0.7, bowlBottom, cx + half * (flute ? 1.0 : 1.15),
                 rim + (bowlBottom - rim) * 0.55, cx + rimHalf, rim);
    bowl.closeSubpath();

    const QColor line(255, 255, 255, 190);
    const QColor edge(40, 30, 20, 90);
    p.save();
    // The stem is drawn twice, dark and 7 wide, then light and 4 wide, so it gets dark edges.
    p.setPen(QPen(edge, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx, bowlBottom), QPointF(cx, base - 4));
    p.setPen(QPen(line, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx, bowlBottom), QPointF(cx, base - 4));
    p.setPen(QPen(edge, 1));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QPointF(cx, base - 3), half * 0.78, 6);

    // The surface sits at fraction level of the bowl's depth above its bottom. In BordeauxPhoto,
    // rim = 260 and bowlBottom = 379.6, so level 0.45 gives 379.6 - 119.6 * 0.45 = 325.78.
    const qreal surface = bowlBottom - (bowlBottom - rim) * level;
    QPainterPath below;
    // A rectangle 4*half wide from the surface down to the base covers the whole bowl below the
    // surface. Intersecting it with the bowl gives the wine's shape.
    below.addRect(QRectF(cx - 2 * half, surface, 4 * half, base - surface));
    const QPainterPath filled = bowl.intersected(below);
    p.fillPath(filled, Across(cx - half, cx + half, wine));
    // Half the width of the wine's bounding box, used as the half-width of the surface ellipse.
    const qreal surfaceHalf = filled.boundingRect().width() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(wine.lighter(125));
    p.drawEllipse(QPointF(cx, surface), surfaceHalf, surfaceHalf * 0.12);

    // The glass tint and outlines go over the wine so the glass reads in front of it. The 3-wide
    // dark stroke under the 1.6-wide light one leaves a dark fringe.
    p.fillPath(bowl, QColor(255, 255, 255, 40));
    p.strokePath(bowl, QPen(edge, 3));
    p.strokePath(bowl, QPen(line, 1.6));
    p.setPen(QPen(line, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx, rim), rimHalf, rimHalf * 0.12);
    p.setPen(QPen(QColor(255, 255, 255, 150), 4, Qt::SolidLine, Qt::RoundCap));
    // A highlight down the left of the bowl, from 18 below the rim to halfway down.
    p.drawLine(QPointF(cx - half * 0.62, rim + 18), QPointF(cx - half * 0.66, rim + (bowlBottom - rim) * 0.5));
    p.restore();
}

// The wall's stones and the table's grain, faint.
QImage CellarPhoto()
{
    // Every cellar photo starts from this image, then draws its subject on top.
    QImage image = NewPhoto(Cellar);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 80, 50, 40), 2));
    // The stone courses are 44 high. With a horizon of 430, rows 0 to 9 are drawn, because 10 * 44
    // = 440 is past the horizon.
    for (int row = 0; row * 44 < Cellar.horizon; ++row) {
        const int y = row * 44 + 30;
        // Each row's bed joint is at row * 44 + 30, drawn only above the horizon.
        if (y < Cellar.horizon)
            p.drawLine(0, y, PhotoWidth, y);
        // Vertical joints are 110 apart and shifted by 55 on odd rows, so the stones are
        // staggered. Each joint runs from one course up, clamped at 0, down to the bed joint or
        // the horizon, whichever is higher.
        for (int x = (row % 2) * 55; x < PhotoWidth; x += 110)
            p.drawLine(x, std::max(0, y - 44), x, std::min(y, Cellar.horizon));
    }
    p.setPen(QPen(QColor(60, 36, 20, 45), 1.5));
    for (int i = 0; i < 7; ++i) {
        // The spacing grows as i*i, so the grain lines spread toward the viewer. The lowest line,
        // i = 6, lies 14 + 151.2 below the horizon.
        const qreal y = Cellar.horizon + 14 + i * i * 4.2;
        QPainterPath grain;
        grain.moveTo(0, y);
        for (int x = 0; x <= PhotoWidth; x += 40)
            grain.lineTo(x, y + 2.5 * std::sin(x / 70.0 + i));
        p.drawPath(grain);
    }
    return image;
}

// SansFont with 1 pixel of absolute letter spacing, for the label's small lettering lines.
QFont Small(qreal pixels) { QFont f = SansFont(pixels, true); f.setLetterSpacing(QFont::AbsoluteSpacing, 1); return f; }

Bottle BordeauxBottle()
{
    // A 62-long capsule and a label from 70 to 214. The five lettering heights, from 196 down to
    // 94, all fall within the label.
    return {Bordeaux, QColor(40, 48, 30), QColor(120, 16, 36), 62, 70, 214,
            {{QStringLiteral("GRAND VIN"), Small(9), 196},
             {QStringLiteral("Château"), SerifFont(15, false, true), 170},
             {QStringLiteral("des Fiches"), SerifFont(17, true), 148},
             {QStringLiteral("BORDEAUX"), Small(9), 122},
             {QStringLiteral("2015"), SerifFont(17, true), 94}}};
}

QImage BordeauxPhoto()
{
    QImage image = CellarPhoto();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Shadows at 492, just below the 490 table line, under the bottle and under the glass.
    Shadow(p, QPointF(250, 492), 70, 10);
    Shadow(p, QPointF(430, 492), 56, 8);
    DrawBottle(p, BordeauxBottle(), 250, 490);
    WineGlass(p, 430, 490, 230, 58, false, RedWine, 0.45);
    Caption(p, QStringLiteral("Château des Fiches 2015"));
    return image;
}

// A plank with a vertical shade, four wavy grain lines and an outline. The seed shifts the sine
// phase so neighbouring planks differ.
void Plank(QPainter &p, const QRectF &r, int seed)
{
    const QColor wood(218, 176, 118);
    p.fillRect(r, Down(r.top(), r.bottom(), wood));
    p.setPen(QPen(QColor(150, 100, 50, 70), 1.2));
    for (int i = 0; i < 4; ++i) {
        QPainterPath grain;
        // The grain sits at (i + 0.6) / 4.5 of the height, which is about 0.13, 0.36, 0.58 and
        // 0.80.
        const qreal y = r.top() + r.height() * (i + 0.6) / 4.5;
        grain.moveTo(r.left(), y);
        for (qreal x = r.left(); x <= r.right(); x += 20)
            grain.lineTo(x, y + 3 * std::sin((x + seed * 37 + i * 53) / 45.0));
        p.drawPath(grain);
    }
    p.setPen(QPen(QColor(120, 80, 40), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

QImage CasePhoto()
{
    QImage image = CellarPhoto();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, QPointF(320, 484), 250, 16);
    p.setPen(QPen(QColor(120, 80, 40), 1.5));
    p.setBrush(Down(188, 250, QColor(232, 196, 140)));
    // The lid is seen from above: a trapezoid wider at the front, from 188 to 250. The three
    // planks below it then run from 250 to 484.
    p.drawPolygon(Poly({{160, 188}, {480, 188}, {524, 250}, {116, 250}}));
    p.setPen(QPen(QColor(150, 100, 50, 90), 1.5));
    p.drawLine(QPointF(138, 219), QPointF(502, 219));
    for (int i = 0; i < 3; ++i)
        Plank(p, QRectF(116, 250 + i * 78, 408, 78), i);
    const QColor burnt(90, 50, 25, 215);
    CentredText(p, QPointF(320, 288), QStringLiteral("CHÂTEAU DES FICHES"), SerifFont(30, true), burnt);
    CentredText(p, QPointF(320, 330), QStringLiteral("GRAND VIN DE BORDEAUX"), SerifFont(17, false), burnt);
    CentredText(p, QPointF(320, 384), QStringLiteral("2015"), SerifFont(40, true), burnt);
    CentredText(p, QPointF(320, 446), QStringLiteral("6 BOUTEILLES  ·  75 cl"), SansFont(17, true), burnt);
    // A rule drawn between the second line and the vintage.
    p.setPen(QPen(burnt, 2));
    p.drawLine(QPointF(200, 350), QPointF(440, 350));
    Caption(p, QStringLiteral("Caisse bois de 6 bouteilles"));
    return image;
}

QImage BurgundyPhoto()
{
    QImage image = CellarPhoto();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, QPointF(270, 492), 76, 10);
    // The bottle sits at cx 270, base 490; label 60 to 176, with lettering from 156 down to 78.
    const Bottle bottle{Burgundy, QColor(48, 70, 34), QColor(150, 22, 40), 64, 60, 176,
                        {{QStringLiteral("Domaine"), SerifFont(14, false, true), 156},
                         {QStringLiteral("du Registre"), SerifFont(16, true), 136},
                         {QStringLiteral("BOURGOGNE"), Small(9), 112},
                         {QStringLiteral("Pinot noir"), SerifFont(12, false, true), 97},
                         {QStringLiteral("2018"), SerifFont(16, true), 78}}};
    DrawBottle(p, bottle, 270, 490);
    // The cork beside it, its end stained with wine.
    Shadow(p, QPointF(432, 494), 46, 7);
    p.setPen(QPen(QColor(130, 90, 50), 1.2));
    p.setBrush(Down(462, 490, QColor(214, 170, 112)));
    // The cork lies on its side from x 400 to 466. The stained end is an ellipse on its right
    // edge.
    p.drawRoundedRect(QRectF(400, 464, 66, 26), 5, 5);
    p.setBrush(RedWine.lighter(150));
    p.drawEllipse(QPointF(466, 477), 6, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 100, 55, 120));
    // The modulo steps scatter nine dots inside the cork, at x 406 to 459 and y 469 to 485, the
    // same on every run.
    for (int i = 0; i < 9; ++i)
        p.drawEllipse(QPointF(406 + (i * 23) % 54, 469 + (i * 7) % 17), 1.6, 1.2);
    Caption(p, QStringLiteral("Domaine du Registre 2018"));
    return image;
}

QImage ChampagnePhoto()
{
    QImage image = CellarPhoto();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, QPointF(250, 492), 78, 10);
    Shadow(p, QPointF(440, 492), 40, 7);
    // A 128-long capsule covers much of the neck as foil.
    const Bottle bottle{ChampagneShape, QColor(30, 56, 34), QColor(214, 176, 60), 128, 64, 168,
                        {{QStringLiteral("CHAMPAGNE"), Small(10), 150},
                         {QStringLiteral("Brut"), SerifFont(24, true, true), 122},
                         {QStringLiteral("Réserve"), SerifFont(15, false, true), 92}}};
    DrawBottle(p, bottle, 250, 490);
    // The wire cage over the cork.
    p.setPen(QPen(QColor(120, 100, 40), 1.4));
    // The cage's coordinates are fixed to a bottle at cx 250, base 490. The top of the
    // ChampagneShape bottle is at 490 - 426 = 64, so these lines must move if the bottle does.
    p.drawLine(QPointF(239, 64), QPointF(243, 100));
    p.drawLine(QPointF(261, 64), QPointF(257, 100));
    p.drawLine(QPointF(234, 100), QPointF(266, 100));
    // A flute with rim at 240 and bowl bottom at 390. Level 0.82 puts the surface at 267.
    WineGlass(p, 440, 490, 250, 30, true, WhiteWine.lighter(108), 0.82);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    // The bubbles rise 9 apart from y 380 toward the surface. The modulo spreads them between x
    // 432 and 448, near the flute's axis at 440.
    for (int i = 0; i < 14; ++i)
        p.drawEllipse(QPointF(432 + (i * 37) % 17, 380 - i * 9), 1.6, 1.6);
    Caption(p, QStringLiteral("Champagne brut réserve"));
    return image;
}

QImage AlsacePhoto()
{
    QImage image = CellarPhoto();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, QPointF(260, 492), 58, 9);
    Shadow(p, QPointF(430, 492), 56, 8);
    // The tall Flute bottle shape, paired with a non-flute glass.
    const Bottle bottle{Flute, QColor(84, 110, 40), QColor(40, 80, 40), 70, 62, 170,
                        {{QStringLiteral("ALSACE"), Small(9), 152},
                         {QStringLiteral("Riesling"), SerifFont(16, true, true), 126},
                         {QStringLiteral("2020"), SerifFont(16, true), 96}}};
    DrawBottle(p, bottle, 260, 490);
    WineGlass(p, 430, 490, 230, 58, false, WhiteWine, 0.4);
    Caption(p, QStringLiteral("Riesling d'Alsace 2020"));
    return image;
}

QImage RosePhoto()
{
    QImage image = CellarPhoto();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, QPointF(260, 492), 70, 10);
    Shadow(p, QPointF(440, 492), 56, 8);
    // Pink glass with a pale capsule.
    const Bottle bottle{Provence, QColor(236, 146, 140), QColor(230, 226, 220), 56, 70, 160,
                        {{QStringLiteral("Côtes de"), SerifFont(13, false, true), 142},
                         {QStringLiteral("Provence"), SerifFont(16, true), 124},
                         {QStringLiteral("ROSÉ  2022"), Small(10), 96}}};
    DrawBottle(p, bottle, 260, 490);
    WineGlass(p, 440, 490, 230, 58, false, RoseWine, 0.42);
    Caption(p, QStringLiteral("Côtes de Provence rosé 2022"));
    return image;
}

// Draws one compartment of the rack, seen end-on. index makes each cell differ, the same way on
// every run.
void RackCell(QPainter &p, const QRectF &cell, int index)
{
    QRadialGradient dark(cell.center(), cell.width() * 0.7);
    dark.setColorAt(0, QColor(40, 26, 20));
    dark.setColorAt(1, QColor(18, 12, 10));
    p.fillRect(cell, dark);
    // Of the 30 cells in RackPhoto, indices 3, 10, 17, 24 (by 7) and 5, 16, 27 (by 11) are left
    // empty, seven in all.
    if (index % 7 == 3 || index % 11 == 5)
        return; // an empty place
    const QColor glasses[] = {QColor(36, 56, 30), QColor(60, 48, 26), QColor(48, 70, 34), QColor(150, 170, 120)};
    // index / 6 is the row for a rack six columns wide, so the colour pattern also shifts from row
    // to row.
    const QColor glass = glasses[(index * 5 + index / 6) % 4];
    const QPointF c = cell.center();
    // The gradient's centre is set up and left of the middle, so the bottle's end looks lit from
    // there.
    QRadialGradient bottom(c + QPointF(-8, -8), 34);
    bottom.setColorAt(0, glass.lighter(170));
    bottom.setColorAt(0.6, glass);
    bottom.setColorAt(1, glass.darker(200));
    p.setPen(QPen(glass.darker(250), 1.2));
    p.setBrush(bottom);
    // The bottle end has radius 29, which fits the cells of about 80 by 81.6.
    p.drawEllipse(c, 29, 29);
    p.setBrush(glass.darker(150));
    p.drawEllipse(c, 15, 15);
    p.setPen(QPen(QColor(255, 255, 255, 110), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt measures angles in sixteenths of a degree, counter-clockwise from three o'clock. This
    // highlight arc runs from 100 to 170 degrees, on the upper left.
    p.drawArc(QRectF(c.x() - 24, c.y() - 24, 48, 48), 100 * 16, 70 * 16);
}

QImage RackPhoto()
{
    QImage image = CellarPhoto();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, QPointF(320, 478), 270, 14);
    const QRectF rack(72, 46, 496, 424);
    const int columns = 6, rows = 5;
    // The cells fill the rack inset by 8 on each side: (496 - 16) / 6 = 80 wide and (424 - 16) / 5
    // = 81.6 high.
    const qreal w = (rack.width() - 16) / columns, h = (rack.height() - 16) / rows;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            RackCell(p, QRectF(rack.left() + 8 + column * w, rack.top() + 8 + row * h, w, h), row * columns + column);
    const QColor wood(198, 152, 100);
    p.setPen(Qt::NoPen);
    // The wooden bars come after the cells so they cover the cell edges. There are columns + 1
    // vertical and rows + 1 horizontal bars, each 12 wide and centred on a cell boundary.
    for (int column = 0; column <= columns; ++column) {
        const qreal x = rack.left() + 8 + column * w;
        p.setBrush(Across(x - 6, x + 6, wood));
        p.drawRect(QRectF(x - 6, rack.top(), 12, rack.height()));
    }
    for (int row = 0; row <= rows; ++row) {
        const qreal y = rack.top() + 8 + row * h;
        p.setBrush(Down(y - 6, y + 6, wood));
        p.drawRect(QRectF(rack.left(), y - 6, rack.width(), 12));
    }
    Caption(p, QStringLiteral("Le casier de la cave"));
    return image;
}

QImage Background()
{
    const QColor plain(255, 224, 192);
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(plain);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A faint lattice, like a bottle rack's.
    p.setPen(QPen(QColor(248, 210, 176), 2));
    // Starting at -1000 lets the diagonals that begin left of the image still cross it. Each pair
    // runs at plus and minus 45 degrees over the 1000 rows, 64 apart.
    for (int x = -1000; x < 1600; x += 64) {
        p.drawLine(QPointF(x, 0), QPointF(x + 1000, 1000));
        p.drawLine(QPointF(x + 1000, 0), QPointF(x, 1000));
    }
    // The painter is ended before FadeToPlain changes the image directly.
    p.end();
    FadeToPlain(image, plain, QRect(0, 0, 900, 640));
    return image;
}

} // namespace

std::vector<Picture> CellarPictures()
{
    // A copy of the cellar backdrop with its horizon moved to PhotoHeight, for the default photo.
    Backdrop plain = Cellar;
    plain.horizon = PhotoHeight;
    // The file names are fixed, and each photo is drawn fresh when this list is built.
    return {
        {QStringLiteral("PHOTO.JPG"), NoPhoto(plain)},
        {QStringLiteral("FOND.JPG"), Background()},
        {QStringLiteral("bordeaux.jpg"), BordeauxPhoto()},
        {QStringLiteral("bordeaux2.jpg"), CasePhoto()},
        {QStringLiteral("bourgogne.jpg"), BurgundyPhoto()},
        {QStringLiteral("champagne.jpg"), ChampagnePhoto()},
        {QStringLiteral("alsace.jpg"), AlsacePhoto()},
        {QStringLiteral("rose.jpg"), RosePhoto()},
        {QStringLiteral("casier.jpg"), RackPhoto()},
    };
}
