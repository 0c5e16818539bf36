// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace Platform {

// Shows the window maximised. It first covers the screen's available area, so
// that it fills the screen even where no window manager honours the request.
void ShowMaximized(QWidget *window);
// The designed size, centred on the screen.
void RestoreDesignedSize(QWidget *window, int width, int height);
// Shows the window in the state it had, without taking the focus: a program
// just started beside it (the text editor) keeps it.
void ShowWithoutFocus(QWidget *window);

} // namespace Platform
