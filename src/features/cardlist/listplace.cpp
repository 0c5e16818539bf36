// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/listplace.h"

#include <QtGlobal>

QRect FrameBeside(const QRect &windowFrame, const QRect &screen, int wantedWidth, int minimumWidth)
{
    // The free width beside each side of the frame. QRect's right() is inclusive, so the
    // differences count the free pixels.
    const int right = screen.right() - windowFrame.right();
    const int left = windowFrame.left() - screen.left();
    const bool toRight = right >= wantedWidth || right >= left;
    const int width = qMin(qMin(wantedWidth, screen.width()), qMax(toRight ? right : left, minimumWidth));
    int x = toRight ? windowFrame.right() + 1 : windowFrame.left() - width;
    // Keeps the frame on the screen. It moves over the window only when minimumWidth exceeds the
    // room on the chosen side.
    x = qBound(screen.left(), x, screen.right() + 1 - width);
    return QRect(x, screen.top(), width, screen.height());
}
