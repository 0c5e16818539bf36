// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

class QTableView;

// A right click on the column titles: one entry per column, ticked while it
// shows, that shows or hides it. The last column shown cannot be hidden.
void BuildColumnChoice(QTableView &table);
// After the titles change or the columns are restored: each entry named by
// its column's title and ticked as the column stands.
void UpdateColumnChoice(QTableView &table);

// The widths of the columns, each as wide as `wanted` says when they fit in
// `available` together; else the widest give way first, all cut to one width,
// so that a column of short texts keeps its width while a long one is cut.
std::vector<int> FittedWidths(const std::vector<int> &wanted, int available);
