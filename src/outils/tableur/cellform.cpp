// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/tableur/cellform.h"

#include "register/constants.h"

#include <QRegularExpression>

namespace {

const QChar Apostrophe = QLatin1Char('\'');

bool IsNumberField(int field)
{
    return field == QuantityField || field == AmountField;
}

// A spreadsheet turns these into a formula.
bool StartsLikeFormula(const QString &text)
{
    static const QString starts = QStringLiteral("=+-@\t\r\n");
    return !text.isEmpty() && starts.contains(text.front());
}

// A text a spreadsheet may read as a number, in either language: digits,
// blanks, points and commas, an exponent, a percent sign. A whole number
// without leading zero it shows exactly as written, so that one is left alone.
bool ReadAsRewrittenNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(
        "^[\\s\\x{A0}\\x{202F}]*[0-9.,][0-9.,\\s\\x{A0}\\x{202F}]*([eE][+-]?[0-9]+)?[\\s\\x{A0}\\x{202F}]*%?[\\s\\x{A0}\\x{202F}]*$"));
    static const QRegularExpression shownAsWritten(QStringLiteral("^(0|[1-9][0-9]{0,14})$"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return number.match(text).hasMatch() && text.contains(digit) && !shownAsWritten.match(text).hasMatch();
}

QString WithSeparator(QString number, NumberForm form)
{
    if (form == NumberForm::Comma)
        number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number;
}

} // namespace

bool IsPlainNumber(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^-?([0-9]+(\\.[0-9]+)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return plain.match(text).hasMatch();
}

bool NeedsProtection(const QString &text)
{
    if (text.startsWith(Apostrophe))
        return NeedsProtection(text.mid(1));
    return StartsLikeFormula(text) || ReadAsRewrittenNumber(text);
}

QString CellFromText(const QString &text, int field, NumberForm form)
{
    if (IsNumberField(field) && IsPlainNumber(text))
        return WithSeparator(text, form);
    return NeedsProtection(text) ? Apostrophe + text : text;
}

QString TextFromCell(const QString &cell, int field, NumberForm form)
{
    if (cell.startsWith(Apostrophe) && NeedsProtection(cell.mid(1)))
        return cell.mid(1);
    if (IsNumberField(field)) {
        QString number = cell;
        if (form == NumberForm::Comma)
            number.replace(QLatin1Char(','), QLatin1Char('.'));
        if (number != cell && IsPlainNumber(number))
            return number;
    }
    return cell;
}
