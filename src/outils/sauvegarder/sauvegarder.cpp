// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/sauvegarder/sauvegarder.h"

#include "outils/common/console.h"
#include "outils/common/recovery.h"
#include "outils/common/register.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "register/datafiles.h"
#include "register/fileerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

const char SauvegarderHelp[] =
    "fichora-outils sauvegarder [--force] [--quotidienne]\n"
    "    Copie VORNIKEL.DON, VORNIKEL.IMP et VORNIKEL.CFG dans un nouveau dossier\n"
    "    SAUVEGARDES/AAAA-MM-JJ_HHMMSS (suivi de -2, -3... s'il existe déjà) ;\n"
    "    une sauvegarde plus ancienne n'est jamais remplacée.\n"
    "    Refuse tant que Fichora a ce registre ouvert.\n"
    "    --force  copie quand même, registre ouvert ou non.\n"
    "    --quotidienne  la sauvegarde du jour, faite au lancement depuis le menu :\n"
    "        rien s'il y en a déjà une d'aujourd'hui, si Fichora a le registre\n"
    "        ouvert ou s'il n'a encore aucune fiche ; sinon copie, puis ne garde\n"
    "        que les 14 sauvegardes datées les plus récentes.";

namespace {

const QString Force = QStringLiteral("--force");
const QString Daily = QStringLiteral("--quotidienne");

// A folder that did not exist before: made here, never one reused.
QString NewBackupFolder(const RegisterPaths &paths, QString *error)
{
    const QString parent = paths.Folder + QStringLiteral("SAUVEGARDES");
    if (!QDir().mkpath(parent)) {
        *error = QStringLiteral("Impossible de créer le dossier %1.").arg(Shown(paths, parent));
        return QString();
    }
    const QString stamp = parent + QLatin1Char('/') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    for (int n = 1;; ++n) {
        const QString folder = n == 1 ? stamp : stamp + QStringLiteral("-%1").arg(n);
        if (QDir().mkdir(folder))
            return folder;
        if (!QFileInfo::exists(folder)) {
            *error = QStringLiteral("Impossible de créer le dossier %1.").arg(Shown(paths, folder));
            return QString();
        }
    }
}

QByteArray ReadWhole(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return QByteArray();
    const QByteArray bytes = file.readAll();
    *ok = file.error() == QFileDevice::NoError;
    return bytes;
}

// Byte for byte, then read back: a copy that is not the same is a failure.
bool CopyFile(const RegisterPaths &paths, const QString &source, const QString &folder, QString *error)
{
    const QString target = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    bool ok = false;
    const QByteArray bytes = ReadWhole(source, &ok);
    if (!ok) {
        *error = QStringLiteral("Impossible de lire %1.").arg(Shown(paths, source));
        return false;
    }
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(bytes) != bytes.size() || !copy.flush()) {
        *error = QStringLiteral("Impossible d'écrire %1 : %2.").arg(Shown(paths, target), copy.errorString());
        return false;
    }
    copy.close();
    if (QFileInfo(target).size() != bytes.size() || ReadWhole(target, &ok) != bytes || !ok) {
        *error = QStringLiteral("La copie %1 ne correspond pas à l'original.").arg(Shown(paths, target));
        return false;
    }
    return true;
}

int CopyRegister(const RegisterPaths &paths, bool daily)
{
    QString folder, error;
    if (!BackupRegister(paths, &folder, &error)) {
        PrintError(error + QStringLiteral("\nAucune sauvegarde n'a été faite."));
        return ExitProblem;
    }
    // Only after a good copy, so that the newest backup is always a whole one.
    if (daily && !RemoveOldBackups(paths, KeptDailyBackups, &error)) {
        PrintError(error);
        return ExitProblem;
    }
    PrintOut(QStringLiteral("Sauvegarde faite dans %1 (VORNIKEL.DON, VORNIKEL.IMP, VORNIKEL.CFG).").arg(Shown(paths, folder)));
    return ExitOk;
}

} // namespace

bool BackupRegister(const RegisterPaths &paths, QString *folder, QString *error)
{
    *folder = NewBackupFolder(paths, error);
    if (!folder->isEmpty()) {
        for (const QString &source : {paths.DataPath, paths.MarkPath, paths.ConfigPath}) {
            if (!CopyFile(paths, source, *folder, error))
                break;
        }
    }
    if (error->isEmpty())
        return true;
    // A half-made copy would pass for a good one later.
    if (!folder->isEmpty())
        QDir(*folder).removeRecursively();
    folder->clear();
    return false;
}

int Sauvegarder(const QStringList &words)
{
    Arguments arguments;
    QString error;
    if (!SortArguments(words, {Force, Daily}, 0, &arguments, &error)) {
        PrintError(error);
        return ExitUsage;
    }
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
    // A register with a journal is not whole: it is put back first, or not copied.
    try {
        if (RecoverInterruptedWrite(paths) == Recovery::Busy) {
            PrintError(QStringLiteral("Fichora est en train d'écrire dans le registre (VORNIKEL.JNL) : "
                                      "pas de sauvegarde. Recommencez dans un instant."));
            return ExitProblem;
        }
    } catch (const FileError &failure) {
        PrintError(failure.Message + QStringLiteral("\nUne écriture interrompue n'a pas pu être annulée : pas de sauvegarde."));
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
