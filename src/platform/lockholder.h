// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Platform {

// Who holds a lock on an open file, from the system's list of locks.
struct LockHolder
{
    QString Program;          // its name as the system knows it; empty when unknown
    bool ThisProcess = false;  // a lock taken by this very process
};

LockHolder FindLockHolder(int fd);

} // namespace Platform
