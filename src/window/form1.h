#pragma once

#include "records/datafiles.h"
#include "records/fileerror.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;

// The program's only window: its controls, the record view they make up, and
// the state the commands share. The commands themselves are free procedures
// in the other files of this folder and of config/, photos/ and printing/.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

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

    // Names and folders, fixed at startup.
    QString BaseName;
    QString ProgramFolder;   // ends with a separator
    QString PhotoFolder;
    QString DefaultPhoto;

    DataFiles Files;
    int CurrentSlot = 1;     // slot of field 1 of the record in the record view

    // Kept from the configuration for other commands.
    QString TotalPrefix;
    QString ClearCaption;
    QString ShiftCaption;

    QStringList PhotoList;   // the photo names as they stood at the last ShowPhotos
    QPixmap Background;      // FOND.JPG, drawn at its own size

    float PointerX = 0;      // last pointer position over the background, twips
    qint16 PointerY = 0;

    // Event handling: how deep the handlers are nested, an error a nested
    // handler met (rethrown where the program's own change returns), and
    // whether the program has ended after a reported failure.
    int HandlerDepth = 0;
    std::optional<FileError> PendingError;
    bool Ended = false;
    bool ShutDown = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
