// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What the list keeps between starts for each register, in the user's
// settings under the register's folder: its place on the screen, and its
// columns (shown or hidden, widths, order, the sort). Empty when nothing was kept.
QByteArray SavedListPlace(const QString &folder);
QByteArray SavedListColumns(const QString &folder);
// How many columns the list had when its columns were kept; unsaid when
// the layout predates the count (the list then had one column fewer).
int SavedListColumnCount(const QString &folder, int unsaid);
void KeepListState(const QString &folder, const QByteArray &place, const QByteArray &columns, int columnCount);
