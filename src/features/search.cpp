// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/search.h"

#include "features/photos.h"
#include "features/recordview.h"
#include "platform/messages.h"
#include "register/constants.h"
#include "services/handlers.h"
#include "register/history.h"
#include "services/commandname.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>

namespace {

constexpr int SearchedFields = 7;  // the free texts; quantity, amount and photos are not searched

// Both texts upper-cased by the user's language, then compared code by code.
bool RecordViewHolds(const Form1 &window, const QString &upperWanted, const QLocale &language)
{
    for (int f = 1; f <= SearchedFields; ++f)
        if (language.toUpper(window.Text[f]->text()).contains(upperWanted, Qt::CaseSensitive))
            return true;
    return false;
}

// The search has moved HScroll1 to the record found (or left it there):
// the record number and, in real time, its photos follow.
void ShowFoundRecord(Form1 &window)
{
    window.Record->setText(QString::number(window.HScroll1->value() + 1));
    if (window.Check1->isChecked())
        ShowPhotos(window);
}

const QColor NotFoundColour(255, 170, 170);

// Besides the beep, which many desktops keep silent: the box keeps the text,
// selected so that typing replaces it, tinted until it changes.
void ShowNotFound(Form1 &window, qint16 origin)
{
    QPalette palette;
    palette.setColor(QPalette::Base, NotFoundColour);
    window.Text12->setPalette(palette);
    window.Text12->setToolTip(QStringLiteral("« %1 » est introuvable après la fiche %2.").arg(window.Text12->text()).arg(origin + 1));
    window.Text12->selectAll();
}

// Records after the origin only; the shown record itself is never examined.
void TextSearch(Form1 &window, qint16 origin)
{
    const QLocale language = QLocale::system();
    const QString wanted = language.toUpper(window.Text12->text());
    for (qint16 i = qint16(origin + 1); i <= RecordCount - 1; ++i) {
        window.CurrentSlot = SlotOfRecord(i);
        ShowRecord(window);
        if (RecordViewHolds(window, wanted, language)) {
            SetFromProgram(window, window.HScroll1, i);
            ShowFoundRecord(window);
            return;
        }
    }
    Platform::Beep();
    ShowNotFound(window, origin);
    SetFromProgram(window, window.HScroll1, origin);
    window.CurrentSlot = SlotOfRecord(origin);
    ShowRecord(window);
}

// From record 1 on; record 399 ends the search whatever it holds.
void EmptyRecordSearch(Form1 &window)
{
    qint16 i = 1;
    window.CurrentSlot = SlotOfRecord(i);
    ShowRecord(window);
    while (!RecordIsEmpty(window) && i != RecordCount - 1) {
        ++i;
        window.CurrentSlot = SlotOfRecord(i);
        ShowRecord(window);
    }
    SetFromProgram(window, window.HScroll1, i);
    ShowFoundRecord(window);
}

} // namespace

void ClearNotFound(Form1 &window)
{
    window.Text12->setPalette(QPalette());
    window.Text12->setToolTip(SearchBoxToolTip());
}

void SearchClick(Form1 &window)
{
    ClearNotFound(window);
    NameWindowCommand(window, CommandKind::Typing, ShownRecordNumber(window));
    StoreRecord(window);
    const qint16 origin = qint16(window.HScroll1->value());
    if (!window.Text12->text().isEmpty())
        TextSearch(window, origin);
    else
        EmptyRecordSearch(window);
}
