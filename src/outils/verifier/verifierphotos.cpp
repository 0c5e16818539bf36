// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/common/register.h"
#include "outils/common/report.h"
#include "outils/verifier/verifyregister.h"

#include "photo/photofile.h"
#include "register/constants.h"
#include "register/photolist.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// The window takes the photo list from its box, which holds no more than 45
// characters, and cuts it at every ","; an empty element names no photo.
QStringList PhotoNames(const QString &photoList)
{
    QStringList names;
    for (const QString &name : SplitPhotoList(photoList.left(FieldMaxLength[PhotoField - 1]))) {
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QString SameButForCase(const QStringList &files, const QString &name)
{
    for (const QString &file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return file;
    }
    return QString();
}

// What is wrong with a photo file that is there; empty when it is sound.
QString PhotoFault(PhotoStatus status, const QString &detail)
{
    switch (status) {
    case PhotoStatus::Decoded:
        return QString();
    case PhotoStatus::Empty:
        return QStringLiteral("est un fichier vide ; copiez-la de nouveau dans PHOTOS.");
    case PhotoStatus::CutShort:
        return QStringLiteral("est coupée avant sa fin (une copie interrompue ?) ; copiez-la de nouveau dans PHOTOS.");
    case PhotoStatus::Unsupported:
        if (detail == QLatin1String("HEIC") || detail == QLatin1String("AVIF") || detail == QLatin1String("JPEG XL"))
            return QStringLiteral("est au format %1, que Fichora ne sait pas lire ; convertissez-la en JPEG "
                                  "(par exemple : heif-convert photo.heic photo.jpg).").arg(detail);
        return QStringLiteral("est au format %1, que cet ordinateur ne sait pas lire ; installez le paquet "
                              "qt6-image-formats-plugins, ou convertissez-la en JPEG.").arg(detail);
    case PhotoStatus::TooLarge:
        return QStringLiteral("est trop grande pour être affichée (trop de pixels) ; réduisez-la, par exemple à 4000 pixels "
                              "de côté.");
    case PhotoStatus::NotOpened:
        return QStringLiteral("ne peut pas être ouverte : %1.").arg(detail);
    case PhotoStatus::Undecodable:
        break;
    }
    return QStringLiteral("ne peut pas être lue : le fichier est abîmé ou n'est pas une image.");
}

// Each photo named by a record and present in PHOTOS decoded (small), once
// whatever the number of records naming it.
QStringList UnreadablePhotos(const RegisterPaths &paths, const QStringList &photoLists)
{
    QHash<QString, QString> faults;
    QStringList lines;
    for (int r = 0; r < photoLists.size(); ++r) {
        if (r == SpareRecord)
            continue;
        for (const QString &name : PhotoNames(photoLists.at(r))) {
            const QString path = PhotoFilePath(paths.PhotoFolder, name);
            // Missing ones are named apart; anything else there (a FIFO, a
            // folder) is opened without waiting and named with its reason.
            if (path.isEmpty() || !QFileInfo::exists(path))
                continue;
            if (!faults.contains(name)) {
                QString format;
                const PhotoStatus status = CheckPhotoFile(path, &format);
                faults.insert(name, PhotoFault(status, format));
            }
            if (!faults.value(name).isEmpty())
                lines.append(QStringLiteral("%1 : la photo « %2 » %3").arg(RecordName(r), name, faults.value(name)));
        }
    }
    return lines;
}

} // namespace

void CheckPhotos(const RegisterPaths &paths, const QStringList &photoLists, Report &report)
{
    const QDir folder(paths.PhotoFolder);
    if (!folder.exists()) {
        AddProblem(report, QStringLiteral("Le dossier PHOTOS est introuvable."));
        return;
    }
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    // The window's own pictures, shown without any record naming them.
    QSet<QString> named = {QStringLiteral("PHOTO.JPG"), QStringLiteral("FOND.JPG")};
    QStringList missing;
    for (int r = 0; r < photoLists.size(); ++r) {
        for (const QString &name : PhotoNames(photoLists.at(r))) {
            named.insert(name);
            if (!IsPlainPhotoName(name)) {
                missing.append(QStringLiteral("%1 : le nom de photo « %2 » désigne un fichier hors du dossier PHOTOS ; "
                                              "Fichora ne l'ouvre pas. Corrigez le champ des photos de cette fiche.")
                                   .arg(RecordName(r), name));
                continue;
            }
            // The spare record is only a backup: its photos count as named, but
            // a missing one is no fault of the register.
            if (r == SpareRecord || QFileInfo::exists(paths.PhotoFolder + name))
                continue;
            const QString file = SameButForCase(files, name);
            if (file.isEmpty()) {
                missing.append(QStringLiteral("%1 : la photo « %2 » n'est pas dans PHOTOS.").arg(RecordName(r), name));
            } else {
                named.insert(file);
                missing.append(QStringLiteral("%1 : la photo « %2 » n'est pas dans PHOTOS, mais « %3 » y est "
                                              "(seule la casse des lettres diffère).").arg(RecordName(r), name, file));
            }
        }
    }
    AddProblems(report, missing);
    AddProblems(report, UnreadablePhotos(paths, photoLists));

    QStringList unnamed;
    for (const QString &file : files) {
        if (!named.contains(file))
            unnamed.append(QStringLiteral("PHOTOS/%1 : aucune fiche ne nomme cette photo.").arg(file));
    }
    AddProblems(report, unnamed);
}
