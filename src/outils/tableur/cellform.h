// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/numberform.h"

#include <QString>

// How a field's text stands in a spreadsheet cell, and back.
//
// Quantity and price (fields 8 and 9) that are wholly a number as the total
// reads them are written as numbers in the spreadsheet's own form, so that a
// sum of quantity x price over the rows equals the window's total. Any other
// text a spreadsheet would not keep as that same text (a formula, a number,
// date, time, fraction, percentage, truth value or amount it would rewrite)
// gets a leading apostrophe, which spreadsheets show and keep.

// A quantity or price the export writes as a number: plain, and with no more
// significant digits than a spreadsheet keeps (15).
bool WrittenAsNumber(const QString &text);

// The cell for field `field` (1 to 10, 0 for a title) holding `text`.
QString CellFromText(const QString &text, int field, NumberForm form);

// The text for a cell: the apostrophe the export put there taken off.
QString TextFromCell(const QString &cell);

// Whether a text needs the apostrophe: it begins with "=", "+", "-", "@",
// a tab or a line break, or with an apostrophe before such a text, or a
// spreadsheet in French or English would read it as something else than
// this text (leading zeros, separators, a date, "VRAI", "12 €"...).
bool NeedsProtection(const QString &text);
