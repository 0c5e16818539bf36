// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "features/cardlist/cards.h"

#include <Qt>

#include <vector>

// The order of the cards by one column: numbers by value (number, price,
// amount), a field whose texts are all dates (dd/mm/yyyy) by date, any other
// text by French collation. Equal keys keep card order; descending reverses
// the keys only.
std::vector<int> SortedRecords(const std::vector<Card> &cards, std::vector<int> records, int column,
                               Qt::SortOrder order);
