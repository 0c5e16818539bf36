// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/common/register.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

RegisterPaths CurrentRegister()
{
    return RegisterIn(QDir::currentPath());
}

RegisterPaths RegisterIn(const QString &folder)
{
    RegisterPaths paths;
    paths.Folder = folder;
    // The slash is added only when missing, so every path below is a plain concatenation:
    // "/home/r" gives "/home/r/VORNIKEL.DON".
    if (!paths.Folder.endsWith(QLatin1Char('/')))
        paths.Folder += QLatin1Char('/');
    paths.BaseName = QStringLiteral("VORNIKEL");
    paths.DataPath = paths.Folder + paths.BaseName + QStringLiteral(".DON");
    paths.MarkPath = paths.Folder + paths.BaseName + QStringLiteral(".IMP");
    paths.ConfigPath = paths.Folder + paths.BaseName + QStringLiteral(".CFG");
    paths.PhotoFolder = paths.Folder + QStringLiteral("PHOTOS/");
    return paths;
}

QString Shown(const RegisterPaths &paths, const QString &path)
{
    // A plain prefix test: with Folder "/r/", "/r/PHOTOS/a.jpg" shows as "PHOTOS/a.jpg"; a path
    // that reaches the folder by another spelling stays whole.
    if (path.startsWith(paths.Folder))
        return QDir::toNativeSeparators(path.mid(paths.Folder.size()));
    return QDir::toNativeSeparators(path);
}

QString FollowedPath(const QString &path)
{
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    // A link to a name that does not exist yet leads to that name.
    for (int hops = 0; hops < 40 && info.isSymLink() && !info.exists(); ++hops)
        info.setFile(info.symLinkTarget());
    // canonicalFilePath is empty for a name that does not exist; then the folder is resolved and
    // the last name kept, as for a new "out/new.csv".
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // When even the folder does not resolve, the absolute path is returned as it is.
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

namespace {

// The same file or folder, by device and inode: a bind mount or a second
// path to the register folder does not hide it.
bool SameFile(const QString &a, const QString &b)
{
    struct stat first, second;
    // Either stat failing makes the answer false, so a missing path never matches.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsRegisterName(const RegisterPaths &paths, const QString &name)
{
    // Case-insensitive: "vornikel.don" matches, and so does a name like
    // VORNIKEL-journal-ecarte-….JNL.
    return name.startsWith(paths.BaseName + QLatin1Char('.'), Qt::CaseInsensitive)
           || (name.startsWith(paths.BaseName + QStringLiteral("-journal-ecarte-"), Qt::CaseInsensitive)
               && name.endsWith(QStringLiteral(".JNL"), Qt::CaseInsensitive));
}

} // namespace

bool IsRegisterFile(const RegisterPaths &paths, const QString &target)
{
    const QFileInfo followed(FollowedPath(target));
    // A register name counts only in the register folder itself; the same name elsewhere is
    // allowed.
    if (SameFile(followed.absolutePath(), paths.Folder) && IsRegisterName(paths, followed.fileName()))
        return true;
    const QString backups = paths.Folder + QStringLiteral("SAUVEGARDES");
    // Walks up from the target's folder to the root, so a file at any depth under SAUVEGARDES is
    // caught.
    for (QDir folder(followed.absolutePath());; ) {
        if (SameFile(folder.path(), backups))
            return true;
        if (folder.isRoot() || !folder.cdUp())
            return SameFile(followed.absoluteFilePath(), backups);
    }
}
