// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon: a box of index cards, drawn on a 32-unit grid. At 32
// pixels every edge falls on a pixel, so it stays crisp without smoothing; the
// larger sizes are smoothed, with thinner outlines and rounded corners.
#include "drawings.h"
#include "painting.h"

namespace {

const QColor Outline(70, 36, 16);
const QColor CardEdge(96, 96, 108);
const QColor Card(252, 252, 246);
const QColor Rule(110, 150, 220);
const QColor Wood(222, 132, 62);
const QColor WoodLight(246, 178, 112);
const QColor WoodDark(184, 98, 40);
const QColor Cream(255, 240, 200);

struct Pen
{
    bool smooth;
    qreal line;
};

// A filled rectangle inside an outline `pen.line` units wide.
void Block(QPainter &p, const Pen &pen, QRectF r, const QColor &fill, const QColor &outline)
{
    if (!pen.smooth) {
        p.fillRect(r, outline);
        p.fillRect(r.adjusted(1, 1, -1, -1), fill);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(outline);
    p.drawRoundedRect(r, 1.0, 1.0);
    p.setBrush(fill);
    const qreal in = pen.line;
    p.drawRoundedRect(r.adjusted(in, in, -in, -in), 1.0 - in / 2, 1.0 - in / 2);
}

void Stroke(QPainter &p, const Pen &pen, QRectF r, const QColor &colour)
{
    if (pen.smooth)
        r.setHeight(pen.line);
    p.fillRect(r, colour);
}

void Cards(QPainter &p, const Pen &pen)
{
    Block(p, pen, QRectF(18, 0, 7, 4), QColor(0, 176, 206), CardEdge);
    Block(p, pen, QRectF(8, 3, 17, 14), Card, CardEdge);
    Block(p, pen, QRectF(9, 4, 6, 4), QColor(226, 40, 40), CardEdge);
    Block(p, pen, QRectF(6, 7, 21, 12), Card, CardEdge);
    Block(p, pen, QRectF(4, 10, 24, 10), Card, CardEdge);
    Stroke(p, pen, QRectF(6, 12, 20, 1), Rule);
    Stroke(p, pen, QRectF(6, 14, 20, 1), Rule);
}

void Box(QPainter &p, const Pen &pen)
{
    Block(p, pen, QRectF(2, 15, 28, 15), Wood, Outline);
    Stroke(p, pen, QRectF(3, 16, 26, 1), WoodLight);
    p.fillRect(QRectF(3, 27, 26, 2), WoodDark);
    Block(p, pen, QRectF(12, 19, 8, 5), Cream, Outline);
    Stroke(p, pen, QRectF(14, 21, 4, 1), CardEdge);
    p.fillRect(QRectF(14, 25, 4, 1), Outline);
    p.fillRect(QRectF(3, 30, 26, 1), QColor(0, 0, 0, 50));
}

} // namespace

QImage CardFileIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const Pen pen{size > 32, size > 32 ? 0.5 : 1.0};
    p.setRenderHint(QPainter::Antialiasing, pen.smooth);
    p.scale(size / 32.0, size / 32.0);
    Cards(p, pen);
    Box(p, pen);
    p.end();
    if (pen.smooth)
        return image;
    // At 32 pixels the icon has only a dozen colours: keep exactly those as its
    // palette (left to itself, the conversion would round them to a stock one).
    QList<QRgb> palette;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (!palette.contains(image.pixel(x, y)))
                palette << image.pixel(x, y);
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
}
