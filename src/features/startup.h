// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// The program's control flow outside the single commands.

// The load of the window: from the credit label to record 1 shown with its
// total and photo. False when the program had to end (its message was shown).
bool Startup(Form1 &window);
// A change of HScroll1 to position p.
void Navigate(Form1 &window, int position);
// A click on Rafrais.
void Refresh(Form1 &window);
// The window is asked to close: the shown record is stored. When it cannot
// be, the user chooses to try again, to close and lose what was typed, or to
// keep the window open (the close is then refused).
void StoreBeforeClosing(Form1 &window);
// However the window closes, once the close is accepted: the files are
// flushed, the journal emptied and the files closed.
void Shutdown(Form1 &window);
