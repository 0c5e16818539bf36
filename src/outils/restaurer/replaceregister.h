// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

struct RegisterPaths;
enum class BackupKind;

// The register's two files replaced as one command, all or nothing, after
// the present state is backed up as a backup of `kind` (its folder in *before;
// the oldest of that kind are removed once the command is done): `change` gives the
// new bytes of the data file and the print-mark file, and may read the files
// as they are then (locked, their journal finished). A failure is said on
// standard error, ending with `nothingDone`. Returns the exit status.
int ReplaceAfterBackup(const RegisterPaths &paths, BackupKind kind, const std::function<void(QByteArray &, QByteArray &)> &change,
                       const QString &nothingDone, QString *before);
