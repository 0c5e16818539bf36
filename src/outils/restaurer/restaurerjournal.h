// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct RegisterPaths;

// restaurer --journal FICHIER: writes the committed commands of a journal set
// aside at a start (one the files no longer matched) into the register, as
// one command, after backing up the present state; the journal then goes
// into that backup's folder. For a journal the user knows is this register's
// own. Returns the exit status.
int RestaurerJournal(const RegisterPaths &paths, const QString &chosen);
