// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/tableur/recordrows.h"

#include "outils/tableur/csv.h"
#include "outils/tableur/titles.h"
#include "register/configfile.h"
#include "register/datafiles.h"

// Reads FieldsPerRecord consecutive configuration values starting at LineFirstField, so the
// caption of field f (counted from 1) lands at index f - 1, the same order CsvRecordRow writes the
// fields in.
QStringList FieldCaptions(const Configuration &config)
{
    QStringList captions;
    for (int f = 0; f < FieldsPerRecord; ++f)
        captions.append(config.Value(LineFirstField + f));
    return captions;
}

// Field number 0 goes to CellFromText for every caption, while record cells get their real field
// number. The extra last cell is the mark title, chosen so it matches no caption.
QByteArray CsvHeaderRow(const QStringList &captions, NumberForm form)
{
    QStringList cells;
    for (const QString &caption : captions)
        cells.append(CellFromText(caption, 0, form));
    cells.append(MarkTitle(captions));
    return CsvRow(cells);
}

// Fields is indexed from 0 but CellFromText gets the field's number from 1. The mark is written as
// a bare integer.
QByteArray CsvRecordRow(const RecordData &data, NumberForm form)
{
    QStringList cells;
    for (int f = 1; f <= FieldsPerRecord; ++f)
        cells.append(CellFromText(data.Fields[f - 1], f, form));
    cells.append(QString::number(data.Mark));
    return CsvRow(cells);
}
