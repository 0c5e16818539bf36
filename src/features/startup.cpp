// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/startup.h"

#include "features/computetotal.h"
#include "features/deleterestore.h"
#include "features/photos.h"
#include "features/readconfiguration.h"
#include "features/recordview.h"
#include "features/undo.h"
#include "platform/closequestion.h"
#include "platform/lockholder.h"
#include "platform/pictures.h"
#include "platform/windowstate.h"
#include "services/handlers.h"
#include "register/history.h"
#include "services/commandname.h"
#include "window/form1.h"
#include "register/recovery.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>

namespace {

void FixNamesAndFolders(Form1 &window)
{
    window.BaseName = QStringLiteral("VORNIKEL");
    // The register is the one in the folder the program is started from, not in the executable's
    // folder; the slash added below lets later paths be built by plain concatenation, such as
    // ProgramFolder + BaseName + ".ICO".
    window.ProgramFolder = QDir::currentPath();
    if (!window.ProgramFolder.endsWith(QLatin1Char('/')))
        window.ProgramFolder += QLatin1Char('/');
    window.PhotoFolder = window.ProgramFolder + QStringLiteral("PHOTOS/");
    window.DefaultPhoto = QStringLiteral("PHOTO.JPG");
}

// The background and the icon are decorations: one that exists but cannot be
// read is left out rather than keeping the user from the register.
void LoadDecorations(Form1 &window)
{
    const QString background = window.PhotoFolder + QStringLiteral("FOND.JPG");
    if (QFileInfo::exists(background))
        window.Background = Platform::LoadPixmap(background);
    const QString icon = window.ProgramFolder + window.BaseName + QStringLiteral(".ICO");
    if (QFileInfo::exists(icon)) {
        const QIcon loaded = Platform::LoadIcon(icon);
        // A null icon means the file could not be read, so the window keeps its default icon.
        if (!loaded.isNull())
            window.setWindowIcon(loaded);
    }
}

// The window holds the register's lock as long as it is open; a command of
// fichora-outils that writes (importer, restaurer) holds it for a moment.
QString RegisterInUse(const Form1 &window)
{
    const QString path = QDir::toNativeSeparators(window.Files.DataPath);
    const Platform::LockHolder holder = Platform::FindLockHolder(window.Files.DataFd);
    // A holder in this very process is reported in the same words as another Fichora window.
    if (holder.ThisProcess || holder.Program == QLatin1String("fichora"))
        return QStringLiteral("Ce registre est déjà ouvert dans une autre fenêtre de Fichora (%1).\n"
                              "Fermez-la avant de le rouvrir.").arg(path);
    if (holder.Program == QLatin1String("fichora-outils"))
        return QStringLiteral("Ce registre est en cours d'utilisation par fichora-outils, qui l'importe, le restaure "
                              "ou le sauvegarde (%1).\nRéessayez dans un moment, quand la commande sera finie.").arg(path);
    // No known program was found holding the lock, so the message names both likely holders.
    return QStringLiteral("Ce registre est utilisé par un autre programme, peut-être fichora-outils ou une autre "
                          "fenêtre de Fichora (%1).\nRéessayez dans un moment ; s'il est ouvert dans une autre fenêtre "
                          "de Fichora, fermez-la d'abord.").arg(path);
}

void OpenRegister(Form1 &window)
{
    OpenDataFiles(window.Files, window.ProgramFolder, window.BaseName);
    if (!LockDataFiles(window.Files)) {
        // The message is built before CloseDataFiles, because RegisterInUse looks up the lock
        // holder through DataFd, which closing would release.
        const QString message = RegisterInUse(window);
        CloseDataFiles(window.Files);
        throw FileError(message);
    }
    // A command cut short by a crash or a power cut is undone before anything is read.
    RecoverDataFiles(window.Files);
    // Initialisation runs only after recovery, so that it reads the files as the journal left
    // them.
    InitialiseDataFiles(window.Files);
}

} // namespace

// The result is read from window.Ended once RunHandler returns, whether the run stopped on a
// refused configuration through EndProgram or on a failure such as the FileError thrown by
// OpenRegister.
bool Startup(Form1 &window)
{
    RunHandler(window, [&] {
        ShowCredit(window);
        FixNamesAndFolders(window);
        // Without an accepted configuration there is no window to show.
        QString refusal;
        if (!ReadConfiguration(window, refusal)) {
            EndProgram(window, refusal);
            return;
        }
        ApplyDeleteMode(window);
        window.Text11->setText(QStringLiteral("de ") + QLatin1Char(' ') + QString::number(RecordCount));
        // The bar's positions run from 0 to RecordCount - 1, and the record number shown is always
        // position + 1.
        window.HScroll1->setMaximum(RecordCount - 1);
        LoadDecorations(window);
        OpenRegister(window);

        Platform::ShowMaximized(&window);
        window.HScroll1->setEnabled(true);
        window.HScroll1->setFocus();
        // Here the slot is taken as position + 1 directly, whereas Navigate goes through
        // SlotOfRecord.
        window.CurrentSlot = window.HScroll1->value() + 1;
        window.Record->setText(QString::number(window.CurrentSlot));
        ShowRecord(window);
        ComputeTotal(window);
        ShowPhotos(window);
    });
    // RegisterShown is set before ShowUndoItems so that the items get their words; until it is
    // true, the undo commands do nothing.
    window.RegisterShown = !window.Ended;
    ShowUndoItems(window);
    return !window.Ended;
}

void Navigate(Form1 &window, int position)
{
    window.HScroll2->hide();
    SetFromProgram(window, window.HScroll2, 0);
    NameWindowCommand(window, CommandKind::Typing, ShownRecordNumber(window));
    // The typed fields are stored while CurrentSlot still names the record they were typed into;
    // only then does the slot move.
    StoreRecord(window);
    window.CurrentSlot = SlotOfRecord(position);
    window.Record->setText(QString::number(position + 1));
    ShowRecord(window);
    // Photos follow a move only when Check1 is checked, whereas Refresh always shows them.
    if (window.Check1->isChecked())
        ShowPhotos(window);
    ComputeTotal(window);
}

void Refresh(Form1 &window)
{
    NameWindowCommand(window, CommandKind::Typing, ShownRecordNumber(window));
    StoreRecord(window);
    ComputeTotal(window);
    ShowPhotos(window);
}

void StoreBeforeClosing(Form1 &window)
{
    // Before startup has opened the register there is no record to store.
    if (window.ShutDown || window.Files.DataFd < 0)
        return;
    // The loop repeats both the naming and the storing until the store succeeds or the user gives
    // an answer that ends it.
    for (;;) {
        const std::optional<FileError> failure = TryHandler(window, [&] {
            NameWindowCommand(window, CommandKind::Typing, ShownRecordNumber(window));
            StoreRecord(window);
        });
        if (!failure)
            return;
        switch (Platform::AskCloseWithoutStoring(&window, failure->Message)) {
        case Platform::UnstoredAnswer::TryAgain:
            continue;
        case Platform::UnstoredAnswer::CloseWithoutStoring:
            return;
        case Platform::UnstoredAnswer::KeepOpen:
            // KeepOpen asks the close to be refused, so the typing stays on screen.
            window.KeepOpen = true;
            return;
        }
    }
}

void Shutdown(Form1 &window)
{
    if (window.ShutDown)
        return;
    // The flag is set before the files close, so a second call returns at once, and
    // StoreBeforeClosing and the undo items leave the closed files alone.
    window.ShutDown = true;
    CloseDataFiles(window.Files);
}
