// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/tableur/cellform.h"

#include <QByteArray>
#include <QStringList>

struct Configuration;
struct RecordData;

// The rows of the exported CSV: a header of the ten field captions and the
// print mark's title, then a row of ten cells and the mark for each record.

QStringList FieldCaptions(const Configuration &config);

QByteArray CsvHeaderRow(const QStringList &captions, NumberForm form);

QByteArray CsvRecordRow(const RecordData &data, NumberForm form);
