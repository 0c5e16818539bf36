// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads a CSV file as spreadsheets and other programs write it: UTF-8 with or
// without a byte-order mark, or else Windows-1252; ";", "," or tab between
// fields, whichever the first row uses most; quoting as RFC 4180 has it
// (a field between quotes may hold separators, line breaks and doubled
// quotes); rows end with CR LF, LF or CR.

struct CsvTableRow
{
    int Line = 0;          // the file line the row begins on, from 1
    QStringList Cells;
};

struct CsvTable
{
    bool Ok = false;
    QList<CsvTableRow> Rows;  // the header row first
    int ErrorLine = 0;        // where a quote is broken
    int ErrorColumn = 0;      // from 1
    QString Problem;          // French
};

CsvTable ReadCsvTable(const QByteArray &bytes);
