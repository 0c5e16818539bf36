// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/catalogue/catalogue.h"

#include "register/configfile.h"
#include "register/constants.h"
#include "outils/catalogue/cataloguelayout.h"
#include "outils/catalogue/makecatalogue.h"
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

// The window that shows the progress asks the command to stop (SIGTERM)
// when its user cancels, or is gone: the catalogue then stops at the next
// record and its half-written file is thrown away.
volatile std::sig_atomic_t StopAsked = 0;

void AskStop(int)
{
    StopAsked = 1;
}

// For a window that shows the progress: one line a record, read as it comes.
void WriteProgressLine(int done, int count)
{
    if (StopAsked || std::fprintf(stdout, "progression %d %d\n", done, count) < 0 || std::fflush(stdout) != 0)
        throw CatalogueStopped();
}

void ShowProgress(int done, int count)
{
    std::fprintf(stderr, "\rCatalogue : fiche %d / %d", done, count);
    if (done == count)
        std::fprintf(stderr, "\r%40s\r", "");
    std::fflush(stderr);
}

int WriteCatalogue(const RegisterPaths &paths, const QString &target, const CatalogueContent &content,
                   bool progressLines)
{
    if (progressLines) {
        std::signal(SIGPIPE, SIG_IGN);  // a closed reader then fails the write instead
        std::signal(SIGTERM, AskStop);
    }
    const CatalogueWritten written = WriteCatalogueFile(
        paths, target, content, progressLines ? WriteProgressLine : isatty(fileno(stderr)) ? ShowProgress : nullptr);
    if (!written.Ok) {
        PrintError(written.Message);
        return written.Status;
    }
    if (written.StandardOutput)
        PrintError(written.Message);
    else
        PrintOut(written.Message);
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
    const int groupField = groupName.isNull() ? 0 : CatalogueField(config, groupName);
    if (groupField < 0) {
        PrintError(QStringLiteral("Champ inconnu pour --par : « %1 » (un numéro de 1 à %2 ou le titre d'un champ).")
                       .arg(groupName)
                       .arg(FieldsPerRecord));
        return ExitUsage;
    }
    CatalogueContent content;
    try {
        content = ReadCatalogueContent(paths, config, arguments.Options.contains(MarkedOnly), groupField);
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
