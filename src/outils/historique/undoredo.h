// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

#include <QString>

// annuler and retablir: the register's last command undone, or the last
// undone one done again, as the window's « Annuler » and « Rétablir » do,
// on the register held alone under the window's lock and durable when it
// returns. True with *done saying what was done (« Suppression de la fiche 7
// annulée »); false with *problem, in French, when refused (nothing to undo,
// bytes changed since by another way, the window holds the register), and
// nothing written then.
bool UndoInRegister(const RegisterPaths &paths, bool redo, QString *done, QString *problem);
