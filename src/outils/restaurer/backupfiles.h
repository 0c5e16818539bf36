// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

#include <QByteArray>
#include <QString>

// The backup's folder: a name under SAUVEGARDES/, or a path to it; empty
// when the name is not that of a backup (a folder left by a backup cut short).
QString BackupFolder(const RegisterPaths &paths, const QString &chosen);

// The backup's data file and print-mark file, read and checked before
// anything is touched; false with a French message naming the file and why.
bool ReadBackupFiles(const RegisterPaths &paths, const QString &folder, QByteArray *data, QByteArray *marks, QString *error);
