// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/constants.h"

#include <QWidget>

class CardListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class ThumbnailLoader;

// The list of the cards, a window of its own beside Form1 that never blocks
// it: the filter box, the table, the status line under it. Its filter and
// sorting are its own; going to a card and keeping it current are commands
// (cardlist.h), wired by app/connectevents.
class CardListWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CardListWindow(QWidget *owner);

    QLineEdit *Filter = nullptr;
    QComboBox *Kind = nullptr;      // all the cards, or the incomplete ones
    QComboBox *Group = nullptr;     // « Grouper par »: none, or field 1 to 10
    QTableView *Table = nullptr;
    QLabel *Status = nullptr;
    // The menus of the whole register: its tasks (export, import, backups,
    // check, catalogue, archive) and the undoing of its commands. Their items
    // are commands wired by app/connectevents.
    QMenu *RegisterMenu = nullptr;  // « Registre »
    QMenu *EditMenu = nullptr;      // « Édition »
    ThumbnailLoader *Thumbnails = nullptr;
    CardListModel *Model = nullptr;
    // The register whose settings keep the list's place and columns; empty
    // until the list is first placed.
    QString Folder;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

// The width that shows every column with its frame and scroll bar.
int WidthForColumns(const CardListWindow &list);
// Each column shown as wide as its texts and its title, the whole no wider
// than `width` with the frame and scroll bar.
void FitColumnsToTexts(CardListWindow &list, int width);
// The fields to group by, under their captions; the choice made stays.
void ShowGroupChoices(CardListWindow &list, const QString (&captions)[FieldsPerRecord + 1]);
