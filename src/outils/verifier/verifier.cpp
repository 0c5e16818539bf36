// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/verifier/verifier.h"

#include "outils/common/console.h"
#include "outils/common/register.h"
#include "outils/common/report.h"
#include "outils/verifier/verifyregister.h"

const char VerifierHelp[] =
    "fichora-outils verifier\n"
    "    Contrôle VORNIKEL.DON, VORNIKEL.IMP, VORNIKEL.CFG et le dossier PHOTOS :\n"
    "    taille des fichiers, longueurs et marques hors des valeurs permises,\n"
    "    lignes de configuration que Fichora refuserait, quantités et prix qui\n"
    "    comptent dans le total un autre nombre que celui qu'ils montrent\n"
    "    (« 1,5 kg » compte 1), photos nommées dans\n"
    "    une fiche mais absentes de PHOTOS, vides, coupées, illisibles ou d'un\n"
    "    format que cet ordinateur ne sait pas lire, et photos qu'aucune fiche\n"
    "    ne nomme ; dit aussi si l'historique VORNIKEL.HIS (ce que « Annuler »\n"
    "    défait) est en bon état, absent ou endommagé, dont le registre n'a\n"
    "    jamais besoin.\n"
    "    Code de sortie 1 si un problème est trouvé, 0 sinon.\n"
    "    Le registre n'est que lu, sauf si Fichora s'est arrêté brutalement\n"
    "    (plantage, coupure de courant) : ce qu'il avait enregistré est alors\n"
    "    recopié de VORNIKEL.JNL dans le registre. Un journal fait pour d'autres\n"
    "    fichiers (registre restauré ou remplacé à la main) est mis de côté et\n"
    "    gardé : « restaurer --journal » le recopie s'il est bien le sien.";

int Verifier(const QStringList &words)
{
    Arguments arguments;
    if (!SortArguments(words, {}, 0, &arguments))
        return ExitUsage;
    const Report report = VerifyRegister(CurrentRegister());
    for (const QString &line : report.Lines)
        PrintOut(line);
    PrintOut(ReportConclusion(report));
    return report.ProblemCount == 0 ? ExitOk : ExitProblem;
}
