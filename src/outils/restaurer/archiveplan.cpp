// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/restaurer/archiveplan.h"

#include "outils/archiver/archivemembers.h"
#include "register/constants.h"
#include "register/datafiles.h"
#include "register/emptyrecord.h"
#include "register/slotcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// A missing or unreadable file reads as empty, so all its records come out blank and its
// configuration differs from any non-empty one.
QByteArray ReadOrEmpty(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record of the files' bytes; one the files do not reach is blank.
RecordData RecordAt(const QByteArray &data, const QByteArray &marks, int record)
{
    RecordData result = BlankRecordData();
    for (int f = 0; f < FieldsPerRecord; ++f) {
        const long long at = (long long)(record * FieldsPerRecord + f) * SlotLength;
        if (at + SlotLength <= data.size())
            result.Fields[f] = DecodeSlot(data.constData() + at, SlotLength);
    }
    const long long markAt = (long long)record * MarkSlotLength;
    if (markAt + MarkSlotLength <= marks.size())
        result.Mark = DecodeMark(marks.constData() + markAt, MarkSlotLength);
    return result;
}

bool SameRecord(const RecordData &a, const RecordData &b)
{
    for (int f = 0; f < FieldsPerRecord; ++f)
        if (a.Fields[f] != b.Fields[f])
            return false;
    return a.Mark == b.Mark;
}

// Each differing record is counted once; two records that RecordDataIsEmpty finds both empty but
// whose bytes differ land in Changed, and identical ones in no count.
void CompareCards(const RegisterPaths &paths, const ArchiveContent &content, ArchivePlan *plan)
{
    const QByteArray data = ReadOrEmpty(paths.DataPath);
    const QByteArray marks = ReadOrEmpty(paths.MarkPath);
    for (int record = 0; record < RecordCount; ++record) {
        const RecordData now = RecordAt(data, marks, record);
        const RecordData then = RecordAt(content.Data, content.Marks, record);
        if (SameRecord(now, then))
            continue;
        const bool emptyNow = RecordDataIsEmpty(now), emptyThen = RecordDataIsEmpty(then);
        if (emptyNow && !emptyThen)
            ++plan->Filled;
        else if (!emptyNow && emptyThen)
            ++plan->Emptied;
        else
            ++plan->Changed;
    }
}

// A photo is Added when no file of its name exists, Replaced when it cannot be read or its size or
// CRC differs, and listed nowhere when identical.
void ComparePhotos(const RegisterPaths &paths, const ArchiveContent &content, ArchivePlan *plan)
{
    QSet<QString> inArchive;
    for (const ArchivePhoto &photo : content.Photos) {
        inArchive.insert(photo.Name);
        const QString present = paths.PhotoFolder + photo.Name;
        qint64 size = 0;
        quint32 crc = 0;
        if (!QFileInfo::exists(present))
            plan->Added.append(photo.Name);
        else if (!FileCrc(present, &size, &crc) || size != photo.Size || crc != photo.Crc)
            plan->Replaced.append(photo.Name);
    }
    QStringList skipped;
    // The prefix is stripped so folder names compare with the archive's; the names PhotoMembers
    // skipped are not used.
    for (const ArchiveMember &member : PhotoMembers(paths, &skipped)) {
        const QString name = member.Name.mid(QStringLiteral("PHOTOS/").size());
        if (!inArchive.contains(name))
            plan->Kept.append(name);
    }
}

// Only exactly 1 takes the singular: 0 gives "0 changées".
QString Count(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

ArchivePlan PlanArchiveRestore(const RegisterPaths &paths, const ArchiveContent &content)
{
    ArchivePlan plan;
    CompareCards(paths, content, &plan);
    ComparePhotos(paths, content, &plan);
    plan.ConfigChanged = ReadOrEmpty(paths.ConfigPath) != content.Config;
    const QString icon = paths.Folder + paths.BaseName + QStringLiteral(".ICO");
    // An archive without an icon never counts as changing the register's icon, even when the
    // register has none.
    plan.IconChanged = content.HasIcon && (!QFileInfo::exists(icon) || ReadOrEmpty(icon) != content.Icon);
    return plan;
}

// The card and photo count lines are always present, zeros included; the other lines appear only
// when there is something to list.
QStringList DescribePlan(const ArchivePlan &plan)
{
    QStringList lines;
    lines << QStringLiteral("Fiches : %1, %2, %3.")
                 .arg(Count(plan.Changed, "changée", "changées"), Count(plan.Emptied, "vidée", "vidées"),
                      Count(plan.Filled, "remplie", "remplies"));
    lines << QStringLiteral("Photos : %1, %2.")
                 .arg(Count(int(plan.Added.size()), "ajoutée", "ajoutées"), Count(int(plan.Replaced.size()), "remplacée", "remplacées"));
    for (const QString &name : plan.Added)
        lines << QStringLiteral("  ajoutée : PHOTOS/") + name;
    for (const QString &name : plan.Replaced)
        lines << QStringLiteral("  remplacée : PHOTOS/") + name;
    if (plan.ConfigChanged)
        lines << QStringLiteral("VORNIKEL.CFG : remplacé par celui de l'archive.");
    if (plan.IconChanged)
        lines << QStringLiteral("VORNIKEL.ICO : remplacé par celui de l'archive.");
    if (!plan.Kept.isEmpty())
        lines << QStringLiteral("Photos de PHOTOS/ absentes de l'archive, gardées : %1.").arg(plan.Kept.join(QStringLiteral(", ")));
    return lines;
}
