// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads a CSV file as spreadsheets and other programs write it: UTF-8 with or
// without a byte-order mark, UTF-16 (little or big end first) with its mark,
// or else Windows-1252; ";", "," or tab between fields, whichever the first
// row uses most; quoting as RFC 4180 has it (a field between quotes may hold
// separators, line breaks and doubled quotes); rows end with CR LF, LF or CR.
//
// A file that is UTF-8 but for a few bytes is refused rather than read as
// Windows-1252 (every accent would turn into two characters), and so is a
// file that holds NUL bytes: a binary file or a workbook, not a CSV file.

struct CsvTableRow
{
    int Row = 0;           // the spreadsheet's row, from 1: a text with line breaks stays in one row
    QStringList Cells;
};

struct CsvTable
{
    bool Ok = false;
    QList<CsvTableRow> Rows;  // the header row first
    // Where the file is broken: the spreadsheet's row and column (from 1),
    // or 0 for a fault of the whole file. The rows read before it are kept.
    int ErrorRow = 0;
    int ErrorColumn = 0;
    QString Problem;          // French, without a character from the file
};

CsvTable ReadCsvTable(const QByteArray &bytes);
