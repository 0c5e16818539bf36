// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/slotcodec.h"

#include "register/cp1252.h"

#include <algorithm>
#include <cstring>

QString DecodeSlot(const char *slot, long long available)
{
    if (available < 2)
        return QString();
    // The text starts after the two-byte length word; SlotTextLength keeps the read inside both
    // the field and the bytes available.
    return DecodeCp1252(slot + 2, int(SlotTextLength(slot, available)));
}

void EncodeSlot(const QString &text, char *slot)
{
    // Cut to 50 characters before encoding; with a one-byte code page, the byte length stays
    // within 50.
    const QByteArray bytes = EncodeCp1252(text.left(FieldLength));
    const int length = int(bytes.size());
    std::memset(slot, 0, SlotLength);
    // Low byte first, as SlotLengthWord reads it: 30 bytes give 30, 0.
    slot[0] = char(length & 0xFF);
    slot[1] = char(length >> 8);
    std::memcpy(slot + 2, bytes.constData(), size_t(length));
}

int DecodeMark(const char *markSlot, long long available)
{
    return available < 1 ? 0 : static_cast<unsigned char>(markSlot[0]);
}

void EncodeMark(int mark, char *markSlot)
{
    // Two bytes are written, though DecodeMark reads back only the first.
    markSlot[0] = char(mark & 0xFF);
    markSlot[1] = char((mark >> 8) & 0xFF);
}
