// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

extern const char SauvegarderHelp[];

// sauvegarder [--force]: copies the data file, the print-mark file and the
// configuration into a new dated folder under SAUVEGARDES, holding the
// window's lock meanwhile. Returns the exit status.
int Sauvegarder(const QStringList &words);

struct RegisterPaths;
enum class BackupKind;

// Copies the three files into a new dated folder under SAUVEGARDES, named
// for its kind, which is returned in *folder; the caller holds the lock. On
// failure nothing is left behind and *error says why, in French. The
// folders of backups cut short before are removed first.
bool BackupRegister(const RegisterPaths &paths, BackupKind kind, QString *folder, QString *error);

// After a command's backup: the oldest of its kind removed, the one just
// made kept; a failure is said as a warning, the command being done.
void RemoveOldCommandBackups(const RegisterPaths &paths, BackupKind kind, const QString &newest);
