// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/common/readlock.h"

#include "register/fileaccess.h"
#include "register/fileerror.h"

// A missing print-mark file is told apart from one that fails to open: only the former returns -1,
// the latter throws.
int HoldReadLock(const RegisterPaths &paths)
{
    QString reason;
    bool missing = false;
    int fd = Platform::OpenForReading(paths.MarkPath, &missing, &reason);
    if (missing)
        return -1;
    if (fd < 0)
        ThrowFileError(CannotOpenForReading, paths.MarkPath, reason);
    if (!Platform::LockCommand(fd, false, &reason)) {
        // The descriptor is closed before throwing, so a lock that fails leaves no file open.
        Platform::CloseFile(fd);
        ThrowFileError(CannotRead, paths.MarkPath, reason);
    }
    return fd;
}

void ReleaseReadLock(int &fd)
{
    Platform::CloseFile(fd);
}
