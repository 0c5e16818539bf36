// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/importer/importplan.h"

#include "register/systemerror.h"

#include <QFile>

namespace {

// Equal means every field and the mark match; both the Changed count and WriteImport rely on this
// test.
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
    // Points at the earliest blank row, the usual reason a --remplacer file runs past the last
    // record.
    QString problem = QStringLiteral("ligne %1 : le registre n'a que %2 fiches.").arg(extra.Row).arg(RecordCount);
    for (const ImportedRow &row : rows.Rows) {
        if (row.Blank)
            return problem + QStringLiteral("\nLa ligne %1 est vide et compte pour une fiche (la ligne n devient la fiche n - 1) : "
                                            "supprimez les lignes vides en trop dans le tableur.").arg(row.Row);
    }
    return problem;
}

// Shown numbers count from 1: Span(2, 5) gives « les fiches 3 à 6 ».
QString Span(int first, int last)
{
    return first == last ? QStringLiteral("la fiche %1").arg(first + 1)
                         : QStringLiteral("les fiches %1 à %2").arg(first + 1).arg(last + 1);
}

// "1 fiche", "2 fiches"; with a participle, "1 fiche changée", "2 fiches changées".
QString Counted(int n, const QString &noun, const QString &participle = QString())
{
    // Counted(3, "fiche", "changée") gives « 3 fiches changées »; n of 0 or 1 stays singular.
    const QString s = n > 1 ? QStringLiteral("s") : QString();
    return QStringLiteral("%1 %2%3").arg(n).arg(noun, s) + (participle.isEmpty() ? QString() : QLatin1Char(' ') + participle + s);
}

// "est"/"sont", "serait"/"seraient", and "garde"/"gardent"... as the subject is one or more.
QString Verb(int n, bool future, const QString &one, const QString &many, const QString &oneFuture, const QString &manyFuture)
{
    // The tense comes from `future` and the number from n > 1.
    return future ? (n > 1 ? manyFuture : oneFuture) : (n > 1 ? many : one);
}

// The fields --remplacer keeps because the file has no column for them.
QString KeptFields(const QStringList &missing, bool future)
{
    // A single missing field gives « le champ « X » garde »; two or more give « les champs « X »,
    // « Y » gardent ».
    const int n = int(missing.size());
    return QStringLiteral(" ; sans colonne dans le fichier, %1 « %2 » %3 le texte des fiches")
        .arg(n > 1 ? QStringLiteral("les champs") : QStringLiteral("le champ"), missing.join(QStringLiteral(" », « ")),
             Verb(n, future, QStringLiteral("garde"), QStringLiteral("gardent"), QStringLiteral("garderait"), QStringLiteral("garderaient")));
}

} // namespace

// Nothing is written. Under `replace`, row k goes to record k; otherwise rows fill the empty
// records in ascending order. A refused row leaves *plan half-built, and the caller must not write
// it.
bool MakeImportPlan(const ImportedRows &rows, const std::vector<RecordData> &current, bool replace, ImportPlan *plan, QString *problem)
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
            *problem = replace ? TooManyRows(rows, imported)
                               : QStringLiteral("ligne %1 : plus de fiche vide ; le registre n'en a que %2.\n"
                                                "(Avec --remplacer, le fichier remplace tout le registre.)")
                                     .arg(imported.Row).arg(free.size());
            return false;
        }
        const int target = free[size_t(row++)];
        RecordData data;
        if (!RecordFromRow(rows, imported, current[size_t(target)], replace, &data, problem))
            return false;
        plan->After[size_t(target)] = data;
        plan->Targets.push_back(target);
    }
    if (replace) {
        if (row > 0)
            plan->Kept = MissingColumns(rows);
        for (int r = row; r < RecordCount; ++r)
            plan->After[size_t(r)] = BlankRecordData();
    }
    // Records are scanned in ascending order, so FirstChanged ends as the lowest changed record,
    // and stays -1 when Changed is 0.
    for (int r = 0; r < RecordCount; ++r) {
        if (SameRecord(plan->After[size_t(r)], current[size_t(r)]))
            continue;
        // The post-increment tests the count before this record, so only the first change sets
        // FirstChanged.
        if (plan->Changed++ == 0)
            plan->FirstChanged = r;
    }
    if (!plan->Targets.empty()) {
        plan->FirstTarget = plan->Targets.front();
        plan->LastTarget = plan->Targets.back();
    }
    return true;
}

// What the import does, in one line.
QString DescribeImport(const ImportPlan &plan, bool replace, bool future)
{
    // With `future` set the verbs read « serait/seraient »; the bracketed count of changed records
    // ends every case.
    const int count = int(plan.Targets.size());
    QString what;
    if (replace && count == 0) {
        what = QStringLiteral("toutes les fiches %1 vidées").arg(future ? QStringLiteral("seraient") : QStringLiteral("sont"));
    } else if (replace) {
        const QString s = count > 1 ? QStringLiteral("s") : QString();
        what = QStringLiteral("%1 %2 remplacée%3 par %4")
                   .arg(Span(0, count - 1), Verb(count, future, QStringLiteral("est"), QStringLiteral("sont"), QStringLiteral("serait"), QStringLiteral("seraient")), s,
                        Counted(count, QStringLiteral("ligne")));
        if (count < RecordCount)
            what += QStringLiteral(", %1 vidée%2").arg(Span(count, RecordCount - 1), count < RecordCount - 1 ? QStringLiteral("s") : QString());
        if (!plan.Kept.isEmpty())
            what += KeptFields(plan.Kept, future);
    } else if (count == 0) {
        what = QStringLiteral("aucune fiche à importer");
    } else {
        // The plural s of the participle comes from Counted, hence the same one and many forms.
        const QString participle = Verb(count, future, QStringLiteral("importée"), QStringLiteral("importée"), QStringLiteral("serait importée"), QStringLiteral("seraient importée"));
        what = QStringLiteral("%1 dans %2").arg(Counted(count, QStringLiteral("fiche"), participle), Span(plan.FirstTarget, plan.LastTarget));
    }
    return what + QStringLiteral(" (%1)").arg(Counted(plan.Changed, QStringLiteral("fiche"), QStringLiteral("changée")));
}


// Only the records that change are written: the others keep every byte.
void WriteImport(DataFiles &files, const ImportPlan &plan, const std::vector<RecordData> &current,
                 const std::function<void(int done, int total)> &progress)
{
    // Neither names nor flushes the command; the caller does both around this call. An empty
    // `progress` function is simply skipped.
    for (int r = 0; r < RecordCount; ++r) {
        if (progress)
            progress(r + 1, RecordCount);
        if (!SameRecord(plan.After[size_t(r)], current[size_t(r)]))
            WriteRecords(files, r, {plan.After[size_t(r)]});
    }
}

// readAll reports no failure itself, so the device error is checked after it.
bool ReadImportFile(const QString &path, QByteArray *bytes, QString *reason)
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

