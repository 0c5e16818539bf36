// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/archiver/zipread.h"
#include "outils/archiver/zipwrite.h"

#include <zlib.h>

namespace {

// The members as an unzip program gets them, compared one by one with
// what was written.
struct Comparison
{
    // Members is the written list, and Index is the member being read back; -1 means none has
    // started.
    const QList<ArchiveMember> *Members = nullptr;
    int Index = -1;
    qint64 Size = 0;
    quint32 Crc = 0;

    bool EndMember(QString *error) const
    {
        // EndMember passes when no member has started yet. Otherwise the size and CRC read back
        // must equal those the writer recorded.
        if (Index < 0)
            return true;
        const ArchiveMember &member = Members->at(Index);
        if (Size == member.Size && Crc == member.Crc)
            return true;
        *error = QStringLiteral("%1 relu dans l'archive ne correspond pas à l'original").arg(member.Name);
        return false;
    }

    bool Start(const QString &name, QString *error)
    {
        if (!EndMember(error))
            return false;
        // Members must come back in the written order and under the same names, and an extra entry
        // past the last one fails too.
        if (++Index >= Members->size() || name != Members->at(Index).Name) {
            *error = QStringLiteral("l'archive relue ne contient pas ce qui a été écrit (%1)").arg(name);
            return false;
        }
        Size = 0;
        // crc32(0, nullptr, 0) gives zlib's starting value for a new sum.
        Crc = quint32(crc32(0, nullptr, 0));
        return true;
    }

    bool Take(const char *bytes, qint64 length)
    {
        // The CRC is carried across calls, so a member that arrives in many pieces still gives one
        // sum.
        Crc = quint32(crc32(Crc, reinterpret_cast<const Bytef *>(bytes), uInt(length)));
        Size += length;
        return true;
    }
};

} // namespace

bool CheckZip(int fd, const QList<ArchiveMember> &members, QString *error)
{
    Comparison comparison;
    comparison.Members = &members;
    // Opened afresh by name, so that the reading starts from the file's start
    // with a position of its own.
    const QString self = QStringLiteral("/proc/self/fd/%1").arg(fd);
    QString why;
    bool ok = ReadZip(
                  self, [&comparison](const QString &name, ZipKind, qint64, QString *e) { return comparison.Start(name, e); },
                  [&comparison](const char *bytes, qint64 length, QString *) { return comparison.Take(bytes, length); }, &why)
              && comparison.EndMember(&why);
    // Index + 1 is the number of members seen. With 5 written and 4 read, Index is 3, and the
    // missing one named is members[4].
    if (ok && comparison.Index + 1 != members.size()) {
        why = QStringLiteral("%1 manque dans l'archive relue").arg(members.at(comparison.Index + 1).Name);
        ok = false;
    }
    if (!ok)
        *error = QStringLiteral("L'archive écrite ne se relit pas telle qu'elle a été écrite : %1.").arg(why);
    return ok;
}
