// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/archiver/archivemembers.h"

#include "outils/common/readlock.h"
#include "register/fileerror.h"
#include "register/historyfile.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The whole file is read into memory. Size comes from the bytes actually read, not from the size
// the file system states. A file that cannot be opened or read stops the list with a message that
// names it as the user sees it.
bool ReadMember(const RegisterPaths &paths, const QString &path, QList<ArchiveMember> *members, QString *error)
{
    QFile file(path);
    ArchiveMember member;
    member.Name = QFileInfo(path).fileName();
    member.Modified = QFileInfo(path).lastModified();
    if (file.open(QIODevice::ReadOnly))
        member.Bytes = file.readAll();
    // isOpen catches a failed open, and error() catches a read that failed partway.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Impossible de lire %1 : %2.").arg(Shown(paths, path), file.errorString());
        return false;
    }
    member.Size = member.Bytes.size();
    members->append(member);
    return true;
}

} // namespace

bool ReadRegisterMembers(const RegisterPaths &paths, QList<ArchiveMember> *members, QString *error)
{
    int lock = -1;
    try {
        // A failure to take the lock returns before anything is read, so no lock is left to
        // release.
        lock = HoldReadLock(paths);
    } catch (const FileError &failure) {
        *error = failure.Message;
        return false;
    }
    const QString icon = paths.Folder + paths.BaseName + QStringLiteral(".ICO");
    // The && chain stops at the first file that fails, leaving the members read so far in the
    // list. The icon is taken only when it is a plain file.
    bool ok = ReadMember(paths, paths.ConfigPath, members, error) && ReadMember(paths, paths.DataPath, members, error)
              && ReadMember(paths, paths.MarkPath, members, error)
              && (!QFileInfo(icon).isFile() || ReadMember(paths, icon, members, error));
    // The history goes with the cards it undoes; a restore keeps the present one.
    const QString history = HistoryPath(paths.Folder, paths.BaseName);
    ok = ok && (!QFileInfo(history).isFile() || ReadMember(paths, history, members, error));
    // The lock is released whether the reads succeeded or failed.
    ReleaseReadLock(lock);
    return ok;
}

QList<ArchiveMember> PhotoMembers(const RegisterPaths &paths, QStringList *skipped)
{
    QList<ArchiveMember> photos;
    const QString folder = paths.PhotoFolder;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // With PhotoFolder /r/PHOTOS/ and the file /r/PHOTOS/a/b.jpg, the member name is
        // PHOTOS/a/b.jpg.
        const QString name = QStringLiteral("PHOTOS/") + info.filePath().mid(folder.size());
        // A FIFO would hang the reading, a device has no end.
        if (!info.isFile()) {
            skipped->append(name);
            continue;
        }
        ArchiveMember member;
        member.Name = name;
        member.Source = info.filePath();
        member.Size = info.size();
        member.Modified = info.lastModified();
        // Photos are not read now: Source points the writer at the file on disk, and Stored means
        // it is written without compression.
        member.Stored = true;
        photos.append(member);
    }
    // The photos are sorted so the archive lists them in name order, whatever order the folder
    // walk gave.
    std::sort(photos.begin(), photos.end(), [](const ArchiveMember &a, const ArchiveMember &b) { return a.Name < b.Name; });
    skipped->sort();
    return photos;
}
