// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

extern const char RestaurerHelp[];

// restaurer [SAUVEGARDE]: without an argument, lists the backups, newest
// first; with one, puts that backup's data file and print-mark file in place
// of the register's, as one command, after backing up the present state.
// restaurer --journal FICHIER applies a journal set aside (restaurerjournal.h).
// Returns the exit status.
int Restaurer(const QStringList &words);
