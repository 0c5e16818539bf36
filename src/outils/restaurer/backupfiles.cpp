// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/restaurer/backupfiles.h"

#include "outils/sauvegarder/sauvegardes.h"
#include "register/boundedread.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

// A backup's files are a register's, of a few hundred kilobytes: one far
// larger is none, and is not read whole.
constexpr long long LargestRestoredFile = 64LL << 20;

} // namespace

// Checks only the last path component, after cleanPath, so a bare name and a path ending in a
// backup's name both pass (a trailing slash is dropped first). A folder of that name under
// SAUVEGARDES/ is preferred; otherwise the name is taken as a path from the current directory.
QString BackupFolder(const RegisterPaths &paths, const QString &chosen)
{
    if (!IsBackupName(QFileInfo(QDir::cleanPath(chosen)).fileName()))
        return QString();
    const QString underParent = paths.Folder + QStringLiteral("SAUVEGARDES/") + chosen;
    // The result may not exist; the caller checks isDir.
    return QFileInfo(underParent).isDir() ? underParent : QFileInfo(chosen).absoluteFilePath();
}

// Reads VORNIKEL.DON into data, then VORNIKEL.IMP into marks, each capped at LargestRestoredFile.
// The first failure stops the loop and names its file.
bool ReadBackupFiles(const RegisterPaths &paths, const QString &folder, QByteArray *data, QByteArray *marks, QString *error)
{
    for (const auto &[name, bytes] : {std::pair<QString, QByteArray *>{QStringLiteral("VORNIKEL.DON"), data},
                                      std::pair<QString, QByteArray *>{QStringLiteral("VORNIKEL.IMP"), marks}}) {
        QString reason;
        const Platform::ReadOutcome outcome = Platform::ReadWholeFile(folder + QLatin1Char('/') + name, LargestRestoredFile,
                                                                      bytes, &reason);
        // A missing file gets its own message; any other outcome that is not Read, such as a file
        // over the cap, is reported with its reason.
        if (outcome == Platform::ReadOutcome::Missing) {
            *error = QStringLiteral("%1 manque dans la sauvegarde %2 : rien n'a été restauré.").arg(name, Shown(paths, folder));
            return false;
        }
        if (outcome != Platform::ReadOutcome::Read) {
            *error = QStringLiteral("%1 de la sauvegarde %2 ne peut pas être lu (%3) : rien n'a été restauré.")
                         .arg(name, Shown(paths, folder), reason);
            return false;
        }
    }
    return true;
}

