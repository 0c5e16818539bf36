// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
class QPointF;

// Window coordinates are twips (1440 an inch), turned into pixels by the
// screen's logical resolution. Controls never move when the window is resized.
namespace Platform {

int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(double pixels);
double PixelsToTwipsY(double pixels);

void PlaceTwips(QWidget *control, int left, int top, int width, int height);
void SetWidthTwips(QWidget *control, int width);
// The width as the window reports it, after rounding to whole pixels.
int WidthTwips(const QWidget *control);

} // namespace Platform
