// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"
#include "outils/common/report.h"

// Looks at the data file, the print-mark file, the configuration and the
// photo folder, and says in French what is wrong; only reads, between two
// commands of a writer (the window's included).
Report VerifyRegister(const RegisterPaths &paths);

// The report's last line: no problem, or how many.
QString ReportConclusion(const Report &report);

// The photo checks, given the photo list text of records 0 to 400 (empty for
// records the data file does not hold).
void CheckPhotos(const RegisterPaths &paths, const QStringList &photoLists, Report &report);
