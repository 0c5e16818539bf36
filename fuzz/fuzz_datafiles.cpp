// SPDX-License-Identifier: GPL-3.0-or-later
// A whole data file and print-mark file made of the fuzzer's bytes: every slot
// and mark decoded straight from memory, the same files read through the
// open-file operations (the whole-file total on one input in sixteen), one
// record stored back, and the store undone from its journal.
//
// Input: four header bytes (how many zero records come before the data, scaled
// from 0-255 to 0-401; which record to store back, counted from there; the
// print-mark file's length, 16-bit little-endian), the print-mark file, then
// the rest of the data file.

#include "fuzzsupport.h"

#include "register/datafiles.h"
#include "register/journal.h"
#include "register/slotcodec.h"
#include "register/total.h"
#include "register/recovery.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace {

constexpr int DataSlots = (RecordCount + 1) * FieldsPerRecord;  // 4010

// A file's bytes, placed at the very end of a static buffer so that
// AddressSanitizer sees any read past the end of the file.
struct Bytes
{
    const char *Data = nullptr;
    long long Size = 0;
};

// The buffer is all zeros but for the last `placed` bytes, the tail placed
// last time: a run clears those and copies its own, and the zeros before them
// cost nothing.
template <size_t Capacity>
Bytes PlaceBytes(char (&buffer)[Capacity], size_t &placed, long long zeros, const uint8_t *tail, size_t tailLength)
{
    Bytes bytes;
    bytes.Size = zeros + (long long)tailLength;
    FUZZ_CHECK(bytes.Size <= (long long)Capacity);
    std::memset(buffer + (Capacity - placed), 0, placed);
    placed = tailLength;
    if (tailLength)
        std::memcpy(buffer + (Capacity - tailLength), tail, tailLength);
    bytes.Data = buffer + (Capacity - size_t(bytes.Size));
    return bytes;
}

// The same for an in-memory file, which holds what the last run left in it:
// `zeros` zero bytes and then `tail`, each run clearing the last one's tail.
struct MemoryFileImage
{
    int Fd;
    long long Zeros = 0;
    size_t TailLength = 0;

    void Set(long long zeros, const char *tail, size_t tailLength)
    {
        std::string &file = MemoryFileBytes(Fd);
        FUZZ_CHECK(file.size() == size_t(Zeros) + TailLength);
        std::memset(file.data() + Zeros, 0, TailLength);
        file.resize(size_t(zeros) + tailLength, '\0');
        if (tailLength)
            std::memcpy(file.data() + zeros, tail, tailLength);
        Zeros = zeros;
        TailLength = tailLength;
    }
};

// Zero bytes to compare with, as many as a file's gap can hold.
const char *Zeros()
{
    static const char zeros[(RecordCount + 1) * RecordLength] = {};
    return zeros;
}

const char *At(const Bytes &bytes, long long offset)
{
    return bytes.Data + std::min(offset, bytes.Size);
}

int LengthWord(const char *slot)
{
    return static_cast<unsigned char>(slot[0]) | static_cast<unsigned char>(slot[1]) << 8;
}

// Decodes slot s and checks what the format promises of it.
QString CheckedSlot(const Bytes &data, int slot)
{
    const long long offset = SlotOffset(slot);
    const long long available = data.Size - offset;
    const QString text = DecodeSlot(At(data, offset), available);
    const long long expected = available < 2 ? 0 : std::min<long long>({LengthWord(At(data, offset)), FieldLength, available - 2});
    FUZZ_CHECK(text.size() == expected);
    // Every byte survives a read and a store, and a store never spills.
    char slotBytes[SlotLength + 1];
    slotBytes[SlotLength] = '\x5a';
    EncodeSlot(text, slotBytes);
    FUZZ_CHECK(slotBytes[SlotLength] == '\x5a');
    FUZZ_CHECK(LengthWord(slotBytes) == text.size());
    FUZZ_CHECK(std::memcmp(slotBytes + 2, At(data, offset + 2), size_t(expected)) == 0);
    static const char zeros[SlotLength] = {};
    FUZZ_CHECK(std::memcmp(slotBytes + 2 + text.size(), zeros, size_t(SlotLength - 2 - text.size())) == 0);
    FUZZ_CHECK(DecodeSlot(slotBytes, SlotLength) == text);
    return text;
}

int CheckedMark(const Bytes &marks, int record)
{
    const long long offset = (long long)record * MarkSlotLength;
    const long long available = marks.Size - offset;
    const int mark = DecodeMark(At(marks, offset), available);
    FUZZ_CHECK(mark == (available < 1 ? 0 : static_cast<unsigned char>(*At(marks, offset))));
    char slot[MarkSlotLength];
    EncodeMark(mark, slot);
    FUZZ_CHECK(DecodeMark(slot, MarkSlotLength) == mark && slot[1] == 0);
    return mark;
}

// After a store of `length` bytes at `offset`, everything else is as before;
// a gap the store opened past the old end reads as zeros.
void CheckUntouched(const Bytes &before, const std::string &after, long long offset, long long length)
{
    FUZZ_CHECK((long long)after.size() == std::max(before.Size, offset + length));
    const long long kept = std::min(offset, before.Size);
    FUZZ_CHECK(std::memcmp(after.data(), before.Data, size_t(kept)) == 0);
    FUZZ_CHECK(offset - kept <= (RecordCount + 1) * RecordLength);
    FUZZ_CHECK(std::memcmp(after.data() + kept, Zeros(), size_t(offset - kept)) == 0);
    const long long next = offset + length;
    if (next < before.Size)
        FUZZ_CHECK(std::memcmp(after.data() + next, before.Data + next, size_t(before.Size - next)) == 0);
}

void CheckStore(DataFiles &files, const Bytes &data, const Bytes &marks, int record)
{
    const RecordData stored = ReadRecord(files, record);
    WriteRecord(files, record, stored);
    FlushDataFiles(files);
    const std::string &after = MemoryFileContent(files.DataFd);
    const long long offset = (long long)record * RecordLength;
    CheckUntouched(data, after, offset, RecordLength);
    for (int f = 0; f < FieldsPerRecord; ++f) {
        char slot[SlotLength];
        EncodeSlot(stored.Fields[f], slot);
        FUZZ_CHECK(std::memcmp(after.data() + offset + f * SlotLength, slot, SlotLength) == 0);
    }
    const std::string &marksAfter = MemoryFileContent(files.MarkFd);
    CheckUntouched(marks, marksAfter, (long long)record * MarkSlotLength, MarkSlotLength);
    FUZZ_CHECK(static_cast<unsigned char>(marksAfter[size_t(record) * MarkSlotLength]) == stored.Mark);
    FUZZ_CHECK(marksAfter[size_t(record) * MarkSlotLength + 1] == 0);
    FUZZ_CHECK(SameRecord(ReadRecord(files, record), stored));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    constexpr size_t LargestInput = 1 << 20;
    if (size > LargestInput)
        return -1;
    static char markBuffer[LargestInput];
    static char dataBuffer[(RecordCount + 2) * RecordLength + LargestInput];
    static size_t markPlaced = 0, dataPlaced = 0;
    static MemoryFileImage dataFile{MemoryFile("VORNIKEL.DON")};
    static const int dataFd = dataFile.Fd;
    static const int markFd = MemoryFile("VORNIKEL.IMP");
    static const int journalFd = MemoryFile("VORNIKEL.JNL");

    uint8_t header[4] = {};
    std::memcpy(header, input, std::min<size_t>(size, 4));
    const size_t rest = size > 4 ? size - 4 : 0;
    const uint8_t *body = input + (size - rest);
    const size_t markLength = std::min<size_t>(rest, size_t(header[2] | header[3] << 8));
    const int firstRecord = header[0] * (RecordCount + 1) / 255;  // 0 to 401
    const long long zeros = (long long)firstRecord * RecordLength;
    const Bytes marks = PlaceBytes(markBuffer, markPlaced, 0, body, markLength);
    const Bytes data = PlaceBytes(dataBuffer, dataPlaced, zeros, body + markLength, rest - markLength);

    // Slots of the zero records and past the end of the file read as empty;
    // the others are each checked. Only the slots checked are ever set.
    static std::vector<QString> texts(DataSlots + 1);
    const int firstSlot = firstRecord * FieldsPerRecord + 1;
    const int lastSlot = std::min<int>(DataSlots, int(data.Size / SlotLength) + 2);
    FUZZ_CHECK(firstSlot == 1 || CheckedSlot(data, firstSlot - 1).isEmpty());
    for (int s = firstSlot; s <= lastSlot; ++s)
        texts[s] = CheckedSlot(data, s);
    FUZZ_CHECK(lastSlot == DataSlots || CheckedSlot(data, DataSlots).isEmpty());
    // Marks past the end of their file read as 0, the last one checked.
    int markOf[RecordCount + 1] = {};
    const int lastMark = std::min<int>(RecordCount, int(marks.Size / MarkSlotLength) + 1);
    for (int r = 0; r <= lastMark; ++r)
        markOf[r] = CheckedMark(marks, r);
    FUZZ_CHECK(lastMark == RecordCount || CheckedMark(marks, RecordCount) == 0);

    dataFile.Set(zeros, data.Data + zeros, size_t(data.Size - zeros));
    SetMemoryFile(markFd, marks.Data, size_t(marks.Size));
    DataFiles files;
    files.DataPath = QStringLiteral("VORNIKEL.DON");
    files.MarkPath = QStringLiteral("VORNIKEL.IMP");
    files.DataFd = dataFd;
    files.MarkFd = markFd;
    files.DataSizeAtOpen = data.Size;
    files.MarkSizeAtOpen = marks.Size;
    files.Journal.Path = QStringLiteral("VORNIKEL.JNL");
    files.Journal.Fd = journalFd;
    files.Writable = true;
    // The journal keeps its blocks from run to run, as on a disk; its header
    // is made void so that this run starts it afresh.
    std::string &journal = MemoryFileBytes(journalFd);
    if ((long long)journal.size() < JournalPreallocation)
        journal.resize(size_t(JournalPreallocation), '\0');
    std::memset(journal.data(), 0, 8);

    // The open files read as the bytes decode: record by record, and at once
    // for the total.
    const int lastRecord = std::min<int>(RecordCount, int(data.Size / RecordLength) + 1);
    for (int r = firstRecord; r <= lastRecord; ++r) {
        const RecordData record = ReadRecord(files, r);
        for (int f = 0; f < FieldsPerRecord; ++f)
            FUZZ_CHECK(record.Fields[f] == texts[r * FieldsPerRecord + f + 1]);
        FUZZ_CHECK(record.Mark == markOf[r]);
    }

    // The total reads the whole file into a fresh 208 KB buffer, which the
    // sanitizer maps and unmaps: several times the rest of a run. One input in
    // sixteen, picked by its bytes so that a run repeats, compares it.
    if (std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char *>(input), size)) % 16 == 0) {
        // Records with no text add nothing; only those the input reaches are added.
        TotalSum expected;
        AddToTotal(expected, QString(), QString());
        FUZZ_CHECK(expected.TenThousandths == 0 && !expected.OutOfRange);
        for (int r = firstRecord; r < RecordCount && r * FieldsPerRecord < lastSlot && !expected.OutOfRange; ++r)
            AddToTotal(expected, texts[r * FieldsPerRecord + QuantityField], texts[r * FieldsPerRecord + AmountField]);
        const TotalSum total = RunningTotal(files);
        FUZZ_CHECK(total.OutOfRange == expected.OutOfRange);
        FUZZ_CHECK(total.OutOfRange || total.TenThousandths == expected.TenThousandths);
    }

    CheckStore(files, data, marks, (firstRecord + header[1]) % (RecordCount + 1));

    // Had the power failed then, with the data files' unflushed writes lost,
    // the next start would put the store back from the journal.
    static std::string dataAfter, marksAfter;
    dataAfter = MemoryFileContent(dataFd);
    marksAfter = MemoryFileContent(markFd);
    SetMemoryFile(dataFd, data.Data, size_t(data.Size));
    SetMemoryFile(markFd, marks.Data, size_t(marks.Size));
    RecoverFromJournal(files);
    FUZZ_CHECK(MemoryFileContent(dataFd) == dataAfter);
    FUZZ_CHECK(MemoryFileContent(markFd) == marksAfter);
    SetMemoryFile(dataFd, data.Data, size_t(data.Size));
    files.DataFd = files.MarkFd = -1;
    files.Journal.Fd = -1;
    for (int s = firstSlot; s <= lastSlot; ++s)
        texts[s].clear();
    return 0;
}
