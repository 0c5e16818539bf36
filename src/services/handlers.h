// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/fileerror.h"
#include "window/form1.h"

#include <utility>

class QCheckBox;
class QScrollBar;

// How one event's handling runs, whatever event it is (the events are wired
// to their commands in app/connectevents):
// - a change the program makes to a value runs that control's handling at
//   once, nested;
// - a data-file failure, whatever command meets it, ends here, at the edge:
//   the command's writes are dropped at once (none of it reached the files),
//   then the message is shown and the program ends. No command catches one.
// These stand on the window's handler state and the data files alone.

// Runs one event's handling. At the outermost level a command that wrote
// commits its writes, durable when this returns; a FileError drops them and
// ends the program with its message.
template <typename Handler>
void RunHandler(Form1 &window, Handler &&handler);

// The program's own changes of value, which run the control's handling at once
// when the value changes. A failure in that nested handling comes out of here.
void SetFromProgram(Form1 &window, QCheckBox *box, bool checked);
void SetFromProgram(Form1 &window, QScrollBar *bar, int value);

// Drops the writes of the command under way, closes the data files so that
// nothing more is written, then reports the failure and ends the program.
void EndProgram(Form1 &window, const QString &message);

// Implementation ------------------------------------------------------------

void FinishOutermostHandler(Form1 &window);

template <typename Handler>
void RunHandler(Form1 &window, Handler &&handler)
{
    if (window.Ended)
        return;
    ++window.HandlerDepth;
    try {
        std::forward<Handler>(handler)();
    } catch (const FileError &error) {
        // A nested handler must not throw through the toolkit's signal code:
        // its error waits until the change that started it returns.
        if (window.HandlerDepth > 1 && !window.PendingError)
            window.PendingError = error;
        else if (window.HandlerDepth == 1)
            EndProgram(window, error.Message);
    }
    if (--window.HandlerDepth == 0)
        FinishOutermostHandler(window);
}
