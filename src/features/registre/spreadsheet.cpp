// SPDX-License-Identifier: GPL-3.0-or-later
// Export to and import from a spreadsheet, from the window.
#include "features/registre/registretasks.h"

#include "features/registre/taskcommon.h"
#include "outils/exporter/exportcsv.h"
#include "outils/importer/importplan.h"
#include "outils/sauvegarder/backup.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "outils/tableur/csvreader.h"
#include "outils/tableur/recordrows.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/taskdialogs.h"
#include "register/configfile.h"
#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/history.h"
#include "window/form1.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

// Used by the save dialog and every message of the export.
const QString ExportTitle = QStringLiteral("Exporter vers un tableur");
const QString ImportTitle = QStringLiteral("Importer d'un tableur");
// Both the option box's label and the text that replaces the command line's option in the
// refusals.
const QString ReplaceOption = QStringLiteral("Remplacer tout le registre");
// Above 64 KiB the file is read under a busy dialog.
constexpr qsizetype LargeFile = 64 * 1024;

// The rows of the file, checked against the configuration; false once told.
bool ReadRows(Form1 &window, const QString &file, const Configuration &config, ImportedRows *rows)
{
    QByteArray bytes;
    QString reason;
    // A folder is refused before any reading; its reason is then empty, so the message says it is
    // a folder.
    if (QFileInfo(file).isDir() || !ReadImportFile(file, &bytes, &reason)) {
        Platform::ShowError(DialogParent(window), QStringLiteral("Impossible de lire le fichier %1 : %2.")
                                                      .arg(file, reason.isEmpty() ? QStringLiteral("c'est un dossier") : reason));
        return false;
    }
    CsvTable table;
    // Runs the same way under the busy dialog or directly; the rows are only built when the table
    // was read.
    const auto read = [&] {
        table = ReadCsvTable(bytes);
        if (table.Ok)
            *rows = RowsFromTable(table, FieldCaptions(config), NumberForm::Comma);
    };
    // A file that takes a moment to check is read while the windows repaint.
    if (bytes.size() > LargeFile)
        Platform::RunWithBusyProgress(DialogParent(window), QStringLiteral("Lecture de %1…").arg(QDir::toNativeSeparators(file)), read);
    else
        read();
    // A table problem comes before a row problem; an empty problem means the rows are accepted.
    const QString problem = !table.Ok ? TableProblem(table) : rows->Ok ? QString() : rows->Problem;
    if (problem.isEmpty())
        return true;
    Platform::ShowError(DialogParent(window), QStringLiteral("Importation refusée, rien n'a été écrit.\n%1 : %2").arg(file, problem));
    return false;
}

// The two ways the rows can go, each with its plan or why it cannot be.
struct ImportChoices
{
    ImportPlan Plans[2];  // into the empty cards, in place of all of them
    QString Problems[2];
    // Both ways start refused until a plan is made for them.
    bool Ok[2] = {};
};

// Builds the dialog's text for the state of the option box: the way's plan when it can be done,
// otherwise why not, so ticking the box shows either.
QString Preview(const QString &file, const ImportChoices &choices, bool replace)
{
    const int way = replace ? 1 : 0;
    if (!choices.Ok[way])
        return QStringLiteral("%1 ne peut pas être importé ainsi : %2").arg(file, choices.Problems[way]);
    return QStringLiteral("Importer %1 : %2.\n\nUne sauvegarde du registre est faite d'abord.")
        .arg(file, DescribeImport(choices.Plans[way], replace, true));
}

// The changed cards written as the command under way, with a progress
// dialog for a long one, then committed.
void WritePlan(Form1 &window, const ImportPlan &plan, const std::vector<RecordData> &current)
{
    // Named with the plan's first changed record, so the history knows where the import begins.
    NameCommand(window.Files, QString::fromUtf8(CommandKind::Import), plan.FirstChanged);
    // The bar counts records up to RecordCount.
    auto progress = Platform::StartProgress(DialogParent(window), QStringLiteral("Importation des fiches…"), RecordCount);
    progress->setCancelButton(nullptr);  // once the backup is made, the import goes to its end
    // The bar moves only every 50 records, 50, 100 and so on, to keep the writing from repainting
    // on each card.
    WriteImport(window.Files, plan, current, [&](int done, int) {
        if (done % 50 == 0)
            Platform::StepProgress(progress.get(), done);
    });
    // Flushed so the imported cards are on disk before the window shows them.
    FlushDataFiles(window.Files);
}

} // namespace

// The target is chosen first; the configuration is loaded and the typing stored only once a file
// was named.
void ExportToSpreadsheet(Form1 &window)
{
    const RegisterPaths paths = PathsOf(window);
    const std::optional<QString> target = Platform::ChooseFileToWrite(DialogParent(window), ExportTitle,
                                                                      paths.Folder + QStringLiteral("fiches.csv"),
                                                                      QStringLiteral("Tableur CSV (*.csv)"));
    if (!target)
        return;
    Configuration config;
    if (!LoadConfiguration(window, paths, &config))
        return;
    StoreTypingFirst(window);
    ExportedCsv exported;
    QString error;
    try {
        // Any FileError while reading the cards becomes the error, and nothing is saved.
        exported = ExportCsv(paths, config, RecordCount, NumberForm::Comma);
    } catch (const FileError &failure) {
        error = failure.Message;
    }
    // SaveExport runs only when the export itself succeeded.
    const bool saved = error.isEmpty() && SaveExport(paths, *target, exported.Bytes, &error);
    if (!saved) {
        Platform::ShowError(DialogParent(window), QStringLiteral("L'exportation a échoué.\n%1").arg(error));
        return;
    }
    // The count is RecordCount, every card of the register.
    QString done = QStringLiteral("%1 fiches exportées dans %2.").arg(RecordCount).arg(QDir::toNativeSeparators(*target));
    // Fields counted as text are named in a warning after the message.
    if (!exported.CountedAsText.isEmpty())
        done += QStringLiteral("\n\n") + CountedAsTextWarning(exported.CountedAsText);
    Platform::ShowInformation(DialogParent(window), done);
}

// Reads and checks the file, plans both ways, shows the chosen way's preview, backs the register
// up, then writes the plan as one command.
void ImportFromSpreadsheet(Form1 &window)
{
    const RegisterPaths paths = PathsOf(window);
    const std::optional<QString> file = Platform::ChooseFileToOpen(DialogParent(window), paths.Folder);
    if (!file)
        return;
    Configuration config;
    ImportedRows rows;
    // Both refusals come before the typing is stored, leaving the window as it was.
    if (!LoadConfiguration(window, paths, &config) || !ReadRows(window, *file, config, &rows))
        return;
    StoreTypingFirst(window);
    // Read after the typing is stored, so the plans compare the rows with the cards as they now
    // stand.
    const std::vector<RecordData> current = ReadRecords(window.Files, 0, RecordCount);
    ImportChoices choices;
    // Both plans are made up front so the dialog can switch previews with the option box without
    // planning again.
    for (int way : {0, 1}) {
        choices.Ok[way] = MakeImportPlan(rows, current, way == 1, &choices.Plans[way], &choices.Problems[way]);
        // The command line's option is the dialog's box here.
        choices.Problems[way].replace(QStringLiteral("--remplacer"), QStringLiteral("« %1 »").arg(ReplaceOption));
    }
    const QString shown = QDir::toNativeSeparators(*file);
    // When neither way can be done, the problem of the way into the empty cards is shown.
    if (!choices.Ok[0] && !choices.Ok[1]) {
        Platform::ShowError(DialogParent(window), QStringLiteral("Importation refusée, rien n'a été écrit.\n%1 : %2").arg(shown, choices.Problems[0]));
        return;
    }
    const std::optional<bool> replace = Platform::AskAfterShowing(
        DialogParent(window), ImportTitle, [&](bool option) { return Preview(shown, choices, option); },
        ReplaceOption + QStringLiteral(" : chaque ligne devient la fiche de même rang, les fiches suivantes sont vidées"),
        QStringLiteral("Importer"));
    // Cancelling the dialog imports nothing; the returned value is the state of the option box.
    if (!replace)
        return;
    const int way = *replace ? 1 : 0;
    const ImportPlan &plan = choices.Plans[way];
    // The user may accept a way whose preview showed a refusal; it is refused here, before any
    // backup.
    if (!choices.Ok[way]) {
        Platform::ShowError(DialogParent(window), QStringLiteral("Importation refusée, rien n'a été écrit.\n%1 : %2").arg(shown, choices.Problems[way]));
        return;
    }
    // A plan that changes nothing makes no backup and writes nothing.
    if (plan.Changed == 0) {
        Platform::ShowInformation(DialogParent(window), QStringLiteral("Rien à écrire : le registre contient déjà ce que donne %1.").arg(shown));
        return;
    }
    QString backup, problem;
    // The import writes only after the backup succeeded.
    if (!BackupRegister(paths, BackupKind::BeforeImport, &backup, &problem)) {
        Platform::ShowError(DialogParent(window), problem + QStringLiteral("\nSans sauvegarde, rien n'a été importé."));
        return;
    }
    WritePlan(window, plan, current);
    ShowRegisterAnew(window);
    QString done = QStringLiteral("%1 : %2 ; sauvegarde d'avant dans %3.").arg(shown, DescribeImport(plan, *replace, false), Shown(paths, backup));
    // The text of RemoveOldCommandBackups, when not empty, follows after a blank line.
    const QString warning = RemoveOldCommandBackups(paths, BackupKind::BeforeImport, backup);
    if (!warning.isEmpty())
        done += QStringLiteral("\n\n") + warning;
    Platform::ShowInformation(DialogParent(window), done);
}
