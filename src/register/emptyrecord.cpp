// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/emptyrecord.h"

#include "register/datafiles.h"

// Scans the record's fields and returns false at the first non-empty one except QuantityField;
// otherwise returns true.
bool RecordDataIsEmpty(const RecordData &data)
{
    for (int f = 1; f <= FieldsPerRecord; ++f)
        if (f != QuantityField && !data.Fields[f - 1].isEmpty())
            return false;
    return true;
}
