// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

extern const char AnnulerHelp[];
extern const char RetablirHelp[];
extern const char HistoriqueHelp[];

// annuler: undoes the register's last command, as the window's « Annuler ».
// retablir: does again the last command undone, as « Rétablir ».
// Both hold the window's lock and write through the journal. Return the exit status.
int Annuler(const QStringList &words);
int Retablir(const QStringList &words);
// historique [--fiche N]: the register's commands, or one card's versions,
// newest first; read beside the window. Returns the exit status.
int Historique(const QStringList &words);
