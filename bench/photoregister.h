// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A register of 400 cards, each with a camera photo of its own: 4000 x 3000
// JPEGs of noise over a gradient at quality 90, as large as a phone's. The
// photos take minutes to make, so they are kept under `cache` and made only
// when missing; the register's files are written again each time.
// Returns the register's folder.
QString PhotoRegister(const QString &cache);

// The archive of that register by `fichora-outils archiver` against
// `zip -0 -r` of the same folder into the same folder on the same disk;
// `outils` is the command, `runs` the timings of each.
struct ArchiveTimes
{
    double Archiver;
    double Zip;
    double ZipFlushed;  // zip, then its file flushed to the disk
};
ArchiveTimes TimeArchives(const QString &outils, const QString &registerFolder, const QString &outputFolder, int runs);
