// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/restaurer/archiverestore.h"

#include "outils/archiver/zipread.h"
#include "outils/common/console.h"
#include "outils/common/recovery.h"
#include "outils/restaurer/archivecontent.h"
#include "outils/restaurer/archiveplan.h"
#include "outils/sauvegarder/sauvegarder.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "register/datafiles.h"
#include "register/history.h"
#include "register/fileaccess.h"
#include "register/fileerror.h"
#include "register/recovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Ends the messages of failures that come before the register's files or PHOTOS/ are changed: a
// refused archive, a register held open, or a failure while staging photos or making the backup.
const QString NothingWritten = QStringLiteral("Rien n'a été restauré.");

// A photo written beside its place under a hidden name, then renamed.
struct StagedPhoto
{
    // Path relative to PHOTOS/, taken from the archive's entry name without its PHOTOS/ prefix; it
    // may hold sub-folders, such as 2/b.jpg.
    QString Name;   // under PHOTOS/
    // Absolute path of the hidden file beside the target, from AsideName; Throw removes it while
    // it is still listed.
    QString Aside;
};

// The aside file sits in the target's own folder, so the later rename stays inside one file
// system. The leading dot hides it, and the process id keeps two runs apart. With pid 4242,
// /r/PHOTOS/a.jpg gives /r/PHOTOS/.a.jpg.restauration-4242.
QString AsideName(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.%1.restauration-%2").arg(info.fileName()).arg(QCoreApplication::applicationPid());
}

// The photos to put in place, written aside and flushed, from a second
// reading of the archive.
struct Staging
{
    // Set by StagePhotos before ReadZip calls back, because Start reads PhotoFolder through it.
    const RegisterPaths *Paths = nullptr;
    // Names under PHOTOS/ that the plan adds or replaces. Other entries of the archive are read
    // but not written.
    QSet<QString> Wanted;
    // Kept in archive order. While Fd is open, the last one is the file being written, which is
    // why every error message names Staged.last().
    QList<StagedPhoto> Staged;
    // Descriptor of the aside file being written, or -1 before the first wanted photo.
    int Fd = -1;
    // Where the next chunk of the current entry goes; Start resets it for each new photo.
    long long Offset = 0;

    // Ends the photo in progress: its data is synced, then it is closed with the close checked.
    // With no file open it returns true, so Start can call it at every entry.
    bool Finish(QString *error)
    {
        if (Fd < 0)
            return true;
        QString reason;
        const bool ok = Platform::SyncData(Fd, &reason) && Platform::CloseChecked(Fd, &reason);
        Platform::CloseFile(Fd);
        if (!ok)
            *error = QStringLiteral("impossible d'écrire %1 : %2").arg(Staged.last().Aside, reason);
        return ok;
    }

    // ReadZip calls this for each entry before its bytes. It finishes the previous photo first, so
    // at most one aside file is open at a time. It then opens a new aside file only for a regular
    // file under PHOTOS/ that Wanted names. For example, PHOTOS/2/b.jpg gives the photo 2/b.jpg;
    // when that name is wanted, PHOTOS/2/ is made and .b.jpg.restauration-<pid> is created there.
    bool Start(const QString &name, ZipKind kind, QString *error)
    {
        if (!Finish(error))
            return false;
        // Cut before the prefix test below. For a name without the prefix the result means
        // nothing, and that test then discards it.
        const QString photo = name.mid(QStringLiteral("PHOTOS/").size());
        if (kind != ZipKind::File || !name.startsWith(QStringLiteral("PHOTOS/")) || !Wanted.contains(photo))
            return true;
        const QString target = Paths->PhotoFolder + photo;
        QString reason;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Listed before the create, so the error message and Throw can name the aside file even
        // when creating it fails.
        Staged.append(StagedPhoto{photo, AsideName(target)});
        Offset = 0;
        Fd = Platform::CreateNew(Staged.last().Aside, &reason);
        if (Fd < 0)
            *error = QStringLiteral("impossible d'écrire %1 : %2").arg(Staged.last().Aside, reason);
        return Fd >= 0;
    }

    // Bytes of the current entry, ignored when Start chose not to write it. Each chunk goes at
    // Offset, which then moves on: chunks of 4096 and 100 bytes land at 0 and at 4096, and Offset
    // ends at 4196.
    bool Take(const char *bytes, qint64 length, QString *error)
    {
        if (Fd < 0)
            return true;
        QString reason;
        if (!Platform::WriteAt(Fd, Offset, bytes, length, &reason)) {
            *error = QStringLiteral("impossible d'écrire %1 : %2").arg(Staged.last().Aside, reason);
            return false;
        }
        Offset += length;
        return true;
    }

    // Undoes the staging: closes the open aside file and removes every aside file still listed.
    // PutFilesInPlace clears the list once the photos are renamed into place.
    void Throw()
    {
        Platform::CloseFile(Fd);
        for (const StagedPhoto &photo : Staged)
            QFile::remove(photo.Aside);
    }
};

// Writes the wanted photos aside, from a second reading of the archive, before any backup is made
// or any file is replaced. When nothing is added or replaced, the archive is not read again. On
// failure no aside file is left.
bool StagePhotos(const RegisterPaths &paths, const QString &archive, const ArchivePlan &plan, Staging *staging, QString *error)
{
    staging->Paths = &paths;
    // A name found in both lists goes into the set only once.
    for (const QString &name : plan.Added + plan.Replaced)
        staging->Wanted.insert(name);
    if (staging->Wanted.isEmpty())
        return true;
    const bool ok = ReadZip(
        archive, [staging](const QString &name, ZipKind kind, qint64, QString *why) { return staging->Start(name, kind, why); },
        [staging](const char *bytes, qint64 length, QString *why) { return staging->Take(bytes, length, why); }, error);
    // Finish closes the last photo, since no later entry's Start does it.
    if (ok && staging->Finish(error))
        return true;
    // Throw is reached on a read failure and on a failed Finish alike.
    staging->Throw();
    return false;
}

// Flushes each folder whose entries changed, so that the renames are on the disk; it stops at the
// first failure.
bool SyncFolders(const QSet<QString> &folders, QString *error)
{
    QString reason;
    for (const QString &folder : folders)
        if (!Platform::SyncFolder(folder, &reason)) {
            *error = QStringLiteral("impossible d'enregistrer sur le disque le dossier %1 : %2").arg(folder, reason);
            return false;
        }
    return true;
}

// Moves `from` into the backup of the state before, under the same name.
bool KeepInBackup(const QString &from, const QString &into, QSet<QString> *folders, QString *error)
{
    // Makes the sub-folders under the backup's PHOTOS/ that a replaced photo in a sub-folder
    // needs.
    QDir().mkpath(QFileInfo(into).absolutePath());
    QString reason;
    if (!Platform::RenameNew(from, into, &reason)) {
        *error = QStringLiteral("impossible de mettre %1 de côté : %2").arg(from, reason);
        return false;
    }
    // Both folders changed, one losing an entry and the other gaining it; PutFilesInPlace syncs
    // them at its end.
    folders->insert(QFileInfo(from).absolutePath());
    folders->insert(QFileInfo(into).absolutePath());
    return true;
}

// A register's file written aside, flushed and renamed over the present one.
bool ReplaceFile(const QString &path, const QByteArray &bytes, QSet<QString> *folders, QString *error)
{
    // Same hidden name pattern as the photos, in the file's own folder.
    const QString aside = AsideName(path);
    QString reason;
    // Each step runs only if the one before succeeded, so reason keeps the text of the first
    // failure.
    int fd = Platform::CreateNew(aside, &reason);
    bool ok = fd >= 0 && Platform::WriteAt(fd, 0, bytes.constData(), bytes.size(), &reason) && Platform::SyncData(fd, &reason)
              && Platform::CloseChecked(fd, &reason);
    Platform::CloseFile(fd);
    // rename puts the new file over the present one in one step, so after a crash the file is
    // either the old one or the new one, whole. It sets no reason, which is why the message falls
    // back to "renommage refusé".
    ok = ok && ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        // Only the aside file is removed; the present file is unchanged unless the rename
        // succeeded.
        QFile::remove(aside);
        *error = QStringLiteral("impossible de remplacer %1 : %2").arg(path, reason.isEmpty() ? QStringLiteral("renommage refusé") : reason);
        return false;
    }
    folders->insert(QFileInfo(path).absolutePath());
    return true;
}

// The photos, the configuration and the icon in place, the ones replaced
// kept in the backup of the state before.
bool PutFilesInPlace(const RegisterPaths &paths, const ArchiveContent &content, const ArchivePlan &plan,
                     Staging *staging, const QString &before, QString *error)
{
    // A sub-folder of PHOTOS/ made for the photos has its own name to keep.
    QSet<QString> folders{paths.Folder, paths.PhotoFolder};
    // The icon is BaseName.ICO in the register folder, but it is kept in the backup as
    // VORNIKEL.ICO.
    const QString icon = paths.Folder + paths.BaseName + QStringLiteral(".ICO");
    // Order matters: the present photos move into the backup before the staged ones take their
    // names.
    for (const QString &name : plan.Replaced)
        if (!KeepInBackup(paths.PhotoFolder + name, before + QStringLiteral("/PHOTOS/") + name, &folders, error))
            return false;
    // Kept only when the icon changes and one exists now; a register without an icon has nothing
    // to keep.
    if (plan.IconChanged && QFileInfo::exists(icon) && !KeepInBackup(icon, before + QStringLiteral("/VORNIKEL.ICO"), &folders, error))
        return false;
    QString reason;
    // Added and replaced photos are renamed from aside into place. A failure partway leaves the
    // earlier ones in place, and Apply's message then points to the backup.
    for (const StagedPhoto &photo : staging->Staged) {
        if (!Platform::RenameNew(photo.Aside, paths.PhotoFolder + photo.Name, &reason)) {
            *error = QStringLiteral("impossible de mettre en place PHOTOS/%1 : %2").arg(photo.Name, reason);
            return false;
        }
        // The aside file's folder is the target's folder, so a new sub-folder of PHOTOS/ is synced
        // too.
        folders.insert(QFileInfo(photo.Aside).absolutePath());
    }
    // Cleared so that a later Throw does not treat photos now in place as aside files.
    staging->Staged.clear();
    // Configuration, then icon, each only when the plan says it changed; every folder touched is
    // synced last.
    return (!plan.ConfigChanged || ReplaceFile(paths.ConfigPath, content.Config, &folders, error))
           && (!plan.IconChanged || ReplaceFile(icon, content.Icon, &folders, error)) && SyncFolders(folders, error);
}

// Order: lock, recovery, plan, photos staged, backup, files placed, then the cards replaced as one
// named command. A failure before PutFilesInPlace leaves the register as it was. After that, the
// message names the backup that holds the state before.
int Apply(const RegisterPaths &paths, const QString &archive, const ArchiveContent &content)
{
    DataFiles files;
    Staging staging;
    try {
        OpenDataFiles(files, paths.Folder, paths.BaseName);
        // Failing to lock means the window has the register open; nothing has been read or written
        // yet.
        if (!LockDataFiles(files)) {
            CloseDataFiles(files);
            PrintError(QStringLiteral("Le registre est ouvert dans Fichora : fermez sa fenêtre, puis recommencez. ") + NothingWritten);
            return ExitProblem;
        }
        RecoverDataFiles(files);
        // Planned after recovery, so the comparison is with the files as they now are.
        const ArchivePlan plan = PlanArchiveRestore(paths, content);
        QString before, problem;
        // Photos are staged before the backup, so a bad photo entry stops the restore before a
        // backup folder is made.
        if (!StagePhotos(paths, archive, plan, &staging, &problem)
            || !BackupRegister(paths, BackupKind::BeforeRestore, &before, &problem)) {
            staging.Throw();
            CloseDataFiles(files);
            PrintError(problem + QLatin1Char('\n') + NothingWritten);
            return ExitProblem;
        }
        // From here on, files in PHOTOS/ may already have changed.
        if (!PutFilesInPlace(paths, content, plan, &staging, before, &problem)) {
            staging.Throw();
            CloseDataFiles(files);
            PrintError(problem + QStringLiteral("\nLes fiches n'ont pas été restaurées ; l'état d'avant est dans %1. "
                                                "Relancez la restauration.").arg(Shown(paths, before)));
            return ExitProblem;
        }
        // One command: after a crash the cards are the archive's or as before, never a mix.
        // The window can undo it: the history keeps what it replaced.
        NameCommand(files, QString::fromUtf8(CommandKind::BackupRestore), -1);
        ReplaceDataFiles(files, content.Data, content.Marks);
        FlushDataFiles(files);
        CloseDataFiles(files);
        PrintOut(QStringLiteral("Archive %1 restaurée ; l'état d'avant est dans %2.").arg(archive, Shown(paths, before)));
        PrintOut(DescribePlan(plan).join(QLatin1Char('\n')));
        // Only after success: old before-restore backups are pruned, and `before` is kept.
        RemoveOldCommandBackups(paths, BackupKind::BeforeRestore, before);
        return ExitOk;
    } catch (const FileError &failure) {
        staging.Throw();
        DiscardDataWrites(files);
        CloseDataFiles(files);
        PrintError(failure.Message + QStringLiteral("\nLa restauration a échoué ; les fiches sont restées telles qu'avant."));
        return ExitProblem;
    }
}

} // namespace

int RestoreArchive(const RegisterPaths &paths, const QString &archive, bool trial)
{
    ArchiveContent content;
    QString error;
    // The archive is read and checked whole before any lock or write, so a refused archive ends
    // here.
    if (!ReadArchiveContent(archive, &content, &error)) {
        PrintError(QStringLiteral("Archive %1 refusée : %2.\n").arg(archive, error) + NothingWritten);
        return ExitProblem;
    }
    // A real restore goes to Apply; the rest is the --essai path.
    if (!trial)
        return Apply(paths, archive, content);
    try {
        // An interrupted write is finished first, so the plan compares the archive with the cards
        // as they really are.
        RecoverInterruptedWrite(paths);
    } catch (const FileError &failure) {
        PrintError(failure.Message);
        return ExitProblem;
    }
    PrintOut(QStringLiteral("Restaurer l'archive %1 changerait :").arg(archive));
    // Same plan as Apply would compute, only described.
    PrintOut(DescribePlan(PlanArchiveRestore(paths, content)).join(QLatin1Char('\n')));
    PrintOut(QStringLiteral("Rien n'a été écrit (--essai)."));
    return ExitOk;
}
