// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/catalogue/cataloguesummary.h"

#include "register/total.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace {

// TotalText, then FrenchAmount: the same chain the window's total goes through, so subtotals and
// the total are formatted alike.
QString Amount(const TotalSum &sum)
{
    return FrenchAmount(TotalText(sum));
}

// All of the group's rows are summed into one TotalSum, each row adding its quantity and price
// fields.
void Subtotal(SummaryGroup &group, const std::vector<CatalogueRecord> &records)
{
    TotalSum sum;
    for (size_t row : group.Rows)
        AddToTotal(sum, records[row].Fields[QuantityField - 1], records[row].Fields[AmountField - 1]);
    group.Subtotal = Amount(sum);
}

} // namespace

QString RecordAmount(const CatalogueRecord &record)
{
    TotalSum sum;
    // When AddToTotal reports that the record adds nothing, the amount is empty rather than a
    // zero.
    if (!AddToTotal(sum, record.Fields[QuantityField - 1], record.Fields[AmountField - 1]))
        return QString();
    return Amount(sum);
}

std::vector<SummaryGroup> SummaryGroups(const std::vector<CatalogueRecord> &records, int field)
{
    std::vector<SummaryGroup> groups;
    QHash<QString, size_t> byKey;
    for (size_t r = 0; r < records.size(); ++r) {
        // With field 0 every value is empty, so all records fall into a single group with an empty
        // Value.
        const QString value = field > 0 ? records[r].Fields[field - 1].trimmed() : QString();
        // The key is folded for case but the Value keeps the first text met. For example, "Salon"
        // and then "salon " share the group "Salon".
        const QString key = value.toCaseFolded();
        auto found = byKey.constFind(key);
        if (found == byKey.constEnd()) {
            found = byKey.insert(key, groups.size());
            groups.push_back({value, {}, {}});
        }
        groups[*found].Rows.push_back(r);
    }
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    collator.setNumericMode(true);
    // A stable sort keeps equal groups in first-met order. Empty values go last, and numeric mode
    // puts "Chambre 2" before "Chambre 10".
    std::stable_sort(groups.begin(), groups.end(), [&](const SummaryGroup &a, const SummaryGroup &b) {
        if (a.Value.isEmpty() != b.Value.isEmpty())
            return b.Value.isEmpty();
        return collator.compare(a.Value, b.Value) < 0;
    });
    for (SummaryGroup &group : groups)
        Subtotal(group, records);
    return groups;
}
