// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <initializer_list>

// The example photos have the proportions of the window's picture box, which
// stretches whatever it shows to its own shape.
constexpr int PhotoWidth = 640;
constexpr int PhotoHeight = 600;

// The room a photo is taken in: a wall that meets a table at `horizon`.
struct Backdrop
{
    QColor wallTop;
    QColor wallBottom;
    QColor tableFar;
    QColor tableNear;
    int horizon;
};

QImage NewPhoto(const Backdrop &backdrop);
QImage NoPhoto(const Backdrop &backdrop);

QFont SansFont(qreal pixels, bool bold = false);
QFont SerifFont(qreal pixels, bool bold = false, bool italic = false);

// A soft contact shadow on the table.
void Shadow(QPainter &p, QPointF centre, qreal rx, qreal ry, int alpha = 110);
// The name of the object, on a light band at the foot of the photo.
void Caption(QPainter &p, const QString &text);
// Shading across a cylinder (a bottle, a rail) lit from the upper left.
QLinearGradient Across(qreal left, qreal right, const QColor &colour);
// Shading from top to bottom of a face lit from above.
QLinearGradient Down(qreal top, qreal bottom, const QColor &colour);
// A line of text centred on a point.
void CentredText(QPainter &p, QPointF centre, const QString &text, const QFont &font, const QColor &colour);
QPolygonF Poly(std::initializer_list<QPointF> points);

// Fades a light background out into a plain colour towards its right and bottom
// edges, so that a window larger than the picture shows no seam.
void FadeToPlain(QImage &image, const QColor &plain, QRect keep);

bool SaveJpeg(const QImage &image, const QString &path);
