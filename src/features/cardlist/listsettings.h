// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What the list keeps between starts for each register, in the user's
// settings under the register's folder: its place on the screen, and its
// columns (shown or hidden, widths, order, the sort). Empty when nothing was kept.
QByteArray SavedListPlace(const QString &folder);
QByteArray SavedListColumns(const QString &folder);
void KeepListState(const QString &folder, const QByteArray &place, const QByteArray &columns);
