// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The redo journal beside a register, BASE.JNL. A command's new bytes go into
// it first and one flush of it commits the command; the data file and the
// print-mark file are then written without a flush. A checkpoint (at the end
// of a session, past a size, before a backup) flushes the two files and
// empties the journal. A start that finds committed commands in it writes
// them again into the files (writing them twice does no harm) and ignores a
// command cut off before its commit.
//
// The journal is bound to the two files it was made for by their bytes
// alone: the size and a CRC-32 of each 4096-byte block the journal expects to
// find once its commands are in them. Which device and inode they are on is
// written but never compared: a disk mounted again under another device
// number, a FUSE or network file system that numbers files anew at each
// mount, or a copy of the register's folder are the same register. Files
// whose bytes have changed since (restored from a backup, removed and made
// anew, emptied) do not match: recovery then leaves them alone and sets the
// journal aside, where it is kept for the user to apply if it is theirs.
//
// The file, all numbers little-endian:
// - the header: "FICHWAL1", a salt drawn anew at each reset (64-bit); for
//   each of the data file and the print-mark file, its device and inode
//   (64-bit each), its size (64-bit), its count of blocks (32-bit) and the
//   CRC-32 of each block; then a CRC-32 of the header before it;
// - records one after the other, each a kind (one byte), its body and a
//   CRC-32 of the kind and body chained from the previous record's CRC (the
//   first from the salt's): a write to the data file (1) or to the print-mark
//   file (2) is an offset and a length (32-bit each) and the new bytes; a
//   commit (3) ends a command: the two files' sizes after it (32-bit each), a
//   count (32-bit), then for each block the command changed its number
//   (32-bit, the top bit set for the print-mark file) and the CRC-32 of its
//   bytes after the command;
//   a history entry (4), before its command's commit, is the history file's
//   identity (64-bit), where the entry goes in it (64-bit), a length (32-bit)
//   and the entry's bytes. A journal without one is read as before.
// Records after the last valid commit belong to a command that never finished,
// or to a time before the last reset (they fail under the new salt). The
// file is never cut: zeros after the records end them.

enum JournalFileId { JournalDataFile = 0, JournalMarkFile = 1 };

constexpr long long JournalBlockLength = 4096;
// No range or file size beyond this is ever journaled; a record naming one is damaged.
constexpr long long JournalLargestExtent = 1LL << 30;
// Past this size a commit is followed by a checkpoint.
constexpr long long JournalCheckpointSize = 4LL << 20;
// A new journal's blocks, given at once; a journal that grows gets this many
// more at a time, so that most commits overwrite blocks the disk has and
// their flush writes no metadata.
constexpr long long JournalPreallocation = 256LL << 10;

// What the journal expects of one of the two files.
struct JournalBinding
{
    quint64 Device = 0;  // kept by the format, never compared
    quint64 Inode = 0;
    long long Size = 0;
    std::vector<quint32> BlockCrcs;  // one per 4096-byte block, the last one short
};

struct JournalWrite
{
    int File = JournalDataFile;
    long long Offset = 0;
    QByteArray Bytes;
};

struct JournalBlockCrc
{
    int File;
    long long Block;
    quint32 Crc;
};

// One committed command.
struct JournalCommit
{
    std::vector<JournalWrite> Writes;
    long long Sizes[2] = {0, 0};
    std::vector<JournalBlockCrc> Blocks;
    // The command's entry for the history file whose header holds
    // HistoryId, at HistoryOffset in it; empty when none is kept.
    QByteArray History;
    quint64 HistoryId = 0;
    long long HistoryOffset = 0;
    // The CRC-32 of History when its maker knows it, so that a shift
    // delete's entry is not read again for the journal's check.
    std::optional<quint32> HistoryCrc;
};

// A journal's bytes read back.
struct JournalContent
{
    bool Valid = false;          // a whole header of this format
    quint64 Salt = 0;
    JournalBinding Files[2];
    std::vector<JournalCommit> Commits;
    long long HeaderEnd = 0;
    long long CommittedEnd = 0;  // just after the last valid commit
    quint32 Chain = 0;           // the CRC the next record chains from
    bool Tail = false;           // a record after the last commit
    bool CutShort = false;       // the bytes end inside a record
};

// The journal file open beside the register, as a writer keeps it.
struct RedoJournal
{
    QString Path;
    QString Folder;
    int Fd = -1;
    bool Ready = false;     // bound to the files as they are now
    quint64 Salt = 0;
    quint32 Chain = 0;
    long long End = 0;      // where the next command goes
    long long HeaderEnd = 0;
    long long Size = 0;     // the file's size: its blocks are given
    std::vector<char> Buffer;  // kept from one command to the next
};

QString JournalPath(const QString &folder, const QString &baseName);
void SetJournalPath(RedoJournal &journal, const QString &folder, const QString &baseName);
// The name a journal made for other files is set aside under, with the date
// and time: BASE-journal-ecarte-AAAA-MM-JJ_HHMMSS.JNL.
QString SetAsidePath(const QString &folder, const QString &baseName, const QString &stamp);
// The journals set aside so far, oldest first (their file names).
QStringList SetAsideJournals(const QString &folder, const QString &baseName);

// The format, free of any file.
QByteArray EncodeJournalHeader(quint64 salt, const JournalBinding files[2], quint32 *chain);
// Appends one command's records to `out`, chained from *chain, which is updated.
void AppendJournalCommit(std::vector<char> &out, const JournalCommit &commit, quint32 *chain);
JournalContent DecodeJournal(const QByteArray &bytes);
quint32 Crc32(const char *bytes, long long length, quint32 crc = 0);

// The bytes of an open journal file, as far as a journal can reach. Throws FileError.
QByteArray ReadJournalFile(int fd, const QString &path);
