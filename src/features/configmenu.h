// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;
class QPoint;
class QPointF;

// The hidden menu Cfg, opened by a click in the background's top-left corner.

// Pointer movement over the background, in pixels of the client area.
void BackgroundMouseMove(Form1 &window, const QPointF &position);
// The same movement in twips: PointerX keeps its fraction, PointerY is made whole.
void RememberPointer(Form1 &window, double xTwips, double yTwips);
// A click on the background; globalPosition is where the menu opens.
void BackgroundClick(Form1 &window, const QPoint &globalPosition);
// CfgEdt: the configuration file in a text editor, then applied again.
void CfgEdtClick(Form1 &window);
