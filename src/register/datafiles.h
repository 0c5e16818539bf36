// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/constants.h"
#include "register/journal.h"

#include <QString>

#include <vector>

// The data file (ten 52-byte slots a record) and the print-mark file (one
// 2-byte slot a record), open from startup to the end of the program. Every
// read and write goes straight to the files: nothing is cached.

struct RecordData
{
    QString Fields[FieldsPerRecord];  // fields 1 to 10 at 0 to 9
    int Mark = 0;                     // the mark byte as stored; 0 is not marked
};

struct DataFiles
{
    QString DataPath;
    QString MarkPath;
    int DataFd = -1;
    int MarkFd = -1;
    long long DataSizeAtOpen = 0;  // decides first-run initialisation for the whole run
    long long MarkSizeAtOpen = 0;
    bool DataUnflushed = false;    // written to since the last FlushDataFiles
    bool MarkUnflushed = false;
    RollbackJournal Journal;              // the old bytes of the command under way
};

// Opens (creating when missing) the print-mark file, then the data file, in
// `folder`, which ends with a separator. Throws FileError.
void OpenDataFiles(DataFiles &files, const QString &folder, const QString &baseName);
// Opens the same two files for reading only, for tools that look at a register
// without changing it: a missing file is an error, never created. Throws FileError.
void OpenDataFilesForReading(DataFiles &files, const QString &folder, const QString &baseName);
// Another copy of the program already holds this register. Once it holds the
// lock, a caller puts back what an interrupted command left (RecoverDataFiles,
// records/journal.h) before it reads anything.
bool LockDataFiles(DataFiles &files);
void CloseDataFiles(DataFiles &files);
// Makes the writes of a command durable, once per command, then ends the
// command's journal: the command is then done whatever happens next.
void FlushDataFiles(DataFiles &files);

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
// A command about to write records first to first+count-1 may say so first:
// their old bytes then go to the journal in one flush instead of one a write.
void JournalRecords(DataFiles &files, int first, int count);
RecordData BlankRecordData();

void ResetPrintMarks(DataFiles &files);
bool DataFileWasEmpty(const DataFiles &files);
void InitialiseDataFiles(DataFiles &files);

// The raw bytes of `count` consecutive records from `record` on; bytes past the
// end of the file are left out. Used where many records are read at once.
QByteArray ReadRecordBytes(const DataFiles &files, int record, int count);

long long SlotOffset(int slot);
