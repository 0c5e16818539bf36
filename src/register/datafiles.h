// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/constants.h"
#include "register/historyfile.h"
#include "register/journal.h"

#include <QString>

#include <vector>

// The data file (ten 52-byte slots a record) and the print-mark file (one
// 2-byte slot a record), open from startup to the end of the program. A
// writer that holds the register alone (LockDataFiles) keeps a copy of each
// file in memory once read, and reads from it; every other read goes straight
// to the files. The writes of a command wait in memory until the command ends
// (reads see them meanwhile); FlushDataFiles then commits them through the
// register's journal and puts them in the files.

struct RecordData
{
    QString Fields[FieldsPerRecord];  // fields 1 to 10 at 0 to 9
    int Mark = 0;                     // the mark byte as stored; 0 is not marked
};

// A write of the command under way, not yet in the file.
struct PendingWrite
{
    int File;  // JournalDataFile or JournalMarkFile
    long long Offset;
    QByteArray Bytes;
};

// A file's bytes as they are on the disk, for the writer that holds it alone.
struct FileImage
{
    bool Held = false;
    QByteArray Bytes;
};

struct DataFiles
{
    QString DataPath;
    QString MarkPath;
    int DataFd = -1;
    int MarkFd = -1;
    long long DataSizeAtOpen = 0;  // decides first-run initialisation for the whole run
    long long MarkSizeAtOpen = 0;
    bool Writable = false;
    std::vector<PendingWrite> Pending;  // the command under way
    long long PendingSize[2] = {-1, -1};  // a file the command cuts to this size
    long long PendingFrom[2] = {0, 0};    // the span of each file the command writes
    long long PendingTo[2] = {0, 0};
    bool Unflushed[2] = {false, false};  // committed writes the files have not flushed
    bool HeldAlone = false;  // open for writing and locked: no one else writes the files
    mutable FileImage Images[2];  // filled at the first read
    RedoJournal Journal;
    mutable HistoryLog History;  // read at the first need
};

// Opens (creating when missing) the print-mark file, then the data file, in
// `folder`, which ends with a separator. Throws FileError.
void OpenDataFiles(DataFiles &files, const QString &folder, const QString &baseName);
// Opens the same two files for reading only, for tools that look at a register
// without changing it: a missing file is an error, never created. Throws FileError.
void OpenDataFilesForReading(DataFiles &files, const QString &folder, const QString &baseName);
// Another copy of the program already holds this register. Once it holds the
// lock, a caller finishes what the journal holds (RecoverDataFiles,
// register/recovery.h) before it reads anything.
bool LockDataFiles(DataFiles &files);
// Ends the command under way as FlushDataFiles does, but quietly (a caller
// that must know of a failure flushes first, and one that gives a command up
// discards it first), empties the journal when it can, and closes.
void CloseDataFiles(DataFiles &files);
// Ends a command: its writes go to the journal in one write and one flush,
// which makes them durable, then into the two files (unflushed, the journal
// has them). A command that wrote nothing costs nothing. On failure nothing
// of the command is anywhere. Throws FileError.
void FlushDataFiles(DataFiles &files);
// Drops the writes of the command under way: the files are as before it.
void DiscardDataWrites(DataFiles &files);
// The files were written other than by a command (a recovery): their next
// reads go to the disk again.
void ForgetFileImages(const DataFiles &files);
// Flushes the two files and empties the journal. Throws FileError.
void CheckpointDataFiles(DataFiles &files);
// For readers beside a writer: holds the command lock shared (a writer puts
// a command into the files only when no reader holds it). Throws FileError.
void LockForReading(const DataFiles &files);
void UnlockForReading(const DataFiles &files);

QString ReadSlot(const DataFiles &files, int slot);
void WriteSlot(DataFiles &files, int slot, const QString &text);
int ReadMark(const DataFiles &files, int record);
void WriteMark(DataFiles &files, int record, int mark);

RecordData ReadRecord(const DataFiles &files, int record);
void WriteRecord(DataFiles &files, int record, const RecordData &data);
void BlankRecord(DataFiles &files, int record);
// Consecutive records in one read, or one write, of each file: the same bytes
// as reading or writing them one by one.
std::vector<RecordData> ReadRecords(const DataFiles &files, int first, int count);
void WriteRecords(DataFiles &files, int first, const std::vector<RecordData> &records);
RecordData BlankRecordData();

// The whole of both files replaced, as one command: a restore.
void ReplaceDataFiles(DataFiles &files, const QByteArray &data, const QByteArray &marks);

void ResetPrintMarks(DataFiles &files);
bool DataFileWasEmpty(const DataFiles &files);
void InitialiseDataFiles(DataFiles &files);

// The raw bytes of `count` consecutive records from `record` on; bytes past the
// end of the file are left out. Used where many records are read at once.
QByteArray ReadRecordBytes(const DataFiles &files, int record, int count);

long long SlotOffset(int slot);

// The files' bytes and sizes as they will be once the command under way is
// in them, and writes of raw bytes, for the history that puts bytes back.
long long FileSizeNow(const DataFiles &files, int file);
QByteArray ReadFileBytes(const DataFiles &files, int file, long long offset, long long length);
void WriteFileBytes(DataFiles &files, int file, long long offset, const QByteArray &bytes);
// The command leaves the file this long.
void SetFileSize(DataFiles &files, int file, long long size);
// Record `index` of bytes read from the data file, of which `got` arrived.
RecordData DecodeRecordAt(const char *bytes, long long got, int index);
