// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/numberhint.h"

#include "register/constants.h"
#include "register/numberform.h"
#include "register/total.h"
#include "window/form1.h"

#include <QLineEdit>

namespace {

// The background tint for a text that counts as a number other than the one it shows.
const QColor MisreadColour(255, 214, 153);

QString CountedText(const QString &text, bool amount)
{
    // Up to 15 significant digits, then written in French form by FrenchAmount.
    return FrenchAmount(QString::number(CountedNumber(text, amount), 'g', 15));
}

} // namespace

void ShowNumberHint(Form1 &window, int field)
{
    QLineEdit *box = window.Text[field];
    // The check uses the stored form, not the typed text, so "89,90" stored as a plain number is
    // not flagged.
    const QString stored = StoredNumberText(box->text());
    const bool amount = field == AmountField;
    const bool misread = CountsOtherThanShown(stored, amount);
    // A fresh default palette on every call clears an earlier tint once the text is no longer
    // misread.
    QPalette palette;
    if (misread)
        palette.setColor(QPalette::Base, MisreadColour);
    box->setPalette(palette);
    // The cases are: misread gives a tint and a warning; a non-empty text that is no plain number
    // gives a tooltip with what it counts; anything else gives no tooltip.
    if (misread)
        box->setToolTip(QStringLiteral("Ce texte compte %1 dans le total, et non le nombre qu'il montre. "
                                       "Tapez le nombre seul (par exemple 1,5) pour qu'il compte ce qu'il dit.")
                            .arg(CountedText(stored, amount)));
    else if (!stored.isEmpty() && !IsPlainNumber(stored))
        box->setToolTip(QStringLiteral("Ce texte compte %1 dans le total.").arg(CountedText(stored, amount)));
    else
        box->setToolTip(QString());
}
