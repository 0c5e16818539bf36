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
// However the window closes: the shown record is stored.
void Shutdown(Form1 &window);
