// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/cp1252.h"

namespace {

// Bytes 80 to 9F; the rest of the code page is Latin-1.
const char16_t HighControlBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The reverse of the decode table. ASCII and A0 to FF map to themselves, 80 to 9F come from a
// search of the table, and -1 means the code page has no byte for the character.
int ByteOf(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (HighControlBlock[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

QString DecodeCp1252(const char *bytes, int length)
{
    // One character per byte; the loop writes every position, so nothing is left uninitialised.
    QString text(length, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Only 80 to 9F go through the table: 0x80 gives U+20AC, while 0xE9 stays U+00E9.
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? HighControlBlock[b - 0x80] : char16_t(b));
    }
    return text;
}

QString DecodeCp1252(const QByteArray &bytes)
{
    return DecodeCp1252(bytes.constData(), int(bytes.size()));
}

QByteArray EncodeCp1252(const QString &text, bool *lossless)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bool allHeld = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = ByteOf(text.at(i).unicode());
        if (b < 0)
            allHeld = false;
        // The output stays one byte per UTF-16 unit, so a surrogate pair becomes two "?".
        bytes[i] = char(b < 0 ? '?' : b);
    }
    if (lossless)
        *lossless = allHeld;
    return bytes;
}

bool IsCp1252Character(QChar c)
{
    return ByteOf(c.unicode()) >= 0;
}
