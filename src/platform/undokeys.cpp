// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/undokeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

enum class UndoKey { None, Undo, Redo };

UndoKey UndoKeyOf(const QKeyEvent &key)
{
    const QKeyCombination pressed = key.keyCombination();
    if (pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Z))
        return UndoKey::Undo;
    if (pressed == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)
        || pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
        return UndoKey::Redo;
    return UndoKey::None;
}

// A line edit takes the undo keys before any shortcut, even with nothing of
// its own to undo; this lets them go on to the window when it has none, and
// does its own undo and redo itself, whichever of the keys the platform binds.
class UndoKeyFilter : public QObject
{
public:
    explicit UndoKeyFilter(QLineEdit *box)
        : QObject(box), m_box(box)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const UndoKey which = UndoKeyOf(*key);
        if (which == UndoKey::None)
            return false;
        const bool own = which == UndoKey::Undo ? m_box->isUndoAvailable() : m_box->isRedoAvailable();
        if (event->type() == QEvent::ShortcutOverride) {
            key->setAccepted(own);
            return true;
        }
        if (own) {
            if (which == UndoKey::Undo)
                m_box->undo();
            else
                m_box->redo();
        }
        return true;
    }

private:
    QLineEdit *m_box;
};

constexpr int NoticeMilliseconds = 5000;

} // namespace

namespace Platform {

void KeepUndoKeysForOwnTyping(QLineEdit *box)
{
    box->installEventFilter(new UndoKeyFilter(box));
}

void ShowNotice(QLabel *notice, const QString &text)
{
    auto *timer = notice->findChild<QTimer *>(QStringLiteral("NoticeTimer"), Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(notice);
        timer->setObjectName(QStringLiteral("NoticeTimer"));
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, notice, &QWidget::hide);
    }
    notice->setText(text);
    notice->setAccessibleName(text);
    notice->raise();
    notice->show();
    timer->start(NoticeMilliseconds);
}

} // namespace Platform
