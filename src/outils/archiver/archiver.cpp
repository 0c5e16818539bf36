// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/archiver/archiver.h"

#include "outils/archiver/makearchive.h"
#include "outils/common/console.h"
#include "outils/common/output.h"
#include "outils/common/recovery.h"
#include "outils/common/register.h"
#include "register/configfile.h"
#include "register/fileerror.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

const char ArchiverHelp[] =
    "fichora-outils archiver [DOSSIER]\n"
    "    Écrit dans DOSSIER (par défaut le dossier personnel) une archive ZIP\n"
    "    TITRE-AAAA-MM-JJ_HHMMSS.zip qui contient VORNIKEL.CFG, VORNIKEL.DON,\n"
    "    VORNIKEL.IMP, VORNIKEL.ICO s'il existe, et tout le dossier PHOTOS/ :\n"
    "    de quoi emporter le registre sur une clé USB ou un dossier synchronisé.\n"
    "    L'archive est relue et vérifiée (taille et somme de contrôle de chaque\n"
    "    fichier), puis enregistrée sur le disque avant d'être annoncée ; en cas\n"
    "    d'échec, aucun fichier ne reste sous son nom. Toute application qui lit\n"
    "    les fichiers ZIP l'ouvre. Le registre n'est que lu.\n"
    "    Pour remettre le registre tel que l'archive le contient :\n"
    "    fichora-outils restaurer ARCHIVE.zip (--essai pour voir d'abord).";

namespace {

void ShowArchiveProgress(qint64 done, qint64 total)
{
    static qint64 shown = -1;
    if (done / 1000000 == shown)
        return;
    shown = done / 1000000;
    ShowProgress(QStringLiteral("Archive : %1 Mo sur %2 Mo").arg(Megabytes(done), Megabytes(total)));
}

} // namespace

int Archiver(const QStringList &words)
{
    Arguments arguments;
    if (!SortArguments(words, {}, 1, &arguments))
        return ExitUsage;
    const RegisterPaths paths = CurrentRegister();
    const QString folder = arguments.Positional.isEmpty() ? QDir::homePath() : arguments.Positional.at(0);
    const QString refusal = ArchiveRefusal(paths, folder);
    if (!refusal.isEmpty()) {
        PrintError(refusal);
        return ExitProblem;
    }
    Configuration config;
    if (!LoadRegisterConfiguration(paths, &config))
        return ExitProblem;
    ArchiveWork work;
    QString error;
    if (!PrepareArchive(paths, folder, config.Value(LineTitle), &work, &error)) {
        PrintError(error);
        return ExitProblem;
    }
    for (const QString &name : work.Skipped)
        PrintError(QStringLiteral("Laissé hors de l'archive (ce n'est pas un fichier) : %1").arg(name));
    int status = ExitProblem;
    const bool made = WriteArchive(paths, &work, ShowArchiveProgress, &status, &error);
    EndProgress();
    if (!made) {
        PrintError(error);
        return status;
    }
    PrintOut(QStringLiteral("Archive faite : %1 (%2 Mo)").arg(work.Target, Megabytes(QFileInfo(work.Target).size())));
    if (work.Busy)
        PrintOut(QStringLiteral("Le registre est ouvert dans Fichora : la fiche affichée y est telle qu'à son dernier enregistrement."));
    return ExitOk;
}
