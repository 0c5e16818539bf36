// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

#include <QStringList>

// historique: the lines that show the register's history, read beside the
// window between two of its commands; nothing is written. Throws FileError.

// Every command, newest first: « AAAA-MM-JJ HH:MM:SS  suppression  fiche 7 »,
// the one annuler would undo and the one retablir would redo marked, then
// how many.
QStringList HistoryListing(const RegisterPaths &paths);
// The versions of record `record` (0 to 399) the history holds, newest
// first, with the command that made each one, then how many.
QStringList RecordHistoryListing(const RegisterPaths &paths, int record);
