// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

// What a command of fichora-outils found of an interrupted write before it
// reads the register.
enum class Recovery {
    Nothing,   // no journal with entries
    Repaired,  // the register is back as it was before the interrupted command
    Busy,      // the window holds the register: its journal is its own
};

// Puts back what a command of the window left half-written (a crash, a power
// cut), as the window does at its start: it takes the register's lock and
// write access only when the journal holds entries. Throws FileError.
Recovery RecoverInterruptedWrite(const RegisterPaths &paths);
