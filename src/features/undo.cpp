// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/undo.h"

#include "features/changedcard.h"
#include "features/recordview.h"
#include "platform/messages.h"
#include "platform/undokeys.h"
#include "register/commandwords.h"
#include "register/history.h"
#include "services/handlers.h"
#include "window/form1.h"

#include <QAction>

namespace {

void UndoOrRedo(Form1 &window, bool redo)
{
    // Before the register is shown, or after shutdown, there are no open files to undo on.
    if (window.Ended || window.ShutDown || !window.RegisterShown)
        return;
    // If the waiting typing cannot be stored, nothing is undone or redone.
    if (!StoreWaitingTyping(window))
        return;
    std::optional<HistoryEntry> done;
    bool nothing = false;
    const std::optional<FileError> failure = TryHandler(window, [&] {
        // Nothing to undo is no failure: a word says so.
        nothing = !(redo ? CommandToRedo(window.Files) : CommandToUndo(window.Files));
        if (nothing)
            return;
        done = redo ? RedoCommand(window.Files) : UndoCommand(window.Files);
        ShowChangedCard(window, done->Record);
    });
    // If the handler ended the program, nothing more is shown.
    if (window.Ended)
        return;
    if (nothing) {
        Platform::ShowNotice(window.Notice, redo ? QStringLiteral("Rien à rétablir") : QStringLiteral("Rien à annuler"));
    } else if (failure) {
        Platform::ShowError(&window, QStringLiteral("Rien n'a été %1.\n%2")
                                         .arg(redo ? QStringLiteral("rétabli") : QStringLiteral("annulé"), failure->Message));
    } else if (done) {
        Platform::ShowNotice(window.Notice, redo ? CommandDone(*done, QStringLiteral("rétablie"), QStringLiteral("rétabli"))
                                                 : CommandDone(*done, QStringLiteral("annulée"), QStringLiteral("annulé")));
    }
    // The items are refreshed after every outcome, failures included, so they match the history as
    // it now stands.
    ShowUndoItems(window);
}

} // namespace

void UndoClick(Form1 &window)
{
    UndoOrRedo(window, false);
}

void RedoClick(Form1 &window)
{
    UndoOrRedo(window, true);
}

// Typing waiting on screen is what « Annuler » would undo first, and it
// leaves nothing to redo: storing it starts a new branch of the history.
void ShowUndoItems(Form1 &window)
{
    if (window.Ended || window.ShutDown || !window.RegisterShown)
        return;
    std::optional<HistoryEntry> undo;
    std::optional<HistoryEntry> redo;
    bool unread = false;
    try {
        // Waiting typing makes « Annuler » name a « saisie » of the shown record, with no date,
        // and leaves « Rétablir » greyed.
        if (TypingWaits(window)) {
            undo = HistoryEntry{QDateTime(), QString::fromUtf8(CommandKind::Typing), ShownRecordNumber(window)};
        } else {
            undo = CommandToUndo(window.Files);
            redo = CommandToRedo(window.Files);
        }
    } catch (const FileError &) {
        // Only the items' words are lost: the command itself tells why.
        unread = true;
    }
    // When the history could not be read, « Annuler » stays enabled, so a click runs the command
    // and shows why it fails.
    window.Undo->setEnabled(unread || undo.has_value());
    window.Undo->setText(undo ? QStringLiteral("Annuler ") + CommandWords(*undo) : QStringLiteral("Annuler"));
    window.Redo->setEnabled(redo.has_value());
    window.Redo->setText(redo ? QStringLiteral("Rétablir ") + CommandWords(*redo) : QStringLiteral("Rétablir"));
}
