// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/catalogue/catalogue.h"

#include "register/configfile.h"
#include "register/constants.h"
#include "outils/catalogue/cataloguelayout.h"
#include "outils/common/console.h"
#include "outils/common/output.h"
#include "outils/common/recovery.h"
#include "outils/common/register.h"
#include "register/datafiles.h"
#include "register/emptyrecord.h"
#include "register/fileerror.h"
#include "register/systemerror.h"
#include "register/total.h"

#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

const char CatalogueHelp[] =
    "fichora-outils catalogue [FICHIER.pdf] [--marquees] [--par CHAMP]\n"
    "    Écrit un dossier PDF au format A4 (pour l'assureur) : en première page\n"
    "    le titre du registre, la date, le nombre de fiches et le total ; puis\n"
    "    un récapitulatif (fiche, premier champ, quantité, prix, montant) ;\n"
    "    puis chaque fiche non vide avec toutes ses photos, les champs que\n"
    "    l'impression montre et quantité × prix. Les photos qui manquent sont\n"
    "    listées en fin de dossier.\n"
    "    Sans FICHIER.pdf : catalogue-AAAA-MM-JJ.pdf dans le dossier du registre.\n"
    "    --marquees  seulement les fiches marquées pour l'impression (un\n"
    "                sinistre) ; le total est alors celui de ces fiches.\n"
    "    --par CHAMP  un sous-total par valeur du champ (par pièce, par\n"
    "                catégorie), valeurs dans l'ordre alphabétique ; CHAMP est\n"
    "                le numéro du champ (1 à 10) ou son titre.\n"
    "    --progression  une ligne « progression N M » sur la sortie standard\n"
    "                par fiche placée (pour la fenêtre d'avancement du menu).\n"
    "    Le registre n'est que lu.";

namespace {

const QString MarkedOnly = QStringLiteral("--marquees");
const QString Progression = QStringLiteral("--progression");
const QString GroupOption = QStringLiteral("--par");
constexpr int PhotoDotsPerInch = 200;  // sharp on paper, light in the file

// The records as the window's boxes show them, each cut to its box.
CatalogueRecord CatalogueEntry(const RegisterPaths &paths, int record, const RecordData &data)
{
    CatalogueRecord entry;
    entry.Record = record;
    for (int f = 0; f < FieldsPerRecord; ++f)
        entry.Fields[f] = data.Fields[f].left(FieldMaxLength[f]);
    entry.Photos = RecordPhotos(paths.PhotoFolder, entry.Fields[PhotoField - 1]);
    return entry;
}

// Throws FileError.
CatalogueContent ReadContent(const RegisterPaths &paths, const Configuration &config, bool markedOnly, int groupField)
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
        const std::vector<RecordData> records = ReadRecords(files, 0, RecordCount);
        TotalSum listed;
        for (int r = 0; r < RecordCount; ++r) {
            const RecordData &data = records[size_t(r)];
            if (RecordDataIsEmpty(data) || (markedOnly && data.Mark == 0))
                continue;
            content.Records.push_back(CatalogueEntry(paths, r, data));
            AddToTotal(listed, data.Fields[QuantityField - 1], data.Fields[AmountField - 1]);
        }
        // The caption of the total's frame, then the amount placed after the
        // register's prefix as the window's Total places it. A list of the
        // marked records is totalled over those alone, and says so.
        const QString caption = config.Value(LineTotalFrame);
        content.TotalLine = markedOnly ? caption + QStringLiteral(" des fiches marquées ") + content.TotalPrefix
                                             + FrenchAmount(TotalText(listed))
                                       : caption + QLatin1Char(' ') + content.TotalPrefix
                                             + FrenchAmount(TotalText(RunningTotal(files)));
    } catch (const FileError &) {
        CloseDataFiles(files);
        throw;
    }
    CloseDataFiles(files);
    return content;
}

// The window that shows the progress asks the command to stop (SIGTERM)
// when its user cancels, or is gone: the catalogue then stops at the next
// record and its half-written file is thrown away.
struct ProgressReaderGone
{
};

volatile std::sig_atomic_t StopAsked = 0;

void AskStop(int)
{
    StopAsked = 1;
}

// For a window that shows the progress: one line a record, read as it comes.
void WriteProgressLine(int done, int count)
{
    if (StopAsked || std::fprintf(stdout, "progression %d %d\n", done, count) < 0 || std::fflush(stdout) != 0)
        throw ProgressReaderGone();
}

void ShowProgress(int done, int count)
{
    std::fprintf(stderr, "\rCatalogue : fiche %d / %d", done, count);
    if (done == count)
        std::fprintf(stderr, "\r%40s\r", "");
    std::fflush(stderr);
}

QString Summary(const QString &shownTarget, const CatalogueContent &content, const CatalogueOutcome &outcome)
{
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

int WriteCatalogue(const RegisterPaths &paths, const QString &target, const CatalogueContent &content,
                   bool progressLines)
{
    OutputFile output;
    OutputRefusal refusal;
    if (!OpenOutput(paths, target, Shown(paths, target), QStringLiteral("catalogue.pdf"), &output, &refusal)) {
        PrintError(refusal.Message);
        return refusal.Status;
    }
    CatalogueOutcome outcome;
    if (progressLines) {
        std::signal(SIGPIPE, SIG_IGN);  // a closed reader then fails the write instead
        std::signal(SIGTERM, AskStop);
    }
    try {
        QPdfWriter writer(&output.Device);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(content.Title);
        writer.setCreator(QStringLiteral("fichora-outils"));
        outcome = DrawCatalogue(writer, content, PhotoDotsPerInch,
                                progressLines ? WriteProgressLine : isatty(fileno(stderr)) ? ShowProgress : nullptr);
    } catch (const ProgressReaderGone &) {
        DiscardOutput(&output);
        PrintError(QStringLiteral("Catalogue interrompu : aucun fichier écrit."));
        return ExitProblem;
    }
    QString problem;
    if (outcome.Pages == 0) {
        const QString reason = SystemErrorText(errno != 0 ? errno : EIO);
        DiscardOutput(&output);
        PrintError(QStringLiteral("Impossible d'écrire le fichier %1 : %2.").arg(Shown(paths, target), reason));
        return ExitProblem;
    }
    if (!CommitOutput(&output, &problem)) {
        PrintError(problem);
        return ExitProblem;
    }
    PrintDone(output, Summary(Shown(paths, target), content, outcome));
    return ExitOk;
}

// Takes "--par CHAMP" or "--par=CHAMP" out of `words`; false, once said,
// when it lacks its field or comes twice.
bool TakeGroupOption(QStringList &words, QString *field)
{
    for (int i = 0; i < words.size(); ++i) {
        if (words[i] == QStringLiteral("--"))
            break;
        QString value;
        if (words[i] == GroupOption && i + 1 < words.size()) {
            value = words[i + 1];
            words.remove(i, 2);
        } else if (words[i].startsWith(GroupOption + QLatin1Char('='))) {
            value = words[i].mid(GroupOption.size() + 1);
            words.remove(i, 1);
        } else if (words[i] == GroupOption) {
            PrintError(QStringLiteral("--par demande un champ : son numéro (1 à %1) ou son titre.").arg(FieldsPerRecord));
            return false;
        } else {
            continue;
        }
        if (!field->isNull() || value.isEmpty()) {
            PrintError(QStringLiteral("--par demande un seul champ : son numéro (1 à %1) ou son titre.").arg(FieldsPerRecord));
            return false;
        }
        *field = value;
        --i;
    }
    return true;
}

// A field by its number, 1 to 10, or by its caption in the configuration
// (case and surrounding blanks aside); -1 when none is.
int FieldNamed(const Configuration &config, const QString &name)
{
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

} // namespace

int Catalogue(const QStringList &words)
{
    Arguments arguments;
    QStringList rest = words;
    QString groupName;
    if (!TakeGroupOption(rest, &groupName) || !SortArguments(rest, {MarkedOnly, Progression}, 1, &arguments))
        return ExitUsage;
    const RegisterPaths paths = CurrentRegister();
    Configuration config;
    if (!LoadRegisterConfiguration(paths, &config))
        return ExitProblem;
    const int groupField = groupName.isNull() ? 0 : FieldNamed(config, groupName);
    if (groupField < 0) {
        PrintError(QStringLiteral("Champ inconnu pour --par : « %1 » (un numéro de 1 à %2 ou le titre d'un champ).")
                       .arg(groupName)
                       .arg(FieldsPerRecord));
        return ExitUsage;
    }
    CatalogueContent content;
    try {
        content = ReadContent(paths, config, arguments.Options.contains(MarkedOnly), groupField);
    } catch (const FileError &failure) {
        PrintError(failure.Message);
        return ExitProblem;
    }
    const QString target = arguments.Positional.value(
        0, paths.Folder + QStringLiteral("catalogue-%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate)));
    return WriteCatalogue(paths, target, content, arguments.Options.contains(Progression));
}

namespace {

// Qt's own diagnostics (a run without XDG_RUNTIME_DIR from cron, a JPEG with
// trailing bytes) are English noise beside the command's French messages,
// which say what went wrong; only Qt's critical errors still come through.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        PrintError(message);
}

} // namespace

int RunCatalogueCommand(int argc, char *argv[])
{
    qInstallMessageHandler(KeepQtQuiet);
    // The pages need fonts and pictures but never a window: no display is
    // needed, so that the command runs over ssh and from cron alike.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList words = QCoreApplication::arguments().mid(2);
    if (words.contains(QStringLiteral("--help")) || words.contains(QStringLiteral("-h"))) {
        PrintOut(QString::fromUtf8(CatalogueHelp));
        return ExitOk;
    }
    return Catalogue(words);
}
