// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/common/register.h"
#include "outils/common/report.h"
#include "outils/verifier/verifier.h"

#include "register/constants.h"
#include "register/photolist.h"

#include <QDir>
#include <QFileInfo>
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
            // The spare record is only a backup: its photos count as named, but
            // a missing one is no fault of the register.
            if (r == SpareRecord || QFileInfo(paths.PhotoFolder + name).isFile())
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

    QStringList unnamed;
    for (const QString &file : files) {
        if (!named.contains(file))
            unnamed.append(QStringLiteral("PHOTOS/%1 : aucune fiche ne nomme cette photo.").arg(file));
    }
    AddProblems(report, unnamed);
}
