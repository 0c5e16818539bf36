// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/restaurer/archiverestore.h"

#include "outils/archiver/zipread.h"
#include "outils/common/console.h"
#include "outils/common/recovery.h"
#include "outils/restaurer/archiveapply.h"
#include "outils/restaurer/archivecontent.h"
#include "outils/restaurer/archiveplan.h"
#include "outils/sauvegarder/backup.h"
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

const QString NothingWritten = QStringLiteral("Rien n'a été restauré.");

int Apply(const RegisterPaths &paths, const QString &archive, const ArchiveContent &content)
{
    DataFiles files;
    try {
        OpenDataFiles(files, paths.Folder, paths.BaseName);
        if (!LockDataFiles(files)) {
            CloseDataFiles(files);
            PrintError(QStringLiteral("Le registre est ouvert dans Fichora : fermez sa fenêtre, puis recommencez. ") + NothingWritten);
            return ExitProblem;
        }
        RecoverDataFiles(files);
        const ArchivePlan plan = PlanArchiveRestore(paths, content);
        QString before, problem;
        if (!PutArchiveFilesInPlace(paths, archive, content, plan, &before, &problem)) {
            CloseDataFiles(files);
            PrintError(problem);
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
        if (const QString warning = RemoveOldCommandBackups(paths, BackupKind::BeforeRestore, before); !warning.isEmpty())
            PrintError(warning);
        return ExitOk;
    } catch (const FileError &failure) {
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
    if (!ReadArchiveContent(archive, &content, &error)) {
        PrintError(QStringLiteral("Archive %1 refusée : %2.\n").arg(archive, error) + NothingWritten);
        return ExitProblem;
    }
    if (!trial)
        return Apply(paths, archive, content);
    try {
        RecoverInterruptedWrite(paths);
    } catch (const FileError &failure) {
        PrintError(failure.Message);
        return ExitProblem;
    }
    PrintOut(QStringLiteral("Restaurer l'archive %1 changerait :").arg(archive));
    PrintOut(DescribePlan(PlanArchiveRestore(paths, content)).join(QLatin1Char('\n')));
    PrintOut(QStringLiteral("Rien n'a été écrit (--essai)."));
    return ExitOk;
}
