// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// The end of the desktop session or a request to stop, whenever it comes.

// Has EndOfSession run when the session ends or the system asks the program
// to stop.
void EndWithSession(Form1 &window);

// Between commands, the window closes as the user would close it. While a
// command waits in one of its dialogs (Open, Print, a message), the shown
// record is stored once, the files are closed and the program ends at once,
// with 0: the interrupted command goes no further. A program that already
// failed ends with 1, its message having been given.
void EndOfSession(Form1 &window);
