// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/sauvegarder/sauvegardes.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>

namespace {

// A backup being made lives in a hidden folder named with this prefix followed by the process id
// of the process making it. AbandonedBackups reads that id back from the text after the prefix.
const QString InProgress = QStringLiteral(".en-cours-");

QString BackupParent(const RegisterPaths &paths)
{
    // The name is appended straight to paths.Folder with no separator added, as
    // RemoveAbandonedBackups also does.
    return paths.Folder + QStringLiteral("SAUVEGARDES");
}

bool IsCommandBackup(const QString &name)
{
    // Only the suffix decides. Any other backup name counts as a copy made by sauvegarder.
    return name.endsWith(BackupSuffix(BackupKind::BeforeImport)) || name.endsWith(BackupSuffix(BackupKind::BeforeRestore));
}

// The date and time, then the number of a second's later backups ("-2",
// "-10"): the order in which they were made, whatever their kind. Empty for
// a name that is not a backup's.
QString SortKey(const QString &name)
{
    // The pattern is a function-local static, so it is compiled once. It has three groups: the
    // date and time, an optional "-N", and an optional kind suffix.
    static const QRegularExpression dated(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{6})(?:-(\\d+))?(-avant-import|-avant-restauration)?$"));
    const QRegularExpressionMatch match = dated.match(name);
    if (!match.hasMatch())
        return QString();
    // A name without "-N" is given number 1, so it sorts before the same second's "-2".
    const QString number = match.captured(2).isEmpty() ? QStringLiteral("1") : match.captured(2);
    // Padding to six digits keeps the order numeric. As plain text "10" would sort before "2", but
    // "000010" sorts after "000002". For a dated part D, the name "D-10" gives the key D +
    // "000010".
    return match.captured(1) + number.rightJustified(6, QLatin1Char('0')) + match.captured(3);
}

bool ProcessIsGone(const QString &pid)
{
    bool number = false;
    const qint64 id = pid.toLongLong(&number);
    // Signal 0 only checks whether the process exists. Only ESRCH counts as gone; EPERM means the
    // process exists under another user. A text that is not a positive number is never treated as
    // gone, so its folder stays.
    return number && id > 0 && ::kill(pid_t(id), 0) != 0 && errno == ESRCH;
}

} // namespace

QString BackupSuffix(BackupKind kind)
{
    switch (kind) {
    case BackupKind::BeforeImport:
        return QStringLiteral("-avant-import");
    case BackupKind::BeforeRestore:
        return QStringLiteral("-avant-restauration");
    case BackupKind::Copy:
        break;
    }
    // A Copy has no suffix, so this gives an empty string.
    return QString();
}

bool IsBackupName(const QString &name)
{
    return !SortKey(name).isEmpty();
}

QStringList BackupFolders(const RegisterPaths &paths)
{
    // The QMap orders its entries by sort key, so values() comes out oldest first.
    QMap<QString, QString> folders;
    const QStringList names = QDir(BackupParent(paths)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString key = SortKey(name);
        if (!key.isEmpty())
            folders.insert(key, name);
    }
    return folders.values();
}

QStringList BackupFolders(const RegisterPaths &paths, BackupKind kind)
{
    QStringList folders;
    for (const QString &name : BackupFolders(paths)) {
        // BeforeImport and BeforeRestore both select every command backup, of either suffix; only
        // Copy selects the others.
        if (IsCommandBackup(name) == (kind != BackupKind::Copy))
            folders.append(name);
    }
    return folders;
}

bool BackupMadeToday(const RegisterPaths &paths)
{
    // This uses today's local date in ISO form ("AAAA-MM-JJ") plus "_", the start of every backup
    // name made that day.
    const QString today = QDate::currentDate().toString(Qt::ISODate) + QLatin1Char('_');
    for (const QString &name : BackupFolders(paths, BackupKind::Copy)) {
        if (name.startsWith(today))
            return true;
    }
    return false;
}

bool RemoveOldBackups(const RegisterPaths &paths, BackupKind kind, const QString &newest, int kept, QString *error)
{
    QStringList folders = BackupFolders(paths, kind);
    // `newest` is left out of the list, so it can never be picked for removal, even when a clock
    // set ahead makes it sort after the others.
    folders.removeAll(newest);
    // The newest counts among the kept ones without ever being removed.
    const int removed = int(folders.size()) - qMax(kept - 1, 0);
    for (int i = 0; i < removed; ++i) {
        const QString folder = BackupParent(paths) + QLatin1Char('/') + folders.at(i);
        // The loop stops at the first failure, and the folders already removed stay removed.
        if (!QDir(folder).removeRecursively()) {
            *error = QStringLiteral("Impossible de supprimer l'ancienne sauvegarde %1.").arg(Shown(paths, folder));
            return false;
        }
    }
    return true;
}

QStringList AbandonedBackups(const RegisterPaths &paths)
{
    QStringList abandoned;
    // QDir::Hidden is needed because these names start with a dot.
    const QStringList names = QDir(BackupParent(paths)).entryList({InProgress + QLatin1Char('*')},
                                                                  QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (ProcessIsGone(name.mid(InProgress.size())))
            abandoned.append(QStringLiteral("SAUVEGARDES/") + name);
    }
    return abandoned;
}

void RemoveAbandonedBackups(const RegisterPaths &paths)
{
    // Best effort: one that cannot go is named by verifier, and tried again.
    for (const QString &name : AbandonedBackups(paths))
        QDir(paths.Folder + name).removeRecursively();
}
