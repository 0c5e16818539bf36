// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

#include <QStringList>

// The dated backup folders under SAUVEGARDES (AAAA-MM-JJ_HHMMSS, with -2,
// -3... when two fall in the same second). Those made before an import or a
// restore end with -avant-import or -avant-restauration, and are counted
// apart from those of sauvegarder, so that a day of imports never pushes
// the daily copies out. Folders of other names are the user's own and are
// never counted nor removed.

enum class BackupKind {
    Copy,           // sauvegarder, daily or not
    BeforeImport,
    BeforeRestore,
};

constexpr int KeptDailyBackups = 14;
// An import or a restore that goes wrong is found out within days: the
// copies before the latest ones are rarely wanted, but a busy day of imports
// must not leave only its own.
constexpr int KeptCommandBackups = 20;

// The end of the name of a backup of that kind.
QString BackupSuffix(BackupKind kind);

// A backup's name, of any kind.
bool IsBackupName(const QString &name);

// The backup folders' names, oldest first: all of them, or those counted
// with `kind` (the copies of sauvegarder, or those made before a command).
QStringList BackupFolders(const RegisterPaths &paths);
QStringList BackupFolders(const RegisterPaths &paths, BackupKind kind);

// A copy of sauvegarder of today's date is there already.
bool BackupMadeToday(const RegisterPaths &paths);

// Removes all but the `kept` most recent backups counted with `kind`;
// `newest`, the one just made, is never removed whatever its date says (a
// clock once set ahead). False, with a French message in *error, when one
// cannot be removed.
bool RemoveOldBackups(const RegisterPaths &paths, BackupKind kind, const QString &newest, int kept, QString *error);

// The folders (.en-cours-PID) of backups cut short, whose process is gone.
QStringList AbandonedBackups(const RegisterPaths &paths);
void RemoveAbandonedBackups(const RegisterPaths &paths);
