// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The rollback journal beside a register, BASE.JNL: before a command changes a
// range of the data file or the print-mark file for the first time, the bytes
// the range held go here and are made durable; once the command's writes are
// durable the journal is ended. A start that finds entries in it puts the old
// bytes back, so every byte of the two files is as before an interrupted
// command or as after it.
//
// The file: a 24-byte header ("FICHJNL1", the command's 64-bit sequence
// number, a CRC-32 of those 16 bytes, 4 zero bytes), then entries one after
// the other. An entry: file (0 data, 1 marks, 32-bit), count of old bytes kept
// (32-bit), offset, length of the range and size of the file before the write
// (64-bit each), the old bytes, then a CRC-32 of the sequence number and all
// of the entry before it. All numbers little-endian. An entry cut off, failing
// its CRC or naming a file size below an earlier entry's, and all entries
// after it, belong to writes that never happened. A header that is zero or fails its CRC means no journal.


enum JournalFileId { JournalDataFile = 0, JournalMarkFile = 1 };

// One range of one file about to be written, and what it held before.
struct JournalEntry
{
    int File = JournalDataFile;
    long long Offset = 0;
    long long Length = 0;
    long long SizeBefore = 0;  // the file's size; rolling back cuts it to this
    QByteArray OldBytes;       // the part of the range below SizeBefore
};

// How a finished command's journal is ended: its header zeroed in place (the
// file stays, so no folder flush per command), or the file removed.
enum class JournalEnding { ZeroHeader, Remove };

struct RollbackJournal
{
    QString Path;
    QString Folder;
    int Fd = -1;
    bool Active = false;   // holds the old bytes of the command under way
    long long End = 0;     // where the next entry goes
    quint64 Sequence = 0;
    struct Range { int File; long long Offset; long long Length; };
    std::vector<Range> Covered;  // ranges the command under way has journaled
    JournalEnding Ending = JournalEnding::ZeroHeader;
    std::vector<char> Buffer;    // the bytes of the entries being written
    std::vector<char> Scratch;   // the old bytes of the ranges being written
};

constexpr int JournalHeaderLength = 24;
// No range or file size beyond this is ever journaled; an entry naming one is damaged.
constexpr long long JournalLargestExtent = 1LL << 30;

QString JournalPath(const QString &folder, const QString &baseName);
void SetJournalPath(RollbackJournal &journal, const QString &folder, const QString &baseName);

// Whether the command under way has already journaled all of this range.
bool JournalCovers(const RollbackJournal &journal, int file, long long offset, long long length);
// Appends the entries, one write, and makes them durable (the journal created,
// and its name made durable, on first use). Throws FileError naming the journal.
void JournalAhead(RollbackJournal &journal, const std::vector<JournalEntry> &entries);
// After the command's writes are durable: the journal no longer holds it.
// Throws FileError.
void EndJournal(RollbackJournal &journal);
void CloseJournal(RollbackJournal &journal);

// The bytes of an open journal file, as far as a journal can reach. Throws FileError.
QByteArray ReadJournalFile(int fd, const QString &path);
// Whether the journal at `path` holds entries that a start would put back;
// false when it is missing or unreadable.
bool JournalHasEntries(const QString &path);

// The format, free of any file.
QByteArray EncodeJournalHeader(quint64 sequence);
QByteArray EncodeJournalEntry(quint64 sequence, const JournalEntry &entry);
// The valid entries of a journal's bytes, in the order they were written.
std::vector<JournalEntry> DecodeJournal(const QByteArray &bytes);
quint32 Crc32(const char *bytes, long long length, quint32 crc = 0);
