// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

// CSV as spreadsheets open it: UTF-8 with a byte-order mark (so that accents
// and "€" are not read as another code page), ";" between fields (the list
// separator of French spreadsheets), CR LF after each row.

QByteArray CsvByteOrderMark();

// One row. A field holding ";", a quote, CR or LF is put between quotes, and
// its quotes are doubled.
QByteArray CsvRow(const QStringList &fields);
