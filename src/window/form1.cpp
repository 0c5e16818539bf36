// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/form1.h"

#include "platform/resources.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <utility>

Form1::Form1(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Fichora"));
    setWindowIcon(Platform::BuiltInIcon());
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(255, 224, 192));
    setPalette(background);
    setAutoFillBackground(true);
    resize(Platform::TwipsToPixelsX(DesignedWidthTwips), Platform::TwipsToPixelsY(DesignedHeightTwips));
    setMouseTracking(true);
    BuildControls(*this);
    Image1->installEventFilter(this);
    for (QLineEdit *box : Text)
        if (box)
            box->installEventFilter(this);
    Text12->installEventFilter(this);
    HScroll1->installEventFilter(this);
    HScroll2->installEventFilter(this);
}

Form1::~Form1()
{
    CloseDataFiles(Files);
}

// Closing is refused only where a handler asked for it: a record that could
// not be stored and that the user keeps on screen.
void Form1::closeEvent(QCloseEvent *event)
{
    emit CloseRequested();
    if (std::exchange(KeepOpen, false)) {
        event->ignore();
        return;
    }
    emit Closing();
    event->accept();
}

// Restored from maximised, the window takes its designed size, centred.
void Form1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange
        && (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMaximized)
        && windowState() == Qt::WindowNoState)
        emit RestoredFromMaximised();
    QWidget::changeEvent(event);
}

void Form1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!Background.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, Background);
    }
}

// Only the background counts: a pointer over a control is not over it.
void Form1::mouseMoveEvent(QMouseEvent *event)
{
    if (!childAt(event->position().toPoint()))
        emit BackgroundMouseMoved(event->position());
    QWidget::mouseMoveEvent(event);
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        emit BackgroundPressed(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

// Page Down / Page Up and Ctrl+End / Ctrl+Home move HScroll1 as its own
// arrows and track do, so that the move is handled as one made on the bar.
// Keys a control does not take come up here; the list of the cards, a
// window of its own, keeps its keys.
bool Form1::MoveCardByKey(const QKeyEvent &key)
{
    const bool control = key.modifiers() == Qt::ControlModifier;
    QAbstractSlider::SliderAction step = QAbstractSlider::SliderNoAction;
    if (key.key() == Qt::Key_PageDown && key.modifiers() == Qt::NoModifier)
        step = QAbstractSlider::SliderSingleStepAdd;
    else if (key.key() == Qt::Key_PageUp && key.modifiers() == Qt::NoModifier)
        step = QAbstractSlider::SliderSingleStepSub;
    else if (key.key() == Qt::Key_End && control)
        step = QAbstractSlider::SliderToMaximum;
    else if (key.key() == Qt::Key_Home && control)
        step = QAbstractSlider::SliderToMinimum;
    if (step == QAbstractSlider::SliderNoAction || !HScroll1->isEnabled())
        return false;
    HScroll1->triggerAction(step);
    return true;
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    if (!MoveCardByKey(*event))
        QWidget::keyPressEvent(event);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+Home and Ctrl+End go to the first and last card from a text box
    // too, which would otherwise keep them for its cursor.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)
        && MoveCardByKey(*static_cast<QKeyEvent *>(event)))
        return true;
    // The arrow keys step a horizontal scroll bar by one, as its arrows do.
    if ((watched == HScroll1 || watched == HScroll2) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            static_cast<QScrollBar *>(watched)->triggerAction(key == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                                                 : QAbstractSlider::SliderSingleStepSub);
            return true;
        }
    }
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && Image1->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
        emit Image1Clicked();
    return QWidget::eventFilter(watched, event);
}
