// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/datafiles.h"
#include "register/fileerror.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <optional>

class QKeyEvent;
class QPoint;
class QPointF;

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;

// The program's only window: its controls, the record view they make up, and
// every piece of state the commands share, grouped below by meaning. The
// window runs no command: its own events come out as signals, and the
// commands (free procedures in features/) are wired to them and to the
// controls by app/connectevents. Building the window wires nothing.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The size the window is designed at, in twips.
    static constexpr int DesignedWidthTwips = 11880;
    static constexpr int DesignedHeightTwips = 8310;

    // Controls ----------------------------------------------------------------

    // Field boxes and their frames, fields 1 to 10 at 1 to 10 (0 is unused).
    QLineEdit *Text[11] = {};
    QGroupBox *FieldFrame[11] = {};
    QGroupBox *Frame1 = nullptr;   // record number
    QGroupBox *Frame9 = nullptr;   // total
    QLineEdit *Record = nullptr;
    QLineEdit *Text11 = nullptr;
    QLineEdit *Total = nullptr;
    QLineEdit *Text12 = nullptr;   // search text
    QPushButton *Efface = nullptr;
    QPushButton *Restore = nullptr;
    QPushButton *Rech = nullptr;
    QPushButton *Rafrais = nullptr;
    QPushButton *Impr = nullptr;
    QPushButton *OpenFile = nullptr;
    QCheckBox *Efface1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *ImpYN = nullptr;
    QCheckBox *ImpT = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QScrollBar *HScroll2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;      // title
    QLabel *Label2 = nullptr;      // credit
    QMenu *Cfg = nullptr;
    QAction *CfgEdt = nullptr;
    // « Liste des fiches »: Ctrl+L anywhere in the window, and the one item of
    // the record-number frame's context menu.
    QAction *CardList = nullptr;
    // « Annuler », « Rétablir » and « Historique de la fiche… » of the register's
    // history, items of the same menu (and of the list's « Édition »); the
    // keys of the first two work wherever the focus is in the window, unless
    // a text box has typing of its own to undo or redo.
    QAction *Undo = nullptr;
    QAction *Redo = nullptr;
    QAction *CardHistory = nullptr;
    // A short line over the credit, shown a few seconds after a command says
    // what it did (« Suppression de la fiche 7 annulée »).
    QLabel *Notice = nullptr;

    // The open register -------------------------------------------------------

    // Names and folders, fixed at startup.
    QString BaseName;
    QString ProgramFolder;   // ends with a separator
    QString PhotoFolder;
    QString DefaultPhoto;

    DataFiles Files;
    int CurrentSlot = 1;     // slot of field 1 of the record in the record view

    // The configuration ---------------------------------------------------------

    // Texts kept from the configuration for other commands.
    QString TotalPrefix;
    QString ClearCaption;
    QString ShiftCaption;
    // What printing prints: the title, the captions and values of fields 1 to
    // 9 (at 1 to 9; 0 and 10 unused), the total line.
    bool PrintTitle = false;
    bool PrintField[11] = {};
    bool PrintTotal = false;

    // What the window shows besides the record --------------------------------

    QStringList PhotoList;   // the photo names as they stood at the last ShowPhotos
    QPixmap Background;      // FOND.JPG, drawn at its own size

    float PointerX = 0;      // last pointer position over the background, twips
    qint16 PointerY = 0;

    // Handler state -------------------------------------------------------------

    // Event handling: how deep the handlers are nested, an error a nested
    // handler met (rethrown where the program's own change returns), and
    // whether the program has ended after a reported failure.
    int HandlerDepth = 0;
    std::optional<FileError> PendingError;
    bool Ended = false;
    // The register is open and shown: from then on a command that fails
    // leaves the window open, as it was before the command.
    bool RegisterShown = false;
    bool ShutDown = false;   // the window is closing: its files are closed
    bool KeepOpen = false;   // a CloseRequested handler refuses this close

signals:
    // The user (or the session) asks to close the window; a handler may
    // refuse by setting KeepOpen.
    void CloseRequested();
    // However the window is closed, once the close is accepted.
    void Closing();
    // The pointer over the background itself (not over a control), in pixels
    // of the client area.
    void BackgroundMouseMoved(const QPointF &position);
    // A left-button press on the background; where the press was on the screen.
    void BackgroundPressed(const QPoint &globalPosition);
    // A left click on Image1 (a picture has no click signal of its own).
    void Image1Clicked();
    // The window went from maximised back to its normal state.
    void RestoredFromMaximised();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool MoveCardByKey(const QKeyEvent &key);
};

// Creates every control of the window at its place, size, colour and font, as
// designed: captions and widths are those of the design until the
// configuration is applied. The window's constructor calls it (controls.cpp).
void BuildControls(Form1 &window);
// What the search box says of itself while it holds no search that failed.
QString SearchBoxToolTip();
