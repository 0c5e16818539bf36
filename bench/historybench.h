// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cardlistbench.h"

#include <QList>
#include <QString>

// The register's history: a store and a shift delete with it against the
// same without it, an undo of a shift delete against the shift delete, and
// the peak memory of a register whose history holds 10,000 commands.
QList<CardListBenchRow> BenchHistory(const QString &folder, bool quick);

// Child mode: the peak memory (KiB) of a register opened with a history of
// `commands` stores, its undo, last changes and a card's versions read.
int MeasureHistoryMemory(int commands);
double HistoryMemoryOfChild(int commands);
