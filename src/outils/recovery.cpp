/*
 * Repairs the data files after a write the journal shows was cut short: Nothing when the journal
 * is empty, Busy when the lock is held elsewhere, else what RecoverDataFiles reports; a FileError
 * closes the files and propagates.
 */
#include "outils/recovery.h"

#include "records/datafiles.h"
#include "records/fileerror.h"
#include "records/journal.h"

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
