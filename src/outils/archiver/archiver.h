// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

extern const char ArchiverHelp[];

// archiver [DOSSIER]: the register's files and all of PHOTOS/ in one ZIP
// file in the folder, checked and on the disk before it is said made.
// Returns the exit status.
int Archiver(const QStringList &words);
