// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace Platform {

// Runs `endSession` on the event thread when the desktop session ends or the
// system asks the program to stop (SIGTERM, SIGHUP, SIGINT), also while a
// dialog of the program is open. Also makes a write past the file-size limit
// fail with an error the program can report, rather than kill it.
void CloseOnSessionEnd(QWidget *window, const std::function<void()> &endSession);

} // namespace Platform
