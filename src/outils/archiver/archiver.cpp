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

#include <csignal>
#include <cstdio>

const char ArchiverHelp[] =
    "fichora-outils archiver [DOSSIER] [--progression]\n"
    "    Écrit dans DOSSIER (par défaut le dossier personnel) une archive ZIP\n"
    "    TITRE-AAAA-MM-JJ_HHMMSS.zip qui contient VORNIKEL.CFG, VORNIKEL.DON,\n"
    "    VORNIKEL.IMP, VORNIKEL.ICO s'il existe, et tout le dossier PHOTOS/ :\n"
    "    de quoi emporter le registre sur une clé USB ou un dossier synchronisé.\n"
    "    L'archive est relue et vérifiée (taille et somme de contrôle de chaque\n"
    "    fichier), puis enregistrée sur le disque avant d'être annoncée ; en cas\n"
    "    d'échec, aucun fichier ne reste sous son nom. Toute application qui lit\n"
    "    les fichiers ZIP l'ouvre. Le registre n'est que lu.\n"
    "    Pour remettre le registre tel que l'archive le contient :\n"
    "    fichora-outils restaurer ARCHIVE.zip (--essai pour voir d'abord).\n"
    "    --progression  une ligne « progression N M » (Mo écrits, Mo en tout)\n"
    "                sur la sortie standard à chaque Mo (pour la fenêtre\n"
    "                d'avancement du menu du bureau).";

namespace {

// A message is shown only when the whole megabyte count changes, and the static value keeps the
// last count across calls. For example, after 2 100 000 bytes, 2 500 000 shows nothing, while 3
// 000 000 shows a new message.
void ShowArchiveProgress(qint64 done, qint64 total)
{
    static qint64 shown = -1;
    if (done / 1000000 == shown)
        return;
    shown = done / 1000000;
    ShowProgress(QStringLiteral("Archive : %1 Mo sur %2 Mo").arg(Megabytes(done), Megabytes(total)));
}

const QString Progression = QStringLiteral("--progression");

// The window that shows the progress asks the command to stop (SIGTERM)
// when its user cancels, or is gone: the archive then stops at its next
// megabyte and what was written is thrown away.
volatile std::sig_atomic_t StopAsked = 0;

// The handler only sets the flag; WriteProgressLine checks it on its next call.
void AskStop(int)
{
    StopAsked = 1;
}

// For a window that shows the progress: a line a megabyte, read as it comes.
void WriteProgressLine(qint64 done, qint64 total)
{
    static qint64 shown = -1;
    // The stop is checked on every call, before the megabyte test, so it does not wait for a new
    // megabyte.
    if (StopAsked)
        throw ArchiveStopped();
    if (done / 1000000 == shown)
        return;
    shown = done / 1000000;
    // Bytes done are rounded down and the total rounded up: 2 500 000 done of 2 500 000 prints «
    // progression 2 3 ». A failed print or flush, as when the reader has gone, stops the archive
    // just as a cancel does.
    if (std::fprintf(stdout, "progression %lld %lld\n", done / 1000000, (total + 999999) / 1000000) < 0
        || std::fflush(stdout) != 0)
        throw ArchiveStopped();
}

} // namespace

int Archiver(const QStringList &words)
{
    Arguments arguments;
    if (!SortArguments(words, {Progression}, 1, &arguments))
        return ExitUsage;
    const RegisterPaths paths = CurrentRegister();
    // Positional holds the target folder when one is given; otherwise the archive goes to the home
    // folder.
    const QString folder = arguments.Positional.isEmpty() ? QDir::homePath() : arguments.Positional.at(0);
    // The folder and the register's files are checked before the configuration is read or any file
    // is touched.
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
    const bool progressLines = arguments.Options.contains(Progression);
    // Signals are changed only for a progress window; from a terminal, SIGTERM keeps its default
    // action.
    if (progressLines) {
        std::signal(SIGPIPE, SIG_IGN);  // a closed reader then fails the write instead
        std::signal(SIGTERM, AskStop);
    }
    // WriteArchive sets the status when it fails; ExitProblem is kept only if it does not.
    int status = ExitProblem;
    const bool made = WriteArchive(paths, &work, progressLines ? WriteProgressLine : ShowArchiveProgress, &status, &error);
    // The progress display is ended before any message, whether or not the archive was made.
    EndProgress();
    if (!made) {
        PrintError(error);
        return status;
    }
    PrintOut(QStringLiteral("Archive faite : %1 (%2 Mo)").arg(work.Target, Megabytes(QFileInfo(work.Target).size())));
    // Busy comes from recovery and means the window holds the register, so the shown card is
    // archived as last stored.
    if (work.Busy)
        PrintOut(QStringLiteral("Le registre est ouvert dans Fichora : la fiche affichée y est telle qu'à son dernier enregistrement."));
    return ExitOk;
}
