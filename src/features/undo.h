// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// « Annuler » and « Rétablir »: the register's last command undone, or the
// last one undone done again, back through the register's history, each as a
// command of its own (all or nothing, durable on return). Typing waiting on
// screen is stored first as a « saisie » of its own. The window then shows
// the card the command changed first and says in a word what was done; a
// refusal (the register changed in a way the history did not see) is told
// and changes nothing. These run their commands themselves.
void UndoClick(Form1 &window);
void RedoClick(Form1 &window);

// The items name what they would undo and redo (« Annuler la suppression de
// la fiche 7 »), greyed when there is nothing.
void ShowUndoItems(Form1 &window);
