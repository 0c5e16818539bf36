// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct DataFiles;

// Puts back what an interrupted command changed, from the register's journal,
// and ends the journal; needs the files open for writing and locked. Returns
// whether anything was put back. Throws FileError.
bool RecoverDataFiles(DataFiles &files);
// The same from an open journal file.
bool RecoverFromJournal(DataFiles &files, int journalFd);
