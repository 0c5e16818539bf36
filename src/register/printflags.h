// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/constants.h"

// What a printed page shows. The configuration loader sets the same print
// flags whatever the file holds: the title, the total, and the frames of
// fields 1 to 7 and 9. Field 8, the hidden quantity, is left out, and the
// photo list of field 10 is never printed. The window's printing and the
// catalogue of fichora-outils both take them from here.
constexpr bool TitleIsPrinted = true;
constexpr bool TotalIsPrinted = true;

constexpr bool FieldIsPrinted(int field)
{
    return field != QuantityField && field != PhotoField;
}
