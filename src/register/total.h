// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct DataFiles;

// How a quantity or amount text is read as a number: blanks, tabs and line
// feeds are dropped, then the longest leading number is read ("&H" hex, "&O"
// octal, or a decimal with an optional exponent). No number gives 0.
double LeadingNumber(const QString &text);

// The running total: a fixed-point sum of ten-thousandths. A product or a sum
// that leaves the 64-bit range (or an amount too large for a double) makes
// the whole total out of range; it is then shown as such, never as a number.
struct TotalSum
{
    long long TenThousandths = 0;
    bool OutOfRange = false;
};

// Adds quantity x amount of one record, unless the amount begins with a
// blank; says whether it counted.
bool AddToTotal(TotalSum &sum, const QString &quantity, const QString &amount);

// Quantity x amount over records 0 to 399, read from the data file.
TotalSum RunningTotal(const DataFiles &files);

// " 16.50", "-2.25", " 0.00", " 16.5312"; " hors limites" out of range.
QString TotalText(const TotalSum &sum);

// A number as the total or a user writes it ("-13044.35", " 2") in French
// form: a decimal comma, thousands apart by a narrow no-break space
// ("-13 044,35"). Any other text is kept as it is. The window's Total keeps
// the form above; the catalogue and the list of the cards read this one.
QString FrenchAmount(const QString &number);
