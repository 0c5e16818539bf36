// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/historyformat.h"

#include <QString>

#include <utility>
#include <vector>

struct JournalContent;

// The history file on the disk, BASE.HIS beside the register, as its writer
// keeps it: an index of the entries in memory (a few dozen bytes each), the
// entries themselves read from the file when needed. Entries are appended
// without a flush: the journal holds each one until the checkpoint flushes
// the file with the data files. Nothing here ever stops the register: a
// history that cannot be read or written is set aside or left, and the
// register works without it.

// What the index keeps of one entry.
struct HistoryIndexEntry
{
    long long Offset = 0;  // of its frame in the file
    quint32 Length = 0;    // of its frame
    HistoryType Type = HistoryType::Command;
    quint8 KindId = 0;     // into HistoryLog::Kinds
    qint16 Record = -1;
    quint64 Number = 0;
    quint64 Of = 0;
    qint64 TimeMs = 0;
    quint32 SpanFrom = 0;  // its changed records: SpanCount pairs from HistoryLog::Spans[SpanFrom]
    quint32 SpanCount = 0;
};

struct HistoryLog
{
    QString Path;
    QString Folder;    // for its flush, without the last separator
    QString Prefix;    // the folder with its separator and the base name
    QString BaseName;
    int Fd = -1;
    bool Loaded = false;
    bool Off = false;  // no history this session (not the writer, or the file failed)
    bool Reader = false;  // read beside its writer: never set aside, made or written
    quint64 Id = 0;
    long long End = 0;       // where the next entry goes
    bool Unflushed = false;  // entries the checkpoint must flush
    bool Created = false;    // made this session: its name is not yet durable
    std::vector<HistoryIndexEntry> Entries;  // oldest first, numbers rising
    std::vector<QString> Kinds;
    std::vector<quint16> Spans;  // first and last record of each span
    std::vector<quint64> Done;   // commands « Annuler » can undo, last on top
    std::vector<quint64> Undone; // commands « Rétablir » can redo, last on top
    // The command under way, as NameCommand, UndoCommand or RedoCommand set it.
    QString PendingKind;
    int PendingRecord = -1;
    HistoryType PendingType = HistoryType::Command;
    quint64 PendingOf = 0;
};

QString HistoryPath(const QString &folder, const QString &baseName);
// BASE-historique-ecarte-AAAA-MM-JJ_HHMMSS.HIS: a damaged history kept for a look.
QString HistorySetAsidePath(const QString &folder, const QString &baseName, const QString &stamp);
void SetHistoryPath(HistoryLog &log, const QString &folder, const QString &baseName);

// Reads the file's index once; a damaged file is set aside and a new one
// begun at the next command. Never throws.
void LoadHistory(HistoryLog &log);
// Before a command's commit: the file ready for its entry, made when
// missing. False when no history is kept.
bool PrepareHistory(HistoryLog &log);
// The records an entry changed, gathered range by range.
struct HistorySpans
{
    std::vector<std::pair<int, int>> Spans;  // first and last record
    int File = -1;                           // the last span's file
    long long From = 0, To = 0;              // and the bytes of its records there
};
void FoldHistoryRange(HistorySpans &spans, int file, long long offset, long long length);

// After the commit: the entry written at log.End, without a flush, and
// indexed from its header's fields and the records it changed.
void AppendHistory(HistoryLog &log, const QByteArray &frame, const HistoryRecord &header, const HistorySpans &spans);
// One entry read back; false when it is not held or cannot be read.
bool ReadHistoryEntry(const HistoryLog &log, const HistoryIndexEntry &entry, HistoryRecord *record);
const HistoryIndexEntry *FindHistoryEntry(const HistoryLog &log, quint64 number);
// The kind as the index holds it.
QString KindOf(const HistoryLog &log, const HistoryIndexEntry &entry);

// At a checkpoint, once the file is flushed: a history past its bound is
// rewritten with its newest entries (a new file, flushed, renamed in place).
// A failure leaves the file as it was.
void BoundHistory(HistoryLog &log);
// Once the file is flushed: the name of a file made this session made
// durable too (a failure is tried again at the next checkpoint).
void FlushHistoryName(HistoryLog &log);
void CloseHistory(HistoryLog &log);
// The file may have changed (a recovery wrote it): the next need reads it again.
void ForgetHistory(HistoryLog &log);

// At a start that finishes the journal's commands: their entries written
// again where they go in the history file they were made for, and flushed.
// A history that is not theirs, or fails, is left as it is.
void WriteHistoryFromJournal(const QString &path, const JournalContent &journal);

// What `fichora-outils verifier` says of a register's history.
struct HistoryCheck
{
    enum { Missing, Damaged, Sound } State = Missing;
    int Commands = 0;  // entries kept, in a sound file
    long long DamagedAt = 0;
};
HistoryCheck CheckHistoryFile(const QString &path);

// The bound: the last so many entries and at most so many bytes, the oldest
// dropped first. A file is rewritten only once a tenth past it, so that it
// is not rewritten at every checkpoint. Tests make it small.
struct HistoryBound
{
    int Entries = 10000;
    long long Bytes = 32LL << 20;
};
HistoryBound &HistoryBoundNow();
