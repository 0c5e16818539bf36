// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/catalogue/makecatalogue.h"

#include "outils/common/exitstatus.h"
#include "outils/common/output.h"
#include "outils/common/recovery.h"
#include "register/configfile.h"
#include "register/datafiles.h"
#include "register/emptyrecord.h"
#include "register/fileerror.h"
#include "register/systemerror.h"
#include "register/total.h"

#include <QDate>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>

#include <cerrno>

namespace {

// The resolution passed to DrawCatalogue for embedding photos.
constexpr int PhotoDotsPerInch = 200;  // sharp on paper, light in the file

// The records as the window's boxes show them, each cut to its box.
CatalogueRecord CatalogueEntry(const RegisterPaths &paths, int record, const RecordData &data)
{
    // Each field is cut to its box's length before anything else. The photo list is then taken
    // from the cut field, so names past the box are never looked up.
    CatalogueRecord entry;
    entry.Record = record;
    for (int f = 0; f < FieldsPerRecord; ++f)
        entry.Fields[f] = data.Fields[f].left(FieldMaxLength[f]);
    entry.Photos = RecordPhotos(paths.PhotoFolder, entry.Fields[PhotoField - 1]);
    return entry;
}

} // namespace

// Title, captions and total prefix come from the configuration lines. The date is today's, spelled
// out in French.
CatalogueContent ReadCatalogueContent(const RegisterPaths &paths, const Configuration &config, bool markedOnly, int groupField)
{
    CatalogueContent content;
    content.Title = config.Value(LineTitle);
    content.Date = QLocale(QLocale::French, QLocale::France).toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy"));
    for (int f = 0; f < FieldsPerRecord; ++f)
        content.Captions[f] = config.Value(LineFirstField + f);
    content.TotalPrefix = config.Value(LineTotalPrefix);
    content.MarkedOnly = markedOnly;
    content.GroupField = groupField;
    DataFiles files;
    try {
        RecoverInterruptedWrite(paths);
        OpenDataFilesForReading(files, paths.Folder, paths.BaseName);
        // The total and the records between two commands of a writer, never inside one.
        LockForReading(files);
        // All RecordCount records are read in one call while the read lock is held, together with
        // the total read below.
        const std::vector<RecordData> records = ReadRecords(files, 0, RecordCount);
        TotalSum listed;
        for (int r = 0; r < RecordCount; ++r) {
            const RecordData &data = records[size_t(r)];
            // Empty records are always left out. With markedOnly, records whose Mark is 0 are left
            // out as well.
            if (RecordDataIsEmpty(data) || (markedOnly && data.Mark == 0))
                continue;
            content.Records.push_back(CatalogueEntry(paths, r, data));
            // This sum covers only the listed records. It is used only for a list of the marked
            // records.
            AddToTotal(listed, data.Fields[QuantityField - 1], data.Fields[AmountField - 1]);
        }
        // The caption of the total's frame, then the amount placed after the
        // register's prefix as the window's Total places it. A list of the
        // marked records is totalled over those alone, and says so.
        const QString caption = config.Value(LineTotalFrame);
        // With markedOnly the line reads as the caption, " des fiches marquées ", then the prefix
        // and the listed sum. Otherwise it uses the register's running total, read under the same
        // lock as the records.
        content.TotalLine = markedOnly ? caption + QStringLiteral(" des fiches marquées ") + content.TotalPrefix
                                             + FrenchAmount(TotalText(listed))
                                       : caption + QLatin1Char(' ') + content.TotalPrefix
                                             + FrenchAmount(TotalText(RunningTotal(files)));
    } catch (const FileError &) {
        // The files are closed on the error path too, before the FileError goes on to the caller.
        CloseDataFiles(files);
        throw;
    }
    CloseDataFiles(files);
    return content;
}

QString CatalogueSummary(const QString &shownTarget, const CatalogueContent &content, const CatalogueOutcome &outcome)
{
    // 0 gives "aucune fiche", 1 gives "1 fiche" and 5 gives "5 fiches". The page count takes an
    // "s" only above 1.
    const int n = int(content.Records.size());
    const QString records = n == 0 ? QStringLiteral("aucune fiche")
                          : n == 1 ? QStringLiteral("1 fiche")
                                   : QStringLiteral("%1 fiches").arg(n);
    QString line = QStringLiteral("Catalogue écrit dans %1 : %2, %3 page%4")
                       .arg(shownTarget, records)
                       .arg(outcome.Pages)
                       .arg(outcome.Pages > 1 ? QStringLiteral("s") : QString());
    const int missing = int(outcome.PhotoProblems.size());
    if (missing == 1)
        line += QStringLiteral(" ; 1 photo absente (voir la fin du dossier)");
    else if (missing > 1)
        line += QStringLiteral(" ; %1 photos absentes (voir la fin du dossier)").arg(missing);
    return line + QLatin1Char('.');
}

// A field by its number, 1 to 10, or by its caption in the configuration
// (case and surrounding blanks aside); -1 when none is.
int CatalogueField(const Configuration &config, const QString &name)
{
    // The number check comes first. "3" gives 3, while "12" gives -1 even if some caption reads
    // "12". Captions are compared trimmed and without case, and the first field that matches wins.
    bool isNumber = false;
    const int number = name.trimmed().toInt(&isNumber);
    if (isNumber)
        return number >= 1 && number <= FieldsPerRecord ? number : -1;
    for (int f = 0; f < FieldsPerRecord; ++f) {
        if (config.Value(LineFirstField + f).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return f + 1;
    }
    return -1;
}


CatalogueWritten WriteCatalogueFile(const RegisterPaths &paths, const QString &target, const CatalogueContent &content,
                                    const std::function<void(int done, int count)> &progress)
{
    CatalogueWritten written;
    // The status starts as a problem, so every early return that does not set it reports one.
    written.Status = ExitProblem;
    OutputFile output;
    OutputRefusal refusal;
    if (!OpenOutput(paths, target, Shown(paths, target), QStringLiteral("catalogue.pdf"), &output, &refusal)) {
        written.Message = refusal.Message;
        written.Status = refusal.Status;
        return written;
    }
    CatalogueOutcome outcome;
    try {
        // The writer lives only inside the try block, so it is gone before the output is flushed
        // and committed.
        QPdfWriter writer(&output.Device);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(content.Title);
        writer.setCreator(QStringLiteral("fichora-outils"));
        outcome = DrawCatalogue(writer, content, PhotoDotsPerInch, progress);
    } catch (const CatalogueStopped &) {
        DiscardOutput(&output);
        written.Message = QStringLiteral("Catalogue interrompu : aucun fichier écrit.");
        return written;
    }
    // Zero pages is taken as a write failure. The reason is errno when it is set, and EIO
    // otherwise.
    if (outcome.Pages == 0) {
        const QString reason = SystemErrorText(errno != 0 ? errno : EIO);
        DiscardOutput(&output);
        written.Message = QStringLiteral("Impossible d'écrire le fichier %1 : %2.").arg(Shown(paths, target), reason);
        return written;
    }
    // On failure CommitOutput has already written the message.
    if (!CommitOutput(&output, &written.Message))
        return written;
    written.Ok = true;
    written.Status = ExitOk;
    written.StandardOutput = output.StandardOutput;
    written.Message = CatalogueSummary(Shown(paths, target), content, outcome);
    return written;
}
