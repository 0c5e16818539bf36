// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/form1.h"

#include "platform/cp1252validator.h"
#include "platform/twips.h"
#include "register/constants.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Colours shared by the field frames, red and cyan commands, check boxes and display boxes built
// below.
const QColor FieldFrameColour(255, 192, 128);
const QColor RedColour(255, 128, 128);
const QColor CyanColour(128, 255, 255);
const QColor DisplayColour(192, 255, 192);

// Where one field's box and its framing group box go, in twips, with the frame's object name.
struct FieldPlace
{
    const char *frameName;
    int boxLeft, boxTop, boxWidth;
    int frameLeft, frameTop, frameWidth;
};

// Fields 1 to 10: each box sits 120 twips right of and 240 below its frame.
const FieldPlace FieldPlaces[10] = {
    {"Frame3", 360, 1560, 5415, 240, 1320, 5655},
    {"Frame4", 360, 2280, 1815, 240, 2040, 2055},
    {"Frame11", 2520, 2280, 1815, 2400, 2040, 2055},
    {"Frame5", 360, 3000, 5415, 240, 2760, 5655},
    {"Frame2", 360, 3720, 5415, 240, 3480, 5655},
    {"Frame6", 360, 4440, 5415, 240, 4200, 5655},
    {"Frame10", 360, 5160, 5415, 240, 4920, 5655},
    {"Frame12", 360, 5880, 1815, 240, 5640, 2055},
    {"Frame7", 3960, 5880, 1815, 3840, 5640, 2055},
    {"Frame8", 360, 6600, 4815, 240, 6360, 5055},
};

// The window becomes the control's Qt parent and so deletes it with itself; every control here is
// placed in twips.
template <typename Control>
Control *Make(Form1 &window, const char *name, int left, int top, int width, int height)
{
    auto *control = new Control(&window);
    control->setObjectName(QString::fromLatin1(name));
    Platform::PlaceTwips(control, left, top, width, height);
    return control;
}

// Sets the three background roles a group box, button or edit paints with. The default invalid
// text colour leaves the text colours alone. autoFillBackground makes a plain widget paint its
// Window colour at all.
void Paint(QWidget *control, const QColor &background, const QColor &text = QColor())
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::Base, background);
    if (text.isValid()) {
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
    }
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

// Takes a point size as a double so that fractional sizes such as 15.75 or 27.75 are kept.
QFont Font(const char *family, double points, bool bold = false, bool italic = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The frame's title starts as its object name, for example "Frame3"; Frame1 and Frame9 replace it
// afterwards. NoFocus keeps frames out of keyboard focus.
QGroupBox *MakeFrame(Form1 &window, const char *name, int left, int top, int width, int height, const QColor &colour)
{
    auto *frame = Make<QGroupBox>(window, name, left, top, width, height);
    frame->setTitle(QString::fromLatin1(name));
    frame->setFocusPolicy(Qt::NoFocus);
    Paint(frame, colour);
    return frame;
}

// A frameless, read-only edit 200 twips high. ClickFocus keeps it out of the tab chain, while its
// text can still be selected and copied.
QLineEdit *MakeDisplayBox(Form1 &window, const char *name, int left, int top, int width, const QString &text)
{
    auto *box = Make<QLineEdit>(window, name, left, top, width, 200);
    box->setFrame(false);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setTextMargins(0, 0, 0, 0);
    box->setText(text);
    // A display box shows the start of its text, as a label would.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->setCursorPosition(0); });
    // Needed once here too: the text was set before the connection existed, so that change did not
    // reach it.
    box->setCursorPosition(0);
    Paint(box, DisplayColour);
    return box;
}

// An invalid colour, as OpenFile passes, leaves the style's own button face. The accessible name
// follows the caption unless the caller overrides it, as OpenFile does.
QPushButton *MakeButton(Form1 &window, const char *name, int left, int top, int width, int height, const QColor &colour, const QString &caption)
{
    auto *button = Make<QPushButton>(window, name, left, top, width, height);
    button->setText(caption);
    button->setAccessibleName(caption);
    if (colour.isValid())
        Paint(button, colour);
    return button;
}

// Every check box starts cyan; Efface1 is repainted red afterwards.
QCheckBox *MakeCheckBox(Form1 &window, const char *name, int left, int top, int width, int height, const QString &caption, bool checked)
{
    auto *box = Make<QCheckBox>(window, name, left, top, width, height);
    box->setText(caption);
    box->setChecked(checked);
    Paint(box, CyanColour);
    return box;
}

// Always 255 twips high. The range starts at 0 to 0, so the bar cannot move until a range is set.
// Steps of 1 make each click move by exactly one.
QScrollBar *MakeScrollBar(Form1 &window, const char *name, int left, int top, int width)
{
    auto *bar = Make<QScrollBar>(window, name, left, top, width, 255);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, 0);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    // Nothing is handled while the thumb is dragged; the value changes on release.
    bar->setTracking(false);
    return bar;
}

void BuildFields(Form1 &window)
{
    // Frames first: each box lies over its frame, in front of it.
    for (int f = 1; f <= 10; ++f) {
        // FieldPlaces counts from 0 while FieldFrame and Text count fields from 1.
        const FieldPlace &p = FieldPlaces[f - 1];
        // Every frame is 615 twips high. For Frame3 (top 1320) the box sits at 1560, and its 285
        // twips end at 1845, inside the frame's end at 1935.
        window.FieldFrame[f] = MakeFrame(window, p.frameName, p.frameLeft, p.frameTop, p.frameWidth, 615, FieldFrameColour);
    }
    window.Frame1 = MakeFrame(window, "Frame1", 1680, 7080, 1215, 525, RedColour);
    window.Frame1->setTitle(QStringLiteral("Record #"));
    window.Frame9 = MakeFrame(window, "Frame9", 3000, 7080, 1455, 525, RedColour);
    window.Frame9->setTitle(QStringLiteral("Total"));
    window.Frame9->setFont(Font("Courier New", 9));
    for (int f = 1; f <= 10; ++f) {
        const FieldPlace &p = FieldPlaces[f - 1];
        const QString name = QStringLiteral("Text%1").arg(f);
        // The Latin-1 buffer lives to the end of this statement, and Make copies the name into
        // objectName before then.
        auto *box = Make<QLineEdit>(window, name.toLatin1().constData(), p.boxLeft, p.boxTop, p.boxWidth, 285);
        box->setFont(Font("Courier New", 9));
        // The photo list takes no path separator: a name in it names a file of PHOTOS.
        box->setValidator(new Platform::Cp1252Validator(box, f == PhotoField));
        // Each box starts by showing its own object name, for example "Text4".
        box->setText(name);
        window.Text[f] = box;
    }
    // Only field 1 has its length limited; the other boxes keep QLineEdit's default limit.
    window.Text[1]->setMaxLength(37);
}

void BuildDisplays(Form1 &window)
{
    window.Record = MakeDisplayBox(window, "Record", 1800, 7320, 375, QStringLiteral("1 de"));
    // Only the text colour changes, so the display background painted by MakeDisplayBox stays.
    QPalette palette = window.Record->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 64));
    window.Record->setPalette(palette);
    window.Text11 = MakeDisplayBox(window, "Text11", 2160, 7320, 615, QStringLiteral("50"));
    window.Total = MakeDisplayBox(window, "Total", 3120, 7320, 1215, QString());
}

void BuildCommands(Form1 &window)
{
    window.Efface = MakeButton(window, "Efface", 480, 7080, 1095, 285, RedColour, QStringLiteral("Effacer"));
    window.Restore = MakeButton(window, "Restore", 240, 7440, 1335, 285, RedColour, QStringLiteral("Restaurer"));
    window.Rech = MakeButton(window, "Rech", 240, 7800, 1335, 285, RedColour, QStringLiteral("Rechercher"));
    window.Rafrais = MakeButton(window, "Rafrais", 4680, 7560, 2055, 375, CyanColour, QStringLiteral("Calcul/Rafraichissement"));
    window.Impr = MakeButton(window, "Impr", 9720, 8040, 2055, 375, CyanColour, QStringLiteral("Imprime"));
    // QColor() is invalid, so MakeButton leaves this button unpainted.
    window.OpenFile = MakeButton(window, "OpenFile", 5400, 6480, 495, 495, QColor(), QStringLiteral("..."));
    window.OpenFile->setFont(Font("Arial Narrow", 15.75, true));
    window.OpenFile->setAccessibleName(QStringLiteral("Ajouter une photo"));

    // Starts checked; no caption, since the Efface button next to it names the action.
    window.Efface1 = MakeCheckBox(window, "Efface1", 240, 7080, 255, 285, QString(), true);
    // Repainted after MakeCheckBox's cyan, to match the red commands around it.
    Paint(window.Efface1, RedColour);
    window.Efface1->setAccessibleName(QStringLiteral("Mode effacement avec sauvegarde"));
    window.Check1 = MakeCheckBox(window, "Check1", 4680, 7080, 2055, 375, QStringLiteral("Photos en Temps réel"), true);
    window.ImpYN = MakeCheckBox(window, "ImpYN", 4680, 8040, 2055, 375, QStringLiteral("Imprime Oui/Non"), false);
    window.ImpT = MakeCheckBox(window, "ImpT", 7200, 8040, 2055, 375, QStringLiteral("Imprime tous"), false);

    // A plain editable edit with no validator, unlike the field boxes.
    window.Text12 = Make<QLineEdit>(window, "Text12", 1680, 7800, 2775, 285);
    window.Text12->setAccessibleName(QStringLiteral("Texte à rechercher"));
}

void BuildScrollBarsAndPictures(Form1 &window)
{
    window.HScroll1 = MakeScrollBar(window, "HScroll1", 240, 8280, 4215);
    // Starts disabled, so the user cannot move between records until it is enabled.
    window.HScroll1->setEnabled(false);
    // StrongFocus lets tab and click give it the keyboard focus that the keys named in its tooltip
    // need.
    window.HScroll1->setFocusPolicy(Qt::StrongFocus);
    window.HScroll1->setAccessibleName(QStringLiteral("Fiche"));
    window.HScroll2 = MakeScrollBar(window, "HScroll2", 6000, 6840, 5775);
    window.HScroll2->setAccessibleName(QStringLiteral("Photo"));
    // Starts hidden.
    window.HScroll2->hide();

    window.Image1 = Make<QLabel>(window, "Image1", 6000, 1440, 5775, 5415);
    window.Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    window.Image1->setLineWidth(1);
    // The pixmap is stretched to the label's full size, whatever its aspect ratio.
    window.Image1->setScaledContents(true);
    window.Image1->setAccessibleName(QStringLiteral("Photo de la fiche"));

    window.Label1 = Make<QLabel>(window, "Label1", 4890, 120, 2115, 1110);
    window.Label1->setFont(Font("Arial", 48, true, true));
    window.Label1->setAlignment(Qt::AlignCenter);
    QPalette title = window.Label1->palette();
    title.setColor(QPalette::WindowText, QColor(255, 0, 0));
    window.Label1->setPalette(title);
    window.Label1->setText(QStringLiteral("Titre"));
    // Resizes the label to fit its text, replacing the width and height given in twips; its
    // position stays.
    window.Label1->adjustSize();

    // Shares its rectangle with Notice. Notice is created later, so it stacks above this label
    // whenever it is shown.
    window.Label2 = Make<QLabel>(window, "Label2", 6885, 7200, 4830, 630);
    window.Label2->setFont(Font("Arial", 27.75, true, true));
    window.Label2->setAlignment(Qt::AlignCenter);
    Paint(window.Label2, FieldFrameColour, QColor(255, 0, 0));
}

// An item of the record-number frame's menu, whose keys work wherever the
// focus is in the window; its accessible name is its text.
QAction *MakeFrameAction(Form1 &window, const char *name, const QString &text, const QList<QKeySequence> &keys)
{
    // Parented to Frame1 and deleted with it. The window-wide shortcut context lets the keys work
    // whatever control has focus.
    auto *action = new QAction(text, window.Frame1);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window.Frame1->addAction(action);
    return action;
}

void BuildMenu(Form1 &window)
{
    // The window owns the menu; it is not attached to a menu bar here.
    window.Cfg = new QMenu(QStringLiteral("&Configuration"), &window);
    window.Cfg->setObjectName(QStringLiteral("Cfg"));
    window.CfgEdt = window.Cfg->addAction(QStringLiteral("&Edition '.cfg'"));
    window.CfgEdt->setObjectName(QStringLiteral("CfgEdt"));

    // The action lives on Frame1, so a right click there shows it alone; its
    // shortcut works wherever the focus is in the window. The caption names
    // the key already, so the menu does not repeat it.
    window.CardList = new QAction(QStringLiteral("Liste des fiches (Ctrl+L)"), window.Frame1);
    // The menu caption already names Ctrl+L, so the context menu does not show the shortcut a
    // second time.
    window.CardList->setObjectName(QStringLiteral("CardList"));
    window.CardList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    window.CardList->setShortcutContext(Qt::WindowShortcut);
    window.CardList->setShortcutVisibleInContextMenu(false);
    window.Frame1->addAction(window.CardList);

    // Greyed until the register's history says what they would undo or redo.
    window.Undo = MakeFrameAction(window, "Undo", QStringLiteral("Annuler"), {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    window.Redo = MakeFrameAction(window, "Redo", QStringLiteral("Rétablir"),
                                  {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    window.CardHistory = MakeFrameAction(window, "CardHistory", QStringLiteral("Historique de la fiche…"), {});
    // Both start greyed and are disabled again here, after MakeFrameAction created them.
    window.Undo->setEnabled(false);
    window.Redo->setEnabled(false);
    // A right click on Frame1 lists its actions in the order they were added: card list, undo,
    // redo, card history.
    window.Frame1->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void BuildNotice(Form1 &window)
{
    // Starts hidden; being created after Label2 over the same rectangle, it covers Label2 when
    // shown.
    window.Notice = Make<QLabel>(window, "Notice", 6885, 7200, 4830, 630);
    window.Notice->setAlignment(Qt::AlignCenter);
    window.Notice->setWordWrap(true);
    window.Notice->setFrameStyle(QFrame::Box | QFrame::Plain);
    window.Notice->setAutoFillBackground(true);
    Paint(window.Notice, QColor(255, 255, 204), QColor(0, 0, 0));
    window.Notice->hide();
}

// The captions come from the configuration and may say little; these say
// what each control does, and name the keys that do it too.
void SetToolTips(Form1 &window)
{
    window.Efface1->setToolTip(QStringLiteral("Cochée : le bouton voisin efface la fiche, que « Restaurer » peut remettre.\n"
                                              "Décochée : il supprime la fiche et remonte les suivantes d'une place."));
    window.Efface->setToolTip(QStringLiteral("Efface la fiche affichée, ou la supprime selon la case à sa gauche."));
    window.Restore->setToolTip(QStringLiteral("Remet la dernière fiche effacée à la place de la fiche affichée."));
    window.Rech->setToolTip(QStringLiteral("Cherche le texte de la case voisine dans les fiches qui suivent ; "
                                           "la case vide, va à la première fiche vide (Entrée dans la case fait de même)."));
    // The search box's tip comes from SearchBoxToolTip, the one function here that code outside
    // this file can call.
    window.Text12->setToolTip(SearchBoxToolTip());
    window.Rafrais->setToolTip(QStringLiteral("Enregistre la fiche affichée et recalcule le total."));
    window.Impr->setToolTip(QStringLiteral("Imprime les fiches marquées, ou toutes les fiches avec le total."));
    window.ImpYN->setToolTip(QStringLiteral("Marque la fiche affichée pour l'impression."));
    window.ImpT->setToolTip(QStringLiteral("Imprime toutes les fiches et le total ; décochée, efface toutes les marques."));
    window.Check1->setToolTip(QStringLiteral("Montre les photos de chaque fiche dès qu'elle est affichée."));
    window.OpenFile->setToolTip(QStringLiteral("Ajoute une photo à la fiche (on peut aussi déposer des photos sur la fenêtre)."));
    window.HScroll1->setToolTip(QStringLiteral("Fiche affichée : Page suivante / Page précédente pour la fiche suivante ou "
                                               "précédente, Ctrl+Fin / Ctrl+Début pour la dernière ou la première."));
    window.HScroll2->setToolTip(QStringLiteral("Photo affichée parmi celles de la fiche."));
}

// Controls left out of this list are display boxes, which only take focus on a click, and frames,
// labels and HScroll2.
void SetTabOrder(Form1 &window)
{
    QWidget *order[] = {window.HScroll1, window.Text[1], window.Text[2], window.Text[3], window.Text[4],
                        window.Text[5], window.Text[6], window.Text[7], window.Text[8], window.Text[9],
                        window.Text[10], window.OpenFile, window.Text12, window.Rech, window.Efface1,
                        window.Efface, window.Restore, window.Check1, window.Rafrais, window.ImpYN,
                        window.ImpT, window.Impr};
    // Links each control to the one before it: 22 controls give 21 links, from HScroll1 through to
    // Impr.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

void BuildControls(Form1 &window)
{
    // The controls' default face: a compact sans serif, so that every caption
    // fits its control as designed.
    window.setFont(Font("Arial", 8));
    // The window font is set before any control exists, so each control inherits it unless it is
    // given its own Font.
    BuildFields(window);
    BuildDisplays(window);
    BuildCommands(window);
    BuildScrollBarsAndPictures(window);
    // Comes after BuildFields, because the menu actions are hung on Frame1, which BuildFields
    // creates.
    BuildMenu(window);
    BuildNotice(window);
    // The tooltips and the tab order come last, since both reach every control built above.
    SetToolTips(window);
    SetTabOrder(window);
}

QString SearchBoxToolTip()
{
    // Names the seven first fields and Enter, in the same style as the tooltips set in
    // SetToolTips.
    return QStringLiteral("Texte à chercher dans les sept premiers champs des fiches qui suivent ; Entrée lance la recherche.");
}
