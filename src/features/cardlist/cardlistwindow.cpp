// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cardlistwindow.h"

#include "features/cardlist/cardlistmodel.h"
#include "features/cardlist/columns.h"
#include "features/cardlist/listsettings.h"
#include "features/cardlist/thumbnailloader.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Wide enough for most of what a field holds, not for its whole 50 characters.
int ColumnWidth(const QWidget &table, const CardColumn &column)
{
    const int character = table.fontMetrics().averageCharWidth();
    switch (column.Kind) {
    case ColumnKind::Number:
        return 6 * character;
    case ColumnKind::Photo:
        return 72;
    case ColumnKind::Amount:
        return 12 * character;
    case ColumnKind::Mark:
        return 10 * character;
    case ColumnKind::Field:
        break;
    }
    return (qMin(FieldMaxLength[column.Field - 1], 24) + 2) * character;
}

void BuildTable(CardListWindow &list)
{
    QTableView *table = list.Table;
    table->setObjectName(QStringLiteral("CardTable"));
    table->setAccessibleName(QStringLiteral("Fiches"));
    table->setAccessibleDescription(QStringLiteral("Entrée ou double clic : afficher la fiche dans la fenêtre principale"));
    table->setModel(list.Model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the filter instead of walking its cells.
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    table->setIconSize(QSize(64, 64));
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(68);
    table->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < CardColumnCount; ++c)
        table->setColumnWidth(c, ColumnWidth(*table, CardColumns[c]));
    // Card order until a column title is clicked.
    table->horizontalHeader()->setSortIndicator(NumberColumn, Qt::AscendingOrder);
    table->setSortingEnabled(true);
}

} // namespace

int WidthForColumns(const CardListWindow &list)
{
    int width = list.Table->frameWidth() * 2 + list.Table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < CardColumnCount; ++c)
        if (!list.Table->isColumnHidden(c))
            width += list.Table->columnWidth(c);
    const QMargins margins = list.layout()->contentsMargins();
    return width + margins.left() + margins.right();
}

CardListWindow::CardListWindow(QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("CardList"));
    setAccessibleName(QStringLiteral("Liste des fiches"));
    setWindowTitle(QStringLiteral("Liste des fiches"));

    Thumbnails = new ThumbnailLoader(this);
    Model = new CardListModel(Thumbnails, this);

    Filter = new QLineEdit(this);
    Filter->setObjectName(QStringLiteral("Filter"));
    Filter->setAccessibleName(QStringLiteral("Filtrer"));
    Filter->setAccessibleDescription(QStringLiteral("Garde les fiches dont un des sept premiers champs contient ce texte"));
    Filter->setPlaceholderText(QStringLiteral("Filtrer les fiches…"));
    Filter->setClearButtonEnabled(true);

    Table = new QTableView(this);
    BuildTable(*this);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAccessibleDescription(QStringLiteral("Nombre de fiches de la liste et leur total"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Filter);
    layout->addWidget(Table, 1);
    layout->addWidget(Status);
    setTabOrder(Filter, Table);

    connect(Filter, &QLineEdit::textChanged, Model, &CardListModel::SetFilter);
    const auto showStatus = [this] { Status->setText(Model->StatusText()); };
    connect(Model, &QAbstractItemModel::layoutChanged, Status, showStatus);
    connect(Model, &QAbstractItemModel::dataChanged, Status, showStatus);
    connect(Model, &QAbstractItemModel::headerDataChanged, Status, showStatus);
}

// Escape closes the list, as it closes a dialog: the filter and the table
// leave the key to their window.
void CardListWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

// A closed list decodes no more pictures for rows nobody sees; opened again,
// it takes them afresh from the cache, so that a changed photo shows. Its
// place and columns are kept for the next start.
void CardListWindow::hideEvent(QHideEvent *event)
{
    if (!Folder.isEmpty() && !event->spontaneous())
        KeepListState(Folder, saveGeometry(), Table->horizontalHeader()->saveState());
    Model->ForgetPictures();
    QWidget::hideEvent(event);
}
