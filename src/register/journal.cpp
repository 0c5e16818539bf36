// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/journal.h"

#include "register/fileaccess.h"
#include "register/fileerror.h"

#include <QDir>
#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Compared against a journal's first eight bytes before its header is read.
const char Magic[8] = {'F', 'I', 'C', 'H', 'W', 'A', 'L', '1'};
// A record's kind, its first byte; zero ends the records.
constexpr quint32 DataWriteRecord = 1;
constexpr quint32 MarkWriteRecord = 2;
constexpr quint32 CommitRecord = 3;
constexpr quint32 HistoryRecord = 4;
// Blocks needed to cover the largest extent, one more for a partial block; counts read from a
// damaged header are checked against it before anything is resized.
constexpr long long LargestBlockCount = JournalLargestExtent / JournalBlockLength + 1;

void Put32(std::vector<char> &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char(value >> (8 * i)));
}

void Put64(std::vector<char> &out, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(char(value >> (8 * i)));
}

// Reads numbers from a journal's bytes; a read past the end fails.
struct Reader
{
    const char *Bytes;
    long long Size;
    long long At;
    // Mutable so that the const Has can record a short read; DecodeJournal reports it as CutShort,
    // which tells ReadJournalFile to read more.
    mutable bool Short = false;  // a read went past the end

    bool Has(long long length) const
    {
        // A negative length fails without setting Short: it is damage, not a file cut off.
        const bool has = length >= 0 && Size - At >= length;
        Short = Short || (length >= 0 && !has);
        return has;
    }
    // Unchecked: every caller tests Has first.
    quint64 Take(int width)
    {
        quint64 value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(Bytes[At + i]);
        At += width;
        return value;
    }
    bool Get32(quint32 *value)
    {
        if (!Has(4))
            return false;
        *value = quint32(Take(4));
        return true;
    }
    bool Get64(quint64 *value)
    {
        if (!Has(8))
            return false;
        *value = Take(8);
        return true;
    }
};

// Seeds the records' CRC chain from the salt, so a record's CRC depends on the journal it was
// written in.
quint32 SaltCrc(quint64 salt)
{
    std::vector<char> bytes;
    Put64(bytes, salt);
    return Crc32(bytes.data(), 8);
}

bool ReadBinding(Reader &in, JournalBinding *binding)
{
    quint64 device = 0, inode = 0, size = 0;
    quint32 count = 0;
    // Has(4 * count) before the loop lets the CRCs be taken unchecked.
    if (!in.Get64(&device) || !in.Get64(&inode) || !in.Get64(&size) || !in.Get32(&count)
        || size > quint64(JournalLargestExtent) || count > quint32(LargestBlockCount) || !in.Has(4LL * count))
        return false;
    binding->Device = device;
    binding->Inode = inode;
    binding->Size = (long long)size;
    binding->BlockCrcs.resize(count);
    for (quint32 &crc : binding->BlockCrcs)
        crc = quint32(in.Take(4));
    return true;
}

// One record's body; false when it is cut off or makes no sense.
bool ReadRecordBody(Reader &in, quint32 kind, JournalCommit &command, bool *commit)
{
    *commit = kind == CommitRecord;
    if (kind == DataWriteRecord || kind == MarkWriteRecord) {
        quint32 offset = 0, length = 0;
        // Offset and length each within the largest extent, and their sum too, so a write ends
        // inside it.
        if (!in.Get32(&offset) || !in.Get32(&length) || offset > quint64(JournalLargestExtent)
            || length > quint64(JournalLargestExtent) || quint64(offset) + length > quint64(JournalLargestExtent)
            || !in.Has(length))
            return false;
        // The bytes are copied out of the journal's buffer, so the commit outlives it.
        command.Writes.push_back({kind == DataWriteRecord ? JournalDataFile : JournalMarkFile, (long long)offset,
                                  QByteArray(in.Bytes + in.At, qsizetype(length))});
        in.At += length;
        return true;
    }
    if (kind == HistoryRecord) {
        quint64 id = 0, offset = 0;
        quint32 length = 0;
        if (!in.Get64(&id) || !in.Get64(&offset) || !in.Get32(&length) || offset > quint64(JournalLargestExtent)
            || length > quint64(JournalLargestExtent) || !in.Has(length))
            return false;
        command.HistoryId = id;
        command.HistoryOffset = (long long)offset;
        command.History = QByteArray(in.Bytes + in.At, qsizetype(length));
        in.At += length;
        return true;
    }
    // An unknown kind ends decoding at this record.
    if (kind != CommitRecord)
        return false;
    quint32 sizes[2] = {0, 0};
    quint32 count = 0;
    // Blocks of both files may be listed, hence twice the count one file can have.
    if (!in.Get32(&sizes[0]) || !in.Get32(&sizes[1]) || !in.Get32(&count) || sizes[0] > quint64(JournalLargestExtent)
        || sizes[1] > quint64(JournalLargestExtent) || count > quint32(2 * LargestBlockCount) || !in.Has(8LL * count))
        return false;
    command.Sizes[0] = sizes[0];
    command.Sizes[1] = sizes[1];
    for (quint32 i = 0; i < count; ++i) {
        const quint32 block = quint32(in.Take(4));
        const quint32 crc = quint32(in.Take(4));
        // A block word holds the file in its top bit and the block's index in the low 31 bits.
        command.Blocks.push_back({int(block >> 31), (long long)(block & 0x7FFFFFFFu), crc});
    }
    return true;
}

} // namespace

// zlib's, twice as fast as eight tables a byte: a whole-register command
// checks 250 KB, and its checksum must not cost more than writing it.
quint32 Crc32(const char *bytes, long long length, quint32 crc)
{
    // crc continues a CRC already begun, so a chain can be carried record by record.
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(bytes), size_t(length)));
}

QString JournalPath(const QString &folder, const QString &baseName)
{
    return folder + baseName + QStringLiteral(".JNL");
}

void SetJournalPath(RedoJournal &journal, const QString &folder, const QString &baseName)
{
    journal.Path = JournalPath(folder, baseName);
    // Absolute, for flushing the folder after the journal.
    journal.Folder = QFileInfo(journal.Path).absolutePath();
}

QString SetAsidePath(const QString &folder, const QString &baseName, const QString &stamp)
{
    return folder + baseName + QStringLiteral("-journal-ecarte-") + stamp + QStringLiteral(".JNL");
}

QStringList SetAsideJournals(const QString &folder, const QString &baseName)
{
    // System is included so that files the platform marks as such are listed too.
    return QDir(folder).entryList({baseName + QStringLiteral("-journal-ecarte-*.JNL")}, QDir::Files | QDir::System,
                                  QDir::Name);
}

QByteArray EncodeJournalHeader(quint64 salt, const JournalBinding files[2], quint32 *chain)
{
    std::vector<char> out(Magic, Magic + 8);
    Put64(out, salt);
    for (int f = 0; f < 2; ++f) {
        Put64(out, files[f].Device);
        Put64(out, files[f].Inode);
        Put64(out, quint64(files[f].Size));
        Put32(out, quint32(files[f].BlockCrcs.size()));
        for (quint32 crc : files[f].BlockCrcs)
            Put32(out, crc);
    }
    // Covers the magic, the salt and both bindings.
    Put32(out, Crc32(out.data(), (long long)out.size()));
    *chain = SaltCrc(salt);
    return QByteArray(out.data(), qsizetype(out.size()));
}

// The records go straight into the buffer sized for them: a whole-register
// command has thousands.
void AppendJournalCommit(std::vector<char> &out, const JournalCommit &commit, quint32 *chain)
{
    // A commit record is 17 bytes (kind, two sizes, count, CRC) plus 8 a block; a write is 13 plus
    // its bytes; a history record is 25 (kind, identity, offset, length, CRC) plus the frame.
    size_t length = 17 + 8 * commit.Blocks.size();
    for (const JournalWrite &write : commit.Writes)
        length += 13 + size_t(write.Bytes.size());
    if (!commit.History.isEmpty())
        length += 25 + size_t(commit.History.size());
    size_t at = out.size();
    // Resized once, so the pointer taken next stays valid while the records are filled in.
    out.resize(at + length);
    char *bytes = out.data();
    auto put32 = [&](quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at++] = char(value >> (8 * i));
    };
    // Each record's CRC continues the chain from the one before, so it covers every earlier
    // record.
    auto seal = [&](size_t start) {
        *chain = Crc32(bytes + start, (long long)(at - start), *chain);
        put32(*chain);
    };
    // Writes first, then the history, then the commit record: DecodeJournal keeps a command only
    // once its commit record verifies, so a cut-off command is dropped whole.
    for (const JournalWrite &write : commit.Writes) {
        const size_t start = at;
        bytes[at++] = char(write.File == JournalDataFile ? DataWriteRecord : MarkWriteRecord);
        put32(quint32(write.Offset));
        put32(quint32(write.Bytes.size()));
        std::memcpy(bytes + at, write.Bytes.constData(), size_t(write.Bytes.size()));
        at += size_t(write.Bytes.size());
        seal(start);
    }
    if (!commit.History.isEmpty()) {
        const size_t start = at;
        bytes[at++] = char(HistoryRecord);
        // The 64-bit fields go as two 32-bit halves, low first, matching Get64's little-endian
        // read.
        put32(quint32(commit.HistoryId));
        put32(quint32(commit.HistoryId >> 32));
        put32(quint32(commit.HistoryOffset));
        put32(quint32(quint64(commit.HistoryOffset) >> 32));
        put32(quint32(commit.History.size()));
        // The chain is carried over the record's head, and crc32_combine joins it with the entry's
        // own CRC (given, or computed here), giving the CRC over head and entry without scanning a
        // large frame against the chain.
        const quint32 head = Crc32(bytes + start, (long long)(at - start), *chain);
        std::memcpy(bytes + at, commit.History.constData(), size_t(commit.History.size()));
        at += size_t(commit.History.size());
        const quint32 entry = commit.HistoryCrc ? *commit.HistoryCrc : Crc32(commit.History.constData(), commit.History.size());
        *chain = quint32(crc32_combine(head, entry, z_off_t(commit.History.size())));
        put32(*chain);
    }
    const size_t start = at;
    bytes[at++] = char(CommitRecord);
    put32(quint32(commit.Sizes[0]));
    put32(quint32(commit.Sizes[1]));
    put32(quint32(commit.Blocks.size()));
    for (const JournalBlockCrc &block : commit.Blocks) {
        // The block's index must fit in 31 bits; the file takes the top bit.
        put32(quint32(block.Block) | quint32(block.File) << 31);
        put32(block.Crc);
    }
    seal(start);
}

JournalContent DecodeJournal(const QByteArray &bytes)
{
    JournalContent content;
    Reader in{bytes.constData(), bytes.size(), 0};
    quint64 salt = 0;
    // Without the magic, Valid stays false and no commit is returned.
    if (!in.Has(8) || std::memcmp(bytes.constData(), Magic, 8) != 0)
        return content;
    in.At = 8;
    in.Get64(&salt);
    for (JournalBinding &binding : content.Files)
        if (!ReadBinding(in, &binding))
            return content;
    quint32 crc = 0;
    const long long headerCrcAt = in.At;
    // The header's CRC covers every byte before it.
    if (!in.Get32(&crc) || crc != Crc32(bytes.constData(), headerCrcAt))
        return content;
    content.Valid = true;
    content.Salt = salt;
    // No commit yet: appending would start right after the header.
    content.HeaderEnd = content.CommittedEnd = in.At;
    content.Chain = SaltCrc(salt);
    quint32 chain = content.Chain;
    // Gathers writes and a history record until the commit record that ends them.
    JournalCommit command;
    while (in.Has(1)) {
        const long long start = in.At;
        const quint32 kind = quint32(in.Take(1));
        bool commit = false;
        // A record that is cut off or makes no sense ends the records; a command without its
        // commit record is dropped.
        if (!ReadRecordBody(in, kind, command, &commit) || !in.Has(4))
            break;
        const quint32 expected = Crc32(bytes.constData() + start, in.At - start, chain);
        if (quint32(in.Take(4)) != expected)
            break;
        chain = expected;
        // Only a verified commit moves CommittedEnd and Chain, so appending resumes after the last
        // whole command.
        if (commit) {
            content.Commits.push_back(std::move(command));
            command = JournalCommit();
            content.CommittedEnd = in.At;
            content.Chain = chain;
        }
    }
    // Zeros end the records: anything else after the last commit is a tail.
    content.Tail = bytes.size() > content.CommittedEnd && bytes.at(qsizetype(content.CommittedEnd)) != 0;
    // A read ran past the end, or the records reached exactly the end: either way, more may lie
    // past what was read.
    content.CutShort = in.Short || in.Size == in.At;
    return content;
}

// Most journals end soon after their header (zeros follow the last commit):
// a start reads the first part, and more only while a record runs past it.
QByteArray ReadJournalFile(int fd, const QString &path)
{
    QString reason;
    long long size = 0;
    if (!Platform::FileSize(fd, &size, &reason))
        ThrowFileError(CannotRead, path, reason);
    // Nothing past the largest extent is read.
    size = std::min(size, JournalLargestExtent);
    // Reads 64 KiB first, then four times as much each time (256 KiB, 1 MiB, ...), never past the
    // size.
    for (long long length = std::min(size, 64LL << 10);; length = std::min(size, length * 4)) {
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        long long got = 0;
        if (!Platform::ReadAt(fd, 0, bytes.data(), length, &got, &reason))
            ThrowFileError(CannotRead, path, reason);
        bytes.truncate(qsizetype(got));
        // Stops when the file gave fewer bytes than asked, the whole size was read, or the records
        // no longer run off the end; otherwise it reads again from the start, larger.
        if (got < length || length == size || !DecodeJournal(bytes).CutShort)
            return bytes;
    }
}
