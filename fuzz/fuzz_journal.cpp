// SPDX-License-Identifier: GPL-3.0-or-later
// A damaged rollback journal put back over a data file and a print-mark file,
// all three in memory: recovery never crashes, never writes outside the ranges
// the journal's whole entries name, drops an entry that is cut off or fails its
// CRC together with all after it, and ends the journal.
//
// Input: a mode byte, the data file's and the print-mark file's lengths (one
// byte each, in units of 8), their bytes, then the journal. In mode 0 the rest
// is the journal as it stands. In mode 1 the rest describes entries that this
// target encodes with valid CRCs (7 bytes each: file, offset, length and size
// before as 16-bit numbers, with the old bytes from the input that follows),
// then cuts the journal or changes one byte of it as the last two bytes say.

#include "fuzzsupport.h"

#include "register/datafiles.h"
#include "register/journal.h"
#include "register/recovery.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Reader
{
    const uint8_t *At;
    size_t Left;
    unsigned Byte() { return Left ? (--Left, *At++) : 0; }
    unsigned Word()
    {
        const unsigned low = Byte();
        return low | Byte() << 8;
    }
    QByteArray Bytes(size_t n)
    {
        n = std::min(n, Left);
        QByteArray bytes(reinterpret_cast<const char *>(At), qsizetype(n));
        At += n;
        Left -= n;
        return bytes;
    }
};

// The entries encoded from the input, and how many of them stay whole and
// untouched once the journal is cut or changed.
QByteArray BuildJournal(Reader &input, std::vector<JournalEntry> &built, size_t *survivors)
{
    const quint64 sequence = 0x0123456789abcdefULL;
    QByteArray journal = EncodeJournalHeader(sequence);
    std::vector<qsizetype> ends;
    size_t sane = 0;  // entries before the first whose file size went down
    long long sizeSoFar[2] = {0, 0};
    while (input.Left > 2 && built.size() < 16) {
        JournalEntry entry;
        const unsigned head = input.Byte();
        entry.File = int(head & 1);
        entry.Offset = input.Word() >> (head & 6);
        entry.Length = input.Word() >> 5;
        entry.SizeBefore = (head & 8) ? entry.Offset + entry.Length + 10 : input.Word() >> 3;
        const long long kept = std::clamp(entry.SizeBefore - entry.Offset, 0LL, entry.Length);
        entry.OldBytes = input.Bytes(size_t(kept));
        entry.OldBytes.resize(qsizetype(kept), '\x5a');
        if (sane == built.size() && entry.SizeBefore >= sizeSoFar[entry.File]) {
            sizeSoFar[entry.File] = entry.SizeBefore;
            ++sane;
        }
        journal += EncodeJournalEntry(sequence, entry);
        ends.push_back(journal.size());
        built.push_back(std::move(entry));
    }
    const unsigned how = input.Byte(), where = input.Word();
    qsizetype damaged = journal.size();  // the first byte that is no longer as written
    if (how % 3 == 1 && !journal.isEmpty()) {
        damaged = qsizetype(where) % journal.size();
        journal.truncate(damaged);
    } else if (how % 3 == 2 && !journal.isEmpty()) {
        const qsizetype at = qsizetype(where) % journal.size();
        journal[at] = char(journal[at] ^ (how | 1));
        // The header's last four bytes are padding, outside its CRC.
        if (at < JournalHeaderLength - 4 || at >= JournalHeaderLength)
            damaged = at;
    }
    size_t whole = 0;
    while (whole < ends.size() && ends[whole] <= damaged)
        ++whole;
    *survivors = damaged < JournalHeaderLength ? 0 : std::min(whole, sane);
    return journal;
}

// What putting the entries back, latest first, makes of the file.
void Apply(std::string &file, const JournalEntry &entry)
{
    if (!entry.OldBytes.isEmpty()) {
        const size_t end = size_t(entry.Offset) + size_t(entry.OldBytes.size());
        if (file.size() < end)
            file.resize(end, '\0');
        std::memcpy(file.data() + entry.Offset, entry.OldBytes.constData(), size_t(entry.OldBytes.size()));
    }
    if (entry.SizeBefore < entry.Offset + entry.Length && (long long)file.size() > entry.SizeBefore)
        file.resize(size_t(entry.SizeBefore));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const int fds[3] = {MemoryFile("VORNIKEL.DON"), MemoryFile("VORNIKEL.IMP"), MemoryFile("VORNIKEL.JNL")};
    Reader input{data, size};
    const unsigned mode = input.Byte() & 1;
    const QByteArray before[2] = {input.Bytes(input.Byte() * 8), input.Bytes(input.Byte() * 8)};
    std::vector<JournalEntry> built;
    size_t survivors = 0;
    const QByteArray journal = mode == 0 ? input.Bytes(input.Left) : BuildJournal(input, built, &survivors);

    for (int f = 0; f < 2; ++f)
        SetMemoryFile(fds[f], before[f].constData(), size_t(before[f].size()));
    SetMemoryFile(fds[2], journal.constData(), size_t(journal.size()));
    const std::vector<JournalEntry> entries = DecodeJournal(journal);
    if (mode == 1) {
        FUZZ_CHECK(entries.size() == survivors);
        for (size_t i = 0; i < entries.size(); ++i)
            FUZZ_CHECK(entries[i].File == built[i].File && entries[i].Offset == built[i].Offset
                       && entries[i].Length == built[i].Length && entries[i].SizeBefore == built[i].SizeBefore
                       && entries[i].OldBytes == built[i].OldBytes);
    }
    // Ranges this far out would make the in-memory files too large to compare.
    for (const JournalEntry &entry : entries)
        if (entry.Offset + entry.Length > (1 << 22))
            return 0;

    DataFiles files;
    files.DataPath = QStringLiteral("VORNIKEL.DON");
    files.MarkPath = QStringLiteral("VORNIKEL.IMP");
    files.Journal.Path = QStringLiteral("VORNIKEL.JNL");
    files.DataFd = fds[0];
    files.MarkFd = fds[1];
    FUZZ_CHECK(RecoverFromJournal(files, fds[2]) == !entries.empty());

    const std::string *after[3];
    for (int f = 0; f < 3; ++f)
        after[f] = &MemoryFileContent(fds[f]);
    std::string expected[2] = {before[0].toStdString(), before[1].toStdString()};
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        Apply(expected[entry->File], *entry);
    for (int f = 0; f < 2; ++f) {
        FUZZ_CHECK(*after[f] == expected[f]);
        // Outside the ranges named, a byte is as it was or cut off.
        for (size_t i = 0; i < after[f]->size() && i < size_t(before[f].size()); ++i) {
            if ((*after[f])[i] == before[f][qsizetype(i)])
                continue;
            FUZZ_CHECK(std::any_of(entries.begin(), entries.end(), [&](const JournalEntry &e) {
                return e.File == f && (long long)i >= e.Offset && (long long)i < e.Offset + e.Length;
            }));
        }
    }
    FUZZ_CHECK(DecodeJournal(QByteArray::fromStdString(*after[2])).empty());
    FUZZ_CHECK(entries.empty() || (files.DataSizeAtOpen == (long long)after[0]->size()
                                   && files.MarkSizeAtOpen == (long long)after[1]->size()));
    return 0;
}
