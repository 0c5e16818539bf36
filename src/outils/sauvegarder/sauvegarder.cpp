// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/sauvegarder/sauvegarder.h"

#include "outils/common/console.h"
#include "outils/common/readlock.h"
#include "outils/common/recovery.h"
#include "outils/common/register.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "register/boundedread.h"
#include "register/datafiles.h"
#include "register/fileaccess.h"
#include "register/fileerror.h"
#include "register/historyfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

const char SauvegarderHelp[] =
    "fichora-outils sauvegarder [--force] [--quotidienne]\n"
    "    Copie VORNIKEL.DON, VORNIKEL.IMP et VORNIKEL.CFG (et VORNIKEL.HIS,\n"
    "    l'historique, quand il existe) dans un nouveau dossier\n"
    "    SAUVEGARDES/AAAA-MM-JJ_HHMMSS (suivi de -2, -3... s'il existe déjà) ;\n"
    "    une sauvegarde plus ancienne n'est jamais remplacée.\n"
    "    Refuse tant que Fichora a ce registre ouvert.\n"
    "    --force  copie quand même, registre ouvert ou non.\n"
    "    --quotidienne  la sauvegarde du jour, faite au lancement depuis le menu :\n"
    "        rien s'il y en a déjà une d'aujourd'hui, si Fichora a le registre\n"
    "        ouvert ou s'il n'a encore aucune fiche ; sinon copie, puis ne garde\n"
    "        que les 14 sauvegardes datées les plus récentes (celle qui vient\n"
    "        d'être faite en est toujours). Celles faites avant une importation\n"
    "        ou une restauration (-avant-import, -avant-restauration) sont\n"
    "        comptées à part : les 20 plus récentes sont gardées.\n"
    "    Le dossier SAUVEGARDES/.en-cours-NNN d'une sauvegarde interrompue\n"
    "    est supprimé à la sauvegarde suivante.";

namespace {

const QString Force = QStringLiteral("--force");
const QString Daily = QStringLiteral("--quotidienne");

QString BackupParent(const RegisterPaths &paths)
{
    return paths.Folder + QStringLiteral("SAUVEGARDES");
}

// SAUVEGARDES/, made durable in the register folder the first time.
bool MakeBackupParent(const RegisterPaths &paths, QString *error)
{
    const QString parent = BackupParent(paths);
    QString reason;
    if (QFileInfo(parent).isDir())
        return true;
    if (!Platform::MakeFolder(parent, &reason) || !Platform::SyncFolder(paths.Folder, &reason)) {
        *error = QStringLiteral("Impossible de créer le dossier %1 : %2.").arg(Shown(paths, parent), reason);
        return false;
    }
    return true;
}

// The register's files are small (the data file 208,520 bytes); one far
// larger is no register's, and copying it every day would fill the disk.
constexpr long long LargestCopiedFile = 64LL << 20;

QByteArray ReadWhole(const QString &path, bool *ok, QString *reason)
{
    QByteArray bytes;
    *ok = Platform::ReadWholeFile(path, LargestCopiedFile, &bytes, reason) == Platform::ReadOutcome::Read;
    return bytes;
}

// Written, flushed and closed, each step checked, then read back: a copy that
// is not the same is a failure.
bool WriteCopy(const RegisterPaths &paths, const QString &target, const QByteArray &bytes, QString *error)
{
    QString reason;
    int fd = Platform::CreateNew(target, &reason);
    const bool written = fd >= 0 && Platform::WriteAt(fd, 0, bytes.constData(), bytes.size(), &reason)
                         && Platform::SyncData(fd, &reason);
    const bool closed = fd >= 0 && (written ? Platform::CloseChecked(fd, &reason) : (Platform::CloseFile(fd), false));
    if (!written || !closed) {
        *error = QStringLiteral("Impossible d'écrire %1 : %2.").arg(Shown(paths, target), reason);
        return false;
    }
    bool ok = false;
    if (ReadWhole(target, &ok, &reason) != bytes || !ok) {
        *error = QStringLiteral("La copie %1 ne correspond pas à l'original.").arg(Shown(paths, target));
        return false;
    }
    return true;
}

// The register's three files, and its history (4th, null when it has none),
// as they are between two commands of a writer.
constexpr int CopiedFiles = 4;

QString SourcePath(const RegisterPaths &paths, int i)
{
    return i == 0 ? paths.DataPath : i == 1 ? paths.MarkPath : i == 2 ? paths.ConfigPath : HistoryPath(paths.Folder, paths.BaseName);
}

bool ReadSources(const RegisterPaths &paths, QByteArray sources[CopiedFiles], QString *error)
{
    int lock = -1;
    try {
        lock = HoldReadLock(paths);
    } catch (const FileError &failure) {
        *error = failure.Message;
        return false;
    }
    for (int i = 0; i < CopiedFiles; ++i) {
        const QString name = SourcePath(paths, i);
        if (i == 3 && !QFileInfo::exists(name))
            break;
        bool ok = false;
        QString reason;
        sources[i] = ReadWhole(name, &ok, &reason);
        // The register never needs its history: one that cannot be read is left out.
        if (!ok && i == 3) {
            sources[i] = QByteArray();
            break;
        }
        if (!ok) {
            *error = QStringLiteral("Impossible de lire %1 : %2.").arg(Shown(paths, name), reason);
            ReleaseReadLock(lock);
            return false;
        }
        if (sources[i].isNull())
            sources[i] = QByteArray("");
    }
    ReleaseReadLock(lock);
    return true;
}

// The file name in a backup of the register's data file, print-mark file,
// configuration and history, 0 to 3.
QString CopyName(const RegisterPaths &paths, int i)
{
    return QFileInfo(SourcePath(paths, i)).fileName();
}

// The copies in `folder`, and the folder, flushed.
bool WriteCopies(const RegisterPaths &paths, const QString &folder, const QByteArray sources[CopiedFiles], QString *error)
{
    for (int i = 0; i < CopiedFiles; ++i)
        if (!sources[i].isNull() && !WriteCopy(paths, folder + QLatin1Char('/') + CopyName(paths, i), sources[i], error))
            return false;
    QString reason;
    if (!Platform::SyncFolder(folder, &reason)) {
        *error = QStringLiteral("Impossible d'enregistrer sur le disque le dossier %1 : %2.").arg(Shown(paths, folder), reason);
        return false;
    }
    return true;
}

bool HoldsCopies(const RegisterPaths &paths, const QString &folder, const QByteArray sources[CopiedFiles])
{
    for (int i = 0; i < CopiedFiles; ++i) {
        bool ok = false;
        QString reason;
        if (!sources[i].isNull() && (ReadWhole(folder + QLatin1Char('/') + CopyName(paths, i), &ok, &reason) != sources[i] || !ok))
            return false;
    }
    return true;
}

// The folder takes its dated name only once all of it is on the disk; a
// second in which one exists already gets -2, -3...
bool NameBackup(const RegisterPaths &paths, BackupKind kind, const QString &temporary, QString *folder, QString *error)
{
    const QString stamp = BackupParent(paths) + QLatin1Char('/')
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString reason;
    for (int n = 1; n < 1000; ++n) {
        *folder = (n == 1 ? stamp : stamp + QStringLiteral("-%1").arg(n)) + BackupSuffix(kind);
        if (Platform::RenameNew(temporary, *folder, &reason))
            break;
        if (!QFileInfo::exists(*folder) || n == 999) {
            *error = QStringLiteral("Impossible de nommer la sauvegarde %1 : %2.").arg(Shown(paths, *folder), reason);
            folder->clear();
            return false;
        }
    }
    if (!Platform::SyncFolder(BackupParent(paths), &reason)) {
        *error = QStringLiteral("Impossible d'enregistrer sur le disque le dossier %1 : %2.").arg(Shown(paths, BackupParent(paths)), reason);
        return false;
    }
    return true;
}

int CopyRegister(const RegisterPaths &paths, bool daily)
{
    QString folder, error;
    if (!BackupRegister(paths, BackupKind::Copy, &folder, &error)) {
        PrintError(error + QStringLiteral("\nAucune sauvegarde n'a été faite."));
        return ExitProblem;
    }
    // Only after a good copy, so that the newest backup is always a whole one.
    if (daily && !RemoveOldBackups(paths, BackupKind::Copy, QFileInfo(folder).fileName(), KeptDailyBackups, &error)) {
        PrintError(error);
        return ExitProblem;
    }
    PrintOut(QStringLiteral("Sauvegarde faite dans %1 (VORNIKEL.DON, VORNIKEL.IMP, VORNIKEL.CFG).").arg(Shown(paths, folder)));
    return ExitOk;
}

} // namespace

// Into a folder of its own that no one counts as a backup, each file
// flushed, the folder flushed, then renamed to its dated name and SAUVEGARDES
// flushed: a power cut at any moment leaves either no new backup or a whole one.
bool BackupRegister(const RegisterPaths &paths, BackupKind kind, QString *folder, QString *error)
{
    folder->clear();
    QByteArray sources[CopiedFiles];
    if (!MakeBackupParent(paths, error) || !ReadSources(paths, sources, error))
        return false;
    RemoveAbandonedBackups(paths);
    const QString temporary = BackupParent(paths) + QStringLiteral("/.en-cours-%1").arg(QCoreApplication::applicationPid());
    QDir(temporary).removeRecursively();
    QString reason;
    if (!Platform::MakeFolder(temporary, &reason)) {
        *error = QStringLiteral("Impossible de créer le dossier %1 : %2.").arg(Shown(paths, temporary), reason);
        return false;
    }
    const bool ok = WriteCopies(paths, temporary, sources, error) && NameBackup(paths, kind, temporary, folder, error);
    // Some file systems (FAT through FUSE) lose a folder's files when they
    // rename it: the copies are then made again under the dated name.
    if (ok && (HoldsCopies(paths, *folder, sources) || WriteCopies(paths, *folder, sources, error)))
        return true;
    // A half-made copy would pass for a good one later.
    QDir(folder->isEmpty() ? temporary : *folder).removeRecursively();
    folder->clear();
    return false;
}

void RemoveOldCommandBackups(const RegisterPaths &paths, BackupKind kind, const QString &newest)
{
    QString error;
    if (!RemoveOldBackups(paths, kind, QFileInfo(newest).fileName(), KeptCommandBackups, &error))
        PrintError(QStringLiteral("Attention : ") + error);
}

int Sauvegarder(const QStringList &words)
{
    Arguments arguments;
    if (!SortArguments(words, {Force, Daily}, 0, &arguments))
        return ExitUsage;
    const bool daily = arguments.Options.contains(Daily);
    if (daily && arguments.Options.contains(Force)) {
        PrintError(QStringLiteral("--force et --quotidienne ne vont pas ensemble."));
        return ExitUsage;
    }
    const RegisterPaths paths = CurrentRegister();
    // Before the window's first start the register has no cards to keep.
    if (daily && !QFileInfo::exists(paths.DataPath))
        return ExitOk;
    if (!QFileInfo::exists(paths.ConfigPath)) {
        PrintError(QStringLiteral("Le fichier %1 est introuvable : lancez la commande depuis le dossier du registre.").arg(Shown(paths, paths.ConfigPath)));
        return ExitProblem;
    }
    // Commands a crash left in the journal go into the files first, so that the copy holds them.
    try {
        RecoverInterruptedWrite(paths);
    } catch (const FileError &failure) {
        PrintError(failure.Message + QStringLiteral("\nLe journal VORNIKEL.JNL n'a pas pu être repris : pas de sauvegarde."));
        return ExitProblem;
    }
    DataFiles files;
    try {
        OpenDataFilesForReading(files, paths.Folder, paths.BaseName);
    } catch (const FileError &failure) {
        CloseDataFiles(files);
        PrintError(failure.Message);
        return ExitProblem;
    }
    // The window holds this lock while it has the register open; holding it
    // here keeps a window from opening the register in the middle of the copy.
    const bool locked = LockDataFiles(files);
    // The window that has the register open keeps its cards; the next start
    // from the menu copies them. Today's copy is made once.
    if (daily && (!locked || BackupMadeToday(paths))) {
        CloseDataFiles(files);
        return ExitOk;
    }
    if (!locked && !arguments.Options.contains(Force)) {
        CloseDataFiles(files);
        PrintError(QStringLiteral("Le registre est ouvert dans Fichora : fermez sa fenêtre, puis recommencez.\n"
                                  "(Avec --force, la copie se fait quand même, sans ce qui n'est pas encore enregistré.)"));
        return ExitProblem;
    }
    const int status = CopyRegister(paths, daily);
    CloseDataFiles(files);
    if (!locked && status == ExitOk)
        PrintOut(QStringLiteral("Le registre était ouvert dans Fichora : copie faite quand même (--force) ; "
                                "la fiche affichée y est telle qu'à son dernier enregistrement."));
    return status;
}
