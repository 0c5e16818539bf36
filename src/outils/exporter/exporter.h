// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

extern const char ExporterHelp[];

// exporter [FICHIER.csv] [--avec-reserve]: the records as CSV, on standard
// output when no file is named. Only reads the register. Returns the exit status.
int Exporter(const QStringList &words);
