// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windowstate.h"

#include <QScreen>
#include <QWidget>

namespace Platform {

void ShowMaximized(QWidget *window)
{
    // A window not yet on a screen skips the pre-sizing and is only asked to maximise.
    if (const QScreen *screen = window->screen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
}

void RestoreDesignedSize(QWidget *window, int width, int height)
{
    // The size is set first, so the frame geometry read below already includes it.
    window->resize(width, height);
    if (const QScreen *screen = window->screen()) {
        QRect frame = window->frameGeometry();
        // The whole frame, title bar included, is centred on the available area rather than on the
        // full screen.
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void ShowWithoutFocus(QWidget *window)
{
    window->show();
}

} // namespace Platform
