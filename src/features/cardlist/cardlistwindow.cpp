// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cardlistwindow.h"

#include "features/cardlist/cardlistmodel.h"
#include "features/cardlist/columnchoice.h"
#include "features/cardlist/columns.h"
#include "features/cardlist/listsettings.h"
#include "features/cardlist/thumbnailloader.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int PhotoColumnWidth = 72;  // the 64-pixel thumbnail and its margins

// The widest of the column's texts among the rows, and its title.
// A text's width as the sum of its characters' advances, each measured once:
// shaping every cell of 400 rows took half of the list's first opening, and
// kerning only ever takes a pixel or two off the shaped width.
int TextAdvance(const QFontMetrics &metrics, const QString &text, QHash<char16_t, int> &advances)
{
    int width = 0;
    for (const QChar c : text) {
        auto known = advances.constFind(c.unicode());
        if (known == advances.constEnd())
            known = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
        width += *known;
    }
    return width;
}

int WidthForTexts(const CardListWindow &list, int column)
{
    if (CardColumns[column].Kind == ColumnKind::Photo)
        return PhotoColumnWidth;
    const QFontMetrics metrics = list.Table->fontMetrics();
    const int padding = 2 * (list.Table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list.Table) + 4);
    const QHeaderView *header = list.Table->horizontalHeader();
    // The title leaves room for the sort arrow.
    int width = header->fontMetrics().horizontalAdvance(list.Model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString())
                + padding + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 16;
    QHash<char16_t, int> advances;
    for (int row = 0; row < list.Model->rowCount(); ++row)
        width = qMax(width, TextAdvance(metrics, list.Model->index(row, column).data().toString(), advances) + padding);
    return width;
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
    // Card order until a column title is clicked.
    table->horizontalHeader()->setSortIndicator(NumberColumn, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    // Shown only once chosen among the columns.
    table->setColumnHidden(ChangedColumn, true);
    BuildColumnChoice(*table);
}

void BuildChoices(CardListWindow &list)
{
    list.Kind->setObjectName(QStringLiteral("Kind"));
    list.Kind->setAccessibleName(QStringLiteral("Fiches montrées"));
    // In the order of CardKind.
    list.Kind->addItems({QStringLiteral("Toutes les fiches"), QStringLiteral("Fiches incomplètes"),
                         QStringLiteral("Sans photo"), QStringLiteral("Sans prix"), QStringLiteral("Sans quantité")});
    list.Group->setObjectName(QStringLiteral("Group"));
    list.Group->setAccessibleName(QStringLiteral("Grouper par"));
    list.Group->addItem(QStringLiteral("Sans groupes"));
    // The choices give way to a narrow list beside the window.
    for (QComboBox *choice : {list.Kind, list.Group}) {
        choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        choice->setMinimumContentsLength(8);
    }
}

// A group's heading spans its row.
void SpanHeadings(CardListWindow &list)
{
    list.Table->clearSpans();
    for (int row = 0; row < list.Model->rowCount(); ++row)
        if (list.Model->IsHeading(row))
            list.Table->setSpan(row, 0, 1, CardColumnCount);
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

void FitColumnsToTexts(CardListWindow &list, int width)
{
    std::vector<int> wanted(size_t(CardColumnCount), 0);
    int columns = 0;
    for (int c = 0; c < CardColumnCount; ++c) {
        if (list.Table->isColumnHidden(c))
            continue;
        wanted[size_t(c)] = WidthForTexts(list, c);
        columns += list.Table->columnWidth(c);
    }
    const std::vector<int> widths = FittedWidths(wanted, width - (WidthForColumns(list) - columns));
    for (int c = 0; c < CardColumnCount; ++c)
        if (!list.Table->isColumnHidden(c))
            list.Table->setColumnWidth(c, widths[size_t(c)]);
}

void ShowGroupChoices(CardListWindow &list, const QString (&captions)[FieldsPerRecord + 1])
{
    for (int f = 1; f <= FieldsPerRecord; ++f) {
        const QString name = captions[f].trimmed().isEmpty() ? QStringLiteral("Champ %1").arg(f) : captions[f];
        if (list.Group->count() <= f)
            list.Group->addItem(name);
        else
            list.Group->setItemText(f, name);
    }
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

    Kind = new QComboBox(this);
    Group = new QComboBox(this);
    BuildChoices(*this);

    Table = new QTableView(this);
    BuildTable(*this);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAccessibleDescription(QStringLiteral("Nombre de fiches de la liste et leur total"));

    auto *menus = new QMenuBar(this);
    RegisterMenu = menus->addMenu(QStringLiteral("&Registre"));
    RegisterMenu->setObjectName(QStringLiteral("RegisterMenu"));
    EditMenu = menus->addMenu(QStringLiteral("&Édition"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    auto *above = new QHBoxLayout;
    above->addWidget(Filter, 1);
    above->addWidget(Kind);
    above->addWidget(new QLabel(QStringLiteral("Grouper par"), this));
    above->addWidget(Group);
    layout->addLayout(above);
    layout->addWidget(Table, 1);
    layout->addWidget(Status);
    setTabOrder(Filter, Kind);
    setTabOrder(Kind, Group);
    setTabOrder(Group, Table);

    connect(Filter, &QLineEdit::textChanged, Model, &CardListModel::SetFilter);
    connect(Group, &QComboBox::currentIndexChanged, Model, [this](int field) { Model->SetGroupField(qMax(field, 0)); });
    connect(Model, &QAbstractItemModel::layoutChanged, Table, [this] { SpanHeadings(*this); });
    connect(Kind, &QComboBox::currentIndexChanged, Model, [this](int kind) { Model->SetKind(CardKind(kind)); });
    const auto showStatus = [this] { Status->setText(Model->StatusText()); };
    connect(Model, &QAbstractItemModel::layoutChanged, Status, showStatus);
    connect(Model, &QAbstractItemModel::dataChanged, Status, showStatus);
    connect(Model, &QAbstractItemModel::headerDataChanged, Status, showStatus);
    connect(Model, &QAbstractItemModel::headerDataChanged, Table, [this] { UpdateColumnChoice(*Table); });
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
        KeepListState(Folder, saveGeometry(), Table->horizontalHeader()->saveState(), Table->horizontalHeader()->count());
    Model->ForgetPictures();
    QWidget::hideEvent(event);
}
