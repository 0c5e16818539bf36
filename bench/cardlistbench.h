// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// The list of the cards: opening it, one keystroke of its filter, 400
// thumbnails of camera-sized photos, and its peak memory.

struct CardListBenchRow
{
    QString Operation;
    QString Peer;
    double Fichora;
    double Other;
    QString Target;
};

// Runs in a register folder of its own made under `folder`; `largePhoto` is a
// 4000 x 3000 JPEG. The shared thumbnail cache is one of its own too.
QList<CardListBenchRow> BenchCardList(const QString &folder, const QString &largePhoto, bool quick);

// Child mode: the peak memory (KiB) of the window on the register of
// `registerFolder` with the list open and all 400 thumbnails shown.
int MeasureCardListMemory(const QString &registerFolder, bool listOpen);
double CardListMemoryOfChild(const QString &registerFolder, bool listOpen);
