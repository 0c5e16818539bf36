// SPDX-License-Identifier: GPL-3.0-or-later
// fichora-outils: the command-line companion of the Fichora window, run from
// a register folder. It shares the record and configuration code of the window.

#include "outils/archiver/archiver.h"
#include "outils/catalogue/catalogue.h"
#include "outils/common/console.h"
#include "outils/exporter/exporter.h"
#include "outils/historique/historique.h"
#include "outils/importer/importer.h"
#include "outils/restaurer/restaurer.h"
#include "outils/sauvegarder/sauvegarder.h"
#include "outils/verifier/verifier.h"

#include <QCoreApplication>

namespace {

// Head of the full help: PrintGeneralHelp puts every command's own help after it, then
// GeneralHelpEnd.
const char GeneralHelp[] =
    "Usage : fichora-outils COMMANDE [OPTIONS]\n"
    "\n"
    "Outils pour un registre Fichora, à lancer depuis le dossier du registre\n"
    "(celui qui contient VORNIKEL.DON, VORNIKEL.IMP et VORNIKEL.CFG).\n"
    "\n"
    "Commandes :\n\n";

const char GeneralHelpEnd[] =
    "\n"
    "fichora-outils --help            affiche cette aide\n"
    "fichora-outils COMMANDE --help   affiche l'aide d'une commande\n"
    "fichora-outils --version         affiche la version\n"
    "\n"
    "Codes de sortie : 0 réussite, 1 erreur ou problème trouvé, 2 commande mal écrite.";

// Only checked on the first word, where "aide" also counts; after a command, HelpAmong looks for
// just --help and -h.
bool AsksForHelp(const QString &word)
{
    return word == QLatin1String("--help") || word == QLatin1String("-h") || word == QLatin1String("aide");
}

void PrintGeneralHelp()
{
    const QString between = QStringLiteral("\n\n");
    // Sections appear in this fixed order, separated by one blank line, and the list ends with a
    // single newline before GeneralHelpEnd.
    PrintOut(QString::fromUtf8(GeneralHelp) + QString::fromUtf8(ExporterHelp) + between
             + QString::fromUtf8(ImporterHelp) + between
             + QString::fromUtf8(VerifierHelp) + between + QString::fromUtf8(SauvegarderHelp) + between
             + QString::fromUtf8(RestaurerHelp) + between
             + QString::fromUtf8(CatalogueHelp) + between
             + QString::fromUtf8(ArchiverHelp) + between
             + QString::fromUtf8(HistoriqueHelp) + between + QString::fromUtf8(AnnulerHelp) + between
             + QString::fromUtf8(RetablirHelp)
             + QLatin1Char('\n') + QString::fromUtf8(GeneralHelpEnd));
}

// Any word after the command counts, so "exporter x --help" also only prints the help.
bool HelpAmong(const QStringList &words)
{
    return words.contains(QStringLiteral("--help")) || words.contains(QStringLiteral("-h"));
}

// A subcommand's own help, or the subcommand itself.
int Run(const QStringList &words, const char *help, int (*command)(const QStringList &))
{
    if (HelpAmong(words)) {
        PrintOut(QString::fromUtf8(help));
        return ExitOk;
    }
    return command(words);
}

} // namespace

// catalogue is matched on the raw argv before any application object exists and gets the whole
// argc/argv, program name included; it only matches as the very first argument, and it never goes
// through Run, so its --help is its own business.
int main(int argc, char *argv[])
{
    // Only the catalogue draws pages, and only it starts Qt Gui.
    if (argc > 1 && qstrcmp(argv[1], "catalogue") == 0)
        return RunCatalogueCommand(argc, argv);
    QCoreApplication application(argc, argv);
    // mid(1) drops the program's name, and takeFirst below removes the command, so each command
    // receives only its options.
    QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty()) {
        PrintError(QStringLiteral("Il manque la commande : exporter, importer, verifier, sauvegarder, restaurer, catalogue, archiver,\n"
                                  "historique, annuler ou retablir.\n"
                                  "« fichora-outils --help » les décrit."));
        return ExitUsage;
    }
    const QString name = words.takeFirst();
    if (AsksForHelp(name)) {
        PrintGeneralHelp();
        return ExitOk;
    }
    // Like the help words, --version is recognised only in first place.
    if (name == QLatin1String("--version")) {
        PrintOut(QStringLiteral("fichora-outils " FICHORA_VERSION));
        return ExitOk;
    }
    if (name == QLatin1String("exporter"))
        return Run(words, ExporterHelp, Exporter);
    if (name == QLatin1String("importer"))
        return Run(words, ImporterHelp, Importer);
    if (name == QLatin1String("verifier"))
        return Run(words, VerifierHelp, Verifier);
    if (name == QLatin1String("sauvegarder"))
        return Run(words, SauvegarderHelp, Sauvegarder);
    if (name == QLatin1String("restaurer"))
        return Run(words, RestaurerHelp, Restaurer);
    if (name == QLatin1String("archiver"))
        return Run(words, ArchiverHelp, Archiver);
    if (name == QLatin1String("historique"))
        return Run(words, HistoriqueHelp, Historique);
    if (name == QLatin1String("annuler"))
        return Run(words, AnnulerHelp, Annuler);
    if (name == QLatin1String("retablir"))
        return Run(words, RetablirHelp, Retablir);
    // Any other first word, a misspelt command included, ends with ExitUsage, the code 2 the help
    // calls a badly written command.
    PrintError(QStringLiteral("Commande inconnue : %1\n« fichora-outils --help » donne la liste des commandes.").arg(name));
    return ExitUsage;
}
