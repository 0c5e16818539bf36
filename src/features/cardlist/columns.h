// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The list's columns, left to right: the card number, the first photo, the
// fields 1 to 7, the quantity, the price, quantity x price, the photo names,
// the print mark, when the card was last changed (hidden until chosen).

enum class ColumnKind { Number, Photo, Field, Amount, Mark, Changed };

struct CardColumn
{
    ColumnKind Kind;
    int Field;  // 1 to 10 for a field column, 0 otherwise
};

constexpr CardColumn CardColumns[] = {
    {ColumnKind::Number, 0}, {ColumnKind::Photo, 0},
    {ColumnKind::Field, 1},  {ColumnKind::Field, 2},  {ColumnKind::Field, 3}, {ColumnKind::Field, 4},
    {ColumnKind::Field, 5},  {ColumnKind::Field, 6},  {ColumnKind::Field, 7}, {ColumnKind::Field, 8},
    {ColumnKind::Field, 9},
    {ColumnKind::Amount, 0}, {ColumnKind::Field, 10}, {ColumnKind::Mark, 0},
    {ColumnKind::Changed, 0},
};
constexpr int CardColumnCount = int(sizeof CardColumns / sizeof CardColumns[0]);
constexpr int NumberColumn = 0;
constexpr int PhotoColumn = 1;
constexpr int ChangedColumn = CardColumnCount - 1;
