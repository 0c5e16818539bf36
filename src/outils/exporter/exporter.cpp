// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/exporter/exporter.h"

#include "outils/exporter/exportcsv.h"

#include "outils/common/console.h"
#include "outils/common/output.h"
#include "outils/common/register.h"
#include "register/configfile.h"
#include "register/constants.h"
#include "register/fileerror.h"
#include "register/systemerror.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>

const char ExporterHelp[] =
    "fichora-outils exporter [FICHIER.csv] [--avec-reserve] [--point]\n"
    "    Écrit les 400 fiches du registre au format CSV pour un tableur :\n"
    "    UTF-8 avec marque d'ordre des octets, champs séparés par « ; »,\n"
    "    une ligne d'en-tête faite des titres des champs de VORNIKEL.CFG,\n"
    "    et la marque d'impression en dernière colonne (« Marque », ou\n"
    "    « Marque d'impression » quand un champ s'appelle déjà « Marque »).\n"
    "    Quantité et prix qui sont des nombres s'écrivent avec une virgule\n"
    "    (129,90) : le tableur les lit comme des nombres, et la somme des\n"
    "    quantités × prix y donne le total de la fenêtre. Un texte qu'un tableur\n"
    "    prendrait pour une formule (=, +, -, @) ou réécrirait (0012, 12/03/2024,\n"
    "    3/4, mars 2024, 12:30, 50 %, VRAI, 1E5, 9876543210987655) commence\n"
    "    par une apostrophe ; importer l'enlève.\n"
    "    Sans FICHIER.csv (ou avec « - »), le CSV va sur la sortie standard.\n"
    "    --avec-reserve  ajoute la fiche de réserve (la 401e) à la fin.\n"
    "    --point         garde le point décimal (tableur en anglais).\n"
    "    Le registre n'est que lu.\n"
    "    Exemple : fichora-outils exporter fiches.csv";

namespace {

const QString WithSpare = QStringLiteral("--avec-reserve");
const QString Point = QStringLiteral("--point");

// False, with the system's reason in *reason, when the bytes could not all go out.
bool WriteToStandardOutput(const QByteArray &csv, QString *reason)
{
    // errno is cleared first, so the reason comes from this write or flush and not from an earlier
    // call.
    errno = 0;
    const size_t written = std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
    // A short write and a failed flush both count, so a pipe closed before the end is reported.
    if (std::fflush(stdout) == 0 && written == size_t(csv.size()))
        return true;
    *reason = SystemErrorText(errno);
    return false;
}

int WriteToFile(const RegisterPaths &paths, const QString &target, const QByteArray &csv, int recordCount)
{
    OutputFile output;
    OutputRefusal refusal;
    // A refused target returns the refusal's own status, which can differ from ExitProblem.
    if (!OpenOutput(paths, target, target, QStringLiteral("fiches.csv"), &output, &refusal)) {
        PrintError(refusal.Message);
        return refusal.Status;
    }
    QString problem;
    output.Device.write(csv);
    if (!CommitOutput(&output, &problem)) {
        PrintError(problem);
        return ExitProblem;
    }
    PrintDone(output, QStringLiteral("%1 fiches exportées dans %2.").arg(recordCount).arg(target));
    return ExitOk;
}

} // namespace

int Exporter(const QStringList &words)
{
    Arguments arguments;
    // --avec-reserve and --point, and at most one positional name.
    if (!SortArguments(words, {WithSpare, Point}, 1, &arguments))
        return ExitUsage;
    const RegisterPaths paths = CurrentRegister();
    Configuration config;
    // A failed load returns ExitProblem with no message of its own here.
    if (!LoadRegisterConfiguration(paths, &config))
        return ExitProblem;
    const int recordCount = arguments.Options.contains(WithSpare) ? RecordCount + 1 : RecordCount;
    // The comma is the default decimal mark; --point keeps the point.
    const NumberForm form = arguments.Options.contains(Point) ? NumberForm::Point : NumberForm::Comma;
    ExportedCsv exported;
    try {
        // ExportCsv finishes the journal, reads under the reader's lock and closes the files; only
        // a FileError reaches this catch.
        exported = ExportCsv(paths, config, recordCount, form);
    } catch (const FileError &failure) {
        PrintError(failure.Message);
        return ExitProblem;
    }
    const QByteArray &csv = exported.Bytes;
    // The warning goes through PrintError, apart from a CSV sent to standard output, and before
    // anything is written.
    if (!exported.CountedAsText.isEmpty())
        PrintError(CountedAsTextWarning(exported.CountedAsText));

    // No name, or "-", means standard output.
    const QString target = arguments.Positional.value(0, QStringLiteral("-"));
    if (target != QLatin1String("-"))
        return WriteToFile(paths, target, csv, recordCount);
    QString reason;
    if (!WriteToStandardOutput(csv, &reason)) {
        PrintError(QStringLiteral("Impossible d'écrire sur la sortie standard : %1.").arg(reason));
        return ExitProblem;
    }
    return ExitOk;
}
