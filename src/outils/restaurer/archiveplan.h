// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"
#include "outils/restaurer/archivecontent.h"

#include <QStringList>

// What putting an archive back would change in the register.
struct ArchivePlan
{
    int Changed = 0;   // cards that hold text in both, differently
    int Emptied = 0;   // cards that hold text now and none in the archive
    int Filled = 0;    // cards empty now that the archive fills
    QStringList Added;     // photos, by their names under PHOTOS/
    QStringList Replaced;
    QStringList Kept;      // photos of PHOTOS/ the archive lacks
    bool ConfigChanged = false;
    bool IconChanged = false;
};

// Compares the archive with the register's files as they are on the disk.
ArchivePlan PlanArchiveRestore(const RegisterPaths &paths, const ArchiveContent &content);

// The plan in French lines, for --essai and for the report after.
QStringList DescribePlan(const ArchivePlan &plan);
