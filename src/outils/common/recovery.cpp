// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/common/recovery.h"

#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/journal.h"
#include "register/recovery.h"

Recovery RecoverInterruptedWrite(const RegisterPaths &paths)
{
    // A journal without entries returns Nothing before any data file is opened or locked, so a
    // reader beside the window takes nothing.
    if (!JournalHasEntries(JournalPath(paths.Folder, paths.BaseName)))
        return Recovery::Nothing;
    DataFiles files;
    try {
        OpenDataFiles(files, paths.Folder, paths.BaseName);
        // A lock not obtained means the window holds the register; its journal is left to it and
        // nothing is written.
        if (!LockDataFiles(files)) {
            CloseDataFiles(files);
            return Recovery::Busy;
        }
        const JournalRecovery found = RecoverDataFiles(files);
        CloseDataFiles(files);
        switch (found) {
        case JournalRecovery::Finished: return Recovery::Finished;
        case JournalRecovery::PutBack: return Recovery::PutBack;
        case JournalRecovery::SetAside: return Recovery::SetAside;
        // Nothing falls through to the return after the switch.
        case JournalRecovery::Nothing: break;
        }
        return Recovery::Nothing;
    } catch (const FileError &) {
        // The files are closed on every FileError, which then goes on to the caller unchanged.
        CloseDataFiles(files);
        throw;
    }
}
