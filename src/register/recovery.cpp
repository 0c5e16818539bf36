// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/recovery.h"

#include "register/constants.h"
#include "register/datafiles.h"
#include "register/fileaccess.h"
#include "register/fileerror.h"
#include "register/journal.h"
#include "register/journalfile.h"
#include "register/legacyjournal.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

int FdOf(const DataFiles &files, int file)
{
    return file == JournalDataFile ? files.DataFd : files.MarkFd;
}

const QString &PathOf(const DataFiles &files, int file)
{
    return file == JournalDataFile ? files.DataPath : files.MarkPath;
}

void SyncBoth(const DataFiles &files)
{
    const int fds[2] = {files.DataFd, files.MarkFd};
    int failed = 0;
    QString reason;
    if (!Platform::SyncDataTogether(fds, 2, &failed, &reason))
        ThrowFileError(CannotSync, PathOf(files, failed), reason);
}

QByteArray ReadWhole(const DataFiles &files, int file, long long size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    long long got = 0;
    QString reason;
    if (!Platform::ReadAt(FdOf(files, file), 0, bytes.data(), size, &got, &reason))
        ThrowFileError(CannotRead, PathOf(files, file), reason);
    bytes.truncate(qsizetype(got));
    return bytes;
}

// The files as the journal's commands leave them, when they are the files
// the journal was made for; false when they are not. Which files they are
// is told by their bytes alone: a disk mounted again under another device
// number, a file system whose inode numbers change at each mount, or a copy
// of the register's folder are still the same register. Every block of the
// files after the commands must have the CRC the writer computed for it, and
// the bytes a command did not write are the files' own: files that differ
// anywhere the commands leave alone never match.
bool ReplayInMemory(const DataFiles &files, const JournalContent &journal, QByteArray images[2])
{
    // A file grows with the commands, and only a restore makes it shorter:
    // its size lies between the smallest and the largest the journal names.
    long long smallest[2] = {journal.Files[0].Size, journal.Files[1].Size};
    long long largest[2] = {smallest[0], smallest[1]};
    std::map<long long, quint32> expected[2];
    for (int file : {JournalDataFile, JournalMarkFile})
        for (size_t b = 0; b < journal.Files[file].BlockCrcs.size(); ++b)
            expected[file][(long long)b] = journal.Files[file].BlockCrcs[b];
    for (const JournalCommit &commit : journal.Commits) {
        for (int file : {JournalDataFile, JournalMarkFile}) {
            smallest[file] = std::min(smallest[file], commit.Sizes[file]);
            largest[file] = std::max(largest[file], commit.Sizes[file]);
            // Blocks past the end are gone; a file that grows again names them anew.
            expected[file].erase(expected[file].lower_bound((commit.Sizes[file] + JournalBlockLength - 1) / JournalBlockLength),
                                 expected[file].end());
        }
        for (const JournalBlockCrc &block : commit.Blocks)
            expected[block.File][block.Block] = block.Crc;
    }
    for (int file : {JournalDataFile, JournalMarkFile}) {
        long long size = 0;
        QString reason;
        if (!Platform::FileSize(FdOf(files, file), &size, &reason))
            ThrowFileError(CannotRead, PathOf(files, file), reason);
        if (size < smallest[file] || size > largest[file])
            return false;
        images[file] = ReadWhole(files, file, size);
    }
    ReplayCommands(journal, images);
    for (int file : {JournalDataFile, JournalMarkFile}) {
        const std::vector<quint32> crcs = BlockCrcs(images[file].constData(), images[file].size());
        if (crcs.size() != expected[file].size())
            return false;
        for (size_t b = 0; b < crcs.size(); ++b) {
            const auto it = expected[file].find((long long)b);
            if (it == expected[file].end() || it->second != crcs[b])
                return false;
        }
    }
    return true;
}

// The files become the images: only the bytes that differ are written.
void WriteImages(const DataFiles &files, const QByteArray images[2])
{
    QString reason;
    for (int file : {JournalDataFile, JournalMarkFile}) {
        const QByteArray &image = images[file];
        const QByteArray now = ReadWhole(files, file, image.size() + 1);
        for (qsizetype at = 0; at < image.size(); at += JournalBlockLength) {
            const qsizetype length = std::min<qsizetype>(JournalBlockLength, image.size() - at);
            if (now.size() >= at + length && std::memcmp(now.constData() + at, image.constData() + at, size_t(length)) == 0)
                continue;
            if (!Platform::WriteAt(FdOf(files, file), at, image.constData() + at, length, &reason))
                ThrowFileError(CannotWrite, PathOf(files, file), reason);
        }
        if (now.size() > image.size() && !Platform::Truncate(FdOf(files, file), image.size(), &reason))
            ThrowFileError(CannotWrite, PathOf(files, file), reason);
    }
    SyncBoth(files);
}

// An earlier version's journal: the old bytes go back, latest first.
void PutBackRollback(const DataFiles &files, const std::vector<RollbackEntry> &entries)
{
    QString reason;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const int fd = FdOf(files, entry->File);
        const QString &path = PathOf(files, entry->File);
        if (!entry->OldBytes.isEmpty()
            && !Platform::WriteAt(fd, entry->Offset, entry->OldBytes.constData(), entry->OldBytes.size(), &reason))
            ThrowFileError(CannotWrite, path, reason);
        long long size = 0;
        if (entry->SizeBefore >= entry->Offset + entry->Length)
            continue;
        if (!Platform::FileSize(fd, &size, &reason))
            ThrowFileError(CannotRead, path, reason);
        if (size > entry->SizeBefore && !Platform::Truncate(fd, entry->SizeBefore, &reason))
            ThrowFileError(CannotWrite, path, reason);
    }
    SyncBoth(files);
}

// Under a name that says what it is, beside the register; the files are left
// as they are and a new journal is started for them.
void SetAside(DataFiles &files, const QString &folder, const QString &baseName)
{
    RedoJournal &journal = files.Journal;
    CloseJournal(journal);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString reason;
    QString target = SetAsidePath(folder, baseName, stamp);
    for (int n = 2; !Platform::RenameNew(journal.Path, target, &reason); ++n) {
        if (QFileInfo::exists(journal.Path) && QFileInfo::exists(target) && n < 100) {
            target = SetAsidePath(folder, baseName, stamp + QStringLiteral("-%1").arg(n));
            continue;
        }
        ThrowFileError(CannotWrite, journal.Path, reason);
    }
    if (!Platform::SyncFolder(journal.Folder, &reason))
        ThrowFileError(CannotSync, target, reason);
}

void Reset(DataFiles &files)
{
    const JournalBinding bindings[2] = {BindingOfFile(files.DataFd, files.DataPath),
                                        BindingOfFile(files.MarkFd, files.MarkPath)};
    ResetJournal(files.Journal, bindings);
}

// A journal that is not the files' own is kept under its new name, never
// applied; the files get a journal of their own.
JournalRecovery SetAsideAndReset(DataFiles &files)
{
    const QFileInfo where(files.DataPath);
    SetAside(files, where.absolutePath() + QLatin1Char('/'), where.completeBaseName());
    OpenJournal(files.Journal);
    Reset(files);
    return JournalRecovery::SetAside;
}

JournalRecovery Recover(DataFiles &files, const QByteArray &bytes)
{
    const std::vector<RollbackEntry> rollback = DecodeRollbackJournal(bytes);
    if (!rollback.empty()) {
        const QByteArray now[2] = {ReadWhole(files, JournalDataFile, FullDataFileSize + 1),
                                   ReadWhole(files, JournalMarkFile, FullDataFileSize + 1)};
        if (!FitsRegister(rollback, now))
            return SetAsideAndReset(files);
        PutBackRollback(files, rollback);
        Reset(files);
        return JournalRecovery::PutBack;
    }
    const JournalContent journal = DecodeJournal(bytes);
    if (journal.Commits.empty()) {
        // Nothing to finish: the first command that writes starts the
        // journal afresh, bound to the files as they are then. A start
        // writes nothing, so a full disk can still be read.
        return JournalRecovery::Nothing;
    }
    QByteArray images[2];
    if (!ReplayInMemory(files, journal, images))
        return SetAsideAndReset(files);
    WriteImages(files, images);
    // Before the journal is emptied: the entries it holds may be all the history file has of them.
    WriteHistoryFromJournal(files.History.Path, journal);
    Reset(files);
    return JournalRecovery::Finished;
}

} // namespace

void ReplayCommands(const JournalContent &journal, QByteArray images[2])
{
    for (const JournalCommit &commit : journal.Commits) {
        for (const JournalWrite &write : commit.Writes) {
            QByteArray &image = images[write.File];
            if (write.Offset + write.Bytes.size() > image.size())
                image.resize(qsizetype(write.Offset + write.Bytes.size()), '\0');
            std::memcpy(image.data() + write.Offset, write.Bytes.constData(), size_t(write.Bytes.size()));
        }
        for (int file : {JournalDataFile, JournalMarkFile})
            images[file].resize(qsizetype(commit.Sizes[file]), '\0');
    }
}

JournalRecovery RecoverDataFiles(DataFiles &files)
{
    CloseJournal(files.Journal);
    OpenJournal(files.Journal);
    return RecoverFromJournal(files);
}

JournalRecovery RecoverFromJournal(DataFiles &files)
{
    DiscardDataWrites(files);
    ForgetFileImages(files);
    ForgetHistory(files.History);
    files.Journal.Ready = false;
    const JournalRecovery result = Recover(files, ReadJournalFile(files.Journal.Fd, files.Journal.Path));
    files.Unflushed[0] = files.Unflushed[1] = false;
    // First-run initialisation goes by the sizes the files have now.
    QString reason;
    if (!Platform::FileSize(files.DataFd, &files.DataSizeAtOpen, &reason))
        ThrowFileError(CannotRead, files.DataPath, reason);
    if (!Platform::FileSize(files.MarkFd, &files.MarkSizeAtOpen, &reason))
        ThrowFileError(CannotRead, files.MarkPath, reason);
    return result;
}

bool JournalHasEntries(const QString &path)
{
    QString reason;
    bool missing = false;
    const int fd = Platform::OpenForReading(path, &missing, &reason);
    if (missing)
        return false;
    // One that cannot be read may hold commands: only a recovery can tell.
    if (fd < 0)
        return true;
    bool has = true;
    try {
        const QByteArray bytes = ReadJournalFile(fd, path);
        has = !DecodeJournal(bytes).Commits.empty() || IsRollbackJournal(bytes);
    } catch (const FileError &) {
    }
    int copy = fd;
    Platform::CloseFile(copy);
    return has;
}
