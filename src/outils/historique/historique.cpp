// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/historique/historique.h"

#include "outils/common/console.h"
#include "outils/historique/historylisting.h"
#include "outils/historique/undoredo.h"
#include "register/constants.h"
#include "register/fileerror.h"

const char AnnulerHelp[] =
    "fichora-outils annuler\n"
    "    Annule la dernière commande de l'historique du registre (VORNIKEL.HIS),\n"
    "    comme « Annuler » dans Fichora, et dit laquelle : « Suppression de la\n"
    "    fiche 7 annulée ». Refuse quand il n'y a rien à annuler, quand les\n"
    "    fiches ont changé depuis par une autre voie, ou tant que Fichora a ce\n"
    "    registre ouvert ; rien n'est écrit alors.";

const char RetablirHelp[] =
    "fichora-outils retablir\n"
    "    Refait la dernière commande annulée, comme « Rétablir » dans Fichora.\n"
    "    Refuse de même quand il n'y a rien à rétablir.";

const char HistoriqueHelp[] =
    "fichora-outils historique [--fiche N]\n"
    "    Les commandes de l'historique du registre, de la plus récente à la plus\n"
    "    ancienne : date et heure, genre (saisie, suppression...), fiche ;\n"
    "    [annuler] marque celle qu'annulerait « fichora-outils annuler »,\n"
    "    [retablir] celle que referait « fichora-outils retablir ».\n"
    "    --fiche N  les versions de la fiche N (1 à 400), de la plus récente à\n"
    "               la plus ancienne, avec la commande qui a fait chacune et les\n"
    "               textes de ses champs.\n"
    "    Ne change rien : marche aussi quand Fichora a ce registre ouvert.";

namespace {

const QString Card = QStringLiteral("--fiche");

// Annuler and Retablir differ only in redo; both accept no option and no positional argument.
int UndoOrRedo(const QStringList &words, bool redo)
{
    Arguments arguments;
    if (!SortArguments(words, {}, 0, &arguments))
        return ExitUsage;
    QString done, problem;
    // UndoInRegister fills either the description of what it did or a French problem, which is
    // printed as it is.
    if (!UndoInRegister(CurrentRegister(), redo, &done, &problem)) {
        PrintError(problem);
        return ExitProblem;
    }
    // The description gets its full stop here: « Suppression de la fiche 7 annulée. ».
    PrintOut(done + QLatin1Char('.'));
    return ExitOk;
}

} // namespace

int Annuler(const QStringList &words)
{
    return UndoOrRedo(words, false);
}

int Retablir(const QStringList &words)
{
    return UndoOrRedo(words, true);
}

int Historique(const QStringList &words)
{
    Arguments arguments;
    // One positional argument is let through for the number after --fiche; without --fiche it is
    // refused just below.
    if (!SortArguments(words, {Card}, 1, &arguments))
        return ExitUsage;
    const bool oneCard = arguments.Options.contains(Card);
    if (!oneCard && !arguments.Positional.isEmpty()) {
        PrintError(QStringLiteral("Argument en trop : %1").arg(arguments.Positional.at(0)));
        return ExitUsage;
    }
    int record = -1;
    if (oneCard) {
        bool number = false;
        // The number is shown from 1 and kept from 0: "7" gives record 6; a text that is no number
        // fails toInt.
        record = arguments.Positional.value(0).toInt(&number) - 1;
        // Anything outside 1 to RecordCount, 0 or 401 say, is a usage error, so the spare record
        // has no listing.
        if (!number || record < 0 || record >= RecordCount) {
            PrintError(QStringLiteral("--fiche attend le numéro d'une fiche, de 1 à %1 : fichora-outils historique --fiche 7")
                           .arg(RecordCount));
            return ExitUsage;
        }
    }
    try {
        const RegisterPaths paths = CurrentRegister();
        // record stays -1 without --fiche, which selects the whole history.
        const QStringList lines = record >= 0 ? RecordHistoryListing(paths, record) : HistoryListing(paths);
        PrintOut(lines.join(QLatin1Char('\n')));
    } catch (const FileError &failure) {
        // A missing register, a damaged history and a failed read all arrive as FileError, with
        // its own message.
        PrintError(failure.Message);
        return ExitProblem;
    }
    return ExitOk;
}
