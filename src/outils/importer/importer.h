// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

extern const char ImporterHelp[];

// importer FICHIER.csv [--remplacer] [--essai] [--point]: brings the rows of a
// CSV file into the register, into its empty records or in place of all of
// them. Checks the whole file first and writes nothing when anything is
// wrong; holds the window's lock, backs the register up, then writes and
// flushes once. Returns the exit status.
int Importer(const QStringList &words);
