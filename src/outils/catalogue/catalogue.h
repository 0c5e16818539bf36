// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

extern const char CatalogueHelp[];

// catalogue [FICHIER.pdf] [--marquees]: an A4 PDF of the register's records
// with their first photo, written beside the register unless a file is named.
// Only reads the register. Returns the exit status.
int Catalogue(const QStringList &words);

// The catalogue command with the Qt Gui it needs for its pages, run without
// any display (argv[1] is "catalogue"); the other commands do without it.
int RunCatalogueCommand(int argc, char *argv[]);
