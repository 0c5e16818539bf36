// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/catalogue/cataloguerecord.h"
#include "register/constants.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPdfWriter;

// The pages of the dossier: a first page with the title, the date, the
// number of records and the total; the summary table (with subtotals per
// value of a field when asked); then one block per record (its first photo
// beside the captions and texts that printing shows, and quantity × price;
// its other photos in rows below, over as many pages as they need); then the
// photos that could not be put in. Every page is numbered « page n / N ».

struct CatalogueContent
{
    QString Title;
    QString Date;                        // "13 décembre 2026"
    QString Captions[FieldsPerRecord];
    QString TotalPrefix;
    QString TotalLine;                   // the total's caption, then the window's Total text
    bool MarkedOnly = false;             // only the records marked for printing
    int GroupField = 0;                  // 1 to 10: a subtotal per value of that field
    std::vector<CatalogueRecord> Records;
};

struct CatalogueOutcome
{
    int Pages = 0;
    QStringList PhotoProblems;  // one French line per photo that could not be shown
};

// Draws everything on `writer`, which the caller has set to A4; `progress`
// hears of every record placed. Photos are embedded at `photoDotsPerInch`.
CatalogueOutcome DrawCatalogue(QPdfWriter &writer, const CatalogueContent &content, int photoDotsPerInch,
                               const std::function<void(int done, int count)> &progress);
