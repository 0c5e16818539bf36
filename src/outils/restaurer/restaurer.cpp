// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/restaurer/restaurer.h"

#include "outils/common/console.h"
#include "outils/common/register.h"
#include "outils/restaurer/backupfiles.h"
#include "outils/restaurer/replaceregister.h"
#include "outils/restaurer/restaurerjournal.h"
#include "outils/restaurer/archiverestore.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "register/fileerror.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

// Printed as the command's help. The options it lists are the ones Restaurer accepts.
const char RestaurerHelp[] =
    "fichora-outils restaurer [SAUVEGARDE | ARCHIVE.zip [--essai]]\n"
    "fichora-outils restaurer --journal FICHIER\n"
    "    Sans argument : la liste des sauvegardes de SAUVEGARDES/, la plus\n"
    "    récente d'abord.\n"
    "    Avec le nom d'une sauvegarde (AAAA-MM-JJ_HHMMSS, suivi de -avant-import\n"
    "    ou -avant-restauration pour celles faites avant ces commandes) : remet\n"
    "    ses fichiers VORNIKEL.DON et VORNIKEL.IMP à la place de ceux du\n"
    "    registre, tout ou rien. L'état présent est d'abord sauvegardé dans\n"
    "    SAUVEGARDES/, ce qui permet de revenir en arrière. VORNIKEL.CFG n'est\n"
    "    pas touché.\n"
    "    Avec --journal et un journal mis de côté au démarrage\n"
    "    (VORNIKEL-journal-ecarte-...JNL, nommé par « verifier ») : recopie\n"
    "    dans le registre les modifications qu'il contient, tout ou rien,\n"
    "    après une sauvegarde de l'état présent ; le journal est ensuite rangé\n"
    "    dans cette sauvegarde. Seulement pour un journal qui est bien celui\n"
    "    de ce registre.\n"
    "    Avec une archive faite par « fichora-outils archiver » : remet le\n"
    "    registre tel que l'archive le contient (fiches, VORNIKEL.CFG, photos),\n"
    "    après une sauvegarde de l'état présent ; les photos remplacées sont\n"
    "    gardées dans cette sauvegarde, celles que l'archive n'a pas restent\n"
    "    dans PHOTOS/ et sont nommées. Une archive abîmée, incomplète, qui n'est\n"
    "    pas celle d'un registre ou dont un nom sortirait du dossier est refusée\n"
    "    avant toute écriture.\n"
    "    --essai  dit ce que la restauration de l'archive changerait (fiches\n"
    "        changées, vidées, remplies ; photos ajoutées), sans rien écrire.\n"
    "    Refuse tant que Fichora a ce registre ouvert.";

namespace {

// Used both in SortArguments and to pick the journal path.
const QString JournalOption = QStringLiteral("--journal");

// Lists the backup folders' names; with none, it says so and still succeeds.
int ListBackups(const RegisterPaths &paths)
{
    QStringList folders = BackupFolders(paths);
    if (folders.isEmpty()) {
        PrintOut(QStringLiteral("Aucune sauvegarde dans SAUVEGARDES/."));
        return ExitOk;
    }
    // Reversed so that the newest comes first.
    std::reverse(folders.begin(), folders.end());
    PrintOut(QStringLiteral("Sauvegardes, la plus récente d'abord :"));
    for (const QString &name : folders)
        PrintOut(QStringLiteral("  ") + name);
    // After the reverse, first() is the newest, so the example command restores the latest backup.
    PrintOut(QStringLiteral("Pour en remettre une : fichora-outils restaurer %1").arg(folders.first()));
    return ExitOk;
}

// The bytes were read from the backup before the lock, so `change` ignores the files as they are
// and hands back the backup's bytes unchanged.
int PutInPlace(const RegisterPaths &paths, const QString &folder, const QByteArray &data, const QByteArray &marks)
{
    QString before;
    const int status = ReplaceAfterBackup(paths, BackupKind::BeforeRestore, [&](QByteArray &newData, QByteArray &newMarks) {
        newData = data;
        newMarks = marks;
    }, QStringLiteral("rien n'a été restauré"), &before);
    // Only success is printed here; ReplaceAfterBackup has already said any failure.
    if (status == ExitOk)
        PrintOut(QStringLiteral("Sauvegarde %1 restaurée (VORNIKEL.DON, VORNIKEL.IMP) ; l'état d'avant est dans %2.")
                     .arg(Shown(paths, folder), Shown(paths, before)));
    return status;
}

} // namespace

// Dispatches on the arguments: --journal, no argument (the list), an archive, or a backup's name.
int Restaurer(const QStringList &words)
{
    Arguments arguments;
    const QString trial = QStringLiteral("--essai");
    if (!SortArguments(words, {JournalOption, trial}, 1, &arguments))
        return ExitUsage;
    const RegisterPaths paths = CurrentRegister();
    const QString chosen = arguments.Positional.value(0);
    // An archive is a name ending in .zip, in any case, or any existing regular file. A backup is
    // a folder, so its name never matches isFile. With --journal, nothing counts as an archive.
    // For example, copie.ZIP is an archive, and SAUVEGARDES/x is not.
    const bool isArchive = !arguments.Options.contains(JournalOption)
                           && (chosen.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) || QFileInfo(chosen).isFile());
    // --essai without an archive is refused, with --journal as well.
    if (arguments.Options.contains(trial) && !isArchive) {
        PrintError(QStringLiteral("--essai ne va qu'avec une archive (ARCHIVE.zip)."));
        return ExitUsage;
    }
    if (arguments.Options.contains(JournalOption)) {
        if (arguments.Positional.isEmpty()) {
            PrintError(QStringLiteral("--journal attend le nom d'un journal mis de côté : fichora-outils restaurer "
                                      "--journal VORNIKEL-journal-ecarte-AAAA-MM-JJ_HHMMSS.JNL"));
            return ExitUsage;
        }
        return RestaurerJournal(paths, chosen);
    }
    // With no name, only the list; nothing is read from the register.
    if (arguments.Positional.isEmpty())
        return ListBackups(paths);
    // Checked for --essai too, since the plan compares with this register.
    if (isArchive && !QFileInfo::exists(paths.ConfigPath)) {
        PrintError(QStringLiteral("Le fichier %1 est introuvable : lancez la commande depuis le dossier du registre.")
                       .arg(Shown(paths, paths.ConfigPath)));
        return ExitProblem;
    }
    if (isArchive)
        return RestoreArchive(paths, chosen, arguments.Options.contains(trial));
    // Empty when the last component is not a backup's name, such as the folder of a backup cut
    // short.
    const QString folder = BackupFolder(paths, arguments.Positional.at(0));
    if (folder.isEmpty()) {
        PrintError(QStringLiteral("%1 n'est pas le nom d'une sauvegarde (AAAA-MM-JJ_HHMMSS). « fichora-outils restaurer » "
                                  "donne la liste des sauvegardes.").arg(arguments.Positional.at(0)));
        return ExitProblem;
    }
    // The name is right but no such folder exists, neither under SAUVEGARDES/ nor as a path.
    if (!QFileInfo(folder).isDir()) {
        PrintError(QStringLiteral("La sauvegarde %1 est introuvable. « fichora-outils restaurer » donne la liste des "
                                  "sauvegardes.").arg(arguments.Positional.at(0)));
        return ExitProblem;
    }
    // Checked only once the backup is found, so a wrong name gets the more useful message first.
    if (!QFileInfo::exists(paths.ConfigPath)) {
        PrintError(QStringLiteral("Le fichier %1 est introuvable : lancez la commande depuis le dossier du registre.")
                       .arg(Shown(paths, paths.ConfigPath)));
        return ExitProblem;
    }
    QByteArray data, marks;
    QString problem;
    // Read and checked before the lock and the backup, so an unreadable backup leaves everything
    // untouched.
    if (!ReadBackupFiles(paths, folder, &data, &marks, &problem)) {
        PrintError(problem);
        return ExitProblem;
    }
    return PutInPlace(paths, folder, data, marks);
}
