// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct RegisterPaths;
enum class BackupKind;

// Copies the three files into a new dated folder under SAUVEGARDES, named
// for its kind, which is returned in *folder; the caller holds the lock. On
// failure nothing is left behind and *error says why, in French. The
// folders of backups cut short before are removed first.
bool BackupRegister(const RegisterPaths &paths, BackupKind kind, QString *folder, QString *error);

// After a command's backup: the oldest of its kind removed, the one just
// made kept. A failure gives a French warning (empty when none), the command
// being done.
QString RemoveOldCommandBackups(const RegisterPaths &paths, BackupKind kind, const QString &newest);
