// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/importer/importer.h"

#include "register/configfile.h"
#include "outils/common/console.h"
#include "outils/importer/importrows.h"
#include "outils/common/recovery.h"
#include "outils/common/register.h"
#include "outils/sauvegarder/sauvegarder.h"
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

// The usage text of the importer command, in French. Its promises match the code below: the whole
// file is checked before the register is opened, a backup comes before any write, there is one
// flush, and the command is refused while the window holds the lock.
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

// The option words given to SortArguments; Importer then tests each one only for its presence in
// arguments.Options.
const QString Replace = QStringLiteral("--remplacer");
const QString Trial = QStringLiteral("--essai");
const QString Point = QStringLiteral("--point");

// Where each imported row goes, and the records as they will be.
struct Plan
{
    // Targets follow the order of the rows that were placed; without --remplacer, empty rows are
    // skipped, so Targets can be shorter than rows.Rows.
    std::vector<int> Targets;              // a record number for each row
    // After starts as a copy of the current records, so any record no row targets keeps its
    // content.
    std::vector<RecordData> After;         // records 0 to 399 once imported
    int Changed = 0;                       // records whose content changes
    // FirstTarget and LastTarget stay -1 when no row was placed; Description uses them only when
    // at least one row was.
    int FirstTarget = -1;
    int LastTarget = -1;
    // Kept is filled only under --remplacer, and only when at least one row was placed.
    QStringList Kept;                      // fields --remplacer keeps, the file having no column for them
};

// A record counts as changed when any field or the mark differs; this one test decides both
// Plan.Changed and which records WriteChanges writes.
bool SameRecord(const RecordData &a, const RecordData &b)
{
    for (int f = 0; f < FieldsPerRecord; ++f)
        if (a.Fields[f] != b.Fields[f])
            return false;
    return a.Mark == b.Mark;
}

// A row too many under --remplacer: a blank row the spreadsheet kept is the usual cause.
QString TooManyRows(const ImportedRows &rows, const ImportedRow &extra)
{
    // Only the earliest blank row is named as the likely cause, even when several blank rows were
    // kept.
    QString problem = QStringLiteral("ligne %1 : le registre n'a que %2 fiches.").arg(extra.Row).arg(RecordCount);
    for (const ImportedRow &row : rows.Rows) {
        if (row.Blank)
            return problem + QStringLiteral("\nLa ligne %1 est vide et compte pour une fiche (la ligne n devient la fiche n - 1) : "
                                            "supprimez les lignes vides en trop dans le tableur.").arg(row.Row);
    }
    return problem;
}

// Builds the import in memory; nothing is written here. `free` lists the records rows may go to,
// in ascending order. Under --remplacer it is every record, so the k-th row goes to record k.
// Otherwise it holds only the empty records: with records 3 and 7 empty, rows A and B go to 3 and
// 7, and a third non-empty row is refused with « n'en a que 2 ».
bool MakePlan(const ImportedRows &rows, const std::vector<RecordData> &current, bool replace, Plan *plan, QString *problem)
{
    plan->After = current;
    std::vector<int> free;
    for (int r = 0; r < RecordCount; ++r)
        if (replace || IsEmptyRecord(current[size_t(r)]))
            free.push_back(r);
    // `row` counts the rows placed so far and is also the next index into `free`.
    int row = 0;
    for (const ImportedRow &imported : rows.Rows) {
        // Outside --remplacer an empty row would only fill an empty record.
        if (!replace && IsEmptyRecord(imported.Data))
            continue;
        // On refusal the plan is left half-built; the caller discards it and writes nothing.
        if (size_t(row) >= free.size()) {
            *problem = replace ? TooManyRows(rows, imported)
                               : QStringLiteral("ligne %1 : plus de fiche vide ; le registre n'en a que %2.\n"
                                                "(Avec --remplacer, le fichier remplace tout le registre.)")
                                     .arg(imported.Row).arg(free.size());
            return false;
        }
        const int target = free[size_t(row++)];
        RecordData data;
        // The target's current content is passed so that, under --remplacer, fields without a
        // column keep their text, and so that a number equal in value keeps its stored form.
        if (!RecordFromRow(rows, imported, current[size_t(target)], replace, &data, problem))
            return false;
        plan->After[size_t(target)] = data;
        plan->Targets.push_back(target);
    }
    // Here `row` is the number of rows placed. With 3 rows, records 0 to 2 are replaced and
    // records 3 to 399 become blank.
    if (replace) {
        // With no row at all, every record is blanked, so no field is reported as kept.
        if (row > 0)
            plan->Kept = MissingColumns(rows);
        for (int r = row; r < RecordCount; ++r)
            plan->After[size_t(r)] = BlankRecordData();
    }
    // Blanked records count too. A --remplacer that gives back exactly the register leaves Changed
    // at 0, and ImportInto then writes nothing.
    for (int r = 0; r < RecordCount; ++r)
        if (!SameRecord(plan->After[size_t(r)], current[size_t(r)]))
            ++plan->Changed;
    if (!plan->Targets.empty()) {
        plan->FirstTarget = plan->Targets.front();
        plan->LastTarget = plan->Targets.back();
    }
    return true;
}

// Record numbers are shown counting from 1: Span(0, 2) gives « les fiches 1 à 3 », and Span(4, 4)
// gives « la fiche 5 ».
QString Span(int first, int last)
{
    return first == last ? QStringLiteral("la fiche %1").arg(first + 1)
                         : QStringLiteral("les fiches %1 à %2").arg(first + 1).arg(last + 1);
}

// "1 fiche", "2 fiches"; with a participle, "1 fiche changée", "2 fiches changées".
QString Counted(int n, const QString &noun, const QString &participle = QString())
{
    // The plural s goes on both the noun and the participle; 0 and 1 both take the singular (« 0
    // fiche changée »).
    const QString s = n > 1 ? QStringLiteral("s") : QString();
    return QStringLiteral("%1 %2%3").arg(n).arg(noun, s) + (participle.isEmpty() ? QString() : QLatin1Char(' ') + participle + s);
}

// "est"/"sont", "serait"/"seraient", and "garde"/"gardent"... as the subject is one or more.
QString Verb(int n, bool future, const QString &one, const QString &many, const QString &oneFuture, const QString &manyFuture)
{
    // Picks one of the four forms: tense from `future`, number from n > 1.
    return future ? (n > 1 ? manyFuture : oneFuture) : (n > 1 ? many : one);
}

// The fields --remplacer keeps because the file has no column for them.
QString KeptFields(const QStringList &missing, bool future)
{
    // The join puts « » around each name inside the outer guillemets: « Prix », « Marque ».
    const int n = int(missing.size());
    return QStringLiteral(" ; sans colonne dans le fichier, %1 « %2 » %3 le texte des fiches")
        .arg(n > 1 ? QStringLiteral("les champs") : QStringLiteral("le champ"), missing.join(QStringLiteral(" », « ")),
             Verb(n, future, QStringLiteral("garde"), QStringLiteral("gardent"), QStringLiteral("garderait"), QStringLiteral("garderaient")));
}

// What the import does, in one line.
QString Description(const Plan &plan, bool replace, bool future)
{
    // Example under --remplacer with 3 rows, not in the future: « les fiches 1 à 3 sont remplacées
    // par 3 lignes, les fiches 4 à 400 vidées », then the count of changed records in brackets.
    const int count = int(plan.Targets.size());
    QString what;
    // --remplacer with a file that has only the title line blanks the whole register.
    if (replace && count == 0) {
        what = QStringLiteral("toutes les fiches %1 vidées").arg(future ? QStringLiteral("seraient") : QStringLiteral("sont"));
    } else if (replace) {
        const QString s = count > 1 ? QStringLiteral("s") : QString();
        what = QStringLiteral("%1 %2 remplacée%3 par %4")
                   .arg(Span(0, count - 1), Verb(count, future, QStringLiteral("est"), QStringLiteral("sont"), QStringLiteral("serait"), QStringLiteral("seraient")), s,
                        Counted(count, QStringLiteral("ligne")));
        // With 399 rows only the last record is blanked: Span(399, 399) gives « la fiche 400 » and
        // the s is dropped.
        if (count < RecordCount)
            what += QStringLiteral(", %1 vidée%2").arg(Span(count, RecordCount - 1), count < RecordCount - 1 ? QStringLiteral("s") : QString());
        if (!plan.Kept.isEmpty())
            what += KeptFields(plan.Kept, future);
    } else if (count == 0) {
        what = QStringLiteral("aucune fiche à importer");
    } else {
        // The one and many forms are the same because Counted adds the plural s to the participle:
        // « 2 fiches seraient importées ».
        const QString participle = Verb(count, future, QStringLiteral("importée"), QStringLiteral("importée"), QStringLiteral("serait importée"), QStringLiteral("seraient importée"));
        // The span runs from the first target to the last and covers any non-empty records between
        // them that were skipped.
        what = QStringLiteral("%1 dans %2").arg(Counted(count, QStringLiteral("fiche"), participle), Span(plan.FirstTarget, plan.LastTarget));
    }
    return what + QStringLiteral(" (%1)").arg(Counted(plan.Changed, QStringLiteral("fiche"), QStringLiteral("changée")));
}

// With 400 records the line is updated 8 times, at 50, 100 … 400.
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
    // Named by the first record it changes, so that the window can undo it.
    int first = -1;
    // ImportInto calls this only when Changed > 0, so `first` is always found.
    for (int r = 0; r < RecordCount && first < 0; ++r)
        if (!SameRecord(plan.After[size_t(r)], current[size_t(r)]))
            first = r;
    // The command is named before any record is written; the single flush below commits every
    // write as that one command.
    NameCommand(files, QString::fromUtf8(CommandKind::Import), first);
    for (int r = 0; r < RecordCount; ++r) {
        // Progress counts every record looked at, unchanged ones included, so it ends at 400 /
        // 400.
        Progress(r + 1, RecordCount);
        if (!SameRecord(plan.After[size_t(r)], current[size_t(r)]))
            WriteRecords(files, r, {plan.After[size_t(r)]});
    }
    // If a FileError is thrown before this flush, nothing is committed; ImportInto then discards
    // the pending writes.
    FlushDataFiles(files);
    // Reached only on success; on failure ImportInto ends the progress line itself.
    EndProgress();
}

// Prints « rien n'a été écrit » and returns ExitProblem; used only before anything is written.
int Refuse(const QString &file, const QString &problem)
{
    PrintError(QStringLiteral("Importation refusée, rien n'a été écrit.\n%1 : %2").arg(file, problem));
    return ExitProblem;
}

// The caller holds the register: the exclusive lock, or the read lock for a trial. The steps run
// in this order: snapshot, plan, stop for a trial or an import with no change, backup, write,
// prune old backups. Each step depends on the one before.
int ImportInto(DataFiles &files, const RegisterPaths &paths, const QString &file, const ImportedRows &rows, bool replace, bool trial)
{
    // One snapshot of all records; MakePlan and WriteChanges both compare against it.
    const std::vector<RecordData> current = ReadRecords(files, 0, RecordCount);
    Plan plan;
    QString problem;
    if (!MakePlan(rows, current, replace, &plan, &problem))
        return Refuse(file, problem);
    // A trial returns before the backup and the write; the files were opened only for reading.
    if (trial) {
        PrintOut(QStringLiteral("Essai, rien n'a été écrit : %1.").arg(Description(plan, replace, true)));
        return ExitOk;
    }
    // With no change there is no backup and no command in the history.
    if (plan.Changed == 0) {
        PrintOut(QStringLiteral("Rien à écrire : le registre contient déjà ce que donne %1.").arg(file));
        return ExitOk;
    }
    QString backup;
    // No backup means no write.
    if (!BackupRegister(paths, BackupKind::BeforeImport, &backup, &problem)) {
        PrintError(problem + QStringLiteral("\nSans sauvegarde, rien n'a été importé."));
        return ExitProblem;
    }
    try {
        WriteChanges(files, plan, current);
    } catch (const FileError &failure) {
        // Drops the writes not yet flushed, so the register stays as it was before the import.
        DiscardDataWrites(files);
        EndProgress();
        PrintError(failure.Message + QStringLiteral("\nL'importation a échoué : aucune fiche n'a été importée (une copie du "
                                                    "registre d'avant est dans %1).").arg(Shown(paths, backup)));
        return ExitProblem;
    }
    PrintOut(QStringLiteral("%1 : %2 ; sauvegarde d'avant dans %3.").arg(file, Description(plan, replace, false), Shown(paths, backup)));
    // Old before-import backups are pruned only after an import has succeeded.
    RemoveOldCommandBackups(paths, BackupKind::BeforeImport, backup);
    return ExitOk;
}

// The whole file is read into memory. The error is checked again after readAll, because readAll
// itself reports no failure.
bool ReadFile(const QString &path, QByteArray *bytes, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = FileErrorText(file);
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = FileErrorText(file);
        return false;
    }
    return true;
}

} // namespace

// Everything that could refuse the file happens before the register is touched: arguments,
// configuration, reading, and checking every row. Only then are the data files opened. After they
// are opened, every path goes through CloseDataFiles.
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
    // Without --point, numbers are read with a decimal comma.
    const NumberForm form = arguments.Options.contains(Point) ? NumberForm::Point : NumberForm::Comma;
    const QString file = arguments.Positional.at(0);

    const RegisterPaths paths = CurrentRegister();
    Configuration config;
    if (!LoadRegisterConfiguration(paths, &config))
        return ExitProblem;
    QByteArray bytes;
    QString reason;
    // The directory check comes first so the message says what the path is.
    if (QFileInfo(file).isDir()) {
        PrintError(QStringLiteral("Impossible de lire %1 : c'est un dossier, pas un fichier CSV.").arg(file));
        return ExitProblem;
    }
    if (!ReadFile(file, &bytes, &reason)) {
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
    // Rows are built only from a table that parsed; the refusals below report the table problem
    // first.
    const ImportedRows rows = table.Ok ? RowsFromTable(table, captions, form) : ImportedRows();
    if (large)
        EndProgress();
    if (!table.Ok)
        return Refuse(file, TableProblem(table));
    if (!rows.Ok)
        return Refuse(file, rows.Problem);

    // Both data files must exist before the journal is recovered or anything is opened.
    for (const QString &path : {paths.DataPath, paths.MarkPath}) {
        if (!QFileInfo::exists(path)) {
            PrintError(QStringLiteral("Le fichier %1 est introuvable : lancez la commande depuis le dossier du registre "
                                      "(un registre neuf s'ouvre d'abord une fois dans Fichora).").arg(Shown(paths, path)));
            return ExitProblem;
        }
    }
    DataFiles files;
    // Stays ExitProblem when the lock is refused or a FileError is thrown.
    int status = ExitProblem;
    try {
        // What a crash left in the journal goes into the files before anything is read.
        RecoverInterruptedWrite(paths);
        // A trial opens the files only for reading and takes no exclusive lock, so it can run
        // while the window has the register open.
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
        // Covers failures in recovery and opening as well as those thrown from ImportInto.
        DiscardDataWrites(files);
        PrintError(failure.Message);
    }
    // Runs on every path after the files were opened, including after a caught FileError.
    CloseDataFiles(files);
    return status;
}
