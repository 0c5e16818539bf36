// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/restaurer/replaceregister.h"

#include "outils/common/console.h"
#include "outils/common/register.h"
#include "outils/sauvegarder/sauvegarder.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "register/datafiles.h"
#include "register/history.h"
#include "register/fileerror.h"
#include "register/recovery.h"

int ReplaceAfterBackup(const RegisterPaths &paths, BackupKind kind, const std::function<void(QByteArray &, QByteArray &)> &change,
                       const QString &nothingDone, QString *before)
{
    DataFiles files;
    try {
        OpenDataFiles(files, paths.Folder, paths.BaseName);
        if (!LockDataFiles(files)) {
            CloseDataFiles(files);
            PrintError(QStringLiteral("Le registre est ouvert dans Fichora : fermez sa fenêtre, puis recommencez ; %1.")
                           .arg(nothingDone));
            return ExitProblem;
        }
        RecoverDataFiles(files);
        QString problem;
        if (!BackupRegister(paths, kind, before, &problem)) {
            CloseDataFiles(files);
            PrintError(problem + QStringLiteral("\nSans sauvegarde de l'état présent, %1.").arg(nothingDone));
            return ExitProblem;
        }
        QByteArray data, marks;
        change(data, marks);
        // One command: after a crash the register is the new one or as before, never a mix.
        // The window can undo it: the history keeps what it replaced.
        NameCommand(files, QString::fromUtf8(CommandKind::BackupRestore), -1);
        ReplaceDataFiles(files, data, marks);
        FlushDataFiles(files);
        // Flushes the files and empties the journal.
        CloseDataFiles(files);
        RemoveOldCommandBackups(paths, kind, *before);
        return ExitOk;
    } catch (const FileError &failure) {
        DiscardDataWrites(files);
        CloseDataFiles(files);
        PrintError(failure.Message + QStringLiteral("\nLe registre est resté tel qu'avant : %1.").arg(nothingDone));
        return ExitProblem;
    }
}
