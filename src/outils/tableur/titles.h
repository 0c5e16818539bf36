// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The titles of the CSV columns: the field captions of the configuration,
// then the print mark's.

// The form two titles are compared in: case, accents, blanks, and typographic
// against straight apostrophes and quotes make no difference, so that
// "Date d'achat", "DATE D’ACHAT" and "dated'achat" name the same column.
QString FoldedTitle(const QString &title);

// The print mark's column title for a register whose fields are `captions`:
// "Marque", unless a field is captioned so; then a longer title no field has.
QString MarkTitle(const QStringList &captions);

// The titles an imported file may give the print mark's column: "Marque" and
// the longer ones, each as long as no field is captioned so.
QStringList MarkTitles(const QStringList &captions);
