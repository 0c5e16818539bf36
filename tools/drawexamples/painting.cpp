// SPDX-License-Identifier: GPL-3.0-or-later
#include "painting.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

// Builds the empty scene in layers, each painted over the last: the wall gradient above `horizon`,
// the table gradient below it, a light band on the table's edge, then a darkening vignette over
// the whole image. The image has no alpha channel, so each translucent layer blends into the
// opaque scene beneath it.
QImage NewPhoto(const Backdrop &backdrop)
{
    QImage image(PhotoWidth, PhotoHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, backdrop.horizon);
    wall.setColorAt(0, backdrop.wallTop);
    wall.setColorAt(1, backdrop.wallBottom);
    p.fillRect(0, 0, PhotoWidth, backdrop.horizon, wall);
    QLinearGradient table(0, backdrop.horizon, 0, PhotoHeight);
    table.setColorAt(0, backdrop.tableFar);
    table.setColorAt(1, backdrop.tableNear);
    p.fillRect(0, backdrop.horizon, PhotoWidth, PhotoHeight - backdrop.horizon, table);

    // The table's edge catches the light; a soft line, not a hard one.
    QLinearGradient edge(0, backdrop.horizon - 3, 0, backdrop.horizon + 6);
    edge.setColorAt(0, QColor(255, 255, 255, 0));
    edge.setColorAt(0.4, QColor(255, 255, 255, 70));
    edge.setColorAt(1, QColor(255, 255, 255, 0));
    // The band runs from horizon−3 to horizon+6, the same span as the gradient. Its brightest stop
    // at 0.4 therefore falls at about horizon+0.6 (−3 + 0.4 × 9).
    p.fillRect(0, backdrop.horizon - 3, PhotoWidth, 9, edge);

    // The centre sits above the middle of the photo (y = 252), with a radius of 480. The vignette
    // stays clear out to 264 px, then darkens up to alpha 60. A bottom corner is about 473 px away
    // and is nearly at full shade; a top corner is about 407 px away and stays lighter.
    QRadialGradient vignette(PhotoWidth / 2.0, PhotoHeight * 0.42, PhotoWidth * 0.75);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 60));
    p.fillRect(image.rect(), vignette);
    return image;
}

// The pixel size is rounded, so 26.4 becomes 26.
QFont SansFont(qreal pixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(qRound(pixels));
    font.setBold(bold);
    return font;
}

QFont SerifFont(qreal pixels, bool bold, bool italic)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(qRound(pixels));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Scales the painter so that the unit circle becomes an ellipse with radii rx and ry. One round
// gradient then shades it: full alpha at the centre, half alpha at 60% of the radius, nothing at
// the rim. save/restore undo the transform, pen and brush.
void Shadow(QPainter &p, QPointF centre, qreal rx, qreal ry, int alpha)
{
    p.save();
    p.translate(centre);
    p.scale(rx, ry);
    QRadialGradient shade(0, 0, 1);
    shade.setColorAt(0, QColor(0, 0, 0, alpha));
    shade.setColorAt(0.6, QColor(0, 0, 0, alpha / 2));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QPointF(0, 0), 1, 1);
    p.restore();
}

// The band is the text's advance plus 24 px on each side, centred across the photo and fixed at y
// 530–576. Text 200 px wide gives a band 248 px wide, starting at x = 196.
void Caption(QPainter &p, const QString &text)
{
    const QFont font = SansFont(26, true);
    const qreal width = QFontMetricsF(font).horizontalAdvance(text) + 48;
    const QRectF band((PhotoWidth - width) / 2, 530, width, 46);
    p.save();
    p.setPen(QPen(QColor(90, 90, 100, 120), 1));
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(band, 12, 12);
    p.restore();
    CentredText(p, band.center(), text, font, QColor(45, 45, 60));
}

// The gradient is in absolute x, so callers pass the shape's own left and right. The highlight
// sits at 22% and the plain colour at 35%. It darkens towards the right and is darkest at both
// rims, which gives the rounded look.
QLinearGradient Across(qreal left, qreal right, const QColor &colour)
{
    QLinearGradient shade(left, 0, right, 0);
    shade.setColorAt(0, colour.darker(190));
    shade.setColorAt(0.22, colour.lighter(135));
    shade.setColorAt(0.35, colour);
    shade.setColorAt(0.8, colour.darker(125));
    shade.setColorAt(1, colour.darker(200));
    return shade;
}

QLinearGradient Down(qreal top, qreal bottom, const QColor &colour)
{
    QLinearGradient shade(0, top, 0, bottom);
    shade.setColorAt(0, colour.lighter(125));
    shade.setColorAt(1, colour.darker(125));
    return shade;
}

// Places the baseline so that the midpoint between ascent and descent lands on centre.y. With
// ascent 30 and descent 8, the baseline is 11 px below the centre.
void CentredText(QPainter &p, QPointF centre, const QString &text, const QFont &font, const QColor &colour)
{
    p.save();
    p.setFont(font);
    p.setPen(colour);
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    const qreal baseline = centre.y() + (metrics.ascent() - metrics.descent()) / 2;
    p.drawText(QPointF(centre.x() - width / 2, baseline), text);
    p.restore();
}

QPolygonF Poly(std::initializer_list<QPointF> points)
{
    return QPolygonF(QList<QPointF>(points));
}

// Reads each scan line as QRgb, so the image must use 32 bits per pixel, as NewPhoto's does.
// Pixels up to keep's right and bottom edges are unchanged. Beyond them, each axis fades linearly
// to the plain colour at the image edge, and the smaller factor wins in the corner. keep's left
// and top are not used, and every pixel is written back opaque.
void FadeToPlain(QImage &image, const QColor &plain, QRect keep)
{
    // With a width of 640 and keep.right at 399, fadeRight is 241. At x = 639 that gives fx = 1 −
    // 240/241 ≈ 0.004.
    const int fadeRight = image.width() - keep.right();
    const int fadeBottom = image.height() - keep.bottom();
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double fy = y <= keep.bottom() ? 1.0 : 1.0 - double(y - keep.bottom()) / fadeBottom;
        for (int x = 0; x < image.width(); ++x) {
            const double fx = x <= keep.right() ? 1.0 : 1.0 - double(x - keep.right()) / fadeRight;
            // Smooth at both ends of the fade, so it has no visible start.
            double f = std::clamp(std::min(fx, fy), 0.0, 1.0);
            // Smoothstep: 0.5 stays 0.5, while 0.25 becomes 0.156.
            f = f * f * (3 - 2 * f);
            const QColor c(line[x]);
            // f = 1 keeps the pixel as it is and f = 0 gives the plain colour.
            line[x] = qRgb(qRound(plain.red() + (c.red() - plain.red()) * f),
                           qRound(plain.green() + (c.green() - plain.green()) * f),
                           qRound(plain.blue() + (c.blue() - plain.blue()) * f));
        }
    }
}

bool SaveJpeg(const QImage &image, const QString &path)
{
    // Quality 85 on Qt's 0–100 scale.
    return image.save(path, "JPG", 85);
}

// The picture for a record without a photo: a crossed-out camera in a darker shade of the wall
// colour.
QImage NoPhoto(const Backdrop &backdrop)
{
    QImage image = NewPhoto(backdrop);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(backdrop.wallBottom.darker(160));
    p.setPen(QPen(ink, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // A camera, crossed out.
    QPainterPath body;
    body.addRoundedRect(QRectF(210, 200, 220, 150), 22, 22);
    body.addRect(QRectF(250, 176, 60, 24));
    // simplified() merges the viewfinder bump with the body, so their overlap is stroked as one
    // outline with no line inside.
    p.drawPath(body.simplified());
    p.drawEllipse(QPointF(320, 275), 48, 48);
    p.drawEllipse(QPointF(320, 275), 22, 22);
    p.drawLine(QPointF(395, 225), QPointF(405, 225));
    const QColor middle((backdrop.wallTop.red() + backdrop.wallBottom.red()) / 2,
                        (backdrop.wallTop.green() + backdrop.wallBottom.green()) / 2,
                        (backdrop.wallTop.blue() + backdrop.wallBottom.blue()) / 2);
    // A wide stroke close to the wall colour first cuts a gap through the camera outline. The thin
    // ink slash is then drawn on top, so it looks as if it passes over the camera with a margin.
    p.setPen(QPen(middle, 26, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(200, 390), QPointF(440, 160));
    p.setPen(QPen(ink, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(200, 390), QPointF(440, 160));
    CentredText(p, QPointF(320, 460), QStringLiteral("Pas de photo"), SansFont(40, true), ink);
    return image;
}
