// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cardorder.h"

#include "features/cardlist/columns.h"

#include <QCollator>
#include <QDate>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A day written d/m/yyyy, one or two digits for the day and the month.
QDate DateOf(const QString &text)
{
    if (text.size() < 8 || text.size() > 10 || text.count(QLatin1Char('/')) != 2)
        return QDate();
    return QDate::fromString(text, QStringLiteral("d/M/yyyy"));
}

// A field sorts by date when every text it holds among these cards is one,
// empty texts aside, and one at least is.
bool AllDates(const std::vector<Card> &cards, const std::vector<int> &records, int field)
{
    bool any = false;
    for (int r : records) {
        const QString &text = cards[size_t(r)].Data.Fields[field - 1];
        if (text.isEmpty())
            continue;
        if (!DateOf(text).isValid())
            return false;
        any = true;
    }
    return any;
}

// One key per record of the list; -1 means a card before all others (empty
// text, no date, left out of the total).
template <typename Key>
void SortByKey(std::vector<int> &records, const std::vector<Key> &keys, Qt::SortOrder order)
{
    std::stable_sort(records.begin(), records.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
    });
}

void SortByText(const std::vector<Card> &cards, std::vector<int> &records, int field, Qt::SortOrder order)
{
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    collator.setNumericMode(true);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(cards.size());
    for (const Card &card : cards)
        keys.push_back(collator.sortKey(card.Data.Fields[field - 1]));
    std::stable_sort(records.begin(), records.end(), [&](int a, int b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
}

} // namespace

std::vector<int> SortedRecords(const std::vector<Card> &cards, std::vector<int> records, int column,
                               Qt::SortOrder order)
{
    std::sort(records.begin(), records.end());
    if (column < 0 || column >= CardColumnCount)
        return records;
    const CardColumn what = CardColumns[column];
    const size_t n = cards.size();
    switch (what.Kind) {
    case ColumnKind::Number: {
        if (order == Qt::DescendingOrder)
            std::reverse(records.begin(), records.end());
        return records;
    }
    case ColumnKind::Amount: {
        // Out of range above every number; a card the total leaves out below.
        std::vector<std::pair<int, long long>> keys(n);
        for (size_t r = 0; r < n; ++r) {
            const Card &card = cards[r];
            keys[r] = {!card.Counted ? 0 : card.Amount.OutOfRange ? 2 : 1, card.Amount.TenThousandths};
        }
        SortByKey(records, keys, order);
        return records;
    }
    case ColumnKind::Mark: {
        std::vector<int> keys(n);
        for (size_t r = 0; r < n; ++r)
            keys[r] = cards[r].Data.Mark != 0;
        SortByKey(records, keys, order);
        return records;
    }
    case ColumnKind::Changed: {
        // A card whose change the history does not know comes before all others.
        std::vector<qint64> keys(n);
        for (size_t r = 0; r < n; ++r)
            keys[r] = cards[r].Changed.isValid() ? cards[r].Changed.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        SortByKey(records, keys, order);
        return records;
    }
    case ColumnKind::Photo:
        SortByText(cards, records, PhotoField, order);
        return records;
    case ColumnKind::Field:
        break;
    }
    if (what.Field == AmountField) {
        std::vector<double> keys(n);
        for (size_t r = 0; r < n; ++r)
            keys[r] = cards[r].Price;
        SortByKey(records, keys, order);
    } else if (AllDates(cards, records, what.Field)) {
        std::vector<qint64> keys(n);
        for (size_t r = 0; r < n; ++r) {
            const QDate date = DateOf(cards[r].Data.Fields[what.Field - 1]);
            keys[r] = date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min();
        }
        SortByKey(records, keys, order);
    } else {
        SortByText(cards, records, what.Field, order);
    }
    return records;
}
