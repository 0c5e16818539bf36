// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Form1;
struct HistoryEntry;

// What undoing, redoing and bringing back a version share: the typing on
// screen stored first, the card a command changed under the window shown,
// and the words that name a command to the user.

// Stores the typing waiting on screen as a command of its own, a « saisie »,
// so that what follows (an undo) finds it in the history. False, the user
// told why, when it could not be stored.
bool StoreWaitingTyping(Form1 &window);

// Shows card `record` (0 to 399; the shown one when negative) as the register
// now holds it, without storing the shown card first: a command has just
// changed the register under the window.
void ShowChangedCard(Form1 &window, int record);

// « la suppression de la fiche 7 », « l'importation »; and with a capital and
// its past participle: « Suppression de la fiche 7 annulée ».
QString CommandWords(const HistoryEntry &entry);
QString CommandDone(const HistoryEntry &entry, const QString &feminine, const QString &masculine);
