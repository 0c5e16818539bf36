#pragma once

#include "window/form1.h"

#include <utility>

class QCheckBox;
class QScrollBar;

// How the window's events reach the commands, in one place:
// - a check box's handling runs on every change of its value, by the user or
//   by the program; a scroll bar's on every change of its value (nothing while
//   its thumb is dragged); a button's on its click;
// - a change the program makes to a value runs that handling at once, nested;
// - a data-file failure is reported and ends the program here, at the edge,
//   unless the command that met it handles it itself.

void ConnectEvents(Form1 &window);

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

// A click on Image1 (a picture has no click signal of its own).
void Image1Clicked(Form1 &window);
