// SPDX-License-Identifier: GPL-3.0-or-later
#include "cataloguewindow.h"

int MakeCatalogueInWindow(const QString &outils, const QString &pdf)
{
    // This runs `catalogue PDF --progression` with the outils program; its progression lines fill
    // the step as N cards done out of M.
    return RunWithProgress({QStringLiteral("Catalogue PDF"), QStringLiteral("Lecture du registre…"),
                            QStringLiteral("Catalogue : fiche %1 sur %2"), outils,
                            {QStringLiteral("catalogue"), pdf, QStringLiteral("--progression")}});
}

int MakeArchiveInWindow(const QString &outils, const QString &folder)
{
    // This is the same run with `archiver FOLDER --progression`; the step text shows N and M as
    // megabytes.
    return RunWithProgress({QStringLiteral("Archiver le registre"), QStringLiteral("Lecture du registre…"),
                            QStringLiteral("Archive : %1 Mo sur %2 Mo"), outils,
                            {QStringLiteral("archiver"), folder, QStringLiteral("--progression")}});
}
