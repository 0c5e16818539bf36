#pragma once

#include "records/constants.h"

#include <QString>

// The bytes of one slot, apart from any file. `available` is how many bytes of
// the slot the file actually holds (a damaged file may cut a slot short).

// The text of a data-file slot: its length word, then that many bytes. A length
// word above 50 reads 50 bytes; a slot cut short reads the bytes that are there.
QString DecodeSlot(const char *slot, long long available);

// A whole 52-byte slot for `text`: length word, at most 50 bytes of text, zero
// filler. Characters the code page cannot hold are written as "?".
void EncodeSlot(const QString &text, char *slot);

// A print mark is read from the first byte of its slot alone.
int DecodeMark(const char *markSlot, long long available);
void EncodeMark(int mark, char *markSlot);
