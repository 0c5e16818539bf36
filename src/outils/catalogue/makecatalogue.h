// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/catalogue/cataloguelayout.h"
#include "outils/common/register.h"

#include <QString>

#include <functional>

struct Configuration;

// The records the catalogue lists (those marked for printing alone with
// `markedOnly`; a subtotal per value of field `groupField`, 1 to 10, or none
// at 0), read between two commands of a writer. Throws FileError.
CatalogueContent ReadCatalogueContent(const RegisterPaths &paths, const Configuration &config, bool markedOnly, int groupField);

// A field by its number, 1 to 10, or by its caption in the configuration
// (case and surrounding blanks aside); -1 when none is.
int CatalogueField(const Configuration &config, const QString &name);

// Thrown by a progress callback to stop the catalogue: no file is left.
struct CatalogueStopped
{
};

struct CatalogueWritten
{
    bool Ok = false;
    int Status = 0;               // the command line's exit status
    QString Message;              // the summary, or why nothing was written, in French
    bool StandardOutput = false;  // written to the command's own standard output
};

// The PDF written aside and put under its name once whole and on the disk;
// `progress` hears of each record placed.
CatalogueWritten WriteCatalogueFile(const RegisterPaths &paths, const QString &target, const CatalogueContent &content,
                                    const std::function<void(int done, int count)> &progress);
