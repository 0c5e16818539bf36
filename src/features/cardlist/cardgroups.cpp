// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cardgroups.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <map>

std::vector<int> GroupedRows(const std::vector<Card> &cards, const std::vector<int> &records, int field,
                             std::vector<CardGroup> *groups)
{
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    // In numeric mode, « Pièce 2 » sorts before « Pièce 10 ».
    collator.setNumericMode(true);
    std::vector<std::vector<int>> members;
    groups->clear();
    // « Cuisine » and « cuisine » typed on two cards are one room.
    const QLocale language = QLocale::system();
    std::map<QString, size_t> groupOf;
    for (int r : records) {
        const QString value = cards[size_t(r)].Data.Fields[field - 1].trimmed();
        // The first card to bring a key gives its group the shown Value and the next index, so
        // groups are first numbered in card order.
        auto [at, added] = groupOf.emplace(SearchForm(value, language), groups->size());
        if (added) {
            groups->push_back(CardGroup{value, 0, TotalSum()});
            members.emplace_back();
        }
        members[at->second].push_back(r);
    }
    // A list of indices is sorted instead of the groups themselves, so the -(g + 1) heading codes
    // still point into `groups` as filled.
    std::vector<size_t> order(groups->size());
    for (size_t g = 0; g < order.size(); ++g)
        order[g] = g;
    // The sort is stable, so values the collator ranks equal keep their first-seen order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return collator.compare((*groups)[a].Value, (*groups)[b].Value) < 0;
    });
    std::vector<int> rows;
    rows.reserve(records.size() + groups->size());
    for (size_t g : order) {
        CardGroup &group = (*groups)[g];
        group.Count = int(members[g].size());
        group.Sum = SumOfCards(cards, members[g]);
        // Group 0 is written -1 and group 3 is written -4, so every heading is negative and never
        // mistaken for a record number, which starts at 0.
        rows.push_back(-int(g) - 1);
        rows.insert(rows.end(), members[g].begin(), members[g].end());
    }
    return rows;
}

TotalSum SumOfCards(const std::vector<Card> &cards, const std::vector<int> &records)
{
    // A mask in card order makes the sum follow card order whatever the order of `records`, and a
    // record listed twice is counted once.
    std::vector<bool> shown(cards.size(), false);
    for (int r : records)
        if (r >= 0)
            shown[size_t(r)] = true;
    TotalSum sum;
    // The loop stops at the first out-of-range amount or overflow, and OutOfRange then stays true.
    for (size_t r = 0; r < cards.size() && !sum.OutOfRange; ++r) {
        const Card &card = cards[r];
        if (!shown[r] || !card.Counted)
            continue;
        // __builtin_add_overflow writes the sum into TenThousandths and returns true when it
        // overflowed.
        sum.OutOfRange = card.Amount.OutOfRange
                         || __builtin_add_overflow(sum.TenThousandths, card.Amount.TenThousandths, &sum.TenThousandths);
    }
    return sum;
}

QString GroupHeading(const CardGroup &group)
{
    const QString value = group.Value.isEmpty() ? QStringLiteral("(vide)") : group.Value;
    // One card reads « 1 fiche », and two or more read « 2 fiches ».
    const QString cards = QString::number(group.Count) + (group.Count > 1 ? QStringLiteral(" fiches") : QStringLiteral(" fiche"));
    // The amount text is trimmed of surrounding blanks so it sits right after the last dash.
    return value + QStringLiteral(" — ") + cards + QStringLiteral(" — ") + FrenchAmount(TotalText(group.Sum)).trimmed();
}
