// SPDX-License-Identifier: GPL-3.0-or-later
// One entry of the history file, as a damaged file or a stranger's backup
// may hold it: reading it never crashes, and an entry read back is written
// again (compactly) to a frame that reads back the same and is written again
// to the same bytes.
//
// Input: the frame as it stands (its length, body and CRC). The CRC is made
// right first when the input's first byte is odd, so that the fuzzer gets past
// it to the body.

#include "fuzzsupport.h"

#include "register/historyformat.h"
#include "register/journal.h"

#include <cstdint>

namespace {

bool SameEntry(const HistoryRecord &a, const HistoryRecord &b)
{
    if (a.Type != b.Type || a.Number != b.Number || a.Of != b.Of || a.TimeMs != b.TimeMs || a.Record != b.Record
        || a.Kind != b.Kind || a.Ranges.size() != b.Ranges.size())
        return false;
    for (int f = 0; f < 2; ++f)
        if (a.SizesBefore[f] != b.SizesBefore[f] || a.SizesAfter[f] != b.SizesAfter[f])
            return false;
    for (size_t i = 0; i < a.Ranges.size(); ++i)
        if (a.Ranges[i].File != b.Ranges[i].File || a.Ranges[i].Offset != b.Ranges[i].Offset
            || a.Ranges[i].Old != b.Ranges[i].Old || a.Ranges[i].New != b.Ranges[i].New)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return -1;
    QByteArray frame(reinterpret_cast<const char *>(bytes) + 1, qsizetype(size - 1));
    if ((bytes[0] & 1) && frame.size() >= 8) {
        const quint32 crc = Crc32(frame.constData(), frame.size() - 4);
        for (int i = 0; i < 4; ++i)
            frame[frame.size() - 4 + i] = char(crc >> (8 * i));
    }
    HistoryRecord entry;
    if (!DecodeHistoryEntry(frame, &entry))
        return 0;
    const QByteArray again = EncodeHistoryEntry(entry);
    FUZZ_CHECK(HistoryBodyLength(again.constData()) + 8 == quint32(again.size()));
    HistoryRecord second;
    FUZZ_CHECK(DecodeHistoryEntry(again, &second));
    FUZZ_CHECK(SameEntry(entry, second));
    FUZZ_CHECK(EncodeHistoryEntry(second) == again);
    return 0;
}
