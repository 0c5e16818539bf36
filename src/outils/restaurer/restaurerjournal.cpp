// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/restaurer/restaurerjournal.h"

#include "outils/common/console.h"
#include "outils/common/register.h"
#include "outils/restaurer/replaceregister.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "register/fileaccess.h"
#include "register/fileerror.h"
#include "register/journal.h"
#include "register/legacyjournal.h"
#include "register/recovery.h"
#include "register/systemerror.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Ends each refusal that comes before ReplaceAfterBackup, which adds its own text.
const QString NothingDone = QStringLiteral("Le registre n'a pas été touché.");

// The journal's bytes and what they hold; false, once said, when there is no
// command in them to write.
bool ReadSetAside(const RegisterPaths &paths, const QString &path, JournalContent *content)
{
    // Form of the path used in the messages, from Shown.
    const QString shown = Shown(paths, path);
    // Absolute paths are compared, so the register's own journal is refused however it is named.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(JournalPath(paths.Folder, paths.BaseName)).absoluteFilePath()) {
        PrintError(QStringLiteral("%1 est le journal du registre lui-même : Fichora et fichora-outils y reprennent "
                                  "d'eux-mêmes ce qu'il contient. Donnez le nom d'un journal mis de côté.").arg(shown));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PrintError(QStringLiteral("Le journal %1 ne peut pas être lu : %2. %3").arg(shown, FileErrorText(file), NothingDone));
        return false;
    }
    // Reads at most JournalLargestExtent bytes; anything past that is not read.
    const QByteArray bytes = file.read(JournalLargestExtent);
    // A read error after a good open is reported the same way as a failed open.
    if (file.error() != QFileDevice::NoError) {
        PrintError(QStringLiteral("Le journal %1 ne peut pas être lu : %2. %3").arg(shown, FileErrorText(file), NothingDone));
        return false;
    }
    // The old rollback format holds earlier values, not commands, and is refused before decoding.
    if (IsRollbackJournal(bytes)) {
        PrintError(QStringLiteral("%1 est le journal d'une version précédente de Fichora : il garde les anciennes "
                                  "valeurs d'une écriture interrompue, pas des fiches enregistrées, et ne peut pas être "
                                  "recopié. %2").arg(shown, NothingDone));
        return false;
    }
    *content = DecodeJournal(bytes);
    // A journal with no committed command has nothing to replay, so the register is not backed up
    // or touched.
    if (content->Commits.empty()) {
        PrintError(QStringLiteral("%1 ne contient aucune modification enregistrée du registre. %2").arg(shown, NothingDone));
        return false;
    }
    return true;
}

// Runs inside `change`, so its FileError is caught by ReplaceAfterBackup, which discards writes
// and reports the failure.
QByteArray ReadWhole(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // isOpen is false when open failed, which also gives a FileError.
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        ThrowFileError(CannotRead, path, FileErrorText(file));
    return bytes;
}

// Kept with the state it was applied to: `restaurer` of that backup goes
// back, and the journal is still there.
void FileAway(const RegisterPaths &paths, const QString &journal, const QString &backup)
{
    // Same file name, inside the backup folder of the state before.
    const QString target = backup + QLatin1Char('/') + QFileInfo(journal).fileName();
    QString reason;
    // Renamed, then both folders synced, so the move is on the disk.
    if (Platform::RenameNew(journal, target, &reason) && Platform::SyncFolder(backup, &reason)
        && Platform::SyncFolder(QFileInfo(journal).absolutePath(), &reason)) {
        PrintOut(QStringLiteral("Le journal est rangé dans %1.").arg(Shown(paths, backup)));
        return;
    }
    // Only a warning: the commands are already written, and replaying the journal again changes
    // nothing.
    PrintError(QStringLiteral("Le journal %1 n'a pas pu être rangé dans %2 (%3) : il reste où il est ; le recopier "
                              "une seconde fois ne change plus rien.").arg(Shown(paths, journal), Shown(paths, backup), reason));
}

// Replays the journal over the files as they are after the backup, while they are locked, and
// writes the result as one command.
int Apply(const RegisterPaths &paths, const QString &journalPath, const JournalContent &journal)
{
    QString before;
    const int status = ReplaceAfterBackup(paths, BackupKind::BeforeRestore, [&](QByteArray &data, QByteArray &marks) {
        // Index 0 is the data file and 1 the mark file, in the order read back into data and marks
        // below.
        QByteArray images[2] = {ReadWhole(paths.DataPath), ReadWhole(paths.MarkPath)};
        ReplayCommands(journal, images);
        data = images[0];
        marks = images[1];
    }, QStringLiteral("le journal n'a pas été recopié"), &before);
    // ReplaceAfterBackup has already said the failure.
    if (status != ExitOk)
        return status;
    // The count is the number of committed commands replayed.
    PrintOut(QStringLiteral("%1 : %2 modification(s) recopiée(s) dans VORNIKEL.DON et VORNIKEL.IMP ; l'état d'avant "
                            "est dans %3.").arg(Shown(paths, journalPath)).arg(journal.Commits.size()).arg(Shown(paths, before)));
    // Only after success, into the backup just made, so restoring that backup also shows the
    // journal.
    FileAway(paths, journalPath, before);
    return ExitOk;
}

} // namespace

int RestaurerJournal(const RegisterPaths &paths, const QString &chosen)
{
    // Made absolute first, so the comparison with the register's journal and the rename both use
    // one form.
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // Also false for a folder, not only for a missing name.
    if (!QFileInfo(path).isFile()) {
        PrintError(QStringLiteral("Le journal %1 est introuvable. « fichora-outils verifier » nomme les journaux mis de "
                                  "côté.").arg(chosen));
        return ExitProblem;
    }
    JournalContent journal;
    // ReadSetAside has already printed why.
    if (!ReadSetAside(paths, path, &journal))
        return ExitProblem;
    return Apply(paths, path, journal);
}
