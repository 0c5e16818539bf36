// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/journalfile.h"

#include "register/fileaccess.h"
#include "register/fileerror.h"

#include <QRandomGenerator>

#include <algorithm>

std::vector<quint32> BlockCrcs(const char *bytes, long long size)
{
    std::vector<quint32> crcs;
    for (long long at = 0; at < size; at += JournalBlockLength)
        crcs.push_back(Crc32(bytes + at, std::min(JournalBlockLength, size - at)));
    return crcs;
}

JournalBinding BindingOfFile(int fd, const QString &path)
{
    JournalBinding binding;
    QString reason;
    if (!Platform::FileIdentity(fd, &binding.Device, &binding.Inode, &reason)
        || !Platform::FileSize(fd, &binding.Size, &reason))
        ThrowFileError(CannotRead, path, reason);
    binding.Size = std::min(binding.Size, JournalLargestExtent);
    QByteArray bytes(qsizetype(binding.Size), Qt::Uninitialized);
    long long got = 0;
    if (!Platform::ReadAt(fd, 0, bytes.data(), binding.Size, &got, &reason))
        ThrowFileError(CannotRead, path, reason);
    binding.Size = got;
    binding.BlockCrcs = BlockCrcs(bytes.constData(), got);
    return binding;
}

void OpenJournal(RedoJournal &journal)
{
    if (journal.Fd >= 0)
        return;
    QString reason;
    bool created = false;
    journal.Fd = Platform::OpenReadWrite(journal.Path, &reason, &created);
    if (journal.Fd < 0)
        ThrowFileError(CannotOpen, journal.Path, reason);
    if (created && !Platform::SyncFolder(journal.Folder, &reason))
        ThrowFileError(CannotSync, journal.Path, reason);
}

// The new header is made durable before any command is committed after it:
// a header of before left with records of after, or the other way round,
// could bring back a command of before. Records of before stay in the file
// and fail under the new salt; the file keeps its blocks, so that a commit
// overwrites blocks the disk already has and its flush writes no metadata.
// A new journal gets its blocks at once, as zeros, which end the records.
void ResetJournal(RedoJournal &journal, const JournalBinding files[2])
{
    OpenJournal(journal);
    journal.Ready = false;
    journal.Salt = QRandomGenerator::global()->generate64();
    QByteArray header = EncodeJournalHeader(journal.Salt, files, &journal.Chain);
    const qsizetype headerLength = header.size();
    QString reason;
    long long size = 0;
    if (!Platform::FileSize(journal.Fd, &size, &reason))
        ThrowFileError(CannotRead, journal.Path, reason);
    // One write of the header and the zeros that end its records; a disk
    // without room for the blocks given in advance still gets a journal.
    const QByteArray zeros(qsizetype(JournalBlockLength), '\0');
    header.append(zeros);
    const QByteArray advance(qsizetype(std::max(0LL, JournalPreallocation - size - header.size())), '\0');
    if (!Platform::WriteAt(journal.Fd, 0, (header + advance).constData(), header.size() + advance.size(), &reason)
        && (advance.isEmpty() || !Platform::WriteAt(journal.Fd, 0, header.constData(), header.size(), &reason)))
        ThrowFileError(CannotWrite, journal.Path, reason);
    if (!Platform::SyncData(journal.Fd, &reason))
        ThrowFileError(CannotSync, journal.Path, reason);
    journal.HeaderEnd = journal.End = headerLength;
    journal.Size = std::max(size, (long long)(header.size() + advance.size()));
    journal.Ready = true;
}

void AppendToJournal(RedoJournal &journal, const JournalCommit &commit)
{
    std::vector<char> &bytes = journal.Buffer;
    bytes.clear();
    quint32 chain = journal.Chain;
    AppendJournalCommit(bytes, commit, &chain);
    const long long end = journal.End + (long long)bytes.size();
    // Zeros after the records end them; past the file's end, more blocks at once.
    const long long reach = end + 4 > journal.Size
                                ? (end + 4 + JournalPreallocation - 1) / JournalPreallocation * JournalPreallocation
                                : end + 4;
    bytes.resize(size_t(reach - journal.End), '\0');
    QString reason;
    const QString *message = nullptr;
    if (!Platform::WriteAt(journal.Fd, journal.End, bytes.data(), (long long)bytes.size(), &reason))
        message = &CannotWrite;
    else if (!Platform::SyncData(journal.Fd, &reason))
        message = &CannotSync;
    if (message) {
        // What did reach the file must never pass for a commit: its first
        // record is made to fail its check.
        QString ignored;
        const QByteArray zeros(4, '\0');
        if (!Platform::WriteAt(journal.Fd, journal.End, zeros.constData(), zeros.size(), &ignored)
            || !Platform::SyncData(journal.Fd, &ignored))
            journal.Ready = false;
        ThrowFileError(*message, journal.Path, reason);
    }
    journal.End = end;
    journal.Size = std::max(journal.Size, reach);
    journal.Chain = chain;
}

void CloseJournal(RedoJournal &journal)
{
    Platform::CloseFile(journal.Fd);
    journal.Ready = false;
}
