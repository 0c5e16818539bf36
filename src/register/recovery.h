// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

struct DataFiles;
struct JournalContent;

// What a start found in the register's journal.
enum class JournalRecovery {
    Nothing,   // no command the files lacked
    Finished,  // committed commands written again into the files
    PutBack,   // an earlier version's rollback journal undid its interrupted command
    SetAside,  // a journal made for other files: set aside, the files left alone
};

// Before a writer reads anything: finishes the commands the journal holds
// (or, for files the journal was not made for, sets it aside), then binds the
// journal to the files as they are. Needs the files open for writing and
// locked. Throws FileError.
JournalRecovery RecoverDataFiles(DataFiles &files);
// The same from the journal file already open in files.Journal.
JournalRecovery RecoverFromJournal(DataFiles &files);

// Whether the journal at `path` holds a command that a start would finish or
// put back; false when it is missing. One that cannot be read counts as one.
bool JournalHasEntries(const QString &path);

// The journal's committed commands written over `images`, the two files'
// bytes (data file, print-mark file), whatever files they come from.
void ReplayCommands(const JournalContent &journal, QByteArray images[2]);
