// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"
#include "outils/restaurer/archivecontent.h"
#include "outils/restaurer/archiveplan.h"

// The first part of putting an archive back, the caller holding the
// register's lock, its journal finished: the photos to add or replace
// written aside from the archive, the present state backed up (its folder in
// *before), then the photos, the configuration and the icon put in place, the
// ones replaced kept in that backup. The caller then replaces the cards as one
// command. False with a French message saying what was left.
bool PutArchiveFilesInPlace(const RegisterPaths &paths, const QString &archive, const ArchiveContent &content,
                            const ArchivePlan &plan, QString *before, QString *error);
