// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The history file's format, free of any file. All numbers little-endian:
// - the header: "FICHHIS1" and the file's identity (64-bit), drawn anew
//   each time the file is made, so that a journal's entries are never
//   written into another history file than theirs;
// - entries one after the other, each its body's length (32-bit, never 0),
//   the body and a CRC-32 of the length and body. A length of zero, or the
//   file's end, ends the entries.
// An entry's body: its type (one byte: 0 a command, 1 the undoing of an
// earlier one, 2 doing it again; plus 0x80 when its ranges are compact),
// its number (64-bit, counting up), the
// number of the command it undoes or does again (64-bit, 0 for a command),
// its time (64-bit milliseconds since 1970, UTC), the first record it
// changed (32-bit, -1 when none), its kind (a length byte and UTF-8), the
// data and print-mark files' sizes before and after it (32-bit each), a
// count of ranges (32-bit), then for each range its file (one byte: 0 the
// data file, 1 the print-mark file), its offset, the length of the bytes it
// replaced and of those it wrote (32-bit each), and those bytes. Bytes a
// command replaced stop at the file's end before it.
// A compact range (all entries written now; the first files had none) is
// a byte (its file in bit 0, and bit 1 set when it wrote as many bytes as
// it replaced), then in 7-bit groups, lowest first, each but the last with
// its high bit set: its offset less the previous range's offset in the same
// file (0 for the first), zigzagged (2n, or 2|n|-1 when negative), the
// length it replaced, the length it wrote unless bit 1 says, then the bytes.

// The kinds of command, as the user reads them.
namespace CommandKind {
inline constexpr char Typing[] = "saisie";
inline constexpr char Clear[] = "effacement";
inline constexpr char Delete[] = "suppression";
inline constexpr char Restore[] = "restauration";
inline constexpr char PrintMark[] = "marque d'impression";
inline constexpr char Photo[] = "photo";
inline constexpr char Import[] = "importation";
inline constexpr char BackupRestore[] = "restauration d'une sauvegarde";
inline constexpr char VersionRestore[] = "retour à une version";
}

constexpr long long HistoryHeaderLength = 16;

enum class HistoryType : quint8 { Command = 0, Undo = 1, Redo = 2 };

struct HistoryRange
{
    int File = 0;  // JournalDataFile or JournalMarkFile
    long long Offset = 0;
    QByteArray Old;  // what the command replaced
    QByteArray New;  // what it wrote
};

struct HistoryRecord
{
    HistoryType Type = HistoryType::Command;
    quint64 Number = 0;
    quint64 Of = 0;  // the command an undo or redo concerns
    qint64 TimeMs = 0;
    int Record = -1;
    QString Kind;
    long long SizesBefore[2] = {0, 0};
    long long SizesAfter[2] = {0, 0};
    std::vector<HistoryRange> Ranges;  // a decoded entry's point into Frame
    QByteArray Frame;
};

QByteArray EncodeHistoryHeader(quint64 id);
// The identity of a history file from its first bytes; false when they are no header.
bool DecodeHistoryHeader(const char *bytes, long long length, quint64 *id);
// An entry, framed (length, body, CRC).
QByteArray EncodeHistoryEntry(const HistoryRecord &record);

// Writes a frame one range at a time, into a buffer sized once for the
// longest it can be: a shift delete's thousands of ranges are never listed.
struct HistoryEntryWriter
{
    QByteArray Out;
    char *At = nullptr;
    long long Previous[2] = {0, 0};  // the last range's offset in each file
    quint32 Count = 0;
};
// The most a range's head takes beside its bytes.
constexpr qsizetype LongestRangeHead = 1 + 10 + 10 + 10;
// Begins with the header's fields; room is at least the sum, over the
// ranges to come, of LongestRangeHead and their bytes replaced and written.
void BeginHistoryEntry(HistoryEntryWriter &writer, const HistoryRecord &header, qsizetype room);
void PutHistoryRange(HistoryEntryWriter &writer, int file, long long offset, const char *old, qsizetype oldSize,
                     const char *now, qsizetype nowSize);
QByteArray EndHistoryEntry(HistoryEntryWriter &writer);
// The CRC-32 of a whole frame, from the one it ends with.
quint32 HistoryFrameCrc(const QByteArray &frame);
// The frame's body length from its first four bytes.
quint32 HistoryBodyLength(const char *frame);
// A whole frame (length, body, CRC) read back; false when it is damaged.
// The record keeps the frame, and its ranges' bytes are views into it.
bool DecodeHistoryEntry(const QByteArray &frame, HistoryRecord *record);
