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

[[noreturn]] void Throw(const QString &what, const QString &path, const QString &reason)
{
    throw FileError(what.arg(QDir::toNativeSeparators(path), reason));
}

const QString CannotOpen = QStringLiteral("Impossible d'ouvrir ou de créer le fichier %1 :\n%2.");
const QString NotFound = QStringLiteral("Le fichier %1 est introuvable.");
const QString CannotOpenForReading = QStringLiteral("Impossible d'ouvrir le fichier %1 :\n%2.");
const QString CannotRead = QStringLiteral("Impossible de lire le fichier %1 :\n%2.");
const QString CannotWrite = QStringLiteral("Impossible d'écrire dans le fichier %1 :\n%2.");
const QString CannotSync = QStringLiteral("Impossible d'enregistrer sur le disque le fichier %1 :\n%2.");

long long ReadBytes(int fd, const QString &path, long long offset, char *buffer, long long length)
{
    long long got = 0;
    QString reason;
    if (!Platform::ReadAt(fd, offset, buffer, length, &got, &reason))
        Throw(CannotRead, path, reason);
    return got;
}

// Bytes the file already holds are not written again: a store of an unchanged
// record then leaves the file untouched and costs no flush. What ends up on
// disk is the same either way.
bool AlreadyHolds(int fd, long long offset, const char *buffer, long long length)
{
    std::vector<char> current(static_cast<size_t>(length));
    long long got = 0;
    QString reason;
    return Platform::ReadAt(fd, offset, current.data(), length, &got, &reason) && got == length
        && std::memcmp(current.data(), buffer, size_t(length)) == 0;
}

void WriteBytes(DataFiles &files, bool dataFile, long long offset, const char *buffer, long long length)
{
    const int fd = dataFile ? files.DataFd : files.MarkFd;
    const QString &path = dataFile ? files.DataPath : files.MarkPath;
    if (AlreadyHolds(fd, offset, buffer, length))
        return;
    (dataFile ? files.DataUnflushed : files.MarkUnflushed) = true;
    QString reason;
    if (!Platform::WriteAt(fd, offset, buffer, length, &reason))
        Throw(CannotWrite, path, reason);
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

void WriteZeroMarks(DataFiles &files, int count)
{
    const std::vector<char> zeros(size_t(count) * MarkSlotLength, 0);
    WriteBytes(files, false, 0, zeros.data(), (long long)zeros.size());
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
        Throw(CannotOpen, files.MarkPath, reason);
    if (!Platform::FileSize(files.MarkFd, &files.MarkSizeAtOpen, &reason))
        Throw(CannotOpen, files.MarkPath, reason);
    files.DataFd = Platform::OpenReadWrite(files.DataPath, &reason);
    if (files.DataFd < 0)
        Throw(CannotOpen, files.DataPath, reason);
    if (!Platform::FileSize(files.DataFd, &files.DataSizeAtOpen, &reason))
        Throw(CannotOpen, files.DataPath, reason);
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
        Throw(CannotOpenForReading, files.MarkPath, reason);
    files.DataFd = Platform::OpenReadOnly(files.DataPath, &reason);
    if (files.DataFd < 0 || !Platform::FileSize(files.DataFd, &files.DataSizeAtOpen, &reason))
        Throw(CannotOpenForReading, files.DataPath, reason);
}

bool LockDataFiles(DataFiles &files)
{
    return Platform::TryLockExclusive(files.DataFd);
}

void CloseDataFiles(DataFiles &files)
{
    Platform::CloseFile(files.DataFd);
    Platform::CloseFile(files.MarkFd);
}

void FlushDataFiles(DataFiles &files)
{
    QString reason;
    if (files.DataUnflushed) {
        files.DataUnflushed = false;
        if (!Platform::SyncData(files.DataFd, &reason))
            Throw(CannotSync, files.DataPath, reason);
    }
    if (files.MarkUnflushed) {
        files.MarkUnflushed = false;
        if (!Platform::SyncData(files.MarkFd, &reason))
            Throw(CannotSync, files.MarkPath, reason);
    }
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
    WriteBytes(files, true, SlotOffset(record * FieldsPerRecord + 1), bytes, RecordLength);
    WriteMark(files, record, data.Mark);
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
    WriteBytes(files, true, SlotOffset(first * FieldsPerRecord + 1), bytes.data(), (long long)bytes.size());
    WriteBytes(files, false, MarkOffset(first), marks.data(), (long long)marks.size());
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
    WriteZeroMarks(files, RecordCount);
}

bool DataFileWasEmpty(const DataFiles &files)
{
    return files.DataSizeAtOpen == 0;
}

void InitialiseDataFiles(DataFiles &files)
{
    if (files.MarkSizeAtOpen == 0)
        ResetPrintMarks(files);
    if (!DataFileWasEmpty(files))
        return;
    // Records 0 to 400 blank, the spare record included, in one write each file.
    std::vector<char> bytes(size_t(RecordCount + 1) * RecordLength);
    char blank[RecordLength];
    EncodeRecord(BlankRecordData(), blank);
    for (int r = 0; r <= RecordCount; ++r)
        std::memcpy(bytes.data() + size_t(r) * RecordLength, blank, RecordLength);
    WriteBytes(files, true, 0, bytes.data(), (long long)bytes.size());
    WriteZeroMarks(files, RecordCount + 1);
}

QByteArray ReadRecordBytes(const DataFiles &files, int record, int count)
{
    QByteArray bytes(qsizetype(count) * RecordLength, Qt::Uninitialized);
    const long long got = ReadBytes(files.DataFd, files.DataPath, SlotOffset(record * FieldsPerRecord + 1), bytes.data(), bytes.size());
    bytes.truncate(qsizetype(got));
    return bytes;
}
