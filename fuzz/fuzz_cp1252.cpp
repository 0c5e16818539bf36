// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 both ways: every byte reads as a character the code page holds
// and stores back as itself; a text stores losslessly exactly when each of its
// characters is held, and then reads back unchanged.
//
// Input: read once as bytes, and once as UTF-16 code units.

#include "fuzzsupport.h"

#include "register/cp1252.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(input);
    const QString decoded = DecodeCp1252(bytes, int(size));
    FUZZ_CHECK(decoded.size() == qsizetype(size));
    for (QChar c : decoded)
        FUZZ_CHECK(IsCp1252Character(c));
    bool lossless = false;
    const QByteArray encoded = EncodeCp1252(decoded, &lossless);
    FUZZ_CHECK(lossless);
    FUZZ_CHECK(encoded.size() == qsizetype(size) && std::memcmp(encoded.constData(), bytes, size) == 0);

    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), input, units.size() * 2);
    const QString text = QString::fromUtf16(units.data(), qsizetype(units.size()));
    const QByteArray stored = EncodeCp1252(text, &lossless);
    FUZZ_CHECK(stored.size() == text.size());
    bool allHeld = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsCp1252Character(text[i]))
            FUZZ_CHECK(DecodeCp1252(stored.constData() + i, 1) == QString(text[i]));
        else
            FUZZ_CHECK(stored[i] == '?');
        allHeld = allHeld && IsCp1252Character(text[i]);
    }
    FUZZ_CHECK(lossless == allHeld);
    if (lossless)
        FUZZ_CHECK(DecodeCp1252(stored) == text);
    return 0;
}
