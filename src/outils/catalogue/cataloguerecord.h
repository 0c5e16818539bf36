// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/catalogue/cataloguephoto.h"
#include "register/constants.h"

#include <QString>

#include <vector>

// One record of the catalogue, as the pages and the summary take it.
struct CatalogueRecord
{
    int Record = 0;                    // 0 to 399
    QString Fields[FieldsPerRecord];   // as the window's boxes show them
    std::vector<CataloguePhoto> Photos;  // all those its list names, in order
};
