// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/changedcard.h"

#include "features/computetotal.h"
#include "features/photos.h"
#include "features/recordview.h"
#include "register/history.h"
#include "services/commandname.h"
#include "services/handlers.h"
#include "window/form1.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

bool StoreWaitingTyping(Form1 &window)
{
    if (!TypingWaits(window))
        return true;
    const std::optional<FileError> failure = TryHandler(window, [&] {
        NameWindowCommand(window, CommandKind::Typing, ShownRecordNumber(window));
        StoreRecord(window);
    });
    if (failure)
        ShowNotStored(window, *failure);
    return !failure;
}

// As a move of the scroll bar shows a card, but the card on screen is not
// stored: it is the register's present state that is shown.
void ShowChangedCard(Form1 &window, int record)
{
    if (record < 0)
        record = ShownRecordNumber(window);
    window.HScroll2->hide();
    SetFromProgram(window, window.HScroll2, 0);
    {
        const QSignalBlocker quiet(window.HScroll1);
        window.HScroll1->setValue(record);
    }
    window.CurrentSlot = SlotOfRecord(record);
    window.Record->setText(QString::number(record + 1));
    ShowRecord(window);
    ShowPhotos(window);
    ComputeTotal(window);
}
