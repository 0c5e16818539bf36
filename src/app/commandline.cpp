// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include <cstdio>
#include <cstring>

namespace {

// Printed as it stands for --help or -h; it names the keys the window answers to and the only two
// options this function reads.
const char Help[] =
    "Utilisation : fichora [--help | --version]\n"
    "\n"
    "Ouvre dans une fenêtre le registre du dossier courant (VORNIKEL.CFG,\n"
    "VORNIKEL.DON, VORNIKEL.IMP) : 400 fiches avec leurs photos. Les fichiers\n"
    "de données manquants sont créés au premier démarrage.\n"
    "\n"
    "Dans la fenêtre : Page suivante / Page précédente passe à la fiche\n"
    "suivante ou précédente, Ctrl+Fin / Ctrl+Début à la dernière ou à la\n"
    "première, Entrée dans la case de recherche lance la recherche, Ctrl+L\n"
    "ouvre la liste des fiches.\n"
    "\n"
    "  --help      affiche cette aide\n"
    "  --version   affiche la version\n"
    "\n"
    "Exporter, importer, vérifier, sauvegarder, restaurer ou faire le catalogue\n"
    "PDF : fichora-outils --help. Manuel : man fichora.\n";

bool Is(const char *argument, const char *option)
{
    // Only an exact match counts, so a prefix such as --vers or a joined value such as --help=x is
    // not taken as the option.
    return std::strcmp(argument, option) == 0;
}

} // namespace

std::optional<int> AnswerCommandLine(int argc, char *argv[])
{
    // argv[0] is skipped, and the first --help, -h or --version in argument order decides:
    // `fichora -h --version` prints only the help.
    for (int i = 1; i < argc; ++i) {
        if (Is(argv[i], "--help") || Is(argv[i], "-h")) {
            std::fputs(Help, stdout);
            // If flushing standard output fails, for example on a closed pipe, the answer is
            // status 1 rather than 0.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (Is(argv[i], "--version")) {
            // FICHORA_VERSION is joined to the literals at compile time, so it has to expand to a
            // string literal.
            std::fputs("fichora " FICHORA_VERSION "\n", stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    // No option of ours was found, so main goes on and QApplication is given every argument,
    // unknown ones included.
    return std::nullopt;
}
