// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/common/recovery.h"

#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/journal.h"
#include "register/recovery.h"

Recovery RecoverInterruptedWrite(const RegisterPaths &paths)
{
    if (!JournalHasEntries(JournalPath(paths.Folder, paths.BaseName)))
        return Recovery::Nothing;
    DataFiles files;
    try {
        OpenDataFiles(files, paths.Folder, paths.BaseName);
        if (!LockDataFiles(files)) {
            CloseDataFiles(files);
            return Recovery::Busy;
        }
        const bool repaired = RecoverDataFiles(files);
        CloseDataFiles(files);
        return repaired ? Recovery::Repaired : Recovery::Nothing;
    } catch (const FileError &) {
        CloseDataFiles(files);
        throw;
    }
}
