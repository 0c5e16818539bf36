/*
 * Computes the register's running total: each record's quantity times its amount, both read
 * leniently from text and summed in fixed point as ten-thousandths in a 64-bit integer.
 * LeadingNumber drops blanks anywhere, reads &H and &O radix forms, and otherwise takes the
 * longest decimal beginning. AddToTotal rounds each product half to even to four decimals and
 * marks the sum out of range on any overflow; RunningTotal then stops adding. TotalText writes the
 * sum with a sign column and two to four decimals.
 */
#include "records/total.h"

#include "records/constants.h"
#include "records/datafiles.h"
#include "records/slotcodec.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

int DigitValue(QChar c, int base)
{
    const char16_t u = c.toUpper().unicode();
    int value = -1;
    if (u >= '0' && u <= '9')
        value = u - '0';
    else if (u >= 'A' && u <= 'F')
        value = u - 'A' + 10;
    // A digit at or above the base gives -1, as does any other character: '9' in base 8, or 'G' in
    // any base.
    return value < base ? value : -1;
}

// "&H" and "&O" numbers are whole and never negative: "&HFFFF" is 65535.
double RadixNumber(const QString &digits, int base)
{
    double value = 0;
    for (QChar c : digits) {
        const int d = DigitValue(c, base);
        // Reading stops at the first character that is not a digit, so "1FZ" in base 16 gives 31
        // and empty digits give 0.
        if (d < 0)
            break;
        value = value * base + d;
    }
    return value;
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The power of ten of a decimal text's leading digit, to tell an overflow
// (an infinity, so the total says it is out of range) from an underflow (0).
long long DecimalMagnitude(const std::string &number)
{
    const auto e = number.find_first_of("eE");
    const std::string mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        const std::string digits = number.substr(e + 1);
        // An exponent longer than 12 characters is taken as plus or minus 10^12 instead of being
        // parsed, so stoll cannot overflow; at that size only its sign matters.
        exponent = digits.size() > 12 ? (digits[0] == '-' ? -1000000000000LL : 1000000000000LL) : std::stoll(digits);
    }
    const auto point = mantissa.find('.');
    const auto first = mantissa.find_first_of("123456789");
    // All zeros means the value is zero whatever the exponent, so an out-of-range result is
    // treated as an underflow.
    if (first == std::string::npos)
        return 0;
    const long long intDigits = (long long)(point == std::string::npos ? mantissa.size() : point);
    // For example, 1234.5 gives 3, and 0.00012 gives 1 - 5 = -4; a leading '-' counts on both
    // sides of the subtraction, so it cancels out.
    const long long position = (long long)first < intDigits ? intDigits - (long long)first - 1 : intDigits - (long long)first;
    return position + exponent;
}

// The longest beginning of the form [sign] digits-with-one-point [E [sign] digits].
// An "E" not followed by digits is not part of the number.
double DecimalNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // At most one sign is taken.
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool sawDigit = false, sawPoint = false;
    for (; i < n; ++i) {
        if (IsDigit(text[i]))
            sawDigit = true;
        else if (text[i] == QLatin1Char('.') && !sawPoint)
            sawPoint = true;
        else
            break;
    }
    // With no digit at all (empty, "-" or "." alone) the number is 0.
    if (!sawDigit)
        return 0;
    qsizetype end = i;
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        // The exponent counts only when digits follow it: "1E5X" reads 1E5, while "12E" and "12E+"
        // read 12.
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j]))
                ++j;
            end = j;
        }
    }
    std::string number = text.left(end).toStdString();
    // from_chars accepts a leading '-' but not a '+'.
    if (number[0] == '+')
        number.erase(0, 1);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = DecimalMagnitude(number) > 0 ? (number[0] == '-' ? -HUGE_VAL : HUGE_VAL) : 0.0;
    return value;
}

// 2^63 as a double; products at or beyond it do not fit the fixed-point sum.
constexpr double FixedPointLimit = 9223372036854775808.0;

} // namespace

double LeadingNumber(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    // Spaces, tabs and newlines are dropped wherever they stand, so "1 2" reads 12 and "& H10"
    // reads 16.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            kept.append(c);
    if (kept.size() >= 2 && kept[0] == QLatin1Char('&')) {
        const QChar radix = kept[1].toUpper();
        if (radix == QLatin1Char('H'))
            return RadixNumber(kept.mid(2), 16);
        if (radix == QLatin1Char('O'))
            return RadixNumber(kept.mid(2), 8);
    }
    return DecimalNumber(kept);
}

void AddToTotal(TotalSum &sum, const QString &quantity, const QString &amount)
{
    // An amount that starts with a space adds nothing.
    if (amount.startsWith(QLatin1Char(' ')))
        return;
    // Half to even, as every rounding of the total is.
    const double scaled = std::nearbyint(LeadingNumber(quantity) * LeadingNumber(amount) * 10000.0);
    // For example, 3 times 1.25 adds 37500; infinity, NaN, or a product of 2^63 ten-thousandths or
    // more marks the sum out of range instead.
    if (!std::isfinite(scaled) || scaled >= FixedPointLimit || scaled < -FixedPointLimit) {
        sum.OutOfRange = true;
        return;
    }
    // Each product fits on its own, but the addition itself can still overflow, which also marks
    // the sum out of range.
    if (__builtin_add_overflow(sum.TenThousandths, static_cast<long long>(scaled), &sum.TenThousandths))
        sum.OutOfRange = true;
}

TotalSum RunningTotal(const DataFiles &files)
{
    // One read of the 400 records; slots 8 and 9 are taken from it.
    const QByteArray bytes = ReadRecordBytes(files, 0, RecordCount);
    TotalSum sum;
    // Stops at the first overflow, since the total is then shown only as out of range.
    for (int r = 0; r < RecordCount && !sum.OutOfRange; ++r) {
        const long long base = (long long)r * RecordLength;
        // Field numbers count from 1, so a field starts (field - 1) slot lengths into its record.
        const long long quantityAt = base + (QuantityField - 1) * SlotLength;
        const long long amountAt = base + (AmountField - 1) * SlotLength;
        // Offsets are clamped so the pointer never passes the end of the bytes read; after a short
        // read the length left may be zero or less.
        const QString quantity = DecodeSlot(bytes.constData() + std::min<long long>(quantityAt, bytes.size()), bytes.size() - quantityAt);
        const QString amount = DecodeSlot(bytes.constData() + std::min<long long>(amountAt, bytes.size()), bytes.size() - amountAt);
        AddToTotal(sum, quantity, amount);
    }
    return sum;
}

QString TotalText(const TotalSum &sum)
{
    if (sum.OutOfRange)
        return QStringLiteral(" hors limites");
    const bool negative = sum.TenThousandths < 0;
    // Negated as unsigned, so even the smallest long long gets a correct magnitude.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(sum.TenThousandths)
                                                  : static_cast<unsigned long long>(sum.TenThousandths);
    // A total of zero or more takes a space where the minus sign would go.
    QString text = QLatin1Char(negative ? '-' : ' ') + QString::number(magnitude / 10000);
    QString decimals = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    // Trailing zeros are dropped, then at least two decimals are kept: 12500 gives 1.25, 15000
    // gives 1.50, 10000 gives 1.00 and 12345 gives 1.2345.
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (decimals.isEmpty())
        text += QStringLiteral(".00");
    else
        text += QLatin1Char('.') + decimals + (decimals.size() == 1 ? QStringLiteral("0") : QString());
    return text;
}
