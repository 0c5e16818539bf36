// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

// A reader of the register holds the command lock shared while it reads:
// a writer (the window, importer, restaurer) puts a command into the files
// only under it, so the reader sees every command whole or not at all.
// The window's own lock is not taken: reading beside the open window works.

// Returns the open print-mark file holding the lock, or -1 when there is no
// print-mark file (nothing is written then either). Throws FileError when a
// writer keeps it for too long.
int HoldReadLock(const RegisterPaths &paths);
void ReleaseReadLock(int &fd);
