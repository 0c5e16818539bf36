// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// The register's tasks, from the menu « Registre » of the list of the cards:
// the same work as fichora-outils, done in the window's own process on its
// open files, so that the window keeps the register's lock throughout. Each
// runs as one command of the window (RunHandler); the typing waiting on the
// window is stored first, as a command of its own. A task that writes (an
// import, a restore) backs the register up first, as the command line does,
// then writes as one command, all or nothing, durable when it returns; the
// window then shows its card anew. Every failure is told in French, naming
// the file and why.

// « Exporter vers un tableur… »: the CSV of `fichora-outils exporter`.
void ExportToSpreadsheet(Form1 &window);
// « Importer d'un tableur… »: shows what the import would change, then asks.
void ImportFromSpreadsheet(Form1 &window);
// « Sauvegarder maintenant »
void BackUpNow(Form1 &window);
// « Restaurer une sauvegarde… »: a backup of SAUVEGARDES/, or an archive.
void RestoreFromBackup(Form1 &window);
// « Vérifier le registre »: the report in a window.
void CheckRegister(Form1 &window);
// « Catalogue PDF… »: the PDF of `fichora-outils catalogue`, then opened in
// the desktop's viewer.
void MakeCatalogue(Form1 &window);
// « Archiver le registre… »: the ZIP of `fichora-outils archiver` in a folder.
void ArchiveRegister(Form1 &window);
