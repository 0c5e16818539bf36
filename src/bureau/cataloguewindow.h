// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;

// The exit status of a catalogue the user cancelled.
constexpr int CatalogueCancelled = 130;

// Makes the catalogue `pdf` with `outils` in the current register while a
// small window shows how far it has got, with a button that cancels it.
// The command's own messages go to standard error. Returns its exit status,
// or CatalogueCancelled.
int MakeCatalogueInWindow(const QString &outils, const QString &pdf);
