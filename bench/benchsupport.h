// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct RecordData;

// What the benchmark's parts share: the configuration of their registers and
// the process's peak memory.

// 24 lines of an inventory's VORNIKEL.CFG, CR LF.
QByteArray Configuration();
// VmHWM of this process, KiB; 0 where /proc cannot say.
double PeakMemoryKiB();
// A register of these cards in `folder` (made with its PHOTOS/), flushed and closed.
void MakeRegister(const QString &folder, const std::vector<RecordData> &cards);
