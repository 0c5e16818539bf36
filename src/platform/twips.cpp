// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Platform {

namespace {

constexpr double TwipsPerInch = 1440.0;

double DotsPerInchX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, 96 dots per inch is assumed.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double DotsPerInchY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int TwipsToPixelsX(double twips)
{
    // Rounded to the nearest pixel, ties to even under the default rounding mode: at 96 dpi, 1440
    // twips give 96 pixels and 120 twips give 8.
    return int(std::nearbyint(twips * DotsPerInchX() / TwipsPerInch));
}

int TwipsToPixelsY(double twips)
{
    return int(std::nearbyint(twips * DotsPerInchY() / TwipsPerInch));
}

double PixelsToTwipsX(double pixels)
{
    // Not rounded, so callers can round once at the end; at 96 dpi one pixel is 15 twips.
    return pixels * TwipsPerInch / DotsPerInchX();
}

double PixelsToTwipsY(double pixels)
{
    return pixels * TwipsPerInch / DotsPerInchY();
}

void PlaceTwips(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

void SetWidthTwips(QWidget *control, int width)
{
    // Only the width changes; the current height in pixels is kept.
    control->resize(TwipsToPixelsX(width), control->height());
}

int WidthTwips(const QWidget *control)
{
    // Converting there and back may not give the twips that were set: at 96 dpi a width of 100
    // twips becomes 7 pixels (6.67 rounded), which reads back as 105.
    return int(std::nearbyint(PixelsToTwipsX(control->width())));
}

} // namespace Platform
