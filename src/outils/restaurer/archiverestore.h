// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

// restaurer ARCHIVE.zip [--essai]: the register put back as the archive
// holds it, photos included, after a backup of the present state; with
// `trial`, only what it would change. Returns the exit status.
int RestoreArchive(const RegisterPaths &paths, const QString &archive, bool trial);
