// SPDX-License-Identifier: GPL-3.0-or-later
// The running total over fuzzer-chosen quantity and amount texts: numbers are
// read without undefined behaviour, blanks and trailing text never change a
// number, and the total's text has its documented form or says it is out of
// range.
//
// Input: NUL-separated Windows-1252 texts, taken two by two as the quantity
// and the amount of records 0 to 399.

#include "fuzzsupport.h"

#include "register/constants.h"
#include "register/cp1252.h"
#include "register/total.h"

#include <QList>

#include <cmath>
#include <cstdint>

namespace {

bool SameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

double CheckedNumber(const QString &text, int shift)
{
    const double value = LeadingNumber(text);
    FUZZ_CHECK(!std::isnan(value));
    // Blanks, tabs and line feeds are dropped wherever they stand, and a
    // character that cannot continue a number ends it.
    QString spaced = text;
    spaced.insert(text.isEmpty() ? 0 : shift % (text.size() + 1), QStringLiteral(" \t\n"));
    FUZZ_CHECK(SameNumber(LeadingNumber(spaced), value));
    FUZZ_CHECK(SameNumber(LeadingNumber(text + QStringLiteral("x1")), value));
    return value;
}

// " 16.50", "-2.25": a sign or blank, whole digits, a point and two to four
// decimals with no trailing zero past the second; it must give back the sum.
void CheckTotalText(const TotalSum &sum)
{
    const QString text = TotalText(sum);
    if (sum.OutOfRange) {
        FUZZ_CHECK(text == QStringLiteral(" hors limites"));
        return;
    }
    FUZZ_CHECK(text.size() >= 5);
    FUZZ_CHECK(text[0] == QLatin1Char(sum.TenThousandths < 0 ? '-' : ' '));
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    FUZZ_CHECK(point >= 2);
    const qsizetype decimals = text.size() - point - 1;
    FUZZ_CHECK(decimals >= 2 && decimals <= 4);
    FUZZ_CHECK(decimals == 2 || text.back() != QLatin1Char('0'));
    FUZZ_CHECK(point == 2 || text[1] != QLatin1Char('0'));
    unsigned long long whole = 0, fraction = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (i == point)
            continue;
        FUZZ_CHECK(text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'));
        const unsigned digit = text[i].unicode() - '0';
        if (i < point)
            whole = whole * 10 + digit;
        else
            fraction = fraction * 10 + digit;
    }
    for (qsizetype d = decimals; d < 4; ++d)
        fraction *= 10;
    const unsigned long long magnitude = whole * 10000 + fraction;
    FUZZ_CHECK(magnitude == (sum.TenThousandths < 0 ? 0ULL - (unsigned long long)sum.TenThousandths
                                                    : (unsigned long long)sum.TenThousandths));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    const QList<QByteArray> parts = QByteArray::fromRawData(reinterpret_cast<const char *>(input), qsizetype(size)).split('\0');
    TotalSum sum;
    for (qsizetype i = 0; i + 1 < parts.size() && i / 2 < RecordCount; i += 2) {
        const QString quantity = DecodeCp1252(parts[i]);
        const QString amount = DecodeCp1252(parts[i + 1]);
        CheckedNumber(quantity, int(i));
        CheckedNumber(amount, int(i) + 1);
        const bool wasOutOfRange = sum.OutOfRange;
        AddToTotal(sum, quantity, amount);
        FUZZ_CHECK(!wasOutOfRange || sum.OutOfRange);
    }
    CheckTotalText(sum);
    return 0;
}
