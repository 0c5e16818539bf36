// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/handlers.h"

#include "platform/messages.h"
#include "register/datafiles.h"
#include "register/recovery.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>

namespace {

void RethrowPending(Form1 &window)
{
    if (!window.PendingError)
        return;
    const FileError error = *window.PendingError;
    window.PendingError.reset();
    throw error;
}

// Where the journal stood before a commit was tried.
struct JournalMark
{
    bool Ready;
    long long End;
};

JournalMark MarkJournal(const DataFiles &files)
{
    return {files.Journal.Ready, files.Journal.End};
}

// After a failed commit: whether the journal holds no command more than
// before it. A journal not ready before was started afresh by the commit,
// or could not be; one not ready after it may hold the command, which the
// next start would then finish: only the file itself can tell.
bool JournalGainedNothing(const DataFiles &files, JournalMark before)
{
    const RedoJournal &journal = files.Journal;
    if (journal.Ready)
        return journal.End == (before.Ready ? before.End : journal.HeaderEnd);
    return !before.Ready && !JournalHasEntries(journal.Path);
}

const QString UndecidedCommand = QStringLiteral(
    "\n\nLe journal du registre n'a pas pu être remis en ordre : cette dernière modification sera peut-être "
    "enregistrée au prochain démarrage, peut-être pas. Fichora doit s'arrêter ; à son prochain démarrage, "
    "vérifiez la fiche affichée.");

} // namespace

void SetFromProgram(Form1 &window, QCheckBox *box, bool checked)
{
    box->setChecked(checked);
    RethrowPending(window);
}

void SetFromProgram(Form1 &window, QScrollBar *bar, int value)
{
    bar->setValue(value);
    RethrowPending(window);
}

std::optional<FileError> FinishOutermostHandler(Form1 &window, const ShownRecord *before)
{
    if (window.Ended)
        return std::nullopt;
    std::optional<FileError> failure = std::exchange(window.PendingError, std::nullopt);
    bool decided = true;
    if (!failure) {
        const JournalMark mark = MarkJournal(window.Files);
        try {
            FlushDataFiles(window.Files);
        } catch (const FileError &error) {
            failure = error;
            decided = JournalGainedNothing(window.Files, mark);
        }
    }
    if (!failure)
        return std::nullopt;
    DiscardDataWrites(window.Files);
    // Before the register is shown there is no window to keep.
    if (!before || !decided) {
        EndProgram(window, failure->Message + (decided ? QString() : UndecidedCommand));
        return std::nullopt;
    }
    PutBackShownRecord(window, *before);
    return failure;
}

void ShowNotStored(Form1 &window, const FileError &error)
{
    Platform::ShowError(&window, QStringLiteral("Rien n'a été enregistré.\n%1\n\n"
                                                "La fiche reste affichée avec ce que vous avez tapé. Une fois le "
                                                "problème réglé (de la place libérée sur le disque, par exemple), "
                                                "changez de fiche, cliquez sur « %2 » ou fermez la fenêtre : elle "
                                                "sera alors enregistrée.")
                                     .arg(error.Message, window.Rafrais->text().remove(QLatin1Char('&'))));
}

void EndProgram(Form1 &window, const QString &message)
{
    if (window.Ended)
        return;
    window.Ended = true;
    DiscardDataWrites(window.Files);
    CloseDataFiles(window.Files);
    Platform::ShowError(&window, message);
    Platform::EndProcess(1);
}
