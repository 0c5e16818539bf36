// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Numbers as people write them (a spreadsheet's cell, a box of the window)
// against the register's plain form, the one the total reads as it shows.

enum class NumberForm { Comma, Point };  // "129,90" for French spreadsheets, "129.90" for English ones

// The text of quantity or price is a decimal the spreadsheet reads as the
// very number the total reads: an optional minus, digits with at most one
// point, an optional exponent, nothing else (no blank, no "+", no "&H").
bool IsPlainNumber(const QString &text);

// A number as spreadsheets show one, in the register's plain form: "1 234,50"
// (grouped by a space, U+00A0 or U+202F, or by the other separator), "129,90 €",
// "€129.90", "-5", "(5,00)" give "1234.50", "129.90", "129.90", "-5", "-5.00".
// `form` says which of "." and "," is the decimal separator when only one of
// them appears and could be either. False when the text is no such number.
bool ReadNumber(const QString &text, NumberForm form, QString *plain);

// What the register keeps of a quantity or price typed in the window: a
// number in any French or English form that is not plain ("89,90",
// "1 250,50 €", "€ 1.250,50") in its plain form ("89.90", "1250.50"), so
// that it counts what it says; a plain number or any other text as typed.
QString StoredNumberText(const QString &typed);

// What a quantity or price counts in the total: an amount that begins with
// a blank leaves its card out, so it counts nothing.
double CountedNumber(const QString &text, bool amount);

// Whether a quantity or price counts other than the number it shows at its
// start, read in French or English form ("1,5 kg" shows 1,5 and counts 1;
// "&H10" shows none and counts 16). "45 kg" and "sur devis" count as they
// read, and so does a plain number.
bool CountsOtherThanShown(const QString &text, bool amount);
