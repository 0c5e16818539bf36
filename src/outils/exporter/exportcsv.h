// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"
#include "outils/tableur/cellform.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct Configuration;

// The records as a spreadsheet reads them, and the records a spreadsheet
// would sum otherwise than the window's total.
struct ExportedCsv
{
    QByteArray Bytes;
    QList<int> CountedAsText;  // records 0 to 399
};

// Reads the register between two commands of a writer (the window's own
// commands included: its files are whole whenever it does not write) and
// makes its CSV: records 0 to `recordCount` - 1. Throws FileError.
ExportedCsv ExportCsv(const RegisterPaths &paths, const Configuration &config, int recordCount, NumberForm form);

// The French warning for records whose quantity or price a spreadsheet reads
// as a text; empty when there is none.
QString CountedAsTextWarning(const QList<int> &records);

// Writes `bytes` into `target` as exporter does (aside, then put under its
// name, durable); false with a French message naming the file and why.
bool SaveExport(const RegisterPaths &paths, const QString &target, const QByteArray &bytes, QString *error);
