// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/total.h"

#include "register/constants.h"
#include "register/cp1252.h"
#include "register/datafiles.h"
#include "register/slotcodec.h"

#include <QByteArrayView>
#include <QRegularExpression>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>

namespace {

int DigitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    return value < base ? value : -1;
}

// "&H" and "&O" numbers are whole and never negative: "&HFFFF" is 65535.
double RadixNumber(const char *digits, const char *end, int base)
{
    double value = 0;
    for (; digits < end; ++digits) {
        const int d = DigitValue(*digits, base);
        if (d < 0)
            break;
        value = value * base + d;
    }
    return value;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The power of ten of a decimal text's leading digit, to tell an overflow
// (an infinity, so the total says it is out of range) from an underflow (0).
long long DecimalMagnitude(const char *begin, const char *end)
{
    const char *e = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; });
    long long exponent = 0;
    if (e != end) {
        const char *digits = e + 1;
        const bool negative = *digits == '-';
        if (*digits == '-' || *digits == '+')
            ++digits;
        for (; digits < end && exponent < 1000000000LL; ++digits)
            exponent = exponent * 10 + (*digits - '0');
        if (negative)
            exponent = -exponent;
    }
    const char *point = std::find(begin, e, '.');
    const char *first = std::find_if(begin, e, [](char c) { return c >= '1' && c <= '9'; });
    if (first == e)
        return 0;
    const long long position = first < point ? point - first - 1 : point - first;
    return position + exponent;
}

// The longest beginning of the form [sign] digits-with-one-point [E [sign] digits].
// An "E" not followed by digits is not part of the number.
double DecimalNumber(const char *text, const char *end)
{
    const char *i = text;
    if (i < end && (*i == '+' || *i == '-'))
        ++i;
    bool sawDigit = false, sawPoint = false;
    for (; i < end; ++i) {
        if (IsDigit(*i))
            sawDigit = true;
        else if (*i == '.' && !sawPoint)
            sawPoint = true;
        else
            break;
    }
    if (!sawDigit)
        return 0;
    const char *numberEnd = i;
    if (i < end && (*i == 'E' || *i == 'e')) {
        const char *j = i + 1;
        if (j < end && (*j == '+' || *j == '-'))
            ++j;
        if (j < end && IsDigit(*j)) {
            while (j < end && IsDigit(*j))
                ++j;
            numberEnd = j;
        }
    }
    const char *begin = *text == '+' ? text + 1 : text;
    double value = 0;
    const auto result = std::from_chars(begin, numberEnd, value);
    if (result.ec == std::errc::result_out_of_range)
        value = DecimalMagnitude(begin, numberEnd) > 0 ? (*begin == '-' ? -HUGE_VAL : HUGE_VAL) : 0.0;
    return value;
}

bool IsDropped(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The rule works on the bytes of the text: every character it looks at is
// ASCII, and any other character ends the number as it would as a character.
double LeadingNumberOfBytes(const char *bytes, qsizetype length)
{
    const char *text = bytes;
    qsizetype n = length;
    std::string kept;
    if (std::any_of(bytes, bytes + length, IsDropped)) {
        kept.reserve(size_t(length));
        std::copy_if(bytes, bytes + length, std::back_inserter(kept), [](char c) { return !IsDropped(c); });
        text = kept.data();
        n = qsizetype(kept.size());
    }
    if (n >= 2 && text[0] == '&') {
        if (text[1] == 'H' || text[1] == 'h')
            return RadixNumber(text + 2, text + n, 16);
        if (text[1] == 'O' || text[1] == 'o')
            return RadixNumber(text + 2, text + n, 8);
    }
    return DecimalNumber(text, text + n);
}

// 2^63 as a double; products at or beyond it do not fit the fixed-point sum.
constexpr double FixedPointLimit = 9223372036854775808.0;

void AddProduct(TotalSum &sum, double quantity, double amount)
{
    // Half to even, as every rounding of the total is.
    const double scaled = std::nearbyint(quantity * amount * 10000.0);
    if (!std::isfinite(scaled) || scaled >= FixedPointLimit || scaled < -FixedPointLimit) {
        sum.OutOfRange = true;
        return;
    }
    if (__builtin_add_overflow(sum.TenThousandths, static_cast<long long>(scaled), &sum.TenThousandths))
        sum.OutOfRange = true;
}

// The text bytes of a slot that starts `offset` bytes into `bytes`, as ReadSlot reads them.
QByteArrayView SlotText(const QByteArray &bytes, long long offset)
{
    const long long available = bytes.size() - offset;
    if (available < 2)
        return QByteArrayView();
    const char *slot = bytes.constData() + offset;
    return QByteArrayView(slot + 2, SlotTextLength(slot, available));
}

} // namespace

double LeadingNumber(const QString &text)
{
    const QByteArray bytes = EncodeCp1252(text);
    return LeadingNumberOfBytes(bytes.constData(), bytes.size());
}

bool AddToTotal(TotalSum &sum, const QString &quantity, const QString &amount)
{
    if (amount.startsWith(QLatin1Char(' ')))
        return false;
    AddProduct(sum, LeadingNumber(quantity), LeadingNumber(amount));
    return true;
}

TotalSum RunningTotal(const DataFiles &files)
{
    // One read of the 400 records; slots 8 and 9 are taken from it, as bytes.
    const QByteArray bytes = ReadRecordBytes(files, 0, RecordCount);
    TotalSum sum;
    for (int r = 0; r < RecordCount && !sum.OutOfRange; ++r) {
        const long long base = (long long)r * RecordLength;
        const QByteArrayView quantity = SlotText(bytes, base + (QuantityField - 1) * SlotLength);
        const QByteArrayView amount = SlotText(bytes, base + (AmountField - 1) * SlotLength);
        if (amount.startsWith(' '))
            continue;
        AddProduct(sum, LeadingNumberOfBytes(quantity.data(), quantity.size()),
                   LeadingNumberOfBytes(amount.data(), amount.size()));
    }
    return sum;
}

QString TotalText(const TotalSum &sum)
{
    if (sum.OutOfRange)
        return QStringLiteral(" hors limites");
    const bool negative = sum.TenThousandths < 0;
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(sum.TenThousandths)
                                                  : static_cast<unsigned long long>(sum.TenThousandths);
    QString text = QLatin1Char(negative ? '-' : ' ') + QString::number(magnitude / 10000);
    QString decimals = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (decimals.isEmpty())
        text += QStringLiteral(".00");
    else
        text += QLatin1Char('.') + decimals + (decimals.size() == 1 ? QStringLiteral("0") : QString());
    return text;
}

QString FrenchAmount(const QString &number)
{
    static const QRegularExpression plain(QStringLiteral("^([ +-]?)(\\d*)(?:\\.(\\d*))?\\z"));
    const QRegularExpressionMatch match = plain.match(number);
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        return number;
    QString whole = match.captured(2).isEmpty() ? QStringLiteral("0") : match.captured(2);  // ".5" reads 0,5
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QChar(0x202f));
    QString french = match.captured(1) + whole;
    if (match.hasCaptured(3))
        french += QLatin1Char(',') + match.captured(3);
    return french;
}
