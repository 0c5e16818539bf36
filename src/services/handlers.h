// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/fileerror.h"
#include "services/shownrecord.h"
#include "window/form1.h"

#include <optional>
#include <utility>

class QCheckBox;
class QScrollBar;

// How one event's handling runs, whatever event it is (the events are wired
// to their commands in app/connectevents):
// - a change the program makes to a value runs that control's handling at
//   once, nested;
// - a data-file failure, whatever command meets it, ends here, at the edge:
//   the command's writes are dropped (none of it reached the files), the
//   record view is put back as it was before the command, typing included,
//   and the user is told that nothing was stored and why. The window stays
//   open: the next command that stores tries again. No command catches one.
// - the program ends only when there is no window to keep: a failure before
//   the register is shown, or a journal that may still hold the failed
//   command (the next start then finishes or drops it).
// These stand on the window's handler state and the data files alone.

// Runs one event's handling. At the outermost level a command that wrote
// commits its writes, durable when this returns; a failure leaves the window
// as it was before the command and says so.
template <typename Handler>
void RunHandler(Form1 &window, Handler &&handler);

// The same, but a failure that leaves the window open comes back to the
// caller, untold, instead of being shown.
template <typename Handler>
std::optional<FileError> TryHandler(Form1 &window, Handler &&handler);

// The program's own changes of value, which run the control's handling at once
// when the value changes. A failure in that nested handling comes out of here.
void SetFromProgram(Form1 &window, QCheckBox *box, bool checked);
void SetFromProgram(Form1 &window, QScrollBar *bar, int value);

// Drops the writes of the command under way, closes the data files so that
// nothing more is written, then reports the failure and ends the program.
void EndProgram(Form1 &window, const QString &message);

// Tells the user that the command could not be stored, why, and how it
// will be tried again.
void ShowNotStored(Form1 &window, const FileError &error);

// Implementation ------------------------------------------------------------

std::optional<FileError> FinishOutermostHandler(Form1 &window, const ShownRecord *before);

template <typename Handler>
std::optional<FileError> TryHandler(Form1 &window, Handler &&handler)
{
    if (window.Ended)
        return std::nullopt;
    std::optional<ShownRecord> before;
    if (window.HandlerDepth == 0 && window.RegisterShown)
        before = KeepShownRecord(window);
    ++window.HandlerDepth;
    try {
        std::forward<Handler>(handler)();
    } catch (const FileError &error) {
        // A nested handler must not throw through the toolkit's signal code:
        // its error waits until the change that started it returns.
        if (!window.PendingError)
            window.PendingError = error;
    }
    if (--window.HandlerDepth > 0)
        return std::nullopt;
    return FinishOutermostHandler(window, before ? &*before : nullptr);
}

template <typename Handler>
void RunHandler(Form1 &window, Handler &&handler)
{
    if (const std::optional<FileError> failure = TryHandler(window, std::forward<Handler>(handler)))
        ShowNotStored(window, *failure);
}
