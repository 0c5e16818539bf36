// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/journal.h"

#include "register/fileaccess.h"
#include "register/fileerror.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

const char Magic[8] = {'F', 'I', 'C', 'H', 'J', 'N', 'L', '1'};
constexpr int EntryHeadLength = 32;


// Eight tables for taking eight bytes a step: a whole-register journal is
// 200 KB, and its checksum must not cost more than writing it.
using CrcTables = std::array<std::array<quint32, 256>, 8>;

CrcTables MakeCrcTables()
{
    CrcTables tables{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (quint32 i = 0; i < 256; ++i)
        for (int t = 1; t < 8; ++t)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    return tables;
}

void Put32(char *at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char(value >> (8 * i));
}

void Put64(char *at, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        at[i] = char(value >> (8 * i));
}

quint32 Get32(const char *at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(at[i]);
    return value;
}

quint64 Get64(const char *at)
{
    quint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(at[i]);
    return value;
}

quint32 EntryCrc(quint64 sequence, const char *entry, long long length)
{
    char seq[8];
    Put64(seq, sequence);
    return Crc32(entry, length, Crc32(seq, 8));
}

// The bytes of the range that existed before the write.
long long KeptLength(long long offset, long long length, long long sizeBefore)
{
    return std::clamp(sizeBefore - offset, 0LL, length);
}

void WriteJournal(RollbackJournal &journal, long long offset, const QByteArray &bytes)
{
    QString reason;
    if (!Platform::WriteAt(journal.Fd, offset, bytes.constData(), bytes.size(), &reason))
        ThrowFileError(CannotWrite, journal.Path, reason);
}

void SyncJournal(RollbackJournal &journal)
{
    QString reason;
    if (!Platform::SyncData(journal.Fd, &reason))
        ThrowFileError(CannotSync, journal.Path, reason);
}

// Opens the journal, creating it when missing; a new one's name must be
// durable before any data write relies on it.
void OpenJournal(RollbackJournal &journal, bool *created)
{
    QString reason;
    bool missing = false;
    journal.Fd = Platform::OpenExisting(journal.Path, &missing, &reason);
    *created = missing;
    if (missing)
        journal.Fd = Platform::CreateNew(journal.Path, &reason);
    if (journal.Fd < 0)
        ThrowFileError(CannotOpen, journal.Path, reason);
}

} // namespace

quint32 Crc32(const char *bytes, long long length, quint32 crc)
{
    static const CrcTables tables = MakeCrcTables();
    const auto *at = reinterpret_cast<const unsigned char *>(bytes);
    crc = ~crc;
    for (; length >= 8; length -= 8, at += 8) {
        const quint32 low = crc ^ (quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^ tables[4][low >> 24]
            ^ tables[3][at[4]] ^ tables[2][at[5]] ^ tables[1][at[6]] ^ tables[0][at[7]];
    }
    for (; length > 0; --length, ++at)
        crc = tables[0][(crc ^ *at) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

QString JournalPath(const QString &folder, const QString &baseName)
{
    return folder + baseName + QStringLiteral(".JNL");
}

void SetJournalPath(RollbackJournal &journal, const QString &folder, const QString &baseName)
{
    journal.Path = JournalPath(folder, baseName);
    journal.Folder = QFileInfo(journal.Path).absolutePath();
}

QByteArray EncodeJournalHeader(quint64 sequence)
{
    QByteArray header(JournalHeaderLength, '\0');
    std::memcpy(header.data(), Magic, 8);
    Put64(header.data() + 8, sequence);
    Put32(header.data() + 16, Crc32(header.constData(), 16));
    return header;
}

namespace {

// Appends the entry's bytes to `out`.
void AppendEntry(std::vector<char> &out, quint64 sequence, const JournalEntry &entry)
{
    const qsizetype kept = entry.OldBytes.size();
    const size_t start = out.size();
    out.resize(start + size_t(EntryHeadLength + kept + 4));
    char *at = out.data() + start;
    Put32(at, quint32(entry.File));
    Put32(at + 4, quint32(kept));
    Put64(at + 8, quint64(entry.Offset));
    Put64(at + 16, quint64(entry.Length));
    Put64(at + 24, quint64(entry.SizeBefore));
    if (kept)
        std::memcpy(at + EntryHeadLength, entry.OldBytes.constData(), size_t(kept));
    Put32(at + EntryHeadLength + kept, EntryCrc(sequence, at, EntryHeadLength + kept));
}

} // namespace

QByteArray EncodeJournalEntry(quint64 sequence, const JournalEntry &entry)
{
    std::vector<char> bytes;
    AppendEntry(bytes, sequence, entry);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

std::vector<JournalEntry> DecodeJournal(const QByteArray &bytes)
{
    std::vector<JournalEntry> entries;
    if (bytes.size() < JournalHeaderLength || std::memcmp(bytes.constData(), Magic, 8) != 0
        || Get32(bytes.constData() + 16) != Crc32(bytes.constData(), 16))
        return entries;
    const quint64 sequence = Get64(bytes.constData() + 8);
    long long at = JournalHeaderLength;
    const long long size = bytes.size();
    // A file only grows while a command runs: a size below an earlier one's is damage.
    quint64 sizeSoFar[2] = {0, 0};
    while (size - at >= EntryHeadLength + 4) {
        const char *head = bytes.constData() + at;
        const quint32 file = Get32(head);
        const long long kept = Get32(head + 4);
        const quint64 offset = Get64(head + 8), length = Get64(head + 16), sizeBefore = Get64(head + 24);
        if (file > JournalMarkFile || offset > quint64(JournalLargestExtent) || length > quint64(JournalLargestExtent)
            || offset + length > quint64(JournalLargestExtent) || sizeBefore > quint64(JournalLargestExtent)
            || sizeBefore < sizeSoFar[file]
            || kept != KeptLength((long long)offset, (long long)length, (long long)sizeBefore)
            || kept > size - at - EntryHeadLength - 4
            || Get32(head + EntryHeadLength + kept) != EntryCrc(sequence, head, EntryHeadLength + kept))
            break;
        JournalEntry entry;
        entry.File = int(file);
        entry.Offset = (long long)offset;
        entry.Length = (long long)length;
        entry.SizeBefore = (long long)sizeBefore;
        entry.OldBytes = QByteArray(head + EntryHeadLength, qsizetype(kept));
        entries.push_back(std::move(entry));
        sizeSoFar[file] = sizeBefore;
        at += EntryHeadLength + kept + 4;
    }
    return entries;
}

bool JournalCovers(const RollbackJournal &journal, int file, long long offset, long long length)
{
    return std::any_of(journal.Covered.begin(), journal.Covered.end(), [&](const RollbackJournal::Range &range) {
        return range.File == file && range.Offset <= offset && offset + length <= range.Offset + range.Length;
    });
}

void JournalAhead(RollbackJournal &journal, const std::vector<JournalEntry> &entries)
{
    if (entries.empty())
        return;
    bool created = false;
    if (journal.Fd < 0)
        OpenJournal(journal, &created);
    // Built in a buffer kept from one command to the next: fresh memory for
    // a whole-register journal costs more than writing it.
    std::vector<char> &bytes = journal.Buffer;
    bytes.clear();
    long long at = journal.End;
    if (!journal.Active) {
        // A new number for each command: entries left by an earlier one fail
        // their CRC under it.
        journal.Sequence = QRandomGenerator::global()->generate64();
        const QByteArray header = EncodeJournalHeader(journal.Sequence);
        bytes.assign(header.begin(), header.end());
        at = 0;
    }
    for (const JournalEntry &entry : entries)
        AppendEntry(bytes, journal.Sequence, entry);
    journal.Active = true;
    QString reason;
    if (!Platform::WriteAt(journal.Fd, at, bytes.data(), (long long)bytes.size(), &reason))
        ThrowFileError(CannotWrite, journal.Path, reason);
    journal.End = at + (long long)bytes.size();
    for (const JournalEntry &entry : entries)
        journal.Covered.push_back({entry.File, entry.Offset, entry.Length});
    SyncJournal(journal);
    if (created && !Platform::SyncFolder(journal.Folder, &reason))
        ThrowFileError(CannotSync, journal.Path, reason);
}

// The end is not flushed: by now the data files are durable, so the end only
// has to reach the disk before the next command's journal, whose flush takes
// it along. A power cut in between can find the journal still whole and put
// the command back as a whole: the register is then as before it, never half
// written. (This is the durability of SQLite's rollback journal under
// synchronous=FULL; a flush here would make the command durable at once, for
// one more flush a command.)
void EndJournal(RollbackJournal &journal)
{
    if (!journal.Active)
        return;
    journal.Active = false;
    journal.Covered.clear();
    journal.End = 0;
    QString reason;
    if (journal.Ending == JournalEnding::Remove) {
        CloseJournal(journal);
        if (!Platform::RemoveFile(journal.Path, &reason))
            ThrowFileError(CannotWrite, journal.Path, reason);
        return;
    }
    const QByteArray zeros(JournalHeaderLength, '\0');
    WriteJournal(journal, 0, zeros);
}

void CloseJournal(RollbackJournal &journal)
{
    Platform::CloseFile(journal.Fd);
}

QByteArray ReadJournalFile(int fd, const QString &path)
{
    QString reason;
    long long size = 0;
    if (!Platform::FileSize(fd, &size, &reason))
        ThrowFileError(CannotRead, path, reason);
    size = std::min(size, JournalLargestExtent);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    long long got = 0;
    if (!Platform::ReadAt(fd, 0, bytes.data(), size, &got, &reason))
        ThrowFileError(CannotRead, path, reason);
    bytes.truncate(qsizetype(got));
    return bytes;
}

bool JournalHasEntries(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    // One that cannot be read may hold entries: only a recovery can tell.
    QString reason;
    const int fd = Platform::OpenReadOnly(path, &reason);
    if (fd < 0)
        return true;
    bool has = true;
    try {
        has = !DecodeJournal(ReadJournalFile(fd, path)).empty();
    } catch (const FileError &) {
    }
    int copy = fd;
    Platform::CloseFile(copy);
    return has;
}
