// SPDX-License-Identifier: GPL-3.0-or-later
// The inventory register: a workshop and office's equipment, photographed on a
// light studio table.
#include "drawings.h"
#include "painting.h"

#include <QtMath>

#include <algorithm>

namespace {

// The pale backdrop shared by every inventory photo.
const Backdrop Studio{QColor(236, 240, 245), QColor(205, 214, 224), QColor(190, 196, 204), QColor(222, 226, 231), 390};
const QColor Teal(0, 138, 126);
const QColor Graphite(58, 61, 66);
const QColor Rubber(32, 33, 36);

// The shank runs from 96 to 156, and the fluted tip points left to x 30. The diagonal lines every
// 9 pixels are the flutes.
void DrillBit(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Down(214, 226, QColor(190, 192, 196)));
    p.drawRect(QRectF(96, 214, 60, 12));
    p.drawPolygon(Poly({{96, 215}, {44, 216}, {30, 220}, {44, 224}, {96, 225}}));
    p.setPen(QPen(QColor(105, 108, 114), 2));
    for (int x = 46; x < 96; x += 9)
        p.drawLine(QPointF(x, 224), QPointF(x + 6, 216));
}

// The chuck is a cone, narrow at x 150 and wide at 218. Its ridges are 8 apart, and their ends
// move out 0.2 per unit to follow the cone's slanted top and bottom.
void DrillHead(QPainter &p)
{
    p.setPen(QPen(Rubber, 1.5));
    p.setBrush(Down(190, 250, QColor(80, 84, 90)));
    p.drawPolygon(Poly({{150, 202}, {218, 188}, {218, 252}, {150, 238}}));
    p.setPen(QPen(QColor(40, 42, 46), 2));
    for (int x = 170; x <= 210; x += 8)
        p.drawLine(QPointF(x, 201 - (x - 170) * 0.2), QPointF(x, 239 + (x - 170) * 0.2));
    p.setPen(Qt::NoPen);
    p.setBrush(Down(178, 262, Rubber));
    p.drawRoundedRect(QRectF(214, 178, 30, 84), 6, 6);
    p.setBrush(Teal.lighter(120));
    // A teal stripe on the right of the collar, where it meets the body.
    p.drawRect(QRectF(238, 180, 5, 80));
}

// Each part covers the one drawn before it: the grip and its rubber, then the trigger, then the
// motor housing, which hides the grip's top edge.
void DrillBody(QPainter &p)
{
    // The grip, under the motor, leaning back like a pistol's.
    p.setPen(QPen(Teal.darker(160), 2));
    p.setBrush(Across(318, 420, Teal));
    p.drawPolygon(Poly({{318, 262}, {402, 262}, {424, 442}, {334, 442}}));
    p.setPen(Qt::NoPen);
    p.setBrush(Across(340, 412, Rubber));
    p.drawPolygon(Poly({{346, 296}, {396, 296}, {412, 432}, {356, 432}}));
    p.setPen(QPen(QColor(70, 72, 78), 2));
    for (int y = 316; y < 430; y += 16)
        p.drawLine(QPointF(352 + (y - 296) * 0.07, y), QPointF(398 + (y - 296) * 0.1, y));
    p.setPen(Qt::NoPen);
    p.setBrush(Rubber);
    p.drawRoundedRect(QRectF(298, 282, 24, 56), 8, 8);

    p.setPen(QPen(Teal.darker(170), 2));
    p.setBrush(Down(158, 284, Teal));
    // The motor housing runs from x 236 to 474, covering the chuck collar's right side.
    p.drawRoundedRect(QRectF(236, 158, 238, 126), 48, 48);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(256, 166, 196, 22), 11, 11);
    p.setBrush(Teal.darker(170));
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(418 + i * 11, 198, 6, 52), 3, 3);
    CentredText(p, QPointF(330, 236), QStringLiteral("18 V"), SansFont(34, true), QColor(255, 255, 255, 230));
}

// Drawn last in Drill, so its top at 432 covers the bottom of the grip, which ends at 442.
void DrillBattery(QPainter &p)
{
    p.setPen(QPen(Rubber, 2));
    p.setBrush(Down(432, 496, Graphite));
    p.drawRoundedRect(QRectF(282, 432, 190, 64), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(Teal);
    p.drawRoundedRect(QRectF(290, 436, 174, 14), 5, 5);
    p.setBrush(QColor(120, 230, 120));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(306 + i * 16, 474), 4.5, 4.5);
}

// Each later part overlaps the earlier ones. DrillPhoto draws this at full size, and
// DrillCasePhoto draws it scaled on the sticker.
void Drill(QPainter &p)
{
    DrillBit(p);
    DrillHead(p);
    DrillBody(p);
    DrillBattery(p);
}

QImage DrillPhoto()
{
    QImage image = NewPhoto(Studio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, QPointF(378, 498), 150, 14);
    Drill(p);
    Caption(p, QStringLiteral("Perceuse-visseuse 18 V"));
    return image;
}

QImage DrillCasePhoto()
{
    QImage image = NewPhoto(Studio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, QPointF(320, 474), 250, 18);

    QPainterPath handle;
    // QPainterPath fills odd-even by default, so the inner rounded rectangle cuts a hole in the
    // outer one. The inner one's bottom edge reaches 204, past the outer's 200, but the case body
    // drawn next starts at 188 and hides that strip.
    handle.addRoundedRect(QRectF(250, 138, 140, 62), 26, 26);
    handle.addRoundedRect(QRectF(272, 158, 96, 46), 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Down(138, 200, Rubber.lighter(160)));
    p.drawPath(handle);

    p.setPen(QPen(Teal.darker(170), 2));
    p.setBrush(Down(188, 472, Teal));
    p.drawRoundedRect(QRectF(108, 188, 424, 284), 30, 30);
    p.setPen(QPen(Teal.darker(180), 3));
    p.drawLine(QPointF(112, 232), QPointF(528, 232));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 45));
    p.drawRoundedRect(QRectF(124, 196, 392, 26), 12, 12);
    // Two latches, placed symmetrically on the 640-wide image.
    for (const qreal x : {160.0, 440.0}) {
        p.setBrush(Down(210, 262, QColor(150, 154, 160)));
        p.drawRoundedRect(QRectF(x, 212, 40, 50), 6, 6);
        p.setBrush(QColor(90, 94, 100));
        p.drawRect(QRectF(x + 8, 236, 24, 5));
    }

    // The maker's sticker, with a small picture of what the case holds.
    p.setPen(QPen(Teal.darker(150), 2));
    p.setBrush(QColor(240, 244, 242));
    p.drawRoundedRect(QRectF(190, 270, 260, 170), 18, 18);
    p.save();
    // Scaling by 0.36 around this offset maps the drill's extent (x 30 to 474, y 158 to 496) to
    // about x 240 to 400 and y 279 to 401. That lies inside the sticker, 190 to 450 by 270 to 440.
    p.translate(229, 222);
    p.scale(0.36, 0.36);
    Drill(p);
    p.restore();
    CentredText(p, QPointF(320, 422), QStringLiteral("PERCEUSE-VISSEUSE"), SansFont(17, true), Teal.darker(150));
    Caption(p, QStringLiteral("Coffret de la perceuse"));
    return image;
}

void ChairBase(QPainter &p)
{
    const QPointF hub(320, 466);
    QList<QPointF> feet;
    // Five feet 72 degrees apart, starting at 126 degrees, on an ellipse 175 wide and 34 high
    // around (320, 482), flattened for perspective. For i = 0, cos is about -0.588 and sin about
    // 0.809, giving roughly (217, 509.5).
    for (int i = 0; i < 5; ++i) {
        const qreal angle = qDegreesToRadians(126.0 + 72.0 * i);
        feet << QPointF(320 + 175 * qCos(angle), 482 + 34 * qSin(angle));
    }
    // The feet further back first, so the nearer ones cover them.
    std::sort(feet.begin(), feet.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    // Each leg is a 18-wide dark stroke with a 4-wide highlight 5 above it. The caster goes 14
    // below the foot.
    for (const QPointF &foot : feet) {
        p.setPen(QPen(Graphite, 18, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(hub, foot);
        p.setPen(QPen(QColor(110, 114, 120), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(hub + QPointF(0, -5), foot + QPointF(0, -5));
        p.setPen(Qt::NoPen);
        p.setBrush(Rubber);
        p.drawEllipse(foot + QPointF(0, 14), 14, 11);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Graphite);
    // The hub is drawn after all the legs, to cover where they meet.
    p.drawEllipse(hub, 24, 12);
}

// The gas lift, the mechanism and the back's bracket are drawn first, then the seat's darker
// underside and its cushion top over them.
void ChairSeat(QPainter &p, const QColor &fabric)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Across(306, 334, QColor(200, 204, 210)));
    p.drawRect(QRectF(309, 360, 22, 50));
    p.setBrush(Across(304, 336, Rubber));
    p.drawRoundedRect(QRectF(304, 404, 32, 62), 6, 6);
    p.setBrush(Graphite);
    p.drawRect(QRectF(300, 268, 40, 84));
    p.drawRoundedRect(QRectF(278, 348, 84, 22), 6, 6);

    p.setBrush(fabric.darker(150));
    p.drawRoundedRect(QRectF(188, 318, 264, 50), 26, 26);
    p.setBrush(Down(296, 350, fabric));
    p.drawRoundedRect(QRectF(188, 296, 264, 56), 28, 28);
}

// The back runs from y 66 to 292. It covers the top of the bracket drawn in ChairSeat, which
// starts at 268.
void ChairBack(QPainter &p, const QColor &fabric)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Down(66, 292, fabric));
    p.drawRoundedRect(QRectF(224, 66, 192, 226), 56, 56);
    // A dashed inset outline that reads as stitching.
    p.setPen(QPen(fabric.darker(140), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(240, 82, 160, 194), 44, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 35));
    p.drawRoundedRect(QRectF(246, 74, 110, 40), 20, 20);
}

// The two arms, at x 196 and 430, are drawn last so they sit over the seat's edges.
void ChairArms(QPainter &p)
{
    for (const qreal x : {196.0, 430.0}) {
        p.setPen(Qt::NoPen);
        p.setBrush(Across(x, x + 14, Graphite));
        p.drawRect(QRectF(x, 246, 14, 76));
        p.setBrush(Down(236, 258, Rubber.lighter(140)));
        p.drawRoundedRect(QRectF(x - 22, 236, 58, 20), 9, 9);
    }
}

QImage ChairPhoto()
{
    QImage image = NewPhoto(Studio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fabric(44, 66, 120);
    // Lifts the whole chair and its shadow by 24, so the shadow drawn at 496 lands at 472.
    p.translate(0, -24);
    Shadow(p, QPointF(320, 496), 200, 26);
    ChairBase(p);
    ChairSeat(p, fabric);
    ChairBack(p, fabric);
    ChairArms(p);
    // Resetting the transform keeps the caption at its usual place rather than 24 higher.
    p.resetTransform();
    Caption(p, QStringLiteral("Fauteuil de bureau"));
    return image;
}

// The bezel is drawn first. The display is then clipped so the hills and windows stay inside it.
// The camera dot goes on the bezel above, at 100, between the bezel top (92) and the display top
// (108).
void LaptopScreen(QPainter &p)
{
    p.setPen(QPen(QColor(20, 22, 26), 2));
    p.setBrush(QColor(42, 44, 50));
    p.drawRoundedRect(QRectF(164, 92, 312, 236), 12, 12);
    QLinearGradient sky(0, 108, 0, 308);
    sky.setColorAt(0, QColor(40, 104, 186));
    sky.setColorAt(1, QColor(130, 196, 236));
    const QRectF display(180, 108, 280, 200);
    p.save();
    // The clip is what trims the hill ellipses, which extend past the display.
    p.setClipRect(display);
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(display);
    p.setBrush(QColor(80, 150, 90));
    p.drawEllipse(QRectF(150, 250, 220, 120));
    p.drawEllipse(QRectF(300, 262, 220, 110));
    p.setBrush(QColor(245, 246, 248));
    p.drawRect(QRectF(198, 126, 130, 96));
    p.setBrush(QColor(70, 76, 88));
    p.drawRect(QRectF(198, 126, 130, 12));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(300, 170, 140, 104));
    p.setBrush(QColor(230, 120, 40));
    p.drawRect(QRectF(300, 170, 140, 12));
    p.setBrush(QColor(180, 184, 190));
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(312, 192 + i * 14, i % 2 ? 90 : 116, 6));
    p.setBrush(QColor(20, 24, 30, 190));
    p.drawRect(QRectF(180, 294, 280, 14));
    p.setBrush(QColor(255, 255, 255, 30));
    // A diagonal glare over the left of the display.
    p.drawPolygon(Poly({{180, 108}, {300, 108}, {220, 308}, {180, 308}}));
    p.restore();
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(QPointF(320, 100), 2.5, 2.5);
}

// The point at fraction `across` of the width of the keyboard deck at height y.
QPointF Deck(qreal across, qreal y)
{
    // The deck is a trapezoid, 164 to 476 wide at y 328 and 100 to 540 at y 440. t goes from 0 to
    // 1 between those rows, and the keys are inset 30 on each side. Deck(0.5, 384) gives t = 0.5,
    // edges 132 and 508, and x = 162 + 316 * 0.5 = 320.
    const qreal t = (y - 328) / (440 - 328);
    const qreal left = 164 - 64 * t;
    const qreal right = 476 + 64 * t;
    return QPointF(left + 30 + (right - left - 60) * across, y);
}

void LaptopDeck(QPainter &p)
{
    p.setPen(QPen(QColor(120, 124, 130), 1.5));
    p.setBrush(Down(328, 440, QColor(206, 210, 216)));
    p.drawPolygon(Poly({{164, 328}, {476, 328}, {540, 440}, {100, 440}}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 154, 160));
    p.drawPolygon(Poly({{100, 440}, {540, 440}, {534, 454}, {106, 454}}));

    p.setBrush(QColor(54, 56, 62));
    // Thirteen columns in five rows 12.5 apart. Each key is 10 high, inset by 0.08 of a column on
    // each side, so it narrows with perspective through Deck.
    const int columns = 13;
    for (int row = 0; row < 5; ++row) {
        const qreal top = 338 + row * 12.5;
        const qreal bottom = top + 10;
        for (int column = 0; column < columns; ++column) {
            // Columns 4 to 8 of the bottom row are skipped, and the single space bar drawn after
            // the loop takes their place.
            if (row == 4 && column > 3 && column < 9)
                continue;
            const qreal a = (column + 0.08) / columns;
            const qreal b = (column + 0.92) / columns;
            p.drawPolygon(Poly({Deck(a, top), Deck(b, top), Deck(b, bottom), Deck(a, bottom)}));
        }
    }
    // The space bar runs from column 4.08 to 8.92, in the bottom row at 388 to 398.
    const qreal top = 338 + 4 * 12.5;
    p.drawPolygon(Poly({Deck(4.08 / columns, top), Deck(8.92 / columns, top),
                        Deck(8.92 / columns, top + 10), Deck(4.08 / columns, top + 10)}));
    p.setBrush(QColor(186, 190, 196));
    // The touchpad sits in the middle fifth of the deck, from 406 to 432, below the keys.
    p.drawPolygon(Poly({Deck(0.4, 406), Deck(0.6, 406), Deck(0.6, 432), Deck(0.4, 432)}));
}

QImage LaptopPhoto()
{
    QImage image = NewPhoto(Studio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, QPointF(320, 452), 250, 18);
    LaptopScreen(p);
    LaptopDeck(p);
    Caption(p, QStringLiteral("Ordinateur portable"));
    return image;
}

// Drawn first, so the base and arms appear in front of the light. The beam's gradient fades from
// alpha 150 at the shade down to 20 at the table.
void LampLight(QPainter &p)
{
    // From the shade's mouth (see LampShade) down its tilted axis.
    QLinearGradient beam(0, 250, 0, 480);
    beam.setColorAt(0, QColor(255, 240, 170, 150));
    beam.setColorAt(1, QColor(255, 240, 170, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(beam);
    // The top corners are the shade's mouth mapped through LampShade's transform. For example,
    // local (-72, 86) rotated 12 degrees becomes about (-88.3, 69.2), and translated by (202, 172)
    // that is (114, 241). If LampShade's translate or rotate change, these corners must change
    // too.
    p.drawPolygon(Poly({{114, 241}, {254, 271}, {285, 474}, {-5, 474}}));
    QRadialGradient spot(140, 474, 150);
    spot.setColorAt(0, QColor(255, 246, 190, 200));
    spot.setColorAt(1, QColor(255, 246, 190, 0));
    p.setBrush(spot);
    p.drawEllipse(QPointF(140, 474), 150, 30);
}

// A 14-wide dark stroke under a 10-wide one leaves a 2-pixel dark edge on each side. The highlight
// covers 25% to 60% along the arm, offset by (6, 4).
void LampArm(QPainter &p, QPointF from, QPointF to, const QColor &colour)
{
    p.setPen(QPen(colour.darker(150), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(QPen(colour, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(QPen(QColor(200, 204, 210), 3));
    const QPointF offset(6, 4);
    p.drawLine(from + (to - from) * 0.25 + offset, from + (to - from) * 0.6 + offset);
}

void LampJoint(QPainter &p, QPointF at)
{
    p.setPen(QPen(QColor(90, 94, 100), 2));
    p.setBrush(QColor(190, 194, 200));
    p.drawEllipse(at, 11, 11);
    p.setBrush(QColor(90, 94, 100));
    p.drawEllipse(at, 3, 3);
}

void LampShade(QPainter &p, const QColor &colour)
{
    p.save();
    // The local origin is at the shade's neck. Qt rotates clockwise on screen because y points
    // down, so the mouth tilts toward the lower left.
    p.translate(202, 172);
    p.rotate(12);
    p.setPen(QPen(colour.darker(170), 2));
    p.setBrush(Across(-70, 70, colour));
    QPainterPath shade;
    shade.moveTo(-24, -18);
    shade.lineTo(24, -18);
    shade.cubicTo(30, 20, 64, 50, 72, 86);
    shade.lineTo(-72, 86);
    shade.cubicTo(-64, 50, -30, 20, -24, -18);
    p.drawPath(shade);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 220));
    // The mouth is drawn at local y 86, where the outline's bottom edge lies. The white ellipse is
    // the bulb seen through it.
    p.drawEllipse(QPointF(0, 86), 72, 13);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(0, 84), 30, 8);
    p.restore();
}

QImage LampPhoto()
{
    QImage image = NewPhoto(Studio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(196, 44, 44);
    LampLight(p);
    Shadow(p, QPointF(440, 482), 110, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(Graphite.darker(120));
    // Two stacked ellipses 8 apart, the darker one lower, give the base its thickness.
    p.drawEllipse(QPointF(440, 474), 84, 18);
    p.setBrush(Down(448, 470, Graphite));
    p.drawEllipse(QPointF(440, 466), 84, 18);
    p.setBrush(Graphite);
    p.drawRoundedRect(QRectF(424, 438, 32, 28), 6, 6);
    // The arms are drawn between these points. The joints go on after the arms, and the head joint
    // goes after the shade so it stays visible over the shade's neck.
    const QPointF base(440, 444), elbow(352, 270), head(212, 178);
    LampArm(p, base, elbow, red);
    LampArm(p, elbow, head, red);
    LampJoint(p, base);
    LampJoint(p, elbow);
    LampShade(p, red);
    LampJoint(p, head);
    Caption(p, QStringLiteral("Lampe de bureau"));
    return image;
}

void Hammer(QPainter &p)
{
    p.setPen(QPen(QColor(120, 72, 30), 14, Qt::SolidLine, Qt::RoundCap));
    // The handle runs from 280 up to 116. The head is rotated -10 degrees around (204, 110), just
    // beyond the handle's top end.
    p.drawLine(QPointF(236, 280), QPointF(206, 116));
    p.save();
    p.translate(204, 110);
    p.rotate(-10);
    p.setPen(QPen(Rubber, 1.5));
    p.setBrush(Down(-14, 14, QColor(120, 124, 132)));
    QPainterPath head;
    head.moveTo(-44, -8);
    head.lineTo(24, -12);
    head.lineTo(30, -12);
    head.lineTo(30, 12);
    head.lineTo(24, 12);
    head.lineTo(-20, 8);
    head.quadTo(-40, 10, -54, 20);
    head.quadTo(-50, 2, -44, -8);
    p.drawPath(head);
    p.restore();
}

void Screwdriver(QPainter &p)
{
    p.setPen(QPen(QColor(170, 174, 180), 6, Qt::SolidLine, Qt::FlatCap));
    // The shaft ends at (312, 190). The handle's lower end, (0, 46) turned 7.5 degrees about (318,
    // 146), comes to about (312, 191.6), meeting the shaft.
    p.drawLine(QPointF(300, 280), QPointF(312, 190));
    p.save();
    p.translate(318, 146);
    p.rotate(7.5);
    p.setPen(QPen(Rubber, 1.5));
    p.setBrush(Across(-12, 12, QColor(240, 196, 30)));
    p.drawRoundedRect(QRectF(-12, -46, 24, 92), 10, 10);
    p.setPen(QPen(Rubber, 4));
    p.drawLine(QPointF(0, -36), QPointF(0, 36));
    p.restore();
}

void Wrench(QPainter &p)
{
    p.setPen(QPen(QColor(150, 154, 162), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(394, 280), QPointF(410, 150));
    QPainterPath head;
    head.addEllipse(QPointF(412, 130), 26, 26);
    QPainterPath jaw;
    jaw.addRect(QRectF(402, 96, 20, 34));
    p.setPen(QPen(QColor(90, 94, 100), 1.5));
    p.setBrush(Down(104, 156, QColor(170, 174, 182)));
    // The ring has radius 26 around (412, 130). Subtracting a 20-wide rectangle from its top down
    // to its centre opens the jaw.
    p.drawPath(head.subtracted(jaw));
}

// Drawn after the tools in ToolboxPhoto, so the lid (252 to 278) and the body (from 270) hide the
// tools' lower ends at 280.
void ToolboxBody(QPainter &p)
{
    const QColor red(198, 38, 36);
    p.setPen(QPen(red.darker(170), 2));
    p.setBrush(Down(270, 452, red));
    p.drawRect(QRectF(150, 270, 340, 182));
    p.setBrush(Down(252, 276, red.darker(115)));
    p.drawRoundedRect(QRectF(138, 252, 364, 26), 6, 6);
    p.setPen(QPen(QColor(255, 255, 255, 60), 3));
    p.drawLine(QPointF(160, 306), QPointF(480, 306));
    p.drawLine(QPointF(160, 420), QPointF(480, 420));
    p.setPen(QPen(Rubber, 1.5));
    p.setBrush(Down(276, 310, QColor(190, 194, 200)));
    p.drawRoundedRect(QRectF(302, 276, 36, 34), 4, 4);
    p.setBrush(Down(230, 246, QColor(180, 184, 190)));
    p.drawRoundedRect(QRectF(250, 228, 140, 14), 7, 7);
    // Two posts, from 236 to 254, join the handle to the lid.
    p.drawRect(QRectF(256, 236, 12, 18));
    p.drawRect(QRectF(372, 236, 12, 18));
}

QImage ToolboxPhoto()
{
    QImage image = NewPhoto(Studio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, QPointF(320, 458), 210, 16);
    Hammer(p);
    Screwdriver(p);
    Wrench(p);
    ToolboxBody(p);
    Caption(p, QStringLiteral("Caisse à outils"));
    return image;
}

// Left and right rails of the ladder at height y.
qreal RailLeft(qreal y) { return 252 - (y - 80) * 0.16; }
// The rails spread 0.16 per unit downward from 252 and 388 at y 80. At y 484 they reach about
// 187.4 and 452.6.
qreal RailRight(qreal y) { return 388 + (y - 80) * 0.16; }

// The tread's top is a trapezoid from y to y + depth, inset 4 from the rails at the back and 2 at
// the front. A 14-high front face sits below it, and three grooves are at quarter depths. Every x
// comes from RailLeft and RailRight, so the step always fits the rails at its height.
void LadderStep(QPainter &p, qreal y, qreal depth)
{
    const QColor metal(196, 200, 208);
    p.setPen(QPen(QColor(110, 114, 122), 1.5));
    p.setBrush(metal.lighter(112));
    p.drawPolygon(Poly({{RailLeft(y) + 4, y}, {RailRight(y) - 4, y},
                        {RailRight(y + depth) - 2, y + depth}, {RailLeft(y + depth) + 2, y + depth}}));
    p.setBrush(Down(y + depth, y + depth + 14, metal.darker(115)));
    p.drawRect(QRectF(RailLeft(y + depth) + 2, y + depth, RailRight(y + depth) - RailLeft(y + depth) - 4, 14));
    p.setPen(QPen(QColor(140, 144, 152), 1));
    for (int i = 1; i < 4; ++i) {
        const qreal ly = y + depth * i / 4.0;
        p.drawLine(QPointF(RailLeft(ly) + 10, ly), QPointF(RailRight(ly) - 10, ly));
    }
}

QImage LadderPhoto()
{
    QImage image = NewPhoto(Studio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, QPointF(320, 494), 190, 16);
    const QColor metal(196, 200, 208);
    // The back legs, seen between the front ones.
    p.setPen(QPen(metal.darker(140), 12, Qt::SolidLine, Qt::FlatCap));
    // The back legs are drawn first, so the front rails and steps cover them.
    p.drawLine(QPointF(272, 96), QPointF(250, 470));
    p.drawLine(QPointF(368, 96), QPointF(390, 470));
    p.setPen(Qt::NoPen);
    p.setBrush(Rubber);
    p.drawRoundedRect(QRectF(238, 464, 24, 12), 4, 4);
    p.drawRoundedRect(QRectF(378, 464, 24, 12), 4, 4);
    for (const bool left : {true, false}) {
        // The front rails use the same RailLeft and RailRight as the steps, from y 80 to 484. The
        // lighter 8-wide stroke is shifted 3 left to highlight one side.
        const qreal top = left ? RailLeft(80) : RailRight(80);
        const qreal bottom = left ? RailLeft(484) : RailRight(484);
        p.setPen(QPen(metal.darker(150), 18, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(top, 80), QPointF(bottom, 484));
        p.setPen(QPen(metal.lighter(110), 8, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(top - 3, 80), QPointF(bottom - 3, 484));
        p.setPen(Qt::NoPen);
        p.setBrush(Rubber);
        p.drawRoundedRect(QRectF(bottom - 14, 480, 28, 14), 4, 4);
    }
    // Five steps 66 apart, from 140 to 404.
    for (int i = 0; i < 5; ++i)
        LadderStep(p, 140 + i * 66, 12);
    p.setPen(QPen(QColor(110, 114, 122), 1.5));
    p.setBrush(Down(60, 100, QColor(60, 110, 190)));
    // The top platform, drawn last over the rails' top ends.
    p.drawRoundedRect(QRectF(234, 60, 172, 34), 8, 8);
    Caption(p, QStringLiteral("Escabeau 5 marches"));
    return image;
}

QImage Background()
{
    const QColor plain(255, 224, 192);
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(plain);
    QPainter p(&image);
    // Faint squared paper, like a ledger's.
    for (int i = 0; i * 24 < 1600; ++i) {
        p.setPen(QColor(i % 5 ? QColor(250, 215, 181) : QColor(246, 207, 172)));
        p.drawLine(i * 24, 0, i * 24, 1000);
        if (i * 24 < 1000)
            p.drawLine(0, i * 24, 1600, i * 24);
    }
    // The painter is ended before FadeToPlain changes the image.
    p.end();
    FadeToPlain(image, plain, QRect(0, 0, 900, 640));
    return image;
}

} // namespace

std::vector<Picture> InventoryPictures()
{
    // The default photo's backdrop has its horizon at PhotoHeight. Its lower two colours are left
    // as default QColor values.
    const Backdrop plain{QColor(232, 234, 238), QColor(200, 204, 210), QColor(), QColor(), PhotoHeight};
    // The file names are fixed, and each photo is drawn fresh when this list is built.
    return {
        {QStringLiteral("PHOTO.JPG"), NoPhoto(plain)},
        {QStringLiteral("FOND.JPG"), Background()},
        {QStringLiteral("perceuse.jpg"), DrillPhoto()},
        {QStringLiteral("perceuse2.jpg"), DrillCasePhoto()},
        {QStringLiteral("fauteuil.jpg"), ChairPhoto()},
        {QStringLiteral("portable.jpg"), LaptopPhoto()},
        {QStringLiteral("lampe.jpg"), LampPhoto()},
        {QStringLiteral("caisse.jpg"), ToolboxPhoto()},
        {QStringLiteral("escabeau.jpg"), LadderPhoto()},
    };
}
