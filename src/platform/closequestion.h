// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace Platform {

enum class UnstoredAnswer { TryAgain, CloseWithoutStoring, KeepOpen };

// Asked when the window is closed while the shown record cannot be stored:
// try again, close and lose what was typed, or keep the window open (also
// Escape). `reason` is the failure's message. It is always the real message
// box, even while messages are recorded: a test answers it through its
// buttons, named TryAgain, CloseWithoutStoring and KeepOpen.
UnstoredAnswer AskCloseWithoutStoring(QWidget *parent, const QString &reason);

} // namespace Platform
