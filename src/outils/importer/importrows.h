// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/tableur/cellform.h"
#include "outils/tableur/csvreader.h"
#include "register/constants.h"
#include "register/datafiles.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rows of a CSV table turned into records, each checked against what a
// record can hold. The header names the columns by the field captions of the
// configuration (case, accents, blanks and the kind of apostrophe aside) and
// the print mark's title.

struct ImportedRow
{
    int Row = 0;        // the spreadsheet's row
    bool Blank = false; // every cell empty
    RecordData Data;    // the texts as read, apostrophes taken off; quantity and price not yet read as numbers
};

struct ImportedRows
{
    bool Ok = false;
    QList<ImportedRow> Rows;   // from the second row on; blank rows after the last one with a text left out
    QString Problem;           // French, names the row and the column
    NumberForm Form = NumberForm::Comma;
    QStringList Captions;                      // the field captions the header was read against
    bool HasColumn[FieldsPerRecord + 1] = {};  // fields 1 to 10 at 0 to 9, the mark at 10
    QString Titles[FieldsPerRecord + 1];       // the column titles as the file writes them
};

ImportedRows RowsFromTable(const CsvTable &table, const QStringList &captions, NumberForm form);

// The record row `row` makes of `current`, the record it goes to. A field
// without a column keeps `current`'s text under --remplacer (`replace`), and
// is blank otherwise. Quantity and price are stored in the plain form of
// numbers ("1 234,50 €" as "1234.50"), keeping `current`'s text when it is
// the same text or the same number; an empty quantity is 1 unless `current`
// holds none. False, with the problem in *problem, for a quantity or price
// that is no number.
bool RecordFromRow(const ImportedRows &rows, const ImportedRow &row, const RecordData &current, bool replace,
                   RecordData *record, QString *problem);

// The problem of a table that could not be read, with its row and column.
QString TableProblem(const CsvTable &table);

// The fields without a column, by caption: what --remplacer keeps.
QStringList MissingColumns(const ImportedRows &rows);

// The window's rule: no text in any field but the quantity.
bool IsEmptyRecord(const RecordData &data);
