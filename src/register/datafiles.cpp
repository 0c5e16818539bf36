// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/datafiles.h"

#include "register/fileaccess.h"
#include "register/fileerror.h"
#include "register/journalfile.h"
#include "register/legacyjournal.h"
#include "register/systemerror.h"
#include "register/slotcodec.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

const QString NotFound = QStringLiteral("Le fichier %1 est introuvable.");

int FdOf(const DataFiles &files, int file)
{
    return file == JournalDataFile ? files.DataFd : files.MarkFd;
}

const QString &PathOf(const DataFiles &files, int file)
{
    return file == JournalDataFile ? files.DataPath : files.MarkPath;
}

// A register's files are 208,520 and 802 bytes; one far larger is damaged,
// and is read piece by piece as it stands rather than held.
constexpr long long LargestImage = 4LL << 20;

long long SizeOnDisk(const DataFiles &files, int file)
{
    long long size = 0;
    QString reason;
    if (!Platform::FileSize(FdOf(files, file), &size, &reason))
        ThrowFileError(CannotRead, PathOf(files, file), reason);
    return size;
}

// The file's image, read whole at the first need; null when the files are
// not held alone (another program may write them between two reads) or the
// file is too large.
const FileImage *ImageOf(const DataFiles &files, int file)
{
    if (!files.HeldAlone)
        return nullptr;
    FileImage &image = files.Images[file];
    if (image.Held)
        return &image;
    const long long size = SizeOnDisk(files, file);
    if (size > LargestImage)
        return nullptr;
    image.Bytes.resize(qsizetype(size));
    long long got = 0;
    QString reason;
    if (!Platform::ReadAt(FdOf(files, file), 0, image.Bytes.data(), size, &got, &reason))
        ThrowFileError(CannotRead, PathOf(files, file), reason);
    image.Bytes.truncate(qsizetype(got));
    image.Held = true;
    return &image;
}

long long FileSizeOf(const DataFiles &files, int file)
{
    if (const FileImage *image = ImageOf(files, file))
        return image->Bytes.size();
    return SizeOnDisk(files, file);
}

// Reads the file as it stands, without the command under way; returns how
// many bytes there are.
long long ReadFile(const DataFiles &files, int file, long long offset, char *buffer, long long length)
{
    if (const FileImage *image = ImageOf(files, file)) {
        const long long got = std::clamp(image->Bytes.size() - offset, 0LL, length);
        if (got > 0)
            std::memcpy(buffer, image->Bytes.constData() + offset, size_t(got));
        return got;
    }
    long long got = 0;
    QString reason;
    if (!Platform::ReadAt(FdOf(files, file), offset, buffer, length, &got, &reason))
        ThrowFileError(CannotRead, PathOf(files, file), reason);
    return got;
}

// What a write that reached the file did to it.
void PutInImage(FileImage &image, long long offset, const QByteArray &bytes)
{
    if (!image.Held)
        return;
    if (offset + bytes.size() > image.Bytes.size())
        image.Bytes.resize(qsizetype(offset + bytes.size()), '\0');
    std::memcpy(image.Bytes.data() + offset, bytes.constData(), size_t(bytes.size()));
    if (image.Bytes.size() > LargestImage)
        image = FileImage();
}

// The file's size once the command under way is in it.
long long SizeWithPending(const DataFiles &files, int file)
{
    if (files.PendingSize[file] >= 0)
        return files.PendingSize[file];
    long long size = FileSizeOf(files, file);
    for (const PendingWrite &write : files.Pending)
        if (write.File == file)
            size = std::max(size, write.Offset + (long long)write.Bytes.size());
    return size;
}

// Reads as the file will be once the command under way is in it; returns
// how many bytes there are.
long long ReadBytes(const DataFiles &files, int file, long long offset, char *buffer, long long length)
{
    const long long got = ReadFile(files, file, offset, buffer, length);
    // Reads inside the file and outside what the command writes are the file's as they stand.
    if (files.Pending.empty()
        || (got == length && (offset >= files.PendingTo[file] || offset + length <= files.PendingFrom[file])))
        return got;
    // Only a read that met the end of the file may reach bytes the command adds.
    const long long reach = got == length ? length : std::clamp(SizeWithPending(files, file) - offset, 0LL, length);
    if (reach > got)
        std::memset(buffer + got, 0, size_t(reach - got));
    for (const PendingWrite &write : files.Pending) {
        const long long from = std::max(offset, write.Offset);
        const long long to = std::min(offset + length, write.Offset + (long long)write.Bytes.size());
        if (write.File == file && from < to)
            std::memcpy(buffer + (from - offset), write.Bytes.constData() + (from - write.Offset), size_t(to - from));
    }
    return reach;
}

void AddPending(DataFiles &files, PendingWrite write)
{
    const long long from = write.Offset, to = write.Offset + (long long)write.Bytes.size();
    const bool first = files.PendingFrom[write.File] == files.PendingTo[write.File];
    files.PendingFrom[write.File] = first ? from : std::min(files.PendingFrom[write.File], from);
    files.PendingTo[write.File] = first ? to : std::max(files.PendingTo[write.File], to);
    files.Pending.push_back(std::move(write));
}

// One range about to be written to one of the two files.
struct PlannedWrite
{
    bool DataFile;
    long long Offset;
    const char *Bytes;
    long long Length;
};

// The writes wait for the end of the command. Bytes the file already holds
// are not written again: a store of an unchanged record then costs nothing.
void WritePlanned(DataFiles &files, std::initializer_list<PlannedWrite> writes)
{
    std::vector<char> old;
    for (const PlannedWrite &write : writes) {
        const int file = write.DataFile ? JournalDataFile : JournalMarkFile;
        old.resize(size_t(write.Length));
        const long long got = ReadBytes(files, file, write.Offset, old.data(), write.Length);
        if (got == write.Length && std::memcmp(old.data(), write.Bytes, size_t(write.Length)) == 0)
            continue;
        AddPending(files, {file, write.Offset, QByteArray(write.Bytes, qsizetype(write.Length))});
    }
}

void WriteBytes(DataFiles &files, bool dataFile, long long offset, const char *buffer, long long length)
{
    WritePlanned(files, {{dataFile, offset, buffer, length}});
}

// The ranges the command writes in one file, joined where they touch, in order.
std::vector<std::pair<long long, long long>> WrittenRanges(const DataFiles &files, int file)
{
    std::vector<std::pair<long long, long long>> ranges;
    for (const PendingWrite &write : files.Pending)
        if (write.File == file && !write.Bytes.isEmpty())
            ranges.push_back({write.Offset, write.Offset + (long long)write.Bytes.size()});
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<long long, long long>> joined;
    for (const auto &range : ranges) {
        if (!joined.empty() && range.first <= joined.back().second)
            joined.back().second = std::max(joined.back().second, range.second);
        else
            joined.push_back(range);
    }
    return joined;
}

// The file writes of a command: its written ranges joined where they touch,
// each in one write, and what they hold now, to take the command back.
struct RangeWrite
{
    int File;
    long long Offset;
    QByteArray Now;
    QByteArray Old;  // the part of the range below the file's end
};

struct FileWrites
{
    std::vector<RangeWrite> Ranges;
    long long Sizes[2] = {0, 0};  // before the command
};

// Changed bytes closer than this go to the journal as one run: a record of
// its own costs about as much.
constexpr long long RunGap = 13;

// The runs of `now` that differ from `old` (bytes past `oldLength` all do),
// as [from, to) offsets into them.
std::vector<std::pair<long long, long long>> ChangedRuns(const char *now, const char *old, long long oldLength, long long length)
{
    std::vector<std::pair<long long, long long>> runs;
    const long long common = std::min(oldLength, length);
    for (long long at = 0; at < length;) {
        // A command leaves most bytes of what it writes as they were: they
        // are passed over eight at a time.
        if (common - at >= 8 && std::memcmp(now + at, old + at, 8) == 0) {
            at += 8;
            continue;
        }
        if (at < common && now[at] == old[at]) {
            ++at;
            continue;
        }
        long long end = at + 1;
        for (long long same = 0; end < length && same < RunGap; ++end)
            same = end < oldLength && now[end] == old[end] ? same + 1 : 0;
        while (end > at + 1 && end <= oldLength && now[end - 1] == old[end - 1])
            --end;
        runs.push_back({at, end});
        at = end;
    }
    return runs;
}

// The command as the journal keeps it: the runs of bytes it changes in each
// file with their new bytes, the sizes, and the CRC of every block it
// changes; and in *writes, how the files get it.
JournalCommit CommitOfPending(const DataFiles &files, FileWrites *writes)
{
    JournalCommit commit;
    std::vector<char> block(static_cast<size_t>(JournalBlockLength));
    for (int file : {JournalDataFile, JournalMarkFile}) {
        const long long sizeBefore = FileSizeOf(files, file);
        writes->Sizes[file] = sizeBefore;
        commit.Sizes[file] = SizeWithPending(files, file);
        std::vector<long long> blocks;  // in order, a block more than once
        // A file that grows changes its last block and every one after it.
        if (commit.Sizes[file] > sizeBefore)
            for (long long b = sizeBefore / JournalBlockLength; b <= (commit.Sizes[file] - 1) / JournalBlockLength; ++b)
                blocks.push_back(b);
        for (const auto &[from, to] : WrittenRanges(files, file)) {
            QByteArray now(qsizetype(to - from), Qt::Uninitialized), old(qsizetype(to - from), Qt::Uninitialized);
            ReadBytes(files, file, from, now.data(), to - from);
            const long long got = ReadFile(files, file, from, old.data(), to - from);
            const auto runs = ChangedRuns(now.constData(), old.constData(), got, to - from);
            for (const auto &[start, end] : runs) {
                // The run's bytes stay in `now`, which *writes keeps for as long as the commit.
                commit.Writes.push_back({file, from + start, QByteArray::fromRawData(now.constData() + start, qsizetype(end - start))});
                for (long long b = (from + start) / JournalBlockLength; b <= (from + end - 1) / JournalBlockLength; ++b)
                    blocks.push_back(b);
            }
            if (!runs.empty())
                writes->Ranges.push_back({file, from, now, old.left(qsizetype(got))});
        }
        std::sort(blocks.begin(), blocks.end());
        blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
        for (long long b : blocks) {
            const long long got = ReadBytes(files, file, b * JournalBlockLength, block.data(), JournalBlockLength);
            commit.Blocks.push_back({file, b, Crc32(block.data(), got)});
        }
    }
    return commit;
}

// A command's history entry beside its frame: its header, the records it
// changed, and the tails a shorter file lost.
struct CommitHistory
{
    HistoryRecord Header;  // without ranges
    HistorySpans Spans;
    QByteArray Tails[2];
};

// The first record a command changed, for an entry left unnamed: in the
// data file, else in the print-mark file.
int FirstChangedRecord(const long long firstOffset[2])
{
    if (firstOffset[JournalDataFile] >= 0)
        return int(std::min<long long>(firstOffset[JournalDataFile] / RecordLength, RecordCount - 1));
    if (firstOffset[JournalMarkFile] >= 0)
        return int(std::min<long long>(firstOffset[JournalMarkFile] / MarkSlotLength, RecordCount - 1));
    return -1;
}

// What each changed run replaced and wrote, from the bytes the held images
// give, put in the frame as it comes: a shift delete has thousands of runs,
// and none is copied or listed on the way.
void PutRuns(const FileWrites &writes, const JournalCommit &commit, HistoryEntryWriter &writer, HistorySpans &spans)
{
    // The runs come in the order of the ranges that hold them.
    auto range = writes.Ranges.begin();
    auto holds = [](const RangeWrite &r, const JournalWrite &w) {
        return r.File == w.File && w.Offset >= r.Offset && w.Offset < r.Offset + r.Now.size();
    };
    for (const JournalWrite &write : commit.Writes) {
        while (range != writes.Ranges.end() && !holds(*range, write))
            ++range;
        if (range == writes.Ranges.end())
            range = std::find_if(writes.Ranges.begin(), writes.Ranges.end(), [&](const RangeWrite &r) { return holds(r, write); });
        if (range == writes.Ranges.end())
            continue;
        const qsizetype at = qsizetype(write.Offset - range->Offset);
        const qsizetype old = std::clamp<qsizetype>(range->Old.size() - at, 0, write.Bytes.size());
        PutHistoryRange(writer, write.File, write.Offset, range->Old.constData() + at, old, write.Bytes.constData(),
                        write.Bytes.size());
        FoldHistoryRange(spans, write.File, write.Offset, write.Bytes.size());
    }
}

// The entry for the history file, when one is kept: the writer alone keeps
// it, and neither a register being made nor a command that changed no byte
// has an entry.
QByteArray HistoryFrameOf(DataFiles &files, const FileWrites &writes, JournalCommit &commit, CommitHistory *history)
{
    HistoryLog &log = files.History;
    const bool changes = !commit.Writes.empty() || writes.Sizes[0] != commit.Sizes[0] || writes.Sizes[1] != commit.Sizes[1];
    if (!files.HeldAlone || writes.Sizes[JournalDataFile] == 0 || !changes || !PrepareHistory(log))
        return QByteArray();
    HistoryRecord &header = history->Header;
    long long first[2] = {-1, -1};
    qsizetype room = 0;
    auto note = [&](int file, long long offset, qsizetype bytes) {
        room += LongestRangeHead + bytes;
        first[file] = first[file] < 0 ? offset : std::min(first[file], offset);
    };
    for (const JournalWrite &write : commit.Writes)
        note(write.File, write.Offset, 2 * write.Bytes.size());
    for (int file : {JournalDataFile, JournalMarkFile}) {
        header.SizesBefore[file] = writes.Sizes[file];
        header.SizesAfter[file] = commit.Sizes[file];
        if (writes.Sizes[file] <= commit.Sizes[file])
            continue;
        QByteArray &tail = history->Tails[file];
        tail.resize(qsizetype(writes.Sizes[file] - commit.Sizes[file]));
        tail.truncate(qsizetype(ReadFile(files, file, commit.Sizes[file], tail.data(), tail.size())));
        note(file, commit.Sizes[file], tail.size());
    }
    header.Type = log.PendingType;
    header.Of = log.PendingOf;
    header.Number = log.Entries.empty() ? 1 : log.Entries.back().Number + 1;
    header.TimeMs = QDateTime::currentMSecsSinceEpoch();
    header.Kind = log.PendingKind.isEmpty() ? QString::fromUtf8(CommandKind::Typing) : log.PendingKind;
    header.Record = log.PendingKind.isEmpty() ? FirstChangedRecord(first) : log.PendingRecord;
    HistoryEntryWriter writer;
    BeginHistoryEntry(writer, header, room);
    PutRuns(writes, commit, writer, history->Spans);
    for (int file : {JournalDataFile, JournalMarkFile}) {
        const QByteArray &tail = history->Tails[file];
        if (writes.Sizes[file] <= commit.Sizes[file])
            continue;
        PutHistoryRange(writer, file, commit.Sizes[file], tail.constData(), tail.size(), nullptr, 0);
        FoldHistoryRange(history->Spans, file, commit.Sizes[file], tail.size());
    }
    const QByteArray frame = EndHistoryEntry(writer);
    commit.History = frame;
    commit.HistoryCrc = HistoryFrameCrc(frame);
    commit.HistoryId = log.Id;
    commit.HistoryOffset = log.End;
    return frame;
}

// A journal not yet bound to the files this run opened: started afresh,
// which is only right when it holds no command (a writer recovers first).
void PrepareJournal(DataFiles &files)
{
    RedoJournal &journal = files.Journal;
    if (journal.Ready)
        return;
    OpenJournal(journal);
    const QByteArray bytes = ReadJournalFile(journal.Fd, journal.Path);
    if (!DecodeJournal(bytes).Commits.empty() || IsRollbackJournal(bytes))
        ThrowFileError(CannotWrite, journal.Path, SystemErrorText(EBUSY));
    CheckpointDataFiles(files);
}

// A command whose file writes failed: the journal's commit is undone and the files get their bytes back, so that the register
// is as before the command now, not at the next start. Should that fail too,
// a commit left whole in the journal is finished by the next start.
void TakeBackCommit(DataFiles &files, const FileWrites &writes, long long journalEnd)
{
    ForgetFileImages(files);
    QString ignored;
    RedoJournal &journal = files.Journal;
    const QByteArray zeros(4, '\0');  // the commit's first record fails its check
    if (Platform::WriteAt(journal.Fd, journalEnd, zeros.constData(), zeros.size(), &ignored)
        && Platform::SyncData(journal.Fd, &ignored))
        journal.End = journalEnd;
    else
        journal.Ready = false;
    for (const RangeWrite &range : writes.Ranges)
        Platform::WriteAt(FdOf(files, range.File), range.Offset, range.Old.constData(), range.Old.size(), &ignored);
    for (int file : {JournalDataFile, JournalMarkFile})
        if (FileSizeOf(files, file) > writes.Sizes[file])
            Platform::Truncate(FdOf(files, file), writes.Sizes[file], &ignored);
}

// Puts committed writes into the files, each then as long as the command
// says. Nothing waits for the disk: the journal has them.
void PutInFiles(DataFiles &files, const FileWrites &writes, const JournalCommit &commit)
{
    QString reason;
    for (const RangeWrite &range : writes.Ranges) {
        files.Unflushed[range.File] = true;
        if (!Platform::WriteAt(FdOf(files, range.File), range.Offset, range.Now.constData(), range.Now.size(), &reason))
            ThrowFileError(CannotWrite, PathOf(files, range.File), reason);
        PutInImage(files.Images[range.File], range.Offset, range.Now);
    }
    for (int file : {JournalDataFile, JournalMarkFile}) {
        if (FileSizeOf(files, file) <= commit.Sizes[file])
            continue;
        files.Unflushed[file] = true;
        if (!Platform::Truncate(FdOf(files, file), commit.Sizes[file], &reason))
            ThrowFileError(CannotWrite, PathOf(files, file), reason);
        if (files.Images[file].Held)
            files.Images[file].Bytes.truncate(qsizetype(commit.Sizes[file]));
    }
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

long long FileSizeNow(const DataFiles &files, int file)
{
    return SizeWithPending(files, file);
}

QByteArray ReadFileBytes(const DataFiles &files, int file, long long offset, long long length)
{
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    bytes.truncate(qsizetype(ReadBytes(files, file, offset, bytes.data(), length)));
    return bytes;
}

void WriteFileBytes(DataFiles &files, int file, long long offset, const QByteArray &bytes)
{
    WriteBytes(files, file == JournalDataFile, offset, bytes.constData(), bytes.size());
}

void SetFileSize(DataFiles &files, int file, long long size)
{
    files.PendingSize[file] = size;
}

long long SlotOffset(int slot)
{
    return (long long)(slot - 1) * SlotLength;
}

void OpenDataFiles(DataFiles &files, const QString &folder, const QString &baseName)
{
    files.MarkPath = folder + baseName + QStringLiteral(".IMP");
    files.DataPath = folder + baseName + QStringLiteral(".DON");
    QString reason;
    bool created[2] = {false, false};
    files.MarkFd = Platform::OpenReadWrite(files.MarkPath, &reason, &created[1]);
    if (files.MarkFd < 0)
        ThrowFileError(CannotOpen, files.MarkPath, reason);
    if (!Platform::FileSize(files.MarkFd, &files.MarkSizeAtOpen, &reason))
        ThrowFileError(CannotOpen, files.MarkPath, reason);
    files.DataFd = Platform::OpenReadWrite(files.DataPath, &reason, &created[0]);
    if (files.DataFd < 0)
        ThrowFileError(CannotOpen, files.DataPath, reason);
    if (!Platform::FileSize(files.DataFd, &files.DataSizeAtOpen, &reason))
        ThrowFileError(CannotOpen, files.DataPath, reason);
    files.Writable = true;
    SetJournalPath(files.Journal, folder, baseName);
    SetHistoryPath(files.History, folder, baseName);
    // New names must survive a power cut before anything relies on them.
    if ((created[0] || created[1]) && !Platform::SyncFolder(files.Journal.Folder, &reason))
        ThrowFileError(CannotSync, created[0] ? files.DataPath : files.MarkPath, reason);
}

void OpenDataFilesForReading(DataFiles &files, const QString &folder, const QString &baseName)
{
    files.MarkPath = folder + baseName + QStringLiteral(".IMP");
    files.DataPath = folder + baseName + QStringLiteral(".DON");
    QString reason;
    for (int *fd : {&files.MarkFd, &files.DataFd}) {
        const QString &path = fd == &files.MarkFd ? files.MarkPath : files.DataPath;
        long long &size = fd == &files.MarkFd ? files.MarkSizeAtOpen : files.DataSizeAtOpen;
        bool missing = false;
        *fd = Platform::OpenForReading(path, &missing, &reason);
        if (missing)
            throw FileError(NotFound.arg(QDir::toNativeSeparators(path)));
        if (*fd < 0 || !Platform::FileSize(*fd, &size, &reason))
            ThrowFileError(CannotOpenForReading, path, reason);
    }
    SetJournalPath(files.Journal, folder, baseName);
}

bool LockDataFiles(DataFiles &files)
{
    const bool locked = Platform::TryLockExclusive(files.DataFd);
    files.HeldAlone = locked && files.Writable;
    ForgetFileImages(files);
    return locked;
}

void ForgetFileImages(const DataFiles &files)
{
    files.Images[0] = files.Images[1] = FileImage();
}

void CloseDataFiles(DataFiles &files)
{
    // Committed commands stay in the journal when this fails: the next start
    // puts them in the files.
    try {
        if (files.Writable)
            FlushDataFiles(files);
        if (files.Journal.Ready && files.Journal.End > files.Journal.HeaderEnd)
            CheckpointDataFiles(files);
    } catch (const FileError &) {
    }
    DiscardDataWrites(files);
    CloseJournal(files.Journal);
    ForgetHistory(files.History);
    Platform::CloseFile(files.DataFd);
    Platform::CloseFile(files.MarkFd);
    files.Writable = files.HeldAlone = false;
    ForgetFileImages(files);
}

void DiscardDataWrites(DataFiles &files)
{
    files.Pending.clear();
    files.PendingSize[0] = files.PendingSize[1] = -1;
    files.PendingFrom[0] = files.PendingFrom[1] = files.PendingTo[0] = files.PendingTo[1] = 0;
    HistoryLog &log = files.History;
    log.PendingKind.clear();
    log.PendingRecord = -1;
    log.PendingType = HistoryType::Command;
    log.PendingOf = 0;
}

void LockForReading(const DataFiles &files)
{
    QString reason;
    if (!Platform::LockCommand(files.MarkFd, false, &reason))
        ThrowFileError(CannotRead, files.MarkPath, reason);
}

void UnlockForReading(const DataFiles &files)
{
    Platform::UnlockCommand(files.MarkFd);
}

void CheckpointDataFiles(DataFiles &files)
{
    int fds[3];
    int count = 0;
    for (int file : {JournalDataFile, JournalMarkFile})
        if (files.Unflushed[file])
            fds[count++] = FdOf(files, file);
    HistoryLog &history = files.History;
    if (history.Unflushed && history.Fd >= 0)
        fds[count++] = history.Fd;
    QString reason;
    int failed = 0;
    if (count && !Platform::SyncDataTogether(fds, count, &failed, &reason))
        ThrowFileError(CannotSync,
                       fds[failed] == files.DataFd   ? files.DataPath
                       : fds[failed] == files.MarkFd ? files.MarkPath
                                                     : history.Path,
                       reason);
    files.Unflushed[0] = files.Unflushed[1] = history.Unflushed = false;
    FlushHistoryName(history);
    BoundHistory(history);
    const JournalBinding bindings[2] = {BindingOfFile(files.DataFd, files.DataPath),
                                        BindingOfFile(files.MarkFd, files.MarkPath)};
    ResetJournal(files.Journal, bindings);
}

// The journal's flush is the command's only wait for the disk. The files are
// written under the command lock, so that a reader sees all of it or none.
void FlushDataFiles(DataFiles &files)
{
    if (files.Pending.empty() && files.PendingSize[0] < 0 && files.PendingSize[1] < 0) {
        DiscardDataWrites(files);
        return;
    }
    try {
        PrepareJournal(files);
        FileWrites writes;
        JournalCommit commit = CommitOfPending(files, &writes);
        CommitHistory entry;
        const QByteArray frame = HistoryFrameOf(files, writes, commit, &entry);
        QString reason;
        if (!Platform::LockCommand(files.MarkFd, true, &reason))
            ThrowFileError(CannotWrite, files.MarkPath, reason);
        const long long journalEnd = files.Journal.End;
        try {
            AppendToJournal(files.Journal, commit);
            try {
                PutInFiles(files, writes, commit);
            } catch (const FileError &) {
                TakeBackCommit(files, writes, journalEnd);
                throw;
            }
        } catch (const FileError &) {
            Platform::UnlockCommand(files.MarkFd);
            throw;
        }
        // Under the lock too: a backup beside the writer copies the history
        // with the command's entry or the files without its writes, never a mix.
        if (!frame.isEmpty())
            AppendHistory(files.History, frame, entry.Header, entry.Spans);
        Platform::UnlockCommand(files.MarkFd);
    } catch (const FileError &) {
        DiscardDataWrites(files);
        throw;
    }
    DiscardDataWrites(files);
    if (files.Journal.End > JournalCheckpointSize)
        CheckpointDataFiles(files);
}

QString ReadSlot(const DataFiles &files, int slot)
{
    char bytes[SlotLength];
    const long long got = ReadBytes(files, JournalDataFile, SlotOffset(slot), bytes, SlotLength);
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
    const long long got = ReadBytes(files, JournalMarkFile, MarkOffset(record), bytes, MarkSlotLength);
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
    const long long got = ReadBytes(files, JournalDataFile, SlotOffset(record * FieldsPerRecord + 1), bytes, RecordLength);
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
    const long long gotMarks = ReadBytes(files, JournalMarkFile, MarkOffset(first), marks.data(), (long long)marks.size());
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

void ReplaceDataFiles(DataFiles &files, const QByteArray &data, const QByteArray &marks)
{
    files.PendingSize[JournalDataFile] = data.size();
    files.PendingSize[JournalMarkFile] = marks.size();
    AddPending(files, {JournalDataFile, 0, data});
    AddPending(files, {JournalMarkFile, 0, marks});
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
    const long long got = ReadBytes(files, JournalDataFile, SlotOffset(record * FieldsPerRecord + 1), bytes.data(), bytes.size());
    bytes.truncate(qsizetype(got));
    return bytes;
}
