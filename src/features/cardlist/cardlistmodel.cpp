// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cardlistmodel.h"

#include "features/cardlist/cardorder.h"
#include "features/cardlist/columns.h"
#include "features/cardlist/thumbnailloader.h"
#include "register/photolist.h"

#include <QFont>
#include <QGuiApplication>
#include <QLocale>

namespace {

constexpr int PictureSize = 64;  // the thumbnail as the list shows it

QString Cards(qsizetype n)
{
    return QString::number(n) + (n > 1 ? QStringLiteral(" fiches") : QStringLiteral(" fiche"));
}

bool IsNumberColumn(const CardColumn &column)
{
    return column.Kind == ColumnKind::Number || column.Kind == ColumnKind::Amount
           || (column.Kind == ColumnKind::Field && (column.Field == AmountField || column.Field == QuantityField));
}

// A heading spans the row; it is read out whole in its first cell.
QVariant HeadingData(int column, int role, const CardGroup &group)
{
    if (column != 0)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return GroupHeading(group);
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return QVariant();
}

} // namespace

CardListModel::CardListModel(ThumbnailLoader *thumbnails, QObject *parent)
    : QAbstractTableModel(parent), m_thumbnails(thumbnails)
{
    connect(thumbnails, &ThumbnailLoader::ThumbnailReady, this, &CardListModel::TakeThumbnail);
}

void CardListModel::SetLabels(const CardListLabels &labels)
{
    bool headers = labels.MarkCaption != m_labels.MarkCaption;
    for (int f = 1; f <= FieldsPerRecord; ++f)
        headers = headers || labels.FieldCaptions[f] != m_labels.FieldCaptions[f];
    m_labels = labels;
    if (headers)
        emit headerDataChanged(Qt::Horizontal, 0, CardColumnCount - 1);
}

void CardListModel::SetPhotoFolder(const QString &photoFolder)
{
    if (photoFolder == m_photoFolder)
        return;
    m_photoFolder = photoFolder;
    ForgetPictures();
}

void CardListModel::ForgetPictures()
{
    m_pictures.clear();
    m_thumbnails->Forget();
    if (!m_rows.empty())
        emit dataChanged(index(0, PhotoColumn), index(rowCount() - 1, PhotoColumn), {Qt::DecorationRole});
}

void CardListModel::Load(const DataFiles &files)
{
    bool changed = false;
    m_cards = ReadCards(files, m_cards, &changed);
    ReadLastChanges(files, m_cards, &changed);
    if (!changed)
        return;
    Arrange();
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, CardColumnCount - 1));
}

void CardListModel::SetFilter(const QString &text)
{
    const QString wanted = SearchForm(text, QLocale::system());
    if (wanted == m_filter)
        return;
    m_filter = wanted;
    Narrow();
}

void CardListModel::SetKind(CardKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Narrow();
}

void CardListModel::SetGroupField(int field)
{
    if (field == m_groupField)
        return;
    m_groupField = field;
    m_rows.clear();  // the headings change with the groups: every row is new
    Narrow();
}

bool CardListModel::IsHeading(int row) const
{
    return row >= 0 && row < rowCount() && m_rows[size_t(row)] < 0;
}

void CardListModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    Arrange();
}

// The order is worked out again from the cards, then narrowed by the filter.
void CardListModel::Arrange()
{
    std::vector<int> listed;
    for (const Card &card : m_cards)
        if (!card.Empty)
            listed.push_back(card.Record);
    m_order = SortedRecords(m_cards, std::move(listed), m_sortColumn, m_sortOrder);
    Narrow();
}

// A keystroke in the filter, or another kind of cards, narrows the order it
// has, without sorting again.
void CardListModel::Narrow()
{
    std::vector<int> rows;
    rows.reserve(m_order.size());
    for (int r : m_order)
        if ((m_filter.isEmpty() || CardHolds(m_cards[size_t(r)], m_filter)) && CardIsOfKind(m_cards[size_t(r)], m_kind))
            rows.push_back(r);
    if (m_groupField > 0) {
        std::vector<CardGroup> groups;
        rows = GroupedRows(m_cards, rows, m_groupField, &groups);
        m_groups = std::move(groups);
        // Headings stay where their rows are; their counts and sums may change.
        if (rows == m_rows && !m_rows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    } else {
        m_groups.clear();
    }
    ShowRows(std::move(rows));
}

// A change of rows keeps the view's selection and current row on the same
// cards, wherever they have moved.
void CardListModel::ShowRows(std::vector<int> rows)
{
    if (rows == m_rows)
        return;
    emit layoutAboutToBeChanged();
    std::vector<int> rowOf(size_t(RecordCount), -1);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] >= 0)
            rowOf[size_t(rows[i])] = int(i);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before) {
        const int record = old.row() < int(m_rows.size()) ? m_rows[size_t(old.row())] : -1;
        const int row = record < 0 ? -1 : rowOf[size_t(record)];
        after.append(row < 0 ? QModelIndex() : createIndex(row, old.column()));
    }
    m_rows = std::move(rows);
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int CardListModel::RecordOfRow(int row) const
{
    return row >= 0 && row < rowCount() && m_rows[size_t(row)] >= 0 ? m_rows[size_t(row)] : -1;
}

int CardListModel::RowOfRecord(int record) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i] == record)
            return int(i);
    return -1;
}

// The cards' own amounts, added in card order as the window's total adds
// them, so that with every card shown it is that total to the last digit.
QString CardListModel::StatusText() const
{
    const TotalSum sum = SumOfCards(m_cards, m_rows);
    const qsizetype cards = qsizetype(m_rows.size() - m_groups.size());
    const QString total = QStringLiteral(" — Total ") + TotalLine(m_labels.TotalPrefix, sum).trimmed();
    if (m_filter.isEmpty() && m_kind == CardKind::All)
        return Cards(cards) + total;
    return Cards(cards) + QStringLiteral(" sur ") + QString::number(m_order.size()) + total;
}

int CardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CardListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : CardColumnCount;
}

// The first name of the photo list, as the window takes it; a list without a
// file name in it has no photo of its own.
QString CardListModel::PhotoPath(const Card &card) const
{
    const QString &list = card.Data.Fields[PhotoField - 1];
    if (!list.contains(QLatin1Char('.')))
        return QString();
    return PhotoFilePath(m_photoFolder, SplitPhotoList(list).value(0));
}

QVariant CardListModel::Text(const Card &card, int column) const
{
    const CardColumn what = CardColumns[column];
    switch (what.Kind) {
    case ColumnKind::Number:
        return QString::number(card.Record + 1);
    case ColumnKind::Field:
        return card.Data.Fields[what.Field - 1];
    case ColumnKind::Amount:
        return AmountText(card);
    case ColumnKind::Mark:
        return card.Data.Mark != 0 ? QStringLiteral("oui") : QString();
    case ColumnKind::Changed:
        return ChangedText(card);
    case ColumnKind::Photo:
        break;
    }
    return QVariant();
}

QVariant CardListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= CardColumnCount)
        return QVariant();
    const int record = m_rows[size_t(index.row())];
    if (record < 0)
        return HeadingData(index.column(), role, m_groups[size_t(-record - 1)]);
    const Card &card = m_cards[size_t(record)];
    const CardColumn what = CardColumns[index.column()];
    if (what.Kind == ColumnKind::Photo) {
        const QString path = PhotoPath(card);
        if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return path.isEmpty() ? QStringLiteral("Sans photo") : SplitPhotoList(card.Data.Fields[PhotoField - 1]).value(0);
        if (role != Qt::DecorationRole || path.isEmpty())
            return QVariant();
        // Asked for as the row comes into sight; it shows once decoded.
        const auto known = m_pictures.constFind(path);
        if (known != m_pictures.constEnd())
            return known->isNull() ? QVariant() : QVariant(*known);
        m_pictures.insert(path, QPixmap());
        m_thumbnails->Request(path);
        return QVariant();
    }
    // A screen reader says « non » where the eye sees an empty mark cell.
    if (role == Qt::AccessibleTextRole && what.Kind == ColumnKind::Mark)
        return card.Data.Mark != 0 ? QStringLiteral("oui") : QStringLiteral("non");
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return Text(card, index.column());
    if (role == Qt::TextAlignmentRole && IsNumberColumn(what))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant CardListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= CardColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::InitialSortOrderRole)
        return Qt::AscendingOrder;
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return QVariant();
    const CardColumn what = CardColumns[section];
    switch (what.Kind) {
    case ColumnKind::Number:
        return QStringLiteral("N°");
    case ColumnKind::Photo:
        return QStringLiteral("Photo");
    case ColumnKind::Field:
        // A field the configuration leaves without a caption still has a name to be read out.
        if (role == Qt::AccessibleTextRole && m_labels.FieldCaptions[what.Field].trimmed().isEmpty())
            return QStringLiteral("Champ %1").arg(what.Field);
        return m_labels.FieldCaptions[what.Field];
    case ColumnKind::Amount:
        return QStringLiteral("Montant");
    case ColumnKind::Mark:
        return m_labels.MarkCaption;
    case ColumnKind::Changed:
        return QStringLiteral("Modifiée le");
    }
    return QVariant();
}

void CardListModel::TakeThumbnail(const QString &path, const QImage &image)
{
    // Sharp on a high-density screen: the cache's 128 pixels serve a 64-point cell twice over.
    QPixmap picture;
    if (!image.isNull()) {
        const qreal density = qApp->devicePixelRatio();
        picture = QPixmap::fromImage(image.scaled(QSize(PictureSize, PictureSize) * density, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation));
        picture.setDevicePixelRatio(density);
    }
    m_pictures.insert(path, picture);
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i] >= 0 && PhotoPath(m_cards[size_t(m_rows[i])]) == path)
            emit dataChanged(index(int(i), PhotoColumn), index(int(i), PhotoColumn), {Qt::DecorationRole});
}
