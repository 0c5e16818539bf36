// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <vector>

// The rollback journal of earlier versions ("FICHJNL1"): the old bytes of the
// ranges an interrupted command was changing, put back by the first start of
// this version. The format: a 24-byte header ("FICHJNL1", a 64-bit sequence
// number, a CRC-32 of those 16 bytes, 4 zero bytes), then entries: file
// (32-bit), count of old bytes kept (32-bit), offset, length and size of the
// file before the write (64-bit each), the old bytes, a CRC-32 of the sequence
// number and the entry. An entry cut off, failing its CRC or naming a size
// below an earlier entry's ends the valid ones.

struct RollbackEntry
{
    int File = 0;  // 0 data, 1 marks
    long long Offset = 0;
    long long Length = 0;
    long long SizeBefore = 0;  // rolling back cuts the file to this
    QByteArray OldBytes;       // the part of the range below SizeBefore
};

// The valid entries of a rollback journal's bytes, in the order they were written.
std::vector<RollbackEntry> DecodeRollbackJournal(const QByteArray &bytes);
// Whether `bytes` are a rollback journal holding entries.
bool IsRollbackJournal(const QByteArray &bytes);
// Whether the entries fit a register whose data file and print-mark file
// hold `files` now: each range whole slots inside a register's files, each
// size before a register's, the files no longer than the interrupted command
// could have made them, and what a cut would remove blank, as the only
// command that grows a file (the first start) writes it. Old bytes that fit
// nothing else (a stray file with a valid checksum) are never put back.
bool FitsRegister(const std::vector<RollbackEntry> &entries, const QByteArray files[2]);
