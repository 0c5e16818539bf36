// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/restaurer/restaurer.h"

#include "outils/common/console.h"
#include "outils/common/register.h"
#include "outils/sauvegarder/sauvegarder.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "register/boundedread.h"
#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/recovery.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

const char RestaurerHelp[] =
    "fichora-outils restaurer [SAUVEGARDE]\n"
    "    Sans argument : la liste des sauvegardes de SAUVEGARDES/, la plus\n"
    "    récente d'abord.\n"
    "    Avec le nom d'une sauvegarde (AAAA-MM-JJ_HHMMSS) : remet ses fichiers\n"
    "    VORNIKEL.DON et VORNIKEL.IMP à la place de ceux du registre, tout ou\n"
    "    rien. L'état présent est d'abord sauvegardé dans SAUVEGARDES/, ce qui\n"
    "    permet de revenir en arrière. VORNIKEL.CFG n'est pas touché.\n"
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

// The backup's folder: a name under SAUVEGARDES/, or a path to it.
QString BackupFolder(const RegisterPaths &paths, const QString &chosen)
{
    const QString underParent = paths.Folder + QStringLiteral("SAUVEGARDES/") + chosen;
    return QFileInfo(underParent).isDir() ? underParent : QFileInfo(chosen).absoluteFilePath();
}

// A backup's files are a register's, of a few hundred kilobytes: one far
// larger is none, and is not read whole.
constexpr long long LargestRestoredFile = 64LL << 20;

// The backup's two files, checked before anything is touched.
bool ReadBackup(const RegisterPaths &paths, const QString &folder, QByteArray *data, QByteArray *marks)
{
    for (const auto &[name, bytes] : {std::pair<QString, QByteArray *>{QStringLiteral("VORNIKEL.DON"), data},
                                      std::pair<QString, QByteArray *>{QStringLiteral("VORNIKEL.IMP"), marks}}) {
        QString reason;
        const Platform::ReadOutcome outcome = Platform::ReadWholeFile(folder + QLatin1Char('/') + name, LargestRestoredFile,
                                                                      bytes, &reason);
        if (outcome == Platform::ReadOutcome::Missing) {
            PrintError(QStringLiteral("%1 manque dans la sauvegarde %2 : rien n'a été restauré.").arg(name, Shown(paths, folder)));
            return false;
        }
        if (outcome != Platform::ReadOutcome::Read) {
            PrintError(QStringLiteral("%1 de la sauvegarde %2 ne peut pas être lu (%3) : rien n'a été restauré.")
                           .arg(name, Shown(paths, folder), reason));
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
        if (!BackupRegister(paths, &before, &problem)) {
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
    if (!SortArguments(words, {}, 1, &arguments))
        return ExitUsage;
    const RegisterPaths paths = CurrentRegister();
    if (arguments.Positional.isEmpty())
        return ListBackups(paths);
    const QString folder = BackupFolder(paths, arguments.Positional.at(0));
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
