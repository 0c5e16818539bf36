// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/sauvegarder/sauvegardes.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>

namespace {

QString BackupParent(const RegisterPaths &paths)
{
    return paths.Folder + QStringLiteral("SAUVEGARDES");
}

} // namespace

QStringList BackupFolders(const RegisterPaths &paths)
{
    static const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?$"));
    QStringList folders;
    // The names sort by date and time; a "-2" after a second comes after it.
    const QStringList names = QDir(BackupParent(paths)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (dated.match(name).hasMatch())
            folders.append(name);
    }
    return folders;
}

bool BackupMadeToday(const RegisterPaths &paths)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate) + QLatin1Char('_');
    for (const QString &name : BackupFolders(paths)) {
        if (name.startsWith(today))
            return true;
    }
    return false;
}

bool RemoveOldBackups(const RegisterPaths &paths, int kept, QString *error)
{
    const QStringList folders = BackupFolders(paths);
    const int removed = int(folders.size()) - qMax(kept, 1);
    for (int i = 0; i < removed; ++i) {
        const QString folder = BackupParent(paths) + QLatin1Char('/') + folders.at(i);
        if (!QDir(folder).removeRecursively()) {
            *error = QStringLiteral("Impossible de supprimer l'ancienne sauvegarde %1.").arg(Shown(paths, folder));
            return false;
        }
    }
    return true;
}
