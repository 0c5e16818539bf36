// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "progresswindow.h"

class QString;

// The exit status of a catalogue or an archive the user cancelled.
constexpr int CatalogueCancelled = TaskCancelled;

// Makes the catalogue `pdf` with `outils` in the current register while a
// small window shows how far it has got, with a button that cancels it.
// The command's own messages go to standard error. Returns its exit status,
// or CatalogueCancelled.
int MakeCatalogueInWindow(const QString &outils, const QString &pdf);

// Writes the archive of the current register into `folder` with `outils`,
// the same way: « Archive faite : … » is passed on to standard output.
int MakeArchiveInWindow(const QString &outils, const QString &folder);
