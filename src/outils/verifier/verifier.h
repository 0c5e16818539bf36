// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

extern const char VerifierHelp[];

// verifier: looks at the data file, the print-mark file, the configuration and
// the photo folder, and says in French what is wrong. Only reads. Returns 1
// when it found a problem, 0 otherwise.
int Verifier(const QStringList &words);
