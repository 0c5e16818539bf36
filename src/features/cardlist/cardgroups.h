// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "features/cardlist/cards.h"

#include <vector>

// « Grouper par » a field: the rows under one heading per value of the field.

struct CardGroup
{
    QString Value;   // the field's text on its first card, blanks trimmed
    int Count = 0;
    TotalSum Sum;    // the group's cards added as the total adds them
};

// The records of `records` (in their order, kept within each group) under
// their headings, one group per value in SearchForm, the groups in French order; a heading is written
// -(g + 1) for group g of `groups`.
std::vector<int> GroupedRows(const std::vector<Card> &cards, const std::vector<int> &records, int field,
                             std::vector<CardGroup> *groups);

// The sum of the records' amounts, in card order as the window's total adds
// them; headings (negative) are skipped.
TotalSum SumOfCards(const std::vector<Card> &cards, const std::vector<int> &records);

// « Garage — 12 fiches — 3 412,50 »; an empty value is « (vide) ».
QString GroupHeading(const CardGroup &group);
