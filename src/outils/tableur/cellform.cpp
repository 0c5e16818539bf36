// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/tableur/cellform.h"

#include "register/constants.h"

#include <QRegularExpression>

namespace {

const QChar Apostrophe = QLatin1Char('\'');

// Blanks as spreadsheets write them: space, no-break space, narrow no-break space.
#define BLANK "[\\s\\x{A0}\\x{202F}]"
#define CURRENCY "(€|\\$|£|¥|eur|usd)"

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

// The patterns end with \z, not $, which would also match before a last line feed.
bool Matches(const QRegularExpression &expression, const QString &text)
{
    return expression.match(text).hasMatch();
}

// A text a spreadsheet may read as a number, a date, a time, a fraction, a
// percentage or an amount of money, in French or English: digits with
// blanks, points, commas, slashes, colons or dashes, an exponent, a sign,
// brackets, a percent or currency sign. A whole number without leading zero
// that fits the spreadsheet's 15 digits it shows exactly as written, so that
// one is left alone.
bool ReadAsRewrittenNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^" BLANK "*\\(?" BLANK "*[-+\\x{2212}]?" BLANK "*" CURRENCY "?" BLANK "*[-+\\x{2212}]?" BLANK "*"
                       "[0-9.,][0-9.,/:\\-\\s\\x{A0}\\x{202F}]*([eE][+-]?[0-9]+)?" BLANK "*(%|" CURRENCY "|am|pm)?" BLANK "*\\)?" BLANK "*\\z"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression shownAsWritten(QStringLiteral("^(0|[1-9][0-9]{0,14})\\z"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return Matches(number, text) && text.contains(digit) && !Matches(shownAsWritten, text);
}

// "mars 2024", "12 mars", "12-mars-24", "Mar 5", "lundi 12 mars 2024 10:00",
// "Monday, March 4, 2024": dates with a month's name, and ISO dates with a time.
bool ReadAsDateWithMonth(const QString &text)
{
    static const QRegularExpression date(
        QStringLiteral("^" BLANK "*((lundi|lun|mardi|mercredi|mer|jeudi|jeu|vendredi|ven|samedi|sam|dimanche|dim"
                       "|monday|mon|tuesday|tue|wednesday|wed|thursday|thu|friday|fri|saturday|sat|sunday|sun)\\.?,?" BLANK "+)?"
                       "([0-9]{1,4}" BLANK "*[-./,]?" BLANK "*)?"
                       "(janvier|janv|jan|january|février|fevrier|févr|fevr|fév|fev|february|feb|mars|march|mar|avril|avr|april|apr"
                       "|mai|may|juin|june|jun|juillet|juil|july|jul|août|aout|aoû|august|aug|septembre|sept|september|sep"
                       "|octobre|october|oct|novembre|november|nov|décembre|decembre|déc|dec|december)\\.?"
                       "(" BLANK "*[-./,]?" BLANK "*[0-9]{1,4}){0,2}"
                       "(" BLANK "+[0-9]{1,2}(:[0-9]{1,2}){1,2}([.,][0-9]+)?(" BLANK "*(am|pm))?)?" BLANK "*\\z"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression isoWithTime(
        QStringLiteral("^" BLANK "*[0-9]{1,4}-[0-9]{1,2}-[0-9]{1,2}T[0-9]{1,2}(:[0-9]{1,2}){1,2}([.,][0-9]+)?" BLANK "*\\z"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return text.contains(digit) && (Matches(date, text) || Matches(isoWithTime, text));
}

// A spreadsheet in either language reads these as truth values.
bool ReadAsTruthValue(const QString &text)
{
    static const QRegularExpression truth(QStringLiteral("^" BLANK "*(vrai|faux|true|false)" BLANK "*\\z"),
                                          QRegularExpression::CaseInsensitiveOption);
    return Matches(truth, text);
}

QString WithSeparator(QString number, NumberForm form)
{
    if (form == NumberForm::Comma)
        number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number;
}

} // namespace

bool WrittenAsNumber(const QString &text)
{
    if (!IsPlainNumber(text))
        return false;
    QString digits;
    for (const QChar c : text) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        if (c.isDigit())
            digits.append(c);
    }
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return digits.size() <= 15;
}

bool NeedsProtection(const QString &text)
{
    if (text.startsWith(Apostrophe))
        return NeedsProtection(text.mid(1));
    return StartsLikeFormula(text) || ReadAsRewrittenNumber(text) || ReadAsDateWithMonth(text) || ReadAsTruthValue(text);
}

QString CellFromText(const QString &text, int field, NumberForm form)
{
    if (IsNumberField(field) && WrittenAsNumber(text))
        return WithSeparator(text, form);
    return NeedsProtection(text) ? Apostrophe + text : text;
}

QString TextFromCell(const QString &cell)
{
    if (cell.startsWith(Apostrophe) && NeedsProtection(cell.mid(1)))
        return cell.mid(1);
    return cell;
}
