// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/recovery.h"

#include "register/datafiles.h"
#include "register/fileaccess.h"
#include "register/fileerror.h"
#include "register/journal.h"

namespace {

int FdOf(const DataFiles &files, int file)
{
    return file == JournalDataFile ? files.DataFd : files.MarkFd;
}

const QString &PathOf(const DataFiles &files, int file)
{
    return file == JournalDataFile ? files.DataPath : files.MarkPath;
}

void PutBack(const DataFiles &files, const JournalEntry &entry)
{
    const int fd = FdOf(files, entry.File);
    const QString &path = PathOf(files, entry.File);
    QString reason;
    if (!entry.OldBytes.isEmpty()
        && !Platform::WriteAt(fd, entry.Offset, entry.OldBytes.constData(), entry.OldBytes.size(), &reason))
        ThrowFileError(CannotWrite, path, reason);
    // Only a write that reached past the old end can have made the file longer.
    long long size = 0;
    if (entry.SizeBefore >= entry.Offset + entry.Length)
        return;
    if (!Platform::FileSize(fd, &size, &reason))
        ThrowFileError(CannotRead, path, reason);
    if (size > entry.SizeBefore && !Platform::Truncate(fd, entry.SizeBefore, &reason))
        ThrowFileError(CannotWrite, path, reason);
}

void EndRecovered(RollbackJournal &journal, int fd)
{
    const QByteArray zeros(JournalHeaderLength, '\0');
    QString reason;
    if (!Platform::WriteAt(fd, 0, zeros.constData(), zeros.size(), &reason))
        ThrowFileError(CannotWrite, journal.Path, reason);
    if (!Platform::SyncData(fd, &reason))
        ThrowFileError(CannotSync, journal.Path, reason);
}

} // namespace

bool RecoverFromJournal(DataFiles &files, int journalFd)
{
    const std::vector<JournalEntry> entries = DecodeJournal(ReadJournalFile(journalFd, files.Journal.Path));
    if (entries.empty())
        return false;
    bool touched[2] = {false, false};
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        PutBack(files, *entry);
        touched[entry->File] = true;
    }
    QString reason;
    for (int file : {JournalDataFile, JournalMarkFile})
        if (touched[file] && !Platform::SyncData(FdOf(files, file), &reason))
            ThrowFileError(CannotSync, PathOf(files, file), reason);
    EndRecovered(files.Journal, journalFd);
    // First-run initialisation goes by the sizes the files have now.
    if (!Platform::FileSize(files.DataFd, &files.DataSizeAtOpen, &reason))
        ThrowFileError(CannotRead, files.DataPath, reason);
    if (!Platform::FileSize(files.MarkFd, &files.MarkSizeAtOpen, &reason))
        ThrowFileError(CannotRead, files.MarkPath, reason);
    return true;
}

bool RecoverDataFiles(DataFiles &files)
{
    CloseJournal(files.Journal);
    files.Journal.Active = false;
    files.Journal.Covered.clear();
    QString reason;
    bool missing = false;
    const int fd = Platform::OpenExisting(files.Journal.Path, &missing, &reason);
    if (missing)
        return false;
    if (fd < 0)
        ThrowFileError(CannotOpen, files.Journal.Path, reason);
    files.Journal.Fd = fd;
    return RecoverFromJournal(files, fd);
}
