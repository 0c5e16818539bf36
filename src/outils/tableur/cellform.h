// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How a field's text stands in a spreadsheet cell, and back.
//
// Quantity and price (fields 8 and 9) that are wholly a number as the total
// reads them are written as numbers in the spreadsheet's own form, so that a
// sum of quantity x price over the rows equals the window's total. Any other
// text a spreadsheet would not keep as that same text (a formula, a number it
// would rewrite) gets a leading apostrophe, which spreadsheets show and keep.

enum class NumberForm { Comma, Point };  // "129,90" for French spreadsheets, "129.90" for English ones

// The text of quantity or price is a decimal the spreadsheet reads as the
// very number the total reads: an optional minus, digits with at most one
// point, an optional exponent, nothing else (no blank, no "+", no "&H").
bool IsPlainNumber(const QString &text);

// The cell for field `field` (1 to 10) holding `text`.
QString CellFromText(const QString &text, int field, NumberForm form);

// The field text for a cell: the apostrophe taken off, and in fields 8 and 9
// a number in `form` put back with a point.
QString TextFromCell(const QString &cell, int field, NumberForm form);

// Whether a text needs the apostrophe: it begins with "=", "+", "-", "@",
// a tab or a line break, or with an apostrophe before such a text, or it
// is a number a spreadsheet would rewrite (leading zeros, separators...).
bool NeedsProtection(const QString &text);
