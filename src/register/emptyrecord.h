// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct RecordData;

// The window's rule for an empty record, on a record read from the files:
// fields 1 to 7, 9 and 10 all hold the empty text. Field 8, the quantity, is
// not looked at, and a field holding only blanks is not empty.
bool RecordDataIsEmpty(const RecordData &data);
