// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/constants.h"

#include <QString>

#include <algorithm>

// The bytes of one slot, apart from any file. `available` is how many bytes of
// the slot the file actually holds (a damaged file may cut a slot short).

// The length word that starts a slot, low byte first, as the file holds it: a
// damaged file may hold any value there. The slot must hold both its bytes.
inline int SlotLengthWord(const char *slot)
{
    return static_cast<unsigned char>(slot[0]) | (static_cast<unsigned char>(slot[1]) << 8);
}

// How many text bytes a slot holds: its length word, never more than 50 nor
// more than the bytes after the word. 0 for a slot cut before the end of its word.
inline long long SlotTextLength(const char *slot, long long available)
{
    if (available < 2)
        return 0;
    return std::min<long long>({SlotLengthWord(slot), FieldLength, available - 2});
}

// The text of a data-file slot: its length word, then that many bytes. A length
// word above 50 reads 50 bytes; a slot cut short reads the bytes that are there.
QString DecodeSlot(const char *slot, long long available);

// A whole 52-byte slot for `text`: length word, at most 50 bytes of text, zero
// filler. Characters the code page cannot hold are written as "?".
void EncodeSlot(const QString &text, char *slot);

// A print mark is read from the first byte of its slot alone.
int DecodeMark(const char *markSlot, long long available);
void EncodeMark(int mark, char *markSlot);
