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
    QByteArray Take(quint64 length)
    {
        if (!Ok || quint64(Size - At) < length) {
            Ok = false;
            return {};
        }
        QByteArray bytes(Bytes + At, qsizetype(length));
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

QByteArray EncodeHistoryEntry(const HistoryRecord &record)
{
    qsizetype length = 4 + 1 + 8 + 8 + 8 + 4 + 1 + 16 + 4 + 4;
    for (const HistoryRange &range : record.Ranges)
        length += 13 + range.Old.size() + range.New.size();
    const QByteArray kind = record.Kind.toUtf8().left(255);
    QByteArray out;
    out.reserve(length + kind.size());
    Put(out, 0, 4);
    Put(out, quint64(record.Type), 1);
    Put(out, record.Number, 8);
    Put(out, record.Of, 8);
    Put(out, quint64(record.TimeMs), 8);
    Put(out, quint64(quint32(record.Record)), 4);
    Put(out, quint64(kind.size()), 1);
    out.append(kind);
    for (long long size : {record.SizesBefore[0], record.SizesBefore[1], record.SizesAfter[0], record.SizesAfter[1]})
        Put(out, quint64(size), 4);
    Put(out, record.Ranges.size(), 4);
    for (const HistoryRange &range : record.Ranges) {
        Put(out, quint64(range.File), 1);
        Put(out, quint64(range.Offset), 4);
        Put(out, quint64(range.Old.size()), 4);
        Put(out, quint64(range.New.size()), 4);
        out.append(range.Old);
        out.append(range.New);
    }
    const quint32 body = quint32(out.size() - 4);
    for (int i = 0; i < 4; ++i)
        out[i] = char(body >> (8 * i));
    Put(out, Crc32(out.constData(), out.size()), 4);
    return out;
}

quint32 HistoryBodyLength(const char *frame)
{
    Reader in{frame, 4};
    return quint32(in.Get(4));
}

bool DecodeHistoryEntry(const char *frame, long long length, HistoryRecord *record)
{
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
