// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/importer/importer.h"

#include "register/configfile.h"
#include "outils/common/console.h"
#include "outils/importer/importplan.h"
#include "outils/importer/importrows.h"
#include "outils/common/recovery.h"
#include "outils/common/register.h"
#include "outils/sauvegarder/backup.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "register/datafiles.h"
#include "register/history.h"
#include "outils/tableur/recordrows.h"
#include "register/fileerror.h"
#include "register/recovery.h"
#include "register/systemerror.h"
#include "register/total.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

const char ImporterHelp[] =
    "fichora-outils importer FICHIER.csv [--remplacer] [--essai] [--point]\n"
    "    Range les lignes d'un CSV dans le registre. La première ligne nomme\n"
    "    les colonnes par les titres des champs de VORNIKEL.CFG (majuscules,\n"
    "    accents, espaces et forme des apostrophes n'y font rien) et « Marque »\n"
    "    (« Marque d'impression » si un champ s'appelle « Marque »).\n"
    "    Encodages : UTF-8 avec ou sans marque d'ordre des octets, UTF-16 avec\n"
    "    sa marque, Windows-1252 ; séparateur « ; », « , » ou tabulation.\n"
    "    Quantité et prix s'écrivent comme dans un tableur : 1 234,50, 1.234,50,\n"
    "    129,90 €, € 129,90, -5 ou (5,00) ; ils sont rangés sous la forme 1234.50.\n"
    "    Un texte qui n'est pas un nombre est refusé, sauf si la fiche l'a déjà.\n"
    "    Une cellule Quantité vide vaut 1 ; une cellule Marque vide vaut 0.\n"
    "    Sans --remplacer, les lignes remplissent dans l'ordre les fiches vides ;\n"
    "    une fiche qui contient un texte n'est jamais touchée, et un champ sans\n"
    "    colonne reste vide.\n"
    "    L'apostrophe qu'exporter met devant certains textes est enlevée ; un\n"
    "    prix que le tableur a réécrit (129,9 pour 129.90) garde la forme qu'a\n"
    "    déjà la fiche quand sa valeur n'a pas changé.\n"
    "    --remplacer  chaque ligne sous les titres devient la fiche de même rang,\n"
    "                 lignes vides comprises, et les fiches suivantes sont vidées\n"
    "                 (la fiche de réserve reste telle quelle). Un champ sans\n"
    "                 colonne garde le texte des fiches.\n"
    "    --essai      dit ce qui serait fait, sans rien écrire.\n"
    "    --point      quantités et prix écrits avec un point (tableur en anglais).\n"
    "    Tout le fichier est vérifié d'abord : au moindre problème, rien n'est écrit.\n"
    "    Une sauvegarde est faite avant d'écrire, dans\n"
    "    SAUVEGARDES/AAAA-MM-JJ_HHMMSS-avant-import (les 20 dernières sont gardées).\n"
    "    Refuse tant que Fichora a ce registre ouvert.\n"
    "    Exemple : fichora-outils exporter fiches.csv, modifier fiches.csv dans\n"
    "    le tableur, puis fichora-outils importer fiches.csv --remplacer";

namespace {

const QString Replace = QStringLiteral("--remplacer");
const QString Trial = QStringLiteral("--essai");
const QString Point = QStringLiteral("--point");

void Progress(int done, int total)
{
    if (done % 50 == 0)
        ShowProgress(QStringLiteral("Écriture : fiche %1 / %2").arg(done).arg(total));
}

// All the changes are one command, committed by one flush: after a crash or
// a failure the register holds all of the import or none of it.
void WriteChanges(DataFiles &files, const ImportPlan &plan, const std::vector<RecordData> &current)
{
    // Named by the first record it changes, so that the window can undo it.
    NameCommand(files, QString::fromUtf8(CommandKind::Import), plan.FirstChanged);
    WriteImport(files, plan, current, Progress);
    FlushDataFiles(files);
    EndProgress();
}

int Refuse(const QString &file, const QString &problem)
{
    PrintError(QStringLiteral("Importation refusée, rien n'a été écrit.\n%1 : %2").arg(file, problem));
    return ExitProblem;
}

int ImportInto(DataFiles &files, const RegisterPaths &paths, const QString &file, const ImportedRows &rows, bool replace, bool trial)
{
    const std::vector<RecordData> current = ReadRecords(files, 0, RecordCount);
    ImportPlan plan;
    QString problem;
    if (!MakeImportPlan(rows, current, replace, &plan, &problem))
        return Refuse(file, problem);
    if (trial) {
        PrintOut(QStringLiteral("Essai, rien n'a été écrit : %1.").arg(DescribeImport(plan, replace, true)));
        return ExitOk;
    }
    if (plan.Changed == 0) {
        PrintOut(QStringLiteral("Rien à écrire : le registre contient déjà ce que donne %1.").arg(file));
        return ExitOk;
    }
    QString backup;
    if (!BackupRegister(paths, BackupKind::BeforeImport, &backup, &problem)) {
        PrintError(problem + QStringLiteral("\nSans sauvegarde, rien n'a été importé."));
        return ExitProblem;
    }
    try {
        WriteChanges(files, plan, current);
    } catch (const FileError &failure) {
        DiscardDataWrites(files);
        EndProgress();
        PrintError(failure.Message + QStringLiteral("\nL'importation a échoué : aucune fiche n'a été importée (une copie du "
                                                    "registre d'avant est dans %1).").arg(Shown(paths, backup)));
        return ExitProblem;
    }
    PrintOut(QStringLiteral("%1 : %2 ; sauvegarde d'avant dans %3.").arg(file, DescribeImport(plan, replace, false), Shown(paths, backup)));
    if (const QString warning = RemoveOldCommandBackups(paths, BackupKind::BeforeImport, backup); !warning.isEmpty())
        PrintError(warning);
    return ExitOk;
}

} // namespace

int Importer(const QStringList &words)
{
    Arguments arguments;
    if (!SortArguments(words, {Replace, Trial, Point}, 1, &arguments))
        return ExitUsage;
    if (arguments.Positional.isEmpty()) {
        PrintError(QStringLiteral("Il manque le fichier CSV à importer."));
        return ExitUsage;
    }
    const bool replace = arguments.Options.contains(Replace);
    const bool trial = arguments.Options.contains(Trial);
    const NumberForm form = arguments.Options.contains(Point) ? NumberForm::Point : NumberForm::Comma;
    const QString file = arguments.Positional.at(0);

    const RegisterPaths paths = CurrentRegister();
    Configuration config;
    if (!LoadRegisterConfiguration(paths, &config))
        return ExitProblem;
    QByteArray bytes;
    QString reason;
    if (QFileInfo(file).isDir()) {
        PrintError(QStringLiteral("Impossible de lire %1 : c'est un dossier, pas un fichier CSV.").arg(file));
        return ExitProblem;
    }
    if (!ReadImportFile(file, &bytes, &reason)) {
        PrintError(QStringLiteral("Impossible de lire le fichier %1 : %2.").arg(file, reason));
        return ExitProblem;
    }
    // Progress on a terminal, for a file that takes a moment to check.
    const bool large = bytes.size() > 64 * 1024;
    if (large)
        ShowProgress(QStringLiteral("Lecture de %1...").arg(file));
    const CsvTable table = ReadCsvTable(bytes);
    if (large && table.Ok)
        ShowProgress(QStringLiteral("Vérification de %1 lignes...").arg(table.Rows.size()));
    const QStringList captions = FieldCaptions(config);
    const ImportedRows rows = table.Ok ? RowsFromTable(table, captions, form) : ImportedRows();
    if (large)
        EndProgress();
    if (!table.Ok)
        return Refuse(file, TableProblem(table));
    if (!rows.Ok)
        return Refuse(file, rows.Problem);

    for (const QString &path : {paths.DataPath, paths.MarkPath}) {
        if (!QFileInfo::exists(path)) {
            PrintError(QStringLiteral("Le fichier %1 est introuvable : lancez la commande depuis le dossier du registre "
                                      "(un registre neuf s'ouvre d'abord une fois dans Fichora).").arg(Shown(paths, path)));
            return ExitProblem;
        }
    }
    DataFiles files;
    int status = ExitProblem;
    try {
        // What a crash left in the journal goes into the files before anything is read.
        RecoverInterruptedWrite(paths);
        if (trial)
            OpenDataFilesForReading(files, paths.Folder, paths.BaseName);
        else
            OpenDataFiles(files, paths.Folder, paths.BaseName);
        // The window holds this lock while it has the register open.
        if (!trial && !LockDataFiles(files)) {
            PrintError(QStringLiteral("Le registre est ouvert dans Fichora : fermez sa fenêtre, puis recommencez. Rien n'a été écrit."));
        } else {
            // A trial reads beside the window, between two of its commands.
            if (trial)
                LockForReading(files);
            else
                RecoverDataFiles(files);
            status = ImportInto(files, paths, file, rows, replace, trial);
        }
    } catch (const FileError &failure) {
        DiscardDataWrites(files);
        PrintError(failure.Message);
    }
    CloseDataFiles(files);
    return status;
}
