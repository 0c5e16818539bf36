// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/datafiles.h"

#include "register/fileaccess.h"
#include "register/fileerror.h"
#include "register/slotcodec.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const QString NotFound = QStringLiteral("Le fichier %1 est introuvable.");

long long ReadBytes(int fd, const QString &path, long long offset, char *buffer, long long length)
{
    long long got = 0;
    QString reason;
    if (!Platform::ReadAt(fd, offset, buffer, length, &got, &reason))
        ThrowFileError(CannotRead, path, reason);
    return got;
}

// One range about to be written to one of the two files.
struct PlannedWrite
{
    bool DataFile;
    long long Offset;
    const char *Bytes;
    long long Length;
};

// Writes ranges that do not overlap. Bytes the file already holds are not
// written again: a store of an unchanged record then leaves the file untouched
// and costs no flush. The old bytes of every range that changes go to the
// journal first, all in one journal flush, unless the command journaled them
// already.
void WritePlanned(DataFiles &files, std::initializer_list<PlannedWrite> writes)
{
    // The old bytes are read into memory kept from one command to the next.
    long long total = 0;
    for (const PlannedWrite &write : writes)
        total += write.Length;
    std::vector<char> &scratch = files.Journal.Scratch;
    if ((long long)scratch.size() < total)
        scratch.resize(size_t(total));
    std::vector<JournalEntry> entries;
    std::vector<bool> changes;
    char *old = scratch.data();
    for (const PlannedWrite &write : writes) {
        const int fd = write.DataFile ? files.DataFd : files.MarkFd;
        const QString &path = write.DataFile ? files.DataPath : files.MarkPath;
        const long long got = ReadBytes(fd, path, write.Offset, old, write.Length);
        const bool changed = got != write.Length || std::memcmp(old, write.Bytes, size_t(write.Length)) != 0;
        changes.push_back(changed);
        const int file = write.DataFile ? JournalDataFile : JournalMarkFile;
        if (changed && !JournalCovers(files.Journal, file, write.Offset, write.Length)) {
            JournalEntry entry;
            entry.File = file;
            entry.Offset = write.Offset;
            entry.Length = write.Length;
            QString reason;
            if (!Platform::FileSize(fd, &entry.SizeBefore, &reason))
                ThrowFileError(CannotRead, path, reason);
            entry.OldBytes = QByteArray::fromRawData(old, qsizetype(got));
            entries.push_back(std::move(entry));
        }
        old += write.Length;
    }
    JournalAhead(files.Journal, entries);
    size_t i = 0;
    for (const PlannedWrite &write : writes) {
        if (!changes[i++])
            continue;
        (write.DataFile ? files.DataUnflushed : files.MarkUnflushed) = true;
        QString reason;
        if (!Platform::WriteAt(write.DataFile ? files.DataFd : files.MarkFd, write.Offset, write.Bytes, write.Length, &reason))
            ThrowFileError(CannotWrite, write.DataFile ? files.DataPath : files.MarkPath, reason);
    }
}

void WriteBytes(DataFiles &files, bool dataFile, long long offset, const char *buffer, long long length)
{
    WritePlanned(files, {{dataFile, offset, buffer, length}});
}

void EncodeRecord(const RecordData &data, char *bytes)
{
    for (int f = 0; f < FieldsPerRecord; ++f)
        EncodeSlot(data.Fields[f], bytes + f * SlotLength);
}

long long MarkOffset(int record)
{
    return (long long)record * MarkSlotLength;
}

} // namespace

long long SlotOffset(int slot)
{
    return (long long)(slot - 1) * SlotLength;
}

void OpenDataFiles(DataFiles &files, const QString &folder, const QString &baseName)
{
    files.MarkPath = folder + baseName + QStringLiteral(".IMP");
    files.DataPath = folder + baseName + QStringLiteral(".DON");
    QString reason;
    files.MarkFd = Platform::OpenReadWrite(files.MarkPath, &reason);
    if (files.MarkFd < 0)
        ThrowFileError(CannotOpen, files.MarkPath, reason);
    if (!Platform::FileSize(files.MarkFd, &files.MarkSizeAtOpen, &reason))
        ThrowFileError(CannotOpen, files.MarkPath, reason);
    files.DataFd = Platform::OpenReadWrite(files.DataPath, &reason);
    if (files.DataFd < 0)
        ThrowFileError(CannotOpen, files.DataPath, reason);
    if (!Platform::FileSize(files.DataFd, &files.DataSizeAtOpen, &reason))
        ThrowFileError(CannotOpen, files.DataPath, reason);
    SetJournalPath(files.Journal, folder, baseName);
}

void OpenDataFilesForReading(DataFiles &files, const QString &folder, const QString &baseName)
{
    files.MarkPath = folder + baseName + QStringLiteral(".IMP");
    files.DataPath = folder + baseName + QStringLiteral(".DON");
    for (const QString *path : {&files.MarkPath, &files.DataPath}) {
        if (!QFileInfo::exists(*path))
            throw FileError(NotFound.arg(QDir::toNativeSeparators(*path)));
    }
    QString reason;
    files.MarkFd = Platform::OpenReadOnly(files.MarkPath, &reason);
    if (files.MarkFd < 0 || !Platform::FileSize(files.MarkFd, &files.MarkSizeAtOpen, &reason))
        ThrowFileError(CannotOpenForReading, files.MarkPath, reason);
    files.DataFd = Platform::OpenReadOnly(files.DataPath, &reason);
    if (files.DataFd < 0 || !Platform::FileSize(files.DataFd, &files.DataSizeAtOpen, &reason))
        ThrowFileError(CannotOpenForReading, files.DataPath, reason);
    SetJournalPath(files.Journal, folder, baseName);
}

bool LockDataFiles(DataFiles &files)
{
    return Platform::TryLockExclusive(files.DataFd);
}

void CloseDataFiles(DataFiles &files)
{
    // A journal still active stays for the next start, which undoes its command.
    CloseJournal(files.Journal);
    Platform::CloseFile(files.DataFd);
    Platform::CloseFile(files.MarkFd);
}

void FlushDataFiles(DataFiles &files)
{
    int fds[2];
    const QString *paths[2];
    int count = 0;
    if (files.DataUnflushed) {
        files.DataUnflushed = false;
        fds[count] = files.DataFd;
        paths[count++] = &files.DataPath;
    }
    if (files.MarkUnflushed) {
        files.MarkUnflushed = false;
        fds[count] = files.MarkFd;
        paths[count++] = &files.MarkPath;
    }
    QString reason;
    int failed = 0;
    if (count && !Platform::SyncDataTogether(fds, count, &failed, &reason))
        ThrowFileError(CannotSync, *paths[failed], reason);
    EndJournal(files.Journal);
}

QString ReadSlot(const DataFiles &files, int slot)
{
    char bytes[SlotLength];
    const long long got = ReadBytes(files.DataFd, files.DataPath, SlotOffset(slot), bytes, SlotLength);
    return DecodeSlot(bytes, got);
}

void WriteSlot(DataFiles &files, int slot, const QString &text)
{
    char bytes[SlotLength];
    EncodeSlot(text, bytes);
    WriteBytes(files, true, SlotOffset(slot), bytes, SlotLength);
}

int ReadMark(const DataFiles &files, int record)
{
    char bytes[MarkSlotLength];
    const long long got = ReadBytes(files.MarkFd, files.MarkPath, MarkOffset(record), bytes, MarkSlotLength);
    return DecodeMark(bytes, got);
}

void WriteMark(DataFiles &files, int record, int mark)
{
    char bytes[MarkSlotLength];
    EncodeMark(mark, bytes);
    WriteBytes(files, false, MarkOffset(record), bytes, MarkSlotLength);
}

// Record `index` of bytes read from the data file, of which `got` arrived.
RecordData DecodeRecordAt(const char *bytes, long long got, int index)
{
    RecordData data;
    const long long start = (long long)index * RecordLength;
    for (int f = 0; f < FieldsPerRecord; ++f) {
        const long long at = start + (long long)f * SlotLength;
        data.Fields[f] = DecodeSlot(bytes + std::min(at, got), got - at);
    }
    return data;
}

// One positioned read for the ten slots: the same bytes as ten slot reads.
RecordData ReadRecord(const DataFiles &files, int record)
{
    char bytes[RecordLength];
    const long long got = ReadBytes(files.DataFd, files.DataPath, SlotOffset(record * FieldsPerRecord + 1), bytes, RecordLength);
    RecordData data = DecodeRecordAt(bytes, got, 0);
    data.Mark = ReadMark(files, record);
    return data;
}

// One positioned write for the ten slots: the same bytes as ten slot writes.
void WriteRecord(DataFiles &files, int record, const RecordData &data)
{
    char bytes[RecordLength];
    EncodeRecord(data, bytes);
    char mark[MarkSlotLength];
    EncodeMark(data.Mark, mark);
    WritePlanned(files, {{true, SlotOffset(record * FieldsPerRecord + 1), bytes, RecordLength},
                         {false, MarkOffset(record), mark, MarkSlotLength}});
}

std::vector<RecordData> ReadRecords(const DataFiles &files, int first, int count)
{
    const QByteArray bytes = ReadRecordBytes(files, first, count);
    std::vector<char> marks(size_t(count) * MarkSlotLength);
    const long long gotMarks = ReadBytes(files.MarkFd, files.MarkPath, MarkOffset(first), marks.data(), (long long)marks.size());
    std::vector<RecordData> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        records[size_t(i)] = DecodeRecordAt(bytes.constData(), bytes.size(), i);
        const long long at = (long long)i * MarkSlotLength;
        records[size_t(i)].Mark = DecodeMark(marks.data() + std::min(at, gotMarks), gotMarks - at);
    }
    return records;
}

void WriteRecords(DataFiles &files, int first, const std::vector<RecordData> &records)
{
    std::vector<char> bytes(records.size() * RecordLength);
    std::vector<char> marks(records.size() * MarkSlotLength);
    for (size_t i = 0; i < records.size(); ++i) {
        EncodeRecord(records[i], bytes.data() + i * RecordLength);
        EncodeMark(records[i].Mark, marks.data() + i * MarkSlotLength);
    }
    WritePlanned(files, {{true, SlotOffset(first * FieldsPerRecord + 1), bytes.data(), (long long)bytes.size()},
                         {false, MarkOffset(first), marks.data(), (long long)marks.size()}});
}

void JournalRecords(DataFiles &files, int first, int count)
{
    std::vector<JournalEntry> entries;
    const long long offsets[2] = {SlotOffset(first * FieldsPerRecord + 1), MarkOffset(first)};
    const long long lengths[2] = {(long long)count * RecordLength, (long long)count * MarkSlotLength};
    std::vector<char> &scratch = files.Journal.Scratch;
    if ((long long)scratch.size() < lengths[0] + lengths[1])
        scratch.resize(size_t(lengths[0] + lengths[1]));
    char *old = scratch.data();
    for (int file : {JournalDataFile, JournalMarkFile}) {
        if (JournalCovers(files.Journal, file, offsets[file], lengths[file]))
            continue;
        const int fd = file == JournalDataFile ? files.DataFd : files.MarkFd;
        const QString &path = file == JournalDataFile ? files.DataPath : files.MarkPath;
        JournalEntry entry;
        entry.File = file;
        entry.Offset = offsets[file];
        entry.Length = lengths[file];
        const long long got = ReadBytes(fd, path, entry.Offset, old, entry.Length);
        entry.OldBytes = QByteArray::fromRawData(old, qsizetype(got));
        old += entry.Length;
        QString reason;
        if (!Platform::FileSize(fd, &entry.SizeBefore, &reason))
            ThrowFileError(CannotRead, path, reason);
        entries.push_back(std::move(entry));
    }
    JournalAhead(files.Journal, entries);
}

RecordData BlankRecordData()
{
    RecordData data;
    data.Fields[QuantityField - 1] = QStringLiteral("1");
    return data;
}

// Every slot of a blank record has zero filler, whatever it held before.
void BlankRecord(DataFiles &files, int record)
{
    WriteRecord(files, record, BlankRecordData());
}

void ResetPrintMarks(DataFiles &files)
{
    const std::vector<char> zeros(size_t(RecordCount) * MarkSlotLength, 0);
    WriteBytes(files, false, 0, zeros.data(), (long long)zeros.size());
}

bool DataFileWasEmpty(const DataFiles &files)
{
    return files.DataSizeAtOpen == 0;
}

// Both files in one journal flush. Resetting the marks of records 0 to 399
// and then blanking records 0 to 400 leaves the marks of all 401 at zero.
void InitialiseDataFiles(DataFiles &files)
{
    const bool blankRecords = DataFileWasEmpty(files);
    const int marks = blankRecords ? RecordCount + 1 : files.MarkSizeAtOpen == 0 ? RecordCount : 0;
    const std::vector<char> zeros(size_t(marks) * MarkSlotLength, 0);
    if (!blankRecords) {
        if (marks)
            WriteBytes(files, false, 0, zeros.data(), (long long)zeros.size());
        return;
    }
    // Records 0 to 400 blank, the spare record included, in one write each file.
    std::vector<char> bytes(size_t(RecordCount + 1) * RecordLength);
    char blank[RecordLength];
    EncodeRecord(BlankRecordData(), blank);
    for (int r = 0; r <= RecordCount; ++r)
        std::memcpy(bytes.data() + size_t(r) * RecordLength, blank, RecordLength);
    WritePlanned(files, {{false, 0, zeros.data(), (long long)zeros.size()},
                         {true, 0, bytes.data(), (long long)bytes.size()}});
}

QByteArray ReadRecordBytes(const DataFiles &files, int record, int count)
{
    QByteArray bytes(qsizetype(count) * RecordLength, Qt::Uninitialized);
    const long long got = ReadBytes(files.DataFd, files.DataPath, SlotOffset(record * FieldsPerRecord + 1), bytes.data(), bytes.size());
    bytes.truncate(qsizetype(got));
    return bytes;
}
