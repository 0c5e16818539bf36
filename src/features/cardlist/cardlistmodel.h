// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "features/cardlist/cardgroups.h"
#include "features/cardlist/cards.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>

#include <vector>

class ThumbnailLoader;

// What the list takes from the configuration: the captions of fields 1 to 10
// (at 1 to 10), the print mark's, the text before the total.
struct CardListLabels
{
    QString FieldCaptions[FieldsPerRecord + 1];
    QString MarkCaption;
    QString TotalPrefix;
};

// The cards that are not empty, one row each, in the chosen order, narrowed to
// those holding the filter text. It reads the register and never writes it.
class CardListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Thumbnails are asked of `thumbnails` as rows are shown.
    CardListModel(ThumbnailLoader *thumbnails, QObject *parent = nullptr);

    void SetLabels(const CardListLabels &labels);
    // The folder of the photos, ending with a separator.
    void SetPhotoFolder(const QString &photoFolder);
    // The thumbnails are made again as rows are shown (their pictures may have changed).
    void ForgetPictures();
    // Reads the register again; rows whose card is unchanged stay as they were.
    void Load(const DataFiles &files);
    // The text the user typed, compared in SearchForm: case and accents aside.
    void SetFilter(const QString &text);

    // The cards kept besides the filter: all, or the incomplete ones.
    void SetKind(CardKind kind);
    // The rows under a heading per value of field 1 to 10; 0 for no groups.
    void SetGroupField(int field);
    // Whether a row is a group's heading, and how many rows are.
    bool IsHeading(int row) const;

    int RecordOfRow(int row) const;
    int RowOfRecord(int record) const;  // -1 when not listed
    // « 5 fiches sur 37 — Total € 12.50 »; without a filter « 37 fiches — Total € … ».
    QString StatusText() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void TakeThumbnail(const QString &path, const QImage &image);
    QString PhotoPath(const Card &card) const;
    QVariant Text(const Card &card, int column) const;
    void Arrange();
    void Narrow();
    void ShowRows(std::vector<int> rows);

    ThumbnailLoader *m_thumbnails;
    CardListLabels m_labels;
    QString m_photoFolder;
    std::vector<Card> m_cards;      // records 0 to 399
    std::vector<int> m_order;       // the records not empty, sorted
    std::vector<int> m_rows;        // those of m_order the filter keeps, under their headings when grouped
    QString m_filter;               // in SearchForm
    CardKind m_kind = CardKind::All;
    int m_groupField = 0;
    std::vector<CardGroup> m_groups;  // headings in m_rows are -(g + 1)
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    mutable QHash<QString, QPixmap> m_pictures;  // null while asked for or unreadable
};
