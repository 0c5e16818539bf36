// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

struct RegisterPaths;
struct Report;

extern const char VerifierHelp[];

// verifier: looks at the data file, the print-mark file, the configuration and
// the photo folder, and says in French what is wrong. Only reads. Returns 1
// when it found a problem, 0 otherwise.
int Verifier(const QStringList &words);

// The photo checks, given the photo list text of records 0 to 400 (empty for
// records the data file does not hold).
void CheckPhotos(const RegisterPaths &paths, const QStringList &photoLists, Report &report);
