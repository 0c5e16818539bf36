// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// « Historique de la fiche… »: the shown card's versions the register's
// history holds, newest first, each with its date and time and the command
// that made it, the fields that differ from the next newer version in bold.
// « Rétablir cette version » stores the chosen one as a command of its own
// (undoable like any other) and shows it. Typing waiting on screen is stored
// first, so that it is the present version. Runs its commands itself.
void ShowCardHistory(Form1 &window);
