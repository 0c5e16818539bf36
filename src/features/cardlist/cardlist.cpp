// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cardlist.h"

#include "features/cardlist/cardlistmodel.h"
#include "features/cardlist/cardlistwindow.h"
#include "features/recordview.h"
#include "services/handlers.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

namespace {

CardListLabels LabelsOf(const Form1 &window)
{
    CardListLabels labels;
    for (int f = 1; f <= FieldsPerRecord; ++f)
        labels.FieldCaptions[f] = window.FieldFrame[f]->title();
    labels.MarkCaption = window.ImpYN->text();
    labels.TotalPrefix = window.TotalPrefix;
    return labels;
}

void Reload(Form1 &window, CardListWindow &list)
{
    list.setWindowTitle(QStringLiteral("Liste des fiches — ") + window.Label1->text());
    list.Model->SetLabels(LabelsOf(window));
    list.Model->SetPhotoFolder(window.PhotoFolder);
    list.Model->Load(window.Files);
}

void SelectRow(CardListWindow &list, int row)
{
    if (row < 0)
        return;
    list.Table->setCurrentIndex(list.Model->index(row, 0));
    list.Table->scrollTo(list.Table->currentIndex());
}

} // namespace

CardListWindow *BuildCardList(Form1 &window)
{
    return new CardListWindow(&window);
}

CardListWindow *CardListOf(const Form1 &window)
{
    return window.findChild<CardListWindow *>(QString(), Qt::FindDirectChildrenOnly);
}

void OpenCardList(Form1 &window)
{
    CardListWindow *list = CardListOf(window);
    if (!list)
        return;
    if (list->isVisible()) {
        list->raise();
        list->activateWindow();
        return;
    }
    Reload(window, *list);
    SelectRow(*list, list->Model->RowOfRecord(ShownRecordNumber(window)));
    list->show();
    list->activateWindow();
    list->Filter->setFocus();
}

void RefreshCardList(Form1 &window)
{
    CardListWindow *list = CardListOf(window);
    if (list && list->isVisible() && !window.Ended)
        Reload(window, *list);
}

void CloseCardList(Form1 &window)
{
    if (CardListWindow *list = CardListOf(window))
        list->close();
}

void GoToListedCard(Form1 &window)
{
    const CardListWindow *list = CardListOf(window);
    if (!list)
        return;
    const QModelIndex current = list->Table->currentIndex();
    const int record = list->Model->RecordOfRow(current.isValid() ? current.row() : 0);
    if (record >= 0)
        SetFromProgram(window, window.HScroll1, record);
}
