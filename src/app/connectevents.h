// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// How the window's events reach the commands, in one table:
// - a check box's handling runs on every change of its value, by the user or
//   by the program; a scroll bar's on every change of its value (nothing while
//   its thumb is dragged); a button's on its click;
// - the window's own events (closing, the pointer over the background, a
//   click on Image1, a restore from maximised) come as its signals;
// - a command runs under RunHandler, which reports a data-file failure and
//   ends the program; closing and the pointer over the background run as they
//   are, closing storing the record under a handler of its own.
// Called once, after the window is built and before it starts.
void ConnectEvents(Form1 &window);
