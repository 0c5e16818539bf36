// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/closequestion.h"

#include <QMessageBox>
#include <QPushButton>

namespace Platform {

UnstoredAnswer AskCloseWithoutStoring(QWidget *parent, const QString &reason)
{
    // The reason fills the %1 slot, between the fixed French sentences; NoButton leaves the box
    // with only the three buttons added below.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Fichora"),
                    QStringLiteral("Fermer sans enregistrer ?\n\nLa fiche affichée n'a pas pu être enregistrée.\n%1\n\n"
                                   "Si vous fermez maintenant, ce que vous avez tapé sur cette fiche sera perdu.")
                        .arg(reason),
                    QMessageBox::NoButton, parent);
    // The pointers are kept so that clickedButton can be compared after exec returns.
    QPushButton *tryAgain = box.addButton(QStringLiteral("Réessayer"), QMessageBox::AcceptRole);
    QPushButton *close = box.addButton(QStringLiteral("Fermer sans enregistrer"), QMessageBox::DestructiveRole);
    QPushButton *keep = box.addButton(QStringLiteral("Ne pas fermer"), QMessageBox::RejectRole);
    tryAgain->setObjectName(QStringLiteral("TryAgain"));
    close->setObjectName(QStringLiteral("CloseWithoutStoring"));
    keep->setObjectName(QStringLiteral("KeepOpen"));
    // Enter picks Réessayer and Escape picks Ne pas fermer, so neither key alone discards what was
    // typed.
    box.setDefaultButton(tryAgain);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == tryAgain)
        return UnstoredAnswer::TryAgain;
    if (box.clickedButton() == close)
        return UnstoredAnswer::CloseWithoutStoring;
    // Any other outcome falls back to keeping the window open, the answer that loses nothing.
    return UnstoredAnswer::KeepOpen;
}

} // namespace Platform
