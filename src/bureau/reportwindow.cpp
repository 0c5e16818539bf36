// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportwindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

void ShowReport(const QString &title, const QString &text)
{
    QDialog window;
    window.setWindowTitle(title);
    // The text box is parented to the dialog, which lives on the stack and deletes it on return.
    auto *lines = new QPlainTextEdit(text, &window);
    lines->setObjectName(QStringLiteral("Rapport"));
    lines->setReadOnly(true);
    // Without wrapping, long lines scroll sideways instead of breaking the columns.
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The report's columns line up only in a fixed-width font.
    lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    // The Close button takes the reject role, so clicking it, like pressing Escape, ends exec().
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(lines);
    layout->addWidget(buttons);
    window.resize(720, 480);
    // The dialog is modal and blocks until closed; then it and its children go away with this
    // stack frame.
    window.exec();
}
