// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/importer/importrows.h"
#include "register/datafiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Where each imported row goes, and the records as they will be.
struct ImportPlan
{
    std::vector<int> Targets;              // a record number for each row
    std::vector<RecordData> After;         // records 0 to 399 once imported
    int Changed = 0;                       // records whose content changes
    int FirstTarget = -1;
    int LastTarget = -1;
    int FirstChanged = -1;                 // the first record whose content changes
    QStringList Kept;                      // fields --remplacer keeps, the file having no column for them
};

// Where the rows go among `current`, records 0 to 399: in order into the
// empty records, or, with `replace`, each row in place of the record of its
// rank and the records after the last row emptied. False, with the problem
// in *problem (its row named), when a row cannot go in.
bool MakeImportPlan(const ImportedRows &rows, const std::vector<RecordData> &current, bool replace, ImportPlan *plan,
                    QString *problem);

// What the import does, or would do (`future`), in one French line.
QString DescribeImport(const ImportPlan &plan, bool replace, bool future);

// The changed records written into the command under way, each record that
// stays the same left byte for byte; the caller ends the command (one flush,
// all or nothing). `progress` hears of each record looked at, 1 to 400.
void WriteImport(DataFiles &files, const ImportPlan &plan, const std::vector<RecordData> &current,
                 const std::function<void(int done, int total)> &progress);

// The file's bytes; false with the system's reason.
bool ReadImportFile(const QString &path, QByteArray *bytes, QString *reason);
