// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// Where the list first opens: beside the window's frame on the same screen,
// to its right when `wantedWidth` fits there, else on the side with the more
// room, as tall as the screen. It covers the window only when the window
// leaves no side `minimumWidth` wide. Frames, not client areas.
QRect FrameBeside(const QRect &windowFrame, const QRect &screen, int wantedWidth, int minimumWidth);
