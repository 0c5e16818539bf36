// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/restaurer/archivecontent.h"

#include "outils/archiver/zipread.h"
#include "register/constants.h"

#include <QFile>
#include <QSet>

#include <zlib.h>

namespace {

// Members whose names start with this prefix are photos; only their size and CRC are kept.
const QString Photos = QStringLiteral("PHOTOS/");

// A name that stays inside the folder it is put in.
bool StaysInside(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // A folder's own name ends with "/": its last part is empty.
        if (part == QLatin1String("..") || part == QLatin1String(".") || (part.isEmpty() && i != parts.size() - 1))
            return false;
        for (const QChar c : part)
            if (c.unicode() < 0x20)
                return false;
    }
    return true;
}

// Where each member goes, as it starts.
struct Reading
{
    ArchiveContent *Content = nullptr;
    QByteArray *Into = nullptr;      // a register's file, held whole
    int Photo = -1;                  // a photo, only counted
    QSet<QString> Seen;
};

bool Refuse(QString *error, const QString &why, const QString &name)
{
    *error = why.arg(name);
    return false;
}

bool StartMember(Reading *reading, const QString &name, ZipKind kind, QString *error)
{
    // Cleared at each member's start so the bytes of a member that is accepted but not kept, such
    // as VORNIKEL.HIS or a folder entry, go nowhere.
    reading->Into = nullptr;
    reading->Photo = -1;
    if (!StaysInside(name))
        return Refuse(error, QStringLiteral("elle contient un nom qui sortirait du dossier du registre : %1"), name);
    if (kind == ZipKind::Other)
        return Refuse(error, QStringLiteral("elle contient un lien ou un fichier spécial : %1"), name);
    if (reading->Seen.contains(name))
        return Refuse(error, QStringLiteral("elle contient deux fois %1"), name);
    reading->Seen.insert(name);
    ArchiveContent *content = reading->Content;
    // A photo file starts at size 0 with zlib's initial CRC, which TakeBytes then extends; folders
    // below PHOTOS/ pass without an entry.
    if (name.startsWith(Photos) && name.size() > Photos.size()) {
        if (kind == ZipKind::File) {
            content->Photos.append(ArchivePhoto{name.mid(Photos.size()), 0, quint32(crc32(0, nullptr, 0))});
            reading->Photo = int(content->Photos.size()) - 1;
        }
        return true;
    }
    // "PHOTOS/" itself is accepted only as a folder; as a file it falls through to the refusal at
    // the end.
    if (kind == ZipKind::Folder && name == Photos)
        return true;
    const std::pair<const char *, QByteArray *> files[] = {
        {"VORNIKEL.CFG", &content->Config}, {"VORNIKEL.DON", &content->Data},
        {"VORNIKEL.IMP", &content->Marks}, {"VORNIKEL.ICO", &content->Icon}};
    // The history the archive holds is not put back: the register's own
    // stays, and the restore is a command in it that can be undone.
    if (kind == ZipKind::File && name == QLatin1String("VORNIKEL.HIS"))
        return true;
    for (const auto &[file, into] : files)
        if (kind == ZipKind::File && name == QLatin1String(file)) {
            reading->Into = into;
            // HasIcon records that VORNIKEL.ICO was present, so an empty icon can be told from a
            // missing one.
            content->HasIcon = content->HasIcon || into == &content->Icon;
            return true;
        }
    return Refuse(error, QStringLiteral("ce n'est pas une archive de registre Fichora (elle contient %1)"), name);
}

// Bytes go either whole into the register file being read or into the photo's running CRC and
// size, so photos are never held in memory; it never refuses.
bool TakeBytes(Reading *reading, const char *bytes, qint64 length)
{
    if (reading->Into)
        reading->Into->append(bytes, int(length));
    if (reading->Photo >= 0) {
        ArchivePhoto &photo = reading->Content->Photos[reading->Photo];
        photo.Crc = quint32(crc32(photo.Crc, reinterpret_cast<const Bytef *>(bytes), uInt(length)));
        photo.Size += length;
    }
    return true;
}

// The three files a register cannot be without, of their sizes.
bool WholeRegister(const Reading &reading, QString *error)
{
    for (const char *name : {"VORNIKEL.CFG", "VORNIKEL.DON", "VORNIKEL.IMP"})
        if (!reading.Seen.contains(QLatin1String(name)))
            return Refuse(error, QStringLiteral("ce n'est pas une archive de registre Fichora (%1 y manque)"), QLatin1String(name));
    if (reading.Content->Data.size() != FullDataFileSize)
        return Refuse(error, QStringLiteral("%1 n'y a pas la taille d'un fichier de fiches"), QStringLiteral("VORNIKEL.DON"));
    if (reading.Content->Marks.size() != (RecordCount + 1) * MarkSlotLength)
        return Refuse(error, QStringLiteral("%1 n'y a pas la taille d'un fichier de marques"), QStringLiteral("VORNIKEL.IMP"));
    return true;
}

} // namespace

bool ReadArchiveContent(const QString &path, ArchiveContent *content, QString *error)
{
    *content = ArchiveContent();
    Reading reading;
    reading.Content = content;
    return ReadZip(
               path,
               [&reading](const QString &name, ZipKind kind, qint64, QString *why) { return StartMember(&reading, name, kind, why); },
               [&reading](const char *bytes, qint64 length, QString *) { return TakeBytes(&reading, bytes, length); }, error)
           && WholeRegister(reading, error);
}

// Reads in 1 MiB chunks; read returns -1 on an error, so only reaching the end (0) gives true;
// size and CRC are left untouched when the file cannot be opened.
bool FileCrc(const QString &path, qint64 *size, quint32 *crc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *size = 0;
    *crc = quint32(crc32(0, nullptr, 0));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 got = 0;
    while ((got = file.read(buffer.data(), buffer.size())) > 0) {
        *crc = quint32(crc32(*crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(got)));
        *size += got;
    }
    return got == 0;
}
