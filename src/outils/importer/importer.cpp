// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/importer/importer.h"

#include "register/configfile.h"
#include "outils/common/console.h"
#include "outils/importer/importrows.h"
#include "outils/common/recovery.h"
#include "outils/common/register.h"
#include "outils/sauvegarder/sauvegarder.h"
#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/recovery.h"
#include "register/total.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

const char ImporterHelp[] =
    "fichora-outils importer FICHIER.csv [--remplacer] [--essai] [--point]\n"
    "    Range les lignes d'un CSV dans le registre. La première ligne nomme\n"
    "    les colonnes par les titres des champs de VORNIKEL.CFG (majuscules,\n"
    "    accents et espaces n'y font rien) et « Marque » ; un champ sans colonne\n"
    "    reste vide. UTF-8 ou Windows-1252, séparateur « ; », « , » ou tabulation.\n"
    "    Sans --remplacer, les lignes remplissent dans l'ordre les fiches vides ;\n"
    "    une fiche qui contient un texte n'est jamais touchée.\n"
    "    L'apostrophe qu'exporter met devant certains textes est enlevée ; un\n"
    "    prix que le tableur a réécrit (129,9 pour 129.90) garde la forme qu'a\n"
    "    déjà la fiche quand sa valeur n'a pas changé.\n"
    "    --remplacer  la ligne n devient la fiche n, les fiches suivantes sont vidées\n"
    "                 (la fiche de réserve reste telle quelle).\n"
    "    --essai      dit ce qui serait fait, sans rien écrire.\n"
    "    --point      quantités et prix écrits avec un point (tableur en anglais).\n"
    "    Tout le fichier est vérifié d'abord : au moindre problème, rien n'est écrit.\n"
    "    Une sauvegarde est faite dans SAUVEGARDES/ avant d'écrire.\n"
    "    Refuse tant que Fichora a ce registre ouvert.\n"
    "    Exemple : fichora-outils exporter fiches.csv, modifier fiches.csv dans\n"
    "    le tableur, puis fichora-outils importer fiches.csv --remplacer";

namespace {

const QString Replace = QStringLiteral("--remplacer");
const QString Trial = QStringLiteral("--essai");
const QString Point = QStringLiteral("--point");

// Where each imported row goes, and the records as they will be.
struct Plan
{
    std::vector<int> Targets;              // a record number for each row
    std::vector<RecordData> After;         // records 0 to 399 once imported
    int Changed = 0;                       // records whose content changes
    int FirstTarget = -1;
    int LastTarget = -1;
};

bool SameRecord(const RecordData &a, const RecordData &b)
{
    for (int f = 0; f < FieldsPerRecord; ++f)
        if (a.Fields[f] != b.Fields[f])
            return false;
    return a.Mark == b.Mark;
}

// A spreadsheet rewrites 129.90 as 129,9: when the number is the one the
// record already holds, the record keeps the form it was typed in.
void KeepUnchangedNumbers(RecordData &imported, const RecordData &current)
{
    for (int f : {QuantityField, AmountField}) {
        const QString &now = current.Fields[f - 1];
        QString &incoming = imported.Fields[f - 1];
        if (IsPlainNumber(incoming) && IsPlainNumber(now) && LeadingNumber(incoming) == LeadingNumber(now))
            incoming = now;
    }
}

bool MakePlan(const ImportedRows &rows, const std::vector<RecordData> &current, bool replace, Plan *plan, QString *problem)
{
    plan->After = current;
    std::vector<int> free;
    for (int r = 0; r < RecordCount; ++r)
        if (replace || IsEmptyRecord(current[size_t(r)]))
            free.push_back(r);
    int row = 0;
    for (const ImportedRow &imported : rows.Rows) {
        // Outside --remplacer an empty row would only fill an empty record.
        if (!replace && IsEmptyRecord(imported.Data))
            continue;
        if (size_t(row) >= free.size()) {
            *problem = replace ? QStringLiteral("ligne %1 : le registre n'a que %2 fiches.").arg(imported.Line).arg(RecordCount)
                               : QStringLiteral("ligne %1 : plus de fiche vide ; le registre n'en a que %2.\n"
                                                "(Avec --remplacer, le fichier remplace tout le registre.)")
                                     .arg(imported.Line).arg(free.size());
            return false;
        }
        const int target = free[size_t(row++)];
        RecordData data = imported.Data;
        KeepUnchangedNumbers(data, current[size_t(target)]);
        plan->After[size_t(target)] = data;
        plan->Targets.push_back(target);
    }
    if (replace) {
        for (int r = row; r < RecordCount; ++r)
            plan->After[size_t(r)] = BlankRecordData();
    }
    for (int r = 0; r < RecordCount; ++r)
        if (!SameRecord(plan->After[size_t(r)], current[size_t(r)]))
            ++plan->Changed;
    if (!plan->Targets.empty()) {
        plan->FirstTarget = plan->Targets.front();
        plan->LastTarget = plan->Targets.back();
    }
    return true;
}

QString Span(int first, int last)
{
    return first == last ? QStringLiteral("la fiche %1").arg(first + 1)
                         : QStringLiteral("les fiches %1 à %2").arg(first + 1).arg(last + 1);
}

// What the import does, in one line.
QString Description(const Plan &plan, bool replace, bool future)
{
    const int count = int(plan.Targets.size());
    QString what;
    if (replace) {
        const QString verb = future ? QStringLiteral("seraient") : QStringLiteral("sont");
        what = count == 0 ? QStringLiteral("toutes les fiches %1 vidées").arg(verb)
                          : QStringLiteral("%1 %2 remplacées par %3 ligne(s)").arg(Span(0, count - 1), verb).arg(count);
        if (count > 0 && count < RecordCount)
            what += QStringLiteral(", %1 vidées").arg(Span(count, RecordCount - 1));
    } else {
        what = count == 0 ? QStringLiteral("aucune fiche à importer")
                          : QStringLiteral("%1 fiche(s) %2 dans %3").arg(count).arg(future ? QStringLiteral("seraient importées") : QStringLiteral("importées"), Span(plan.FirstTarget, plan.LastTarget));
    }
    return what + QStringLiteral(" (%1 fiche(s) changée(s))").arg(plan.Changed);
}

void Progress(int done, int total)
{
    if (done % 50 == 0)
        ShowProgress(QStringLiteral("Écriture : fiche %1 / %2").arg(done).arg(total));
}

// Only the records that change are written: the others keep every byte.
// All of them are one command, committed by one flush: after a crash or a
// failure the register holds all of the import or none of it.
void WriteChanges(DataFiles &files, const Plan &plan, const std::vector<RecordData> &current)
{
    for (int r = 0; r < RecordCount; ++r) {
        Progress(r + 1, RecordCount);
        if (!SameRecord(plan.After[size_t(r)], current[size_t(r)]))
            WriteRecords(files, r, {plan.After[size_t(r)]});
    }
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
    Plan plan;
    QString problem;
    if (!MakePlan(rows, current, replace, &plan, &problem))
        return Refuse(file, problem);
    if (trial) {
        PrintOut(QStringLiteral("Essai, rien n'a été écrit : %1.").arg(Description(plan, replace, true)));
        return ExitOk;
    }
    if (plan.Changed == 0) {
        PrintOut(QStringLiteral("Rien à écrire : le registre contient déjà ce que donne %1.").arg(file));
        return ExitOk;
    }
    QString backup;
    if (!BackupRegister(paths, &backup, &problem)) {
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
    PrintOut(QStringLiteral("%1 : %2 ; sauvegarde d'avant dans %3.").arg(file, Description(plan, replace, false), Shown(paths, backup)));
    return ExitOk;
}

bool ReadFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

} // namespace

int Importer(const QStringList &words)
{
    Arguments arguments;
    QString error;
    if (!SortArguments(words, {Replace, Trial, Point}, 1, &arguments, &error) || arguments.Positional.isEmpty()) {
        PrintError(error.isEmpty() ? QStringLiteral("Il manque le fichier CSV à importer.") : error);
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
    if (!ReadFile(file, &bytes)) {
        PrintError(QStringLiteral("Impossible de lire le fichier %1.").arg(file));
        return ExitProblem;
    }
    // Progress on a terminal, for a file that takes a moment to check.
    const bool large = bytes.size() > 64 * 1024;
    if (large)
        ShowProgress(QStringLiteral("Lecture de %1...").arg(file));
    const CsvTable table = ReadCsvTable(bytes);
    if (large && table.Ok)
        ShowProgress(QStringLiteral("Vérification de %1 lignes...").arg(table.Rows.size()));
    const ImportedRows rows = table.Ok ? RowsFromTable(table, config, form) : ImportedRows();
    if (large)
        EndProgress();
    if (!table.Ok)
        return Refuse(file, QStringLiteral("ligne %1, colonne n° %2 : %3.").arg(table.ErrorLine).arg(table.ErrorColumn).arg(table.Problem));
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
