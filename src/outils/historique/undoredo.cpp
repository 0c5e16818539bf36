// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/historique/undoredo.h"

#include "outils/common/recovery.h"
#include "register/commandwords.h"
#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/history.h"
#include "register/recovery.h"

#include <QFileInfo>

namespace {

// Holding the register alone: the stacks of « Annuler » and « Rétablir »
// are read from its history and its command goes through its journal.
bool UndoHeld(DataFiles &files, bool redo, QString *done, QString *problem)
{
    if (!(redo ? CommandToRedo(files) : CommandToUndo(files))) {
        *problem = redo ? QStringLiteral("Rien à rétablir : aucune commande annulée ne peut être refaite.")
                        : QStringLiteral("Rien à annuler : l'historique du registre n'a aucune commande à défaire.");
        return false;
    }
    const HistoryEntry entry = redo ? RedoCommand(files) : UndoCommand(files);
    FlushDataFiles(files);
    *done = redo ? CommandDone(entry, QStringLiteral("rétablie"), QStringLiteral("rétabli"))
                 : CommandDone(entry, QStringLiteral("annulée"), QStringLiteral("annulé"));
    return true;
}

} // namespace

bool UndoInRegister(const RegisterPaths &paths, bool redo, QString *done, QString *problem)
{
    const QString nothing = redo ? QStringLiteral("Rien n'a été rétabli.") : QStringLiteral("Rien n'a été annulé.");
    for (const QString &path : {paths.DataPath, paths.MarkPath}) {
        if (!QFileInfo::exists(path)) {
            *problem = QStringLiteral("Le fichier %1 est introuvable : lancez la commande depuis le dossier du registre.")
                           .arg(Shown(paths, path));
            return false;
        }
    }
    DataFiles files;
    bool ok = false;
    try {
        // What a crash left in the journal goes into the files before anything is read.
        RecoverInterruptedWrite(paths);
        OpenDataFiles(files, paths.Folder, paths.BaseName);
        // The window holds this lock while it has the register open.
        if (!LockDataFiles(files)) {
            *problem = QStringLiteral("Le registre est ouvert dans Fichora : fermez sa fenêtre, puis recommencez. %1").arg(nothing);
        } else {
            RecoverDataFiles(files);
            ok = UndoHeld(files, redo, done, problem);
        }
    } catch (const FileError &failure) {
        DiscardDataWrites(files);
        *problem = failure.Message + QLatin1Char('\n') + nothing;
        ok = false;
    }
    CloseDataFiles(files);
    return ok;
}
