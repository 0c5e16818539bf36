// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct HistoryEntry;

// The words that name a command of the history to the user, the same in the
// window and in fichora-outils: « la suppression de la fiche 7 »,
// « l'importation »; and with a capital and its past participle:
// « Suppression de la fiche 7 annulée ».
QString CommandWords(const HistoryEntry &entry);
QString CommandDone(const HistoryEntry &entry, const QString &feminine, const QString &masculine);
