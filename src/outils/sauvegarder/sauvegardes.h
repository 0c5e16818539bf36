// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

#include <QStringList>

// The dated backup folders under SAUVEGARDES (AAAA-MM-JJ_HHMMSS, with -2,
// -3... when two fall in the same second). Folders of other names are the
// user's own and are never counted nor removed.

constexpr int KeptDailyBackups = 14;

// The backup folders' names, oldest first.
QStringList BackupFolders(const RegisterPaths &paths);

// A backup of today's date is there already.
bool BackupMadeToday(const RegisterPaths &paths);

// Removes all but the `kept` most recent backups (never fewer than one is
// kept). False, with a French message in *error, when one cannot be removed.
bool RemoveOldBackups(const RegisterPaths &paths, int kept, QString *error);
