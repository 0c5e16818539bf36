// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/datafiles.h"
#include "register/total.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <vector>

// The cards as the list shows them, read from the register: what each holds
// and what the list filters and sorts by, worked out once a read.

constexpr int FilteredFields = 7;  // the free texts, as the window searches them

struct Card
{
    int Record = 0;                       // 0 to 399, shown as Record + 1
    RecordData Data;
    bool Empty = true;                    // by the window's rule
    QString Upper[FilteredFields];        // fields 1 to 7 in SearchForm
    TotalSum Amount;                      // quantity x price as the total counts it
    bool Counted = false;                 // false when the price begins with a blank
    double Price = 0;                     // the price read as the total reads it
    QDateTime Changed;                    // the last command that changed it; invalid when unknown
};

// Records 0 to 399 read in one go; cards equal to those in `previous` (same
// record, same data) are taken from it unchanged. `changed` tells whether any
// card differs from `previous`.
std::vector<Card> ReadCards(const DataFiles &files, const std::vector<Card> &previous, bool *changed);
// Each card's last change as the register's history holds it; `changed` is
// set when one differs from what the cards held.
void ReadLastChanges(const DataFiles &files, std::vector<Card> &cards, bool *changed);

// "13/12/2026 15:20", in local time; empty when unknown.
QString ChangedText(const Card &card);

// A text as the filter compares it: upper-cased by the user's language,
// without its accents, « Œ » and « Æ » written out, so that « tres » finds
// « Très bon » and « oeuvre » finds « Œuvre ».
QString SearchForm(const QString &text, const QLocale &language);

// Which cards the list keeps besides the filter: all, or those that still
// lack something an inventory needs (a photo, a price, a quantity).
enum class CardKind { All, Incomplete, WithoutPhoto, WithoutPrice, WithoutQuantity };
bool CardIsOfKind(const Card &card, CardKind kind);

// Whether one of fields 1 to 7 holds `wanted` (already in SearchForm).
bool CardHolds(const Card &card, const QString &wanted);

// "1 234,50": the card's quantity x price in French form, as the catalogue
// prints it; empty for a card the total leaves out.
QString AmountText(const Card &card);

// The prefix, then the sum in French form: "€ 12 345,00", placed as the
// window places its total.
QString TotalLine(const QString &prefix, const TotalSum &sum);
