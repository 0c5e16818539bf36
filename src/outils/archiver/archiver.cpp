// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/archiver/archiver.h"

#include "outils/archiver/archivemembers.h"
#include "outils/archiver/zipwrite.h"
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

const QString Progression = QStringLiteral("--progression");

// The title as a file name a memory stick formatted for Windows takes too.
QString SafeTitle(const QString &title)
{
    QString safe;
    for (const QChar c : title)
        safe += c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c) ? QLatin1Char('-') : c;
    safe = safe.simplified();
    while (!safe.isEmpty() && (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char('-'))))
        safe.remove(0, 1);
    safe.truncate(80);
    while (!safe.isEmpty() && (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' '))))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("Fichora") : safe;
}

// A name no file has yet: two archives in the same second get -2, -3...
QString ArchiveName(const QString &folder, const QString &title)
{
    const QString stem = SafeTitle(title) + QLatin1Char('-')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString name = stem + QStringLiteral(".zip");
    for (int n = 2; QFileInfo::exists(folder + QLatin1Char('/') + name) && n < 1000; ++n)
        name = stem + QStringLiteral("-%1.zip").arg(n);
    return name;
}

QString Megabytes(qint64 bytes)
{
    const double mo = double(bytes) / 1e6;
    return QLocale(QLocale::French).toString(mo, 'f', mo < 10 ? 1 : 0);
}

void ShowArchiveProgress(qint64 done, qint64 total)
{
    static qint64 shown = -1;
    if (done / 1000000 == shown)
        return;
    shown = done / 1000000;
    ShowProgress(QStringLiteral("Archive : %1 Mo sur %2 Mo").arg(Megabytes(done), Megabytes(total)));
}

// The window that shows the progress asks the command to stop (SIGTERM)
// when its user cancels, or is gone: the archive then stops at its next
// megabyte and what was written is thrown away.
struct ProgressReaderGone
{
};

volatile std::sig_atomic_t StopAsked = 0;

void AskStop(int)
{
    StopAsked = 1;
}

// For a window that shows the progress: a line a megabyte, read as it comes.
void WriteProgressLine(qint64 done, qint64 total)
{
    static qint64 shown = -1;
    if (StopAsked)
        throw ProgressReaderGone();
    if (done / 1000000 == shown)
        return;
    shown = done / 1000000;
    if (std::fprintf(stdout, "progression %lld %lld\n", done / 1000000, (total + 999999) / 1000000) < 0
        || std::fflush(stdout) != 0)
        throw ProgressReaderGone();
}

// The folder's refusal, or nothing: the archive may not land among the
// photos it holds, nor among the register's own files.
QString FolderRefusal(const RegisterPaths &paths, const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("Le dossier %1 n'existe pas.").arg(folder);
    const QString followed = FollowedPath(folder) + QLatin1Char('/');
    if (followed.startsWith(FollowedPath(paths.PhotoFolder) + QLatin1Char('/')))
        return QStringLiteral("Refusé : %1 est dans PHOTOS/, que l'archive contient ; choisissez un autre dossier.").arg(folder);
    if (IsRegisterFile(paths, folder + QStringLiteral("/archive.zip")))
        return QStringLiteral("Refusé : %1 est dans SAUVEGARDES/, qui est au registre ; choisissez un autre dossier.").arg(folder);
    return QString();
}

// The register's files as they stand between two commands, the journal's
// commands finished first.
bool ReadRegister(const RegisterPaths &paths, QList<ArchiveMember> *members, bool *busy, QString *error)
{
    try {
        *busy = RecoverInterruptedWrite(paths) == Recovery::Busy;
    } catch (const FileError &failure) {
        *error = failure.Message + QStringLiteral("\nLe journal VORNIKEL.JNL n'a pas pu être repris.");
        return false;
    }
    return ReadRegisterMembers(paths, members, error);
}

int WriteArchive(const RegisterPaths &paths, const QString &target, QList<ArchiveMember> *members, bool progressLines)
{
    OutputFile output;
    OutputRefusal refusal;
    if (!OpenOutput(paths, target, target, QStringLiteral("~/"), &output, &refusal)) {
        PrintError(refusal.Message);
        return refusal.Status;
    }
    if (progressLines) {
        std::signal(SIGPIPE, SIG_IGN);  // a closed reader then fails the write instead
        std::signal(SIGTERM, AskStop);
    }
    QString error;
    bool ok = false;
    try {
        ok = WriteZip(output.Fd, members, progressLines ? WriteProgressLine : ShowArchiveProgress, &error)
             && CheckZip(output.Fd, *members, &error);
        if (ok && StopAsked)  // cancelled during the check: not put under its name
            throw ProgressReaderGone();
        ok = ok && CommitOutput(&output, &error);
    } catch (const ProgressReaderGone &) {
        DiscardOutput(&output);
        PrintError(QStringLiteral("Archive interrompue : aucun fichier écrit."));
        return ExitProblem;
    }
    EndProgress();
    if (!ok) {
        DiscardOutput(&output);
        PrintError(error + QStringLiteral("\nAucune archive n'a été faite."));
        return ExitProblem;
    }
    PrintOut(QStringLiteral("Archive faite : %1 (%2 Mo)").arg(target, Megabytes(QFileInfo(target).size())));
    return ExitOk;
}

} // namespace

int Archiver(const QStringList &words)
{
    Arguments arguments;
    if (!SortArguments(words, {Progression}, 1, &arguments))
        return ExitUsage;
    const RegisterPaths paths = CurrentRegister();
    const QString folder = arguments.Positional.isEmpty() ? QDir::homePath() : arguments.Positional.at(0);
    for (const QString &needed : {paths.ConfigPath, paths.DataPath})
        if (!QFileInfo::exists(needed)) {
            PrintError(QStringLiteral("Le fichier %1 est introuvable : lancez la commande depuis le dossier du registre.").arg(Shown(paths, needed)));
            return ExitProblem;
        }
    const QString refusal = FolderRefusal(paths, folder);
    if (!refusal.isEmpty()) {
        PrintError(refusal);
        return ExitProblem;
    }
    Configuration config;
    if (!LoadRegisterConfiguration(paths, &config))
        return ExitProblem;
    QList<ArchiveMember> members;
    bool busy = false;
    QString error;
    if (!ReadRegister(paths, &members, &busy, &error)) {
        PrintError(error + QStringLiteral("\nAucune archive n'a été faite."));
        return ExitProblem;
    }
    QStringList skipped;
    members += PhotoMembers(paths, &skipped);
    for (const QString &name : skipped)
        PrintError(QStringLiteral("Laissé hors de l'archive (ce n'est pas un fichier) : %1").arg(name));
    const QString target = QDir::cleanPath(folder + QLatin1Char('/') + ArchiveName(folder, config.Value(LineTitle)));
    const int status = WriteArchive(paths, target, &members, arguments.Options.contains(Progression));
    if (busy && status == ExitOk)
        PrintOut(QStringLiteral("Le registre est ouvert dans Fichora : la fiche affichée y est telle qu'à son dernier enregistrement."));
    return status;
}
