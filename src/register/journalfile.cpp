// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/journalfile.h"

#include "register/fileaccess.h"
#include "register/fileerror.h"

#include <QRandomGenerator>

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

// The header goes first and the file is cut after it, both made durable
// before any command is committed: a header of before left with records of
// after, or the other way round, could bring back a command of before.
void ResetJournal(RedoJournal &journal, const JournalBinding files[2])
{
    OpenJournal(journal);
    journal.Ready = false;
    journal.Salt = QRandomGenerator::global()->generate64();
    const QByteArray header = EncodeJournalHeader(journal.Salt, files, &journal.Chain);
    QString reason;
    if (!Platform::WriteAt(journal.Fd, 0, header.constData(), header.size(), &reason)
        || !Platform::Truncate(journal.Fd, header.size(), &reason))
        ThrowFileError(CannotWrite, journal.Path, reason);
    if (!Platform::SyncData(journal.Fd, &reason))
        ThrowFileError(CannotSync, journal.Path, reason);
    journal.HeaderEnd = journal.End = header.size();
    journal.Ready = true;
}

void AppendToJournal(RedoJournal &journal, const JournalCommit &commit)
{
    std::vector<char> &bytes = journal.Buffer;
    bytes.clear();
    quint32 chain = journal.Chain;
    AppendJournalCommit(bytes, commit, &chain);
    QString reason;
    const QString *message = nullptr;
    if (!Platform::WriteAt(journal.Fd, journal.End, bytes.data(), (long long)bytes.size(), &reason))
        message = &CannotWrite;
    else if (!Platform::SyncData(journal.Fd, &reason))
        message = &CannotSync;
    if (message) {
        // What did reach the file must never pass for a commit: cut it off.
        QString ignored;
        if (!Platform::Truncate(journal.Fd, journal.End, &ignored) || !Platform::SyncData(journal.Fd, &ignored))
            journal.Ready = false;
        ThrowFileError(*message, journal.Path, reason);
    }
    journal.End += (long long)bytes.size();
    journal.Chain = chain;
}

void CloseJournal(RedoJournal &journal)
{
    Platform::CloseFile(journal.Fd);
    journal.Ready = false;
}
