// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/connectevents.h"

#include "features/cardlist/cardlist.h"
#include "features/cardlist/cardlistwindow.h"
#include "features/configmenu.h"
#include "features/deleterestore.h"
#include "features/historydialog.h"
#include "features/numberhint.h"
#include "features/photos.h"
#include "features/printing.h"
#include "features/registre/registremenu.h"
#include "features/search.h"
#include "features/startup.h"
#include "features/undo.h"
#include "platform/filedrops.h"
#include "platform/twips.h"
#include "platform/undokeys.h"
#include "platform/windowstate.h"
#include "services/handlers.h"
#include "window/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>

namespace {

// Every change the window stores ends with a command: once the outermost one
// is over, an open list of the cards shows the register as it now stands.
void AfterCommand(Form1 &window)
{
    if (window.HandlerDepth != 0)
        return;
    RunHandler(window, [&] { RefreshCardList(window); });
    ShowUndoItems(window);
}

// « Annuler », « Rétablir » and « Historique de la fiche… » run their
// commands themselves: each may store the typing on screen first, as a
// command of its own.
void OnHistoryItem(Form1 &window, QAction *item, void (*command)(Form1 &))
{
    QObject::connect(item, &QAction::triggered, &window, [&window, command] {
        if (window.HandlerDepth != 0)
            return;
        command(window);
        AfterCommand(window);
    });
}

// The command runs under RunHandler, at once, in the thread that changed the
// value; it takes no value from the signal.
template <typename Control, typename Signal>
void On(Form1 &window, Control *control, Signal signal, void (*command)(Form1 &))
{
    QObject::connect(control, signal, &window, [&window, command](auto...) {
        RunHandler(window, [&] { command(window); });
        AfterCommand(window);
    }, Qt::DirectConnection);
}

// The same for a command that takes the signal's value.
template <typename Control, typename Signal, typename Value>
void On(Form1 &window, Control *control, Signal signal, void (*command)(Form1 &, Value))
{
    QObject::connect(control, signal, &window, [&window, command](Value value) {
        RunHandler(window, [&] { command(window, value); });
        AfterCommand(window);
    }, Qt::DirectConnection);
}

// A command that runs as it is, outside RunHandler.
template <typename Signal, typename... Values>
void Direct(Form1 &window, Signal signal, void (*command)(Form1 &, Values...))
{
    QObject::connect(&window, signal, &window, [&window, command](Values... values) {
        command(window, values...);
    }, Qt::DirectConnection);
}

// The list is made and wired at its first opening: its table and header
// cost a start more than the rest of the window together.
void OpenCardListMadeOnce(Form1 &window)
{
    if (!CardListOf(window)) {
        CardListWindow *list = BuildCardList(window);
        On(window, list->Table, &QTableView::activated, GoToListedCard);
        On(window, list->Filter, &QLineEdit::returnPressed, GoToListedCard);
        for (const RegisterTask &task : AddRegisterTasks(*list))
            On(window, task.Action, &QAction::triggered, task.Command);
        list->EditMenu->addActions({window.Undo, window.Redo, window.CardHistory});
        Platform::KeepUndoKeysForOwnTyping(list->Filter);
    }
    OpenCardList(window);
}

void RestoreDesignedSize(Form1 &window)
{
    Platform::RestoreDesignedSize(&window, Platform::TwipsToPixelsX(Form1::DesignedWidthTwips),
                                  Platform::TwipsToPixelsY(Form1::DesignedHeightTwips));
}

} // namespace

void ConnectEvents(Form1 &window)
{
    On(window, window.HScroll1, &QScrollBar::valueChanged, Navigate);
    On(window, window.Rafrais, &QPushButton::clicked, Refresh);
    On(window, window.Rech, &QPushButton::clicked, SearchClick);
    On(window, window.Text12, &QLineEdit::returnPressed, SearchClick);
    On(window, window.Efface1, &QCheckBox::toggled, ApplyDeleteMode);
    On(window, window.Efface, &QPushButton::clicked, DeleteClick);
    On(window, window.Restore, &QPushButton::clicked, RestoreClick);
    On(window, window.Check1, &QCheckBox::toggled, Check1Click);
    On(window, window.OpenFile, &QPushButton::clicked, AddPhoto);
    On(window, window.HScroll2, &QScrollBar::valueChanged, ShowSelectedPhoto);
    On(window, window.Impr, &QPushButton::clicked, PrintRecords);
    On(window, window.ImpYN, &QCheckBox::toggled, ImpYNClick);
    On(window, window.ImpT, &QCheckBox::toggled, ImpTClick);
    On(window, window.CfgEdt, &QAction::triggered, CfgEdtClick);
    On(window, &window, &Form1::Image1Clicked, Image1Click);

    On(window, window.CardList, &QAction::triggered, OpenCardListMadeOnce);
    OnHistoryItem(window, window.Undo, UndoClick);
    OnHistoryItem(window, window.Redo, RedoClick);
    OnHistoryItem(window, window.CardHistory, ShowCardHistory);
    for (int f = 1; f <= FieldsPerRecord; ++f)
        Platform::KeepUndoKeysForOwnTyping(window.Text[f]);
    Platform::KeepUndoKeysForOwnTyping(window.Text12);

    // These read no file: they run as the text changes, typed or shown.
    QObject::connect(window.Text12, &QLineEdit::textChanged, &window, [&window] { ClearNotFound(window); });
    // What « Annuler » would undo first is the typing on screen.
    for (int f = 1; f <= FieldsPerRecord; ++f)
        QObject::connect(window.Text[f], &QLineEdit::textEdited, &window, [&window] { ShowUndoItems(window); });
    for (const int f : {QuantityField, AmountField})
        QObject::connect(window.Text[f], &QLineEdit::textChanged, &window, [&window, f] { ShowNumberHint(window, f); });

    Direct(window, &Form1::CloseRequested, StoreBeforeClosing);
    Direct(window, &Form1::Closing, CloseCardList);
    Direct(window, &Form1::Closing, Shutdown);
    Direct(window, &Form1::BackgroundMouseMoved, BackgroundMouseMove);
    Direct(window, &Form1::BackgroundPressed, BackgroundClick);
    Direct(window, &Form1::RestoredFromMaximised, RestoreDesignedSize);

    // Picture files dropped anywhere on the window are added to the shown record.
    Platform::AcceptFileDrops(&window, Platform::IsPictureFile, [&window](const QStringList &paths) {
        RunHandler(window, [&] { DropPhotos(window, paths); });
        AfterCommand(window);
    });
}
