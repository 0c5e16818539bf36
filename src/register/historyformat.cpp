// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/historyformat.h"

#include "register/journal.h"

#include <cstring>

namespace {

const char Magic[8] = {'F', 'I', 'C', 'H', 'H', 'I', 'S', '1'};

void Put(QByteArray &out, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        out.append(char(value >> (8 * i)));
}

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
        for (int i = width - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(Bytes[At + i]);
        At += width;
        return value;
    }
    // A view: the caller keeps the bytes.
    QByteArray Take(quint64 length)
    {
        if (!Ok || quint64(Size - At) < length) {
            Ok = false;
            return {};
        }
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
    Reader in{bytes + 8, 8};
    *id = in.Get(8);
    return true;
}

// Written straight into a buffer sized for it: a shift delete's entry has
// thousands of ranges, and appending byte by byte cost more than its flush.
QByteArray EncodeHistoryEntry(const HistoryRecord &record, const std::vector<HistoryRangeView> &ranges)
{
    const QByteArray kind = record.Kind.toUtf8().left(255);
    qsizetype length = 4 + 1 + 8 + 8 + 8 + 4 + 1 + kind.size() + 16 + 4 + 4;
    for (const HistoryRangeView &range : ranges)
        length += 13 + range.OldSize + range.NewSize;
    QByteArray out(length, Qt::Uninitialized);
    char *at = out.data();
    auto put = [&](quint64 value, int width) {
        for (int i = 0; i < width; ++i)
            *at++ = char(value >> (8 * i));
    };
    auto copy = [&](const char *bytes, qsizetype size) {
        if (size > 0)
            std::memcpy(at, bytes, size_t(size));
        at += size;
    };
    put(quint64(length - 8), 4);
    put(quint64(record.Type), 1);
    put(record.Number, 8);
    put(record.Of, 8);
    put(quint64(record.TimeMs), 8);
    put(quint64(quint32(record.Record)), 4);
    put(quint64(kind.size()), 1);
    copy(kind.constData(), kind.size());
    for (long long size : {record.SizesBefore[0], record.SizesBefore[1], record.SizesAfter[0], record.SizesAfter[1]})
        put(quint64(size), 4);
    put(ranges.size(), 4);
    for (const HistoryRangeView &range : ranges) {
        put(quint64(range.File), 1);
        put(quint64(range.Offset), 4);
        put(quint64(range.OldSize), 4);
        put(quint64(range.NewSize), 4);
        copy(range.Old, range.OldSize);
        copy(range.New, range.NewSize);
    }
    put(Crc32(out.constData(), length - 4), 4);
    return out;
}

QByteArray EncodeHistoryEntry(const HistoryRecord &record)
{
    return EncodeHistoryEntry(record, ViewsOf(record));
}

std::vector<HistoryRangeView> ViewsOf(const HistoryRecord &record)
{
    std::vector<HistoryRangeView> views;
    views.reserve(record.Ranges.size());
    for (const HistoryRange &range : record.Ranges)
        views.push_back({range.File, range.Offset, range.Old.constData(), range.Old.size(), range.New.constData(), range.New.size()});
    return views;
}

// The frame's own CRC covers all but its last four bytes: carried over
// them, it is the whole frame's, without reading the frame again.
quint32 HistoryFrameCrc(const QByteArray &frame)
{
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
    if (body == 0 || body + 8 != length)
        return false;
    Reader crc{frame + 4 + body, 4};
    if (quint32(crc.Get(4)) != Crc32(frame, 4 + body))
        return false;
    Reader in{frame + 4, body};
    const quint64 type = in.Get(1);
    if (type > quint64(HistoryType::Redo))
        return false;
    record->Type = HistoryType(type);
    record->Number = in.Get(8);
    record->Of = in.Get(8);
    record->TimeMs = qint64(in.Get(8));
    record->Record = int(qint32(quint32(in.Get(4))));
    record->Kind = QString::fromUtf8(in.Take(in.Get(1)));
    for (long long *size : {&record->SizesBefore[0], &record->SizesBefore[1], &record->SizesAfter[0], &record->SizesAfter[1]})
        *size = (long long)in.Get(4);
    const quint64 count = in.Get(4);
    record->Ranges.clear();
    record->Frame = bytes;
    for (quint64 i = 0; i < count && in.Ok; ++i) {
        HistoryRange range;
        range.File = int(in.Get(1));
        range.Offset = (long long)in.Get(4);
        const quint64 old = in.Get(4), now = in.Get(4);
        range.Old = in.Take(old);
        range.New = in.Take(now);
        if (range.File > JournalMarkFile)
            return false;
        record->Ranges.push_back(std::move(range));
    }
    return in.Ok && in.At == body;
}
