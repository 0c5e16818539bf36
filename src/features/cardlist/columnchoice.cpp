// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/columnchoice.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

int ShownColumns(const QTableView &table)
{
    int shown = 0;
    for (int c = 0; c < table.model()->columnCount(); ++c)
        shown += !table.isColumnHidden(c);
    return shown;
}

// When hiding would leave no column shown, the entry is ticked again. That emits toggled(true),
// which comes back here and unhides a column that is already shown.
void Show(QTableView &table, QAction &entry, int column, bool shown)
{
    if (!shown && !table.isColumnHidden(column) && ShownColumns(table) == 1) {
        entry.setChecked(true);
        return;
    }
    table.setColumnHidden(column, !shown);
}

} // namespace

void BuildColumnChoice(QTableView &table)
{
    QHeaderView *header = table.horizontalHeader();
    header->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (int c = 0; c < table.model()->columnCount(); ++c) {
        // Entries are added in column order, and UpdateColumnChoice relies on that, since it
        // matches entry c to column c by index.
        auto *entry = new QAction(header);
        entry->setCheckable(true);
        entry->setChecked(!table.isColumnHidden(c));
        header->addAction(entry);
        QObject::connect(entry, &QAction::toggled, header, [&table, entry, c](bool shown) { Show(table, *entry, c, shown); });
    }
    UpdateColumnChoice(table);
}

void UpdateColumnChoice(QTableView &table)
{
    const QList<QAction *> entries = table.horizontalHeader()->actions();
    for (int c = 0; c < int(entries.size()); ++c) {
        // A field without a caption is named by its accessible title.
        entries[c]->setText(table.model()->headerData(c, Qt::Horizontal, Qt::AccessibleTextRole).toString());
        entries[c]->setChecked(!table.isColumnHidden(c));
    }
}

// An example with wanted {50, 300, 200} and available 400 sorts to {50, 200, 300}. At i=0 the
// share is 133 and 50 fits, leaving 350. At i=1 the share is 175 and 200 exceeds it, so the cap is
// 175. The result is {50, 175, 175}. When everything fits, the cap stays the widest width and
// nothing is cut.
std::vector<int> FittedWidths(const std::vector<int> &wanted, int available)
{
    std::vector<int> sorted = wanted;
    std::sort(sorted.begin(), sorted.end());
    // The narrowest columns keep their widths while what is left, shared
    // among the wider ones, still gives each of them more.
    int cap = sorted.empty() ? 0 : sorted.back();
    int left = available;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const int share = left / int(sorted.size() - i);
        if (sorted[i] > share) {
            cap = share;
            break;
        }
        left -= sorted[i];
    }
    std::vector<int> widths;
    widths.reserve(wanted.size());
    for (int w : wanted)
        widths.push_back(std::min(w, cap));
    return widths;
}
