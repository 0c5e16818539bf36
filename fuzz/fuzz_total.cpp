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

#include <QStringView>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

bool SameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Reads `length` bytes into `text` through the code page, reusing its memory:
// one run makes no string of its own.
void DecodeInto(QString &text, const char *bytes, size_t length)
{
    static const QString table = [] {
        char all[256];
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        return DecodeCp1252(all, 256);
    }();
    text.resize(qsizetype(length));
    QChar *out = text.data();
    for (size_t i = 0; i < length; ++i)
        out[i] = table[static_cast<unsigned char>(bytes[i])];
}

double CheckedNumber(const QString &text, int shift)
{
    const double value = LeadingNumber(text);
    FUZZ_CHECK(!std::isnan(value));
    // Blanks, tabs and line feeds are dropped wherever they stand, and a
    // character that cannot continue a number ends it: both at once, the
    // blanks somewhere in the text and "x1" after it.
    static QString changed;
    const qsizetype at = text.isEmpty() ? 0 : shift % (text.size() + 1);
    changed.resize(0);
    changed.append(QStringView(text).left(at));
    changed.append(QLatin1String(" \t\n"));
    changed.append(QStringView(text).mid(at));
    changed.append(QLatin1String("x1"));
    FUZZ_CHECK(SameNumber(LeadingNumber(changed), value));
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
    static QString quantity, amount;
    const char *bytes = reinterpret_cast<const char *>(input);
    size_t start = 0;  // of the next text; past the end when there is none
    const auto next = [&](QString &text) {
        if (start > size)
            return false;
        const void *nul = std::memchr(bytes + start, 0, size - start);
        const size_t stop = nul ? size_t(static_cast<const char *>(nul) - bytes) : size;
        DecodeInto(text, bytes + start, stop - start);
        start = stop + 1;
        return true;
    };
    TotalSum sum;
    for (int r = 0; r < RecordCount && next(quantity) && next(amount); ++r) {
        CheckedNumber(quantity, 2 * r);
        CheckedNumber(amount, 2 * r + 1);
        const bool wasOutOfRange = sum.OutOfRange;
        AddToTotal(sum, quantity, amount);
        FUZZ_CHECK(!wasOutOfRange || sum.OutOfRange);
    }
    CheckTotalText(sum);
    return 0;
}
