// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/tableur/cellform.h"
#include "outils/tableur/csvreader.h"
#include "register/datafiles.h"

#include <QList>
#include <QString>

struct Configuration;

// The rows of a CSV table turned into records, each checked against what a
// record can hold. The header names the columns by the field captions of the
// configuration (case, accents and blanks aside) and "Marque"; a field without
// a column keeps its blank value.

struct ImportedRow
{
    int Line = 0;
    RecordData Data;
};

struct ImportedRows
{
    bool Ok = false;
    QList<ImportedRow> Rows;   // rows whose cells are all empty are left out
    QString Problem;           // French, names the line and the column
};

ImportedRows RowsFromTable(const CsvTable &table, const Configuration &config, NumberForm form);

// The window's rule: no text in any field but the quantity.
bool IsEmptyRecord(const RecordData &data);
