// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/restaurer/restaurer.h"

#include "outils/common/console.h"
#include "outils/common/register.h"
#include "outils/restaurer/archiverestore.h"
#include "outils/sauvegarder/sauvegarder.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

const char RestaurerHelp[] =
    "fichora-outils restaurer [SAUVEGARDE | ARCHIVE.zip [--essai]]\n"
    "    Sans argument : la liste des sauvegardes de SAUVEGARDES/, la plus\n"
    "    récente d'abord.\n"
    "    Avec le nom d'une sauvegarde (AAAA-MM-JJ_HHMMSS, suivi de -avant-import\n"
    "    ou -avant-restauration pour celles faites avant ces commandes) : remet\n"
    "    ses fichiers VORNIKEL.DON et VORNIKEL.IMP à la place de ceux du\n"
    "    registre, tout ou rien. L'état présent est d'abord sauvegardé dans\n"
    "    SAUVEGARDES/, ce qui permet de revenir en arrière. VORNIKEL.CFG n'est\n"
    "    pas touché.\n"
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

int ListBackups(const RegisterPaths &paths)
{
    QStringList folders = BackupFolders(paths);
    if (folders.isEmpty()) {
        PrintOut(QStringLiteral("Aucune sauvegarde dans SAUVEGARDES/."));
        return ExitOk;
    }
    std::reverse(folders.begin(), folders.end());
    PrintOut(QStringLiteral("Sauvegardes, la plus récente d'abord :"));
    for (const QString &name : folders)
        PrintOut(QStringLiteral("  ") + name);
    PrintOut(QStringLiteral("Pour en remettre une : fichora-outils restaurer %1").arg(folders.first()));
    return ExitOk;
}

// The backup's folder: a name under SAUVEGARDES/, or a path to it; empty
// when the name is not that of a backup (a folder left by a backup cut short).
QString BackupFolder(const RegisterPaths &paths, const QString &chosen)
{
    if (!IsBackupName(QFileInfo(QDir::cleanPath(chosen)).fileName()))
        return QString();
    const QString underParent = paths.Folder + QStringLiteral("SAUVEGARDES/") + chosen;
    return QFileInfo(underParent).isDir() ? underParent : QFileInfo(chosen).absoluteFilePath();
}

// The backup's two files, checked before anything is touched.
bool ReadBackup(const RegisterPaths &paths, const QString &folder, QByteArray *data, QByteArray *marks)
{
    for (const auto &[name, bytes] : {std::pair<QString, QByteArray *>{QStringLiteral("VORNIKEL.DON"), data},
                                      std::pair<QString, QByteArray *>{QStringLiteral("VORNIKEL.IMP"), marks}}) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.exists()) {
            PrintError(QStringLiteral("%1 manque dans la sauvegarde %2 : rien n'a été restauré.").arg(name, Shown(paths, folder)));
            return false;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            PrintError(QStringLiteral("%1 de la sauvegarde %2 ne peut pas être lu : rien n'a été restauré.").arg(name, Shown(paths, folder)));
            return false;
        }
        *bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            PrintError(QStringLiteral("%1 de la sauvegarde %2 ne peut pas être lu : rien n'a été restauré.").arg(name, Shown(paths, folder)));
            return false;
        }
    }
    return true;
}

int PutInPlace(const RegisterPaths &paths, const QString &folder, const QByteArray &data, const QByteArray &marks)
{
    DataFiles files;
    try {
        OpenDataFiles(files, paths.Folder, paths.BaseName);
        if (!LockDataFiles(files)) {
            CloseDataFiles(files);
            PrintError(QStringLiteral("Le registre est ouvert dans Fichora : fermez sa fenêtre, puis recommencez. "
                                      "Rien n'a été restauré."));
            return ExitProblem;
        }
        RecoverDataFiles(files);
        QString before, problem;
        if (!BackupRegister(paths, BackupKind::BeforeRestore, &before, &problem)) {
            CloseDataFiles(files);
            PrintError(problem + QStringLiteral("\nSans sauvegarde de l'état présent, rien n'a été restauré."));
            return ExitProblem;
        }
        // One command: after a crash the register is the backup or as before, never a mix.
        ReplaceDataFiles(files, data, marks);
        FlushDataFiles(files);
        // Flushes the files and empties the journal.
        CloseDataFiles(files);
        PrintOut(QStringLiteral("Sauvegarde %1 restaurée (VORNIKEL.DON, VORNIKEL.IMP) ; l'état d'avant est dans %2.")
                     .arg(Shown(paths, folder), Shown(paths, before)));
        RemoveOldCommandBackups(paths, BackupKind::BeforeRestore, before);
        return ExitOk;
    } catch (const FileError &failure) {
        DiscardDataWrites(files);
        CloseDataFiles(files);
        PrintError(failure.Message + QStringLiteral("\nLa restauration a échoué ; le registre est resté tel qu'avant."));
        return ExitProblem;
    }
}

} // namespace

int Restaurer(const QStringList &words)
{
    Arguments arguments;
    const QString trial = QStringLiteral("--essai");
    if (!SortArguments(words, {trial}, 1, &arguments))
        return ExitUsage;
    const RegisterPaths paths = CurrentRegister();
    const QString chosen = arguments.Positional.value(0);
    const bool isArchive = chosen.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) || QFileInfo(chosen).isFile();
    if (arguments.Options.contains(trial) && !isArchive) {
        PrintError(QStringLiteral("--essai ne va qu'avec une archive (ARCHIVE.zip)."));
        return ExitUsage;
    }
    if (arguments.Positional.isEmpty())
        return ListBackups(paths);
    if (isArchive && !QFileInfo::exists(paths.ConfigPath)) {
        PrintError(QStringLiteral("Le fichier %1 est introuvable : lancez la commande depuis le dossier du registre.")
                       .arg(Shown(paths, paths.ConfigPath)));
        return ExitProblem;
    }
    if (isArchive)
        return RestoreArchive(paths, chosen, arguments.Options.contains(trial));
    const QString folder = BackupFolder(paths, arguments.Positional.at(0));
    if (folder.isEmpty()) {
        PrintError(QStringLiteral("%1 n'est pas le nom d'une sauvegarde (AAAA-MM-JJ_HHMMSS). « fichora-outils restaurer » "
                                  "donne la liste des sauvegardes.").arg(arguments.Positional.at(0)));
        return ExitProblem;
    }
    if (!QFileInfo(folder).isDir()) {
        PrintError(QStringLiteral("La sauvegarde %1 est introuvable. « fichora-outils restaurer » donne la liste des "
                                  "sauvegardes.").arg(arguments.Positional.at(0)));
        return ExitProblem;
    }
    if (!QFileInfo::exists(paths.ConfigPath)) {
        PrintError(QStringLiteral("Le fichier %1 est introuvable : lancez la commande depuis le dossier du registre.")
                       .arg(Shown(paths, paths.ConfigPath)));
        return ExitProblem;
    }
    QByteArray data, marks;
    if (!ReadBackup(paths, folder, &data, &marks))
        return ExitProblem;
    return PutInPlace(paths, folder, data, marks);
}
