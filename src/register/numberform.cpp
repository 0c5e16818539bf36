// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/numberform.h"

#include "register/total.h"

#include <QRegularExpression>

namespace {

// The patterns end with \z, not $, which would also match before a last line feed.
bool Matches(const QRegularExpression &expression, const QString &text)
{
    return expression.match(text).hasMatch();
}

bool IsBlank(QChar c)
{
    return c.isSpace() || c == QChar(0xA0) || c == QChar(0x202F);
}

// Takes a currency sign off the front or the back of `text`, blanks with it.
bool TakeCurrency(QString &text, bool front)
{
    static const QStringList signs = {QStringLiteral("€"), QStringLiteral("$"), QStringLiteral("£"), QStringLiteral("EUR")};
    for (const QString &sign : signs) {
        if (front ? text.startsWith(sign, Qt::CaseInsensitive) : text.endsWith(sign, Qt::CaseInsensitive)) {
            text = (front ? text.mid(sign.size()) : text.left(text.size() - sign.size())).trimmed();
            return true;
        }
    }
    return false;
}

bool TakeSign(QString &text, bool *negative)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c != QLatin1Char('-') && c != QLatin1Char('+') && c != QChar(0x2212))
        return false;
    *negative = c != QLatin1Char('+');
    text = text.mid(1).trimmed();
    return true;
}

// Whole digits, either plain or in groups of three after a first group of
// one to three, every group joined by the same kind of separator.
bool ReadWholeDigits(const QString &text, const QString &separators, QString *digits)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9]*\\z"));
    if (Matches(plain, text)) {
        *digits = text;
        return true;
    }
    static const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(.[0-9]{3})+\\z"));
    if (!Matches(grouped, text))
        return false;
    QChar separator;
    for (const QChar c : text) {
        if (c.isDigit())
            continue;
        const QChar kind = IsBlank(c) ? QChar(' ') : c;
        if (!separators.contains(c) && !(IsBlank(c) && separators.contains(QLatin1Char(' '))))
            return false;
        if (!separator.isNull() && kind != separator)
            return false;
        separator = kind;
    }
    digits->clear();
    for (const QChar c : text)
        if (c.isDigit())
            digits->append(c);
    return true;
}

// The decimal separator of `mantissa`, or a null character for a whole number.
QChar DecimalSeparator(const QString &mantissa, NumberForm form)
{
    const qsizetype point = mantissa.lastIndexOf(QLatin1Char('.')), comma = mantissa.lastIndexOf(QLatin1Char(','));
    if (point >= 0 && comma >= 0)
        return point > comma ? QLatin1Char('.') : QLatin1Char(',');
    if (point < 0 && comma < 0)
        return QChar();
    const QChar only = point >= 0 ? QLatin1Char('.') : QLatin1Char(',');
    const QChar own = form == NumberForm::Comma ? QLatin1Char(',') : QLatin1Char('.');
    if (only == own || mantissa.count(only) > 1)
        return mantissa.count(only) > 1 ? QChar() : only;
    // The other separator once: "1.234" groups thousands, "12.5" and "0.125" are decimals.
    static const QRegularExpression thousands(QStringLiteral("^[1-9][0-9]{0,2}[.,][0-9]{3}\\z"));
    return Matches(thousands, mantissa) ? QChar() : only;
}

} // namespace

bool IsPlainNumber(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^-?([0-9]+(\\.[0-9]+)?|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    return Matches(plain, text);
}

bool ReadNumber(const QString &text, NumberForm form, QString *plain)
{
    QString rest = text.trimmed();
    bool negative = false, bracketed = false;
    if (rest.startsWith(QLatin1Char('(')) && rest.endsWith(QLatin1Char(')'))) {
        bracketed = negative = true;
        rest = rest.mid(1, rest.size() - 2).trimmed();
    }
    // "-129,90 €", "€-129.90", "-€129.90", "129,90 €", "€ 129,90"
    bool signed_ = false, currency = TakeCurrency(rest, true);
    if (!bracketed)
        signed_ = TakeSign(rest, &negative);
    if (!currency)
        currency = TakeCurrency(rest, true);
    if (!bracketed && !signed_)
        TakeSign(rest, &negative);
    if (!currency)
        TakeCurrency(rest, false);

    static const QRegularExpression shape(QStringLiteral("^([0-9., \\x{A0}\\x{202F}]*[0-9])?([.,][0-9]+)?([eE][+-]?[0-9]+)?\\z"));
    const QRegularExpressionMatch parts = shape.match(rest);
    if (rest.isEmpty() || !parts.hasMatch())
        return false;
    const QString exponent = parts.captured(3);
    const QString mantissa = rest.left(rest.size() - exponent.size());
    const QChar decimal = DecimalSeparator(mantissa, form);
    const qsizetype at = decimal.isNull() ? mantissa.size() : mantissa.lastIndexOf(decimal);
    const QString decimals = decimal.isNull() ? QString() : mantissa.mid(at + 1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+\\z"));
    if (!decimal.isNull() && (decimals.isEmpty() || !Matches(digits, decimals)))
        return false;
    QString whole;
    const QString grouping = decimal == QLatin1Char(',') ? QStringLiteral(" .")
                           : decimal == QLatin1Char('.') ? QStringLiteral(" ,") : QStringLiteral(" .,");
    if (!ReadWholeDigits(mantissa.left(at), grouping, &whole) || (whole.isEmpty() && decimals.isEmpty()))
        return false;
    *plain = (negative ? QStringLiteral("-") : QString()) + whole + (decimals.isEmpty() ? QString() : QLatin1Char('.') + decimals) + exponent;
    return IsPlainNumber(*plain);
}

QString StoredNumberText(const QString &typed)
{
    QString plain;
    if (IsPlainNumber(typed) || !ReadNumber(typed, NumberForm::Comma, &plain))
        return typed;
    return plain;
}

double CountedNumber(const QString &text, bool amount)
{
    return amount && text.startsWith(QLatin1Char(' ')) ? 0 : LeadingNumber(text);
}

// The number a reader sees first: the longest beginning of the text that is
// wholly a number in some form; none reads 0. A plain number is the
// register's own form and shows what it counts ("1.250" is 1,25).
bool CountsOtherThanShown(const QString &text, bool amount)
{
    if (IsPlainNumber(text))
        return false;
    double shown = 0;
    QString plain;
    static const QString numberEnds = QStringLiteral("0123456789€$£Rr)");
    for (qsizetype n = text.size(); n > 0; --n) {
        // A number ends with a digit, a currency or a bracket: no other end is tried.
        if (numberEnds.contains(text.at(n - 1)) && ReadNumber(text.left(n), NumberForm::Comma, &plain)) {
            shown = LeadingNumber(plain);
            break;
        }
    }
    return CountedNumber(text, amount) != shown;
}
