// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

extern const char SauvegarderHelp[];

// sauvegarder [--force]: copies the data file, the print-mark file and the
// configuration into a new dated folder under SAUVEGARDES, holding the
// window's lock meanwhile. Returns the exit status.
int Sauvegarder(const QStringList &words);
