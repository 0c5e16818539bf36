// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

// What a command of fichora-outils found in the register's journal before
// it reads the register.
enum class Recovery {
    Nothing,   // no command the files lacked
    Finished,  // commands committed before a crash or a power cut written into the files
    PutBack,   // an earlier version's interrupted write undone
    SetAside,  // a journal made for other files, set aside; the files left alone
    Busy,      // the window holds the register: its journal is its own, its files whole
};

// Finishes what the journal holds (a crash, a power cut), as the window does
// at its start: it takes the register's lock and write access only when the
// journal holds a command. Throws FileError.
Recovery RecoverInterruptedWrite(const RegisterPaths &paths);
