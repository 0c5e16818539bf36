// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/catalogue/cataloguerecord.h"

#include <QString>

#include <vector>

// The dossier's summary table: the records in groups, one per value of a
// chosen field (per room, per category) in French order, each with its
// subtotal; or a single group without one. Amounts are summed as the
// window's total sums them, so the subtotals add up to the total to the cent.

struct SummaryGroup
{
    QString Value;               // the field's text as first met; empty for the records that leave it empty
    std::vector<size_t> Rows;    // indices into the content's records, in the register's order
    QString Subtotal;            // French form as the window's Total shows it, without the prefix
};

// What the record adds to the total, in French form; empty when it adds
// nothing (a price beginning with a blank).
QString RecordAmount(const CatalogueRecord &record);

// `field` is 1 to 10, or 0 for no grouping. Texts that differ only in
// case or surrounding blanks share a group; the empty ones come last.
std::vector<SummaryGroup> SummaryGroups(const std::vector<CatalogueRecord> &records, int field);
