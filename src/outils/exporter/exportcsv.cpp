// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/exporter/exportcsv.h"

#include "outils/common/output.h"
#include "outils/common/recovery.h"
#include "outils/tableur/csv.h"
#include "outils/tableur/recordrows.h"
#include "register/configfile.h"
#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/total.h"

namespace {

// The total counts this record, but a spreadsheet sees a text where it
// counts a number ("45 kg", "+5", "1,5"), so its sum would differ.
bool CountedAsText(const RecordData &data)
{
    // Field numbers count from 1, hence the - 1.
    const QString &quantity = data.Fields[QuantityField - 1];
    const QString &amount = data.Fields[AmountField - 1];
    // A zero leading number in either field, or an amount beginning with a space, returns false
    // before the text test; quantity "45 kg" and amount "2" go on, and "45 kg" is not written as a
    // number, so the record is flagged.
    if (amount.startsWith(QLatin1Char(' ')) || LeadingNumber(quantity) * LeadingNumber(amount) == 0)
        return false;
    return !WrittenAsNumber(quantity) || !WrittenAsNumber(amount);
}

QByteArray Csv(const Configuration &config, const DataFiles &files, int recordCount, NumberForm form, QList<int> *asText)
{
    QByteArray csv = CsvByteOrderMark() + CsvHeaderRow(FieldCaptions(config), form);
    for (int r = 0; r < recordCount; ++r) {
        const RecordData data = ReadRecord(files, r);
        csv += CsvRecordRow(data, form);
        // With --avec-reserve the spare record (r == RecordCount) is exported but never flagged,
        // so the list holds only 0 to 399.
        if (r < RecordCount && CountedAsText(data))
            asText->append(r);
    }
    return csv;
}

QString Warning(const QList<int> &records)
{
    QStringList numbers;
    // At most ten numbers are listed, shown from 1, with "..." after them when there are more: 12
    // records list the first ten.
    for (int r : records.mid(0, 10))
        numbers.append(QString::number(r + 1));
    // Every singular or plural form in the sentence follows this one test.
    const bool one = records.size() == 1;
    return QStringLiteral("Attention : %1 (%2%3) %4 une quantité ou un prix qui n'est pas un simple nombre "
                              "mais que le total compte ; le tableur %5 comme du texte, sa somme ne %6 compte pas.")
                   .arg(one ? QStringLiteral("1 fiche") : QStringLiteral("%1 fiches").arg(records.size()))
                   .arg(numbers.join(QStringLiteral(", ")), records.size() > 10 ? QStringLiteral("...") : QString(),
                        one ? QStringLiteral("a") : QStringLiteral("ont"), one ? QStringLiteral("le lit") : QStringLiteral("les lit"),
                        one ? QStringLiteral("la") : QStringLiteral("les"));
}


} // namespace

ExportedCsv ExportCsv(const RegisterPaths &paths, const Configuration &config, int recordCount, NumberForm form)
{
    ExportedCsv exported;
    DataFiles files;
    try {
        // Any interrupted write is finished before the data files are opened; its result is not
        // used.
        RecoverInterruptedWrite(paths);
        OpenDataFilesForReading(files, paths.Folder, paths.BaseName);
        // Between two commands of a writer, never inside one.
        LockForReading(files);
        exported.Bytes = Csv(config, files, recordCount, form, &exported.CountedAsText);
        UnlockForReading(files);
    } catch (const FileError &) {
        // The files are closed and the FileError passed on to the caller.
        CloseDataFiles(files);
        throw;
    }
    CloseDataFiles(files);
    return exported;
}

QString CountedAsTextWarning(const QList<int> &records)
{
    // An empty list gives an empty QString, not a warning.
    return records.isEmpty() ? QString() : Warning(records);
}

bool SaveExport(const RegisterPaths &paths, const QString &target, const QByteArray &bytes, QString *error)
{
    OutputFile output;
    OutputRefusal refusal;
    // The target is also its shown name; "fiches.csv" is the name suggested when it is refused.
    if (!OpenOutput(paths, target, target, QStringLiteral("fiches.csv"), &output, &refusal)) {
        *error = refusal.Message;
        return false;
    }
    output.Device.write(bytes);
    return CommitOutput(&output, error);
}
