// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/legacyjournal.h"

#include "register/constants.h"
#include "register/journal.h"
#include "register/slotcodec.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace {

const char Magic[8] = {'F', 'I', 'C', 'H', 'J', 'N', 'L', '1'};
constexpr int HeaderLength = 24;
constexpr int EntryHeadLength = 32;

// Reads `width` bytes at `at` as a little-endian number, from the last byte down: bytes 01 02 with
// width 2 give 0x0201.
quint64 Get(const char *at, int width)
{
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(at[i]);
    return value;
}

// The sequence number goes into the CRC as its eight little-endian bytes, and the entry's CRC is
// chained from that. An entry therefore passes only under its own header's sequence number.
quint32 EntryCrc(quint64 sequence, const char *entry, long long length)
{
    char seq[8];
    for (int i = 0; i < 8; ++i)
        seq[i] = char(sequence >> (8 * i));
    return Crc32(entry, length, Crc32(seq, 8));
}

} // namespace

std::vector<RollbackEntry> DecodeRollbackJournal(const QByteArray &bytes)
{
    std::vector<RollbackEntry> entries;
    // A short buffer, another magic or a header failing its CRC gives no entries at all.
    if (bytes.size() < HeaderLength || std::memcmp(bytes.constData(), Magic, 8) != 0
        || quint32(Get(bytes.constData() + 16, 4)) != Crc32(bytes.constData(), 16))
        return entries;
    const quint64 sequence = Get(bytes.constData() + 8, 8);
    long long at = HeaderLength;
    const long long size = bytes.size();
    quint64 sizeSoFar[2] = {0, 0};
    // Each pass needs at least an entry's head and its closing CRC; fewer bytes left end the valid
    // entries.
    while (size - at >= EntryHeadLength + 4) {
        const char *head = bytes.constData() + at;
        const quint64 file = Get(head, 4), kept = Get(head + 4, 4);
        const quint64 offset = Get(head + 8, 8), length = Get(head + 16, 8), sizeBefore = Get(head + 24, 8);
        const quint64 largest = quint64(JournalLargestExtent);
        // The file is checked first, so sizeSoFar is never indexed past its two slots. Every bound
        // is at most 2^30, so offset + length cannot overflow. The kept count must be exactly the
        // part of the range below sizeBefore. Offset 60, length 80 and size before 100 keep 40
        // bytes; offset 120 keeps 0.
        if (file > 1 || offset > largest || length > largest || offset + length > largest || sizeBefore > largest
            || sizeBefore < sizeSoFar[file]
            || (long long)kept != std::clamp((long long)sizeBefore - (long long)offset, 0LL, (long long)length)
            || (long long)kept > size - at - EntryHeadLength - 4
            || quint32(Get(head + EntryHeadLength + kept, 4)) != EntryCrc(sequence, head, EntryHeadLength + (long long)kept))
            break;
        entries.push_back({int(file), (long long)offset, (long long)length, (long long)sizeBefore,
                           QByteArray(head + EntryHeadLength, qsizetype(kept))});
        sizeSoFar[file] = sizeBefore;
        at += EntryHeadLength + (long long)kept + 4;
    }
    return entries;
}

bool IsRollbackJournal(const QByteArray &bytes)
{
    return !DecodeRollbackJournal(bytes).empty();
}

namespace {

// No card text from `from` on: every slot of the data file empty but the
// quantity's, every mark zero.
bool BlankFrom(int file, const QByteArray &bytes, long long from)
{
    // The data file is walked one slot at a time and the mark file one byte at a time; a `from` at
    // or past the end is blank.
    for (long long at = from; at < bytes.size(); at += file == 0 ? SlotLength : 1) {
        if (file == 1) {
            if (bytes.at(qsizetype(at)) != 0)
                return false;
        } else if ((at / SlotLength) % FieldsPerRecord != QuantityField - 1
                   && !DecodeSlot(bytes.constData() + at, bytes.size() - at).isEmpty()) {
            return false;
        }
    }
    return true;
}

} // namespace

bool FitsRegister(const std::vector<RollbackEntry> &entries, const QByteArray files[2])
{
    const long long fullSize[2] = {FullDataFileSize, (RecordCount + 1LL) * MarkSlotLength};
    const long long slot[2] = {SlotLength, MarkSlotLength};
    // A reach of -1 marks a file that no entry names, whose length is then not checked. Cut stays
    // at the full size unless some entry's range ran past its size before, where rolling back
    // would shorten the file.
    long long reach[2] = {-1, -1};
    long long cut[2] = {fullSize[0], fullSize[1]};
    for (const RollbackEntry &entry : entries) {
        const int file = entry.File;
        if (entry.Length <= 0 || entry.Offset % slot[file] != 0 || entry.Length % slot[file] != 0
            || entry.Offset + entry.Length > fullSize[file] || entry.SizeBefore % slot[file] != 0
            || entry.SizeBefore > fullSize[file])
            return false;
        reach[file] = std::max({reach[file], entry.SizeBefore, entry.Offset + entry.Length});
        if (entry.SizeBefore < entry.Offset + entry.Length)
            cut[file] = std::min(cut[file], entry.SizeBefore);
    }
    for (int file : {0, 1})
        if ((reach[file] >= 0 && files[file].size() > reach[file]) || !BlankFrom(file, files[file], cut[file]))
            return false;
    // Entries that are empty fit no register.
    return !entries.empty();
}
