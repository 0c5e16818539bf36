// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cardlist.h"

#include "features/cardlist/cardlistmodel.h"
#include "features/cardlist/cardlistwindow.h"
#include "features/cardlist/columnchoice.h"
#include "features/cardlist/columns.h"
#include "features/cardlist/listplace.h"
#include "features/cardlist/listsettings.h"
#include "features/recordview.h"
#include "services/handlers.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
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
    const CardListLabels labels = LabelsOf(window);
    list.Model->SetLabels(labels);
    ShowGroupChoices(list, labels.FieldCaptions);
    list.Model->SetPhotoFolder(window.PhotoFolder);
    list.Model->Load(window.Files);
}

// Narrower than this, a list beside the window would show too little to be of use.
constexpr int MinimumListWidth = 360;

QMargins FrameMargins(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom());
}

// The columns as they were left at the last start, the sort with them; else
// each as wide as its texts within the screen.
void ArrangeColumns(CardListWindow &list, int width)
{
    QHeaderView *header = list.Table->horizontalHeader();
    if (header->restoreState(SavedListColumns(list.Folder))) {
        // Columns the kept layout did not know (« Modifiée le » for a layout
        // kept before it came) start hidden, as on a first opening, rather
        // than shown by Qt as a section no state names.
        for (int c = SavedListColumnCount(list.Folder, ChangedColumn); c < header->count(); ++c)
            header->setSectionHidden(c, true);
        list.Table->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
    } else
        FitColumnsToTexts(list, width);
    UpdateColumnChoice(*list.Table);
}

// The first opening for a register: its columns as they were left, and the
// list where the user left it at the last start, else beside the window.
// Reopened in the same run, it stays as it was.
void Place(Form1 &window, CardListWindow &list)
{
    if (list.Folder == window.ProgramFolder)
        return;
    list.Folder = window.ProgramFolder;
    const QRect screen = window.screen()->availableGeometry();
    const QMargins margins = FrameMargins(window);
    ArrangeColumns(list, screen.width() - margins.left() - margins.right());
    const QByteArray place = SavedListPlace(list.Folder);
    if (!place.isEmpty() && list.restoreGeometry(place))
        return;
    // The form keeps its designed size at the top left of a maximised window:
    // the list may cover the empty rest of it, never the controls.
    QRect form = window.frameGeometry();
    form.setRight(qMin(form.right(), window.mapToGlobal(window.childrenRect().topRight()).x()));
    const QRect beside = FrameBeside(form, screen, WidthForColumns(list) + margins.left() + margins.right(),
                                     MinimumListWidth);
    list.setGeometry(beside.marginsRemoved(margins));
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
    Place(window, *list);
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
    int row = current.isValid() ? current.row() : 0;
    // Without a current row, the first card, below its group's heading.
    while (!current.isValid() && list->Model->IsHeading(row))
        ++row;
    const int record = list->Model->RecordOfRow(row);
    if (record < 0)
        return;
    SetFromProgram(window, window.HScroll1, record);
    // The card is shown in front of the user; the list stays open beside it.
    window.raise();
    window.activateWindow();
}
