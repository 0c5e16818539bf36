// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Form1;

// What undoing, redoing and bringing back a version share: the typing on
// screen stored first and the card a command changed under the window shown
// (the words that name a command are in register/commandwords.h).

// Stores the typing waiting on screen as a command of its own, a « saisie »,
// so that what follows (an undo) finds it in the history. False, the user
// told why, when it could not be stored.
bool StoreWaitingTyping(Form1 &window);

// Shows card `record` (0 to 399; the shown one when negative) as the register
// now holds it, without storing the shown card first: a command has just
// changed the register under the window.
void ShowChangedCard(Form1 &window, int record);
