// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/historyformat.h"

#include "register/journal.h"

#include <cstring>
#include <utility>

namespace {

// Compared with memcmp against a file's first eight bytes before the identity after them is
// trusted.
const char Magic[8] = {'F', 'I', 'C', 'H', 'H', 'I', 'S', '1'};
// In the type byte: the entry's ranges are written compactly.
constexpr quint64 CompactRanges = 0x80;
// In a compact range's first byte, beside the file: as many bytes written as replaced.
constexpr quint64 SameSizes = 0x02;

// Appends width bytes, lowest first; bits above 8*width are dropped, so a Record of -1 cast to
// quint32 is written FF FF FF FF.
void Put(QByteArray &out, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        out.append(char(value >> (8 * i)));
}

// Bounded little-endian reads over a buffer the caller keeps. Once Ok is false it stays false and
// every later read returns 0 or an empty array, so a decoder can read a run of fields and test Ok
// once at the end.
struct Reader
{
    const char *Bytes;
    long long Size;
    long long At = 0;
    bool Ok = true;

    quint64 Get(int width)
    {
        if (!Ok || Size - At < width) {
            Ok = false;
            return 0;
        }
        quint64 value = 0;
        // Builds the value from the highest byte down: bytes 01 02 give 0x0201.
        for (int i = width - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(Bytes[At + i]);
        At += width;
        return value;
    }
    // Seven bits a byte, the lowest first; more than ten bytes is damage.
    quint64 Varint()
    {
        quint64 value = 0;
        // Ten groups of seven bits cover 64 bits, the same ten bytes LongestRangeHead allows for
        // each varint.
        for (int shift = 0; shift < 70; shift += 7) {
            const quint64 byte = Get(1);
            if (!Ok)
                return 0;
            value |= (byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        Ok = false;
        return 0;
    }
    // A view: the caller keeps the bytes.
    QByteArray Take(quint64 length)
    {
        // The length is compared unsigned, so a huge length read from a damaged varint fails here
        // rather than turning negative.
        if (!Ok || quint64(Size - At) < length) {
            Ok = false;
            return {};
        }
        // No copy: the view points into Bytes and is valid only while the caller's buffer lives.
        const QByteArray bytes = QByteArray::fromRawData(Bytes + At, qsizetype(length));
        At += (long long)length;
        return bytes;
    }
};

} // namespace

QByteArray EncodeHistoryHeader(quint64 id)
{
    QByteArray out(Magic, 8);
    Put(out, id, 8);
    return out;
}

bool DecodeHistoryHeader(const char *bytes, long long length, quint64 *id)
{
    if (length < HistoryHeaderLength || std::memcmp(bytes, Magic, 8) != 0)
        return false;
    // The length check above guarantees these eight bytes, so this Get cannot fail.
    Reader in{bytes + 8, 8};
    *id = in.Get(8);
    return true;
}

namespace {

// Writes through a moving pointer into a buffer already sized; nothing checks bounds, so the room
// given to BeginHistoryEntry must suffice.
void Put(char *&at, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        *at++ = char(value >> (8 * i));
}

// 300 gives AC 02: the low seven bits 0x2C with the high bit set, then 2 with it clear.
void PutVarint(char *&at, quint64 value)
{
    for (; value >= 0x80; value >>= 7)
        *at++ = char(value | 0x80);
    *at++ = char(value);
}

// Most runs are a few bytes: a call to memcpy would cost more.
void Copy(char *&at, const char *bytes, qsizetype size)
{
    if (size > 16)
        std::memcpy(at, bytes, size_t(size));
    else
        for (qsizetype i = 0; i < size; ++i)
            at[i] = bytes[i];
    at += size;
}

// Where the count of ranges goes, after the fixed fields and the kind.
qsizetype CountOffset(qsizetype kindLength)
{
    // The four-byte length, type, number, Of, time, record, the kind's length byte, the kind, and
    // four sizes of four bytes each: a six-byte kind puts the count at 56.
    return 4 + 1 + 8 + 8 + 8 + 4 + 1 + kindLength + 16;
}

} // namespace

void BeginHistoryEntry(HistoryEntryWriter &writer, const HistoryRecord &header, qsizetype room)
{
    // Capped at 255 bytes because its length is stored in a single byte.
    const QByteArray kind = header.Kind.toUtf8().left(255);
    // Covers the header through the count, the room for the ranges and the four-byte CRC; the
    // buffer is left uninitialized because each byte kept is written before EndHistoryEntry.
    writer.Out = QByteArray(CountOffset(kind.size()) + 4 + room + 4, Qt::Uninitialized);
    writer.At = writer.Out.data();
    // Reset, so the first range in each file is stepped from offset 0.
    writer.Previous[0] = writer.Previous[1] = 0;
    writer.Count = 0;
    char *&at = writer.At;
    Put(at, 0, 4);  // the body's length, once known
    Put(at, quint64(header.Type) | CompactRanges, 1);
    Put(at, header.Number, 8);
    Put(at, header.Of, 8);
    Put(at, quint64(header.TimeMs), 8);
    Put(at, quint64(quint32(header.Record)), 4);
    Put(at, quint64(kind.size()), 1);
    Copy(at, kind.constData(), kind.size());
    for (long long size : {header.SizesBefore[0], header.SizesBefore[1], header.SizesAfter[0], header.SizesAfter[1]})
        Put(at, quint64(size), 4);
    Put(at, 0, 4);  // the count of ranges, once known
}

void PutHistoryRange(HistoryEntryWriter &writer, int file, long long offset, const char *old, qsizetype oldSize,
                     const char *now, qsizetype nowSize)
{
    char *&at = writer.At;
    const bool same = oldSize == nowSize;
    // Only bit 0 is kept, so Previous is indexed within bounds and the head byte carries nothing
    // else.
    file &= 1;
    Put(at, quint64(file) | (same ? SameSizes : 0), 1);
    // Zigzag: a step of 3 gives 6, -1 gives 1, and -5 gives 9.
    const long long step = offset - writer.Previous[file];
    writer.Previous[file] = offset;
    PutVarint(at, step < 0 ? (quint64(-(step + 1)) << 1) | 1 : quint64(step) << 1);
    PutVarint(at, quint64(oldSize));
    // When both sizes are equal only one is written, and bit 1 tells the decoder to reuse it.
    if (!same)
        PutVarint(at, quint64(nowSize));
    Copy(at, old, oldSize);
    Copy(at, now, nowSize);
    ++writer.Count;
}

QByteArray EndHistoryEntry(HistoryEntryWriter &writer)
{
    QByteArray &out = writer.Out;
    // The bytes written plus the CRC still to come; the body is this less 8, the length field and
    // the CRC.
    const qsizetype length = qsizetype(writer.At - out.constData()) + 4;
    char *head = out.data();
    Put(head, quint64(length - 8), 4);
    // The kind's length byte sits at offset 33; it locates the count field, whose place depends on
    // the kind.
    char *count = out.data() + CountOffset(quint8(out.at(4 + 1 + 8 + 8 + 8 + 4)));
    Put(count, writer.Count, 4);
    // Drops the unused room; since room was an upper bound, this only shrinks.
    out.truncate(length);
    char *crc = out.data() + length - 4;
    // The CRC covers the length field and the body.
    Put(crc, Crc32(out.constData(), length - 4), 4);
    // The frame is handed over and the writer's buffer left empty, so another entry needs
    // BeginHistoryEntry again.
    return std::exchange(out, QByteArray());
}

QByteArray EncodeHistoryEntry(const HistoryRecord &record)
{
    // Each range's largest head plus both of its byte runs, the bound BeginHistoryEntry requires.
    qsizetype room = 0;
    for (const HistoryRange &range : record.Ranges)
        room += LongestRangeHead + range.Old.size() + range.New.size();
    HistoryEntryWriter writer;
    BeginHistoryEntry(writer, record, room);
    for (const HistoryRange &range : record.Ranges)
        PutHistoryRange(writer, range.File, range.Offset, range.Old.constData(), range.Old.size(), range.New.constData(),
                        range.New.size());
    return EndHistoryEntry(writer);
}

// The frame's own CRC covers all but its last four bytes: carried over
// them, it is the whole frame's, without reading the frame again.
quint32 HistoryFrameCrc(const QByteArray &frame)
{
    // Continues the frame's stored CRC over those same four stored bytes, giving the CRC of the
    // whole frame.
    const char *tail = frame.constData() + frame.size() - 4;
    Reader in{tail, 4};
    return Crc32(tail, 4, quint32(in.Get(4)));
}

quint32 HistoryBodyLength(const char *frame)
{
    Reader in{frame, 4};
    return quint32(in.Get(4));
}

bool DecodeHistoryEntry(const QByteArray &bytes, HistoryRecord *record)
{
    const char *frame = bytes.constData();
    const long long length = bytes.size();
    if (length < 8)
        return false;
    const long long body = HistoryBodyLength(frame);
    // A zero length ends the entries, so it is no entry, and the frame must be exactly length
    // field, body and CRC.
    if (body == 0 || body + 8 != length)
        return false;
    // The CRC is checked before any field is read.
    Reader crc{frame + 4 + body, 4};
    if (quint32(crc.Get(4)) != Crc32(frame, 4 + body))
        return false;
    Reader in{frame + 4, body};
    const quint64 typeByte = in.Get(1);
    const bool compact = typeByte & CompactRanges;
    // Types above Redo (2) are refused, with or without the compact flag.
    const quint64 type = typeByte & ~CompactRanges;
    if (type > quint64(HistoryType::Redo))
        return false;
    record->Type = HistoryType(type);
    record->Number = in.Get(8);
    record->Of = in.Get(8);
    record->TimeMs = qint64(in.Get(8));
    // Back through qint32, so 0xFFFFFFFF becomes -1.
    record->Record = int(qint32(quint32(in.Get(4))));
    record->Kind = QString::fromUtf8(in.Take(in.Get(1)));
    for (long long *size : {&record->SizesBefore[0], &record->SizesBefore[1], &record->SizesAfter[0], &record->SizesAfter[1]})
        *size = (long long)in.Get(4);
    const quint64 count = in.Get(4);
    record->Ranges.clear();
    // Keeping the frame keeps the data the range views below point into, for as long as the record
    // lives.
    record->Frame = bytes;
    long long previous[2] = {0, 0};
    // The loop stops at the first failed read; the check on the last line refuses the entry.
    for (quint64 i = 0; i < count && in.Ok; ++i) {
        HistoryRange range;
        quint64 old = 0, now = 0;
        if (compact) {
            const quint64 head = in.Get(1);
            // Only bits 0 and 1 may be set in the head.
            if (head & ~(quint64(1) | SameSizes))
                return false;
            range.File = int(head & 1);
            const quint64 step = in.Varint();
            // A zigzagged step between two 32-bit offsets fits in 33 bits; anything wider is
            // damage.
            if (step >> 33)
                return false;
            // Undoes the zigzag: 9 gives -5 and 6 gives 3, added to the last offset in the same
            // file.
            const long long offset = previous[range.File] + (step & 1 ? -(long long)(step >> 1) - 1 : (long long)(step >> 1));
            if (offset < 0 || offset > 0xFFFFFFFFLL)
                return false;
            range.Offset = previous[range.File] = offset;
            old = in.Varint();
            now = head & SameSizes ? old : in.Varint();
        } else {
            // Fixed-width form: a file byte, a four-byte offset and two four-byte lengths.
            range.File = int(in.Get(1));
            range.Offset = (long long)in.Get(4);
            old = in.Get(4);
            now = in.Get(4);
        }
        range.Old = in.Take(old);
        range.New = in.Take(now);
        if (range.File > JournalMarkFile)
            return false;
        record->Ranges.push_back(std::move(range));
    }
    // The body must be used up exactly: bytes left over count as damage.
    return in.Ok && in.At == body;
}
