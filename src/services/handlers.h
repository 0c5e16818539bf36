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
// - a data-file failure is reported and ends the program here, at the edge,
//   unless the command that met it handles it itself.
// These stand on the window's handler state and the data files alone.

// Runs one event's handling. At the outermost level a FileError ends the
// program with its message, and a command that wrote makes its writes durable.
template <typename Handler>
void RunHandler(Form1 &window, Handler &&handler);

// The program's own changes of value, which run the control's handling at once
// when the value changes. A failure in that nested handling comes out of here.
void SetFromProgram(Form1 &window, QCheckBox *box, bool checked);
void SetFromProgram(Form1 &window, QScrollBar *bar, int value);

// Reports the failure and ends the program; the data files are closed first so
// that nothing more is written.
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
