// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/sauvegarder/sauvegarder.h"

#include "outils/sauvegarder/backup.h"

#include "outils/common/console.h"
#include "outils/common/recovery.h"
#include "outils/common/register.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "register/datafiles.h"
#include "register/fileerror.h"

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
