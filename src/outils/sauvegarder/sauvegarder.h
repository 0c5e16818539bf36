// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

extern const char SauvegarderHelp[];

// sauvegarder [--force]: copies the data file, the print-mark file and the
// configuration into a new dated folder under SAUVEGARDES, holding the
// window's lock meanwhile. Returns the exit status.
int Sauvegarder(const QStringList &words);

struct RegisterPaths;

// Copies the three files into a new dated folder under SAUVEGARDES, which is
// returned in *folder; the caller holds the lock. On failure nothing is left
// behind and *error says why, in French.
bool BackupRegister(const RegisterPaths &paths, QString *folder, QString *error);
