// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shape of a register: fixed by the file format, never read from a file.
constexpr int RecordCount = 400;       // records 0 to 399 are the user's
constexpr int FieldsPerRecord = 10;
constexpr int FieldLength = 50;        // text bytes a slot can hold
constexpr int SlotLength = FieldLength + 2;
constexpr int SpareRecord = RecordCount;  // record 400, the one-level backup
constexpr int MarkSlotLength = 2;
constexpr int RecordLength = FieldsPerRecord * SlotLength;
constexpr long long FullDataFileSize = 4010LL * SlotLength;  // 208,520 bytes
constexpr int QuantityField = 8;
constexpr int AmountField = 9;
constexpr int PhotoField = 10;

// The most characters each field holds, fields 1 to 10 at 0 to 9: what the
// window's boxes let the user type, and so what a record the program wrote
// holds. Fixed by the program: the configuration file has no say in them.
constexpr int FieldMaxLength[FieldsPerRecord] = {50, 16, 16, 50, 50, 50, 50, 16, 16, 45};
