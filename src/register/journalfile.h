// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/journal.h"

// The journal file on the disk, for the data files' writer and recovery.

// What the journal expects of the open file: its size and block CRCs (and
// its device and inode, which the format keeps).
// Throws FileError naming `path`.
JournalBinding BindingOfFile(int fd, const QString &path);
// The CRC-32 of each block of `bytes`, 4096 bytes a block, the last one short.
std::vector<quint32> BlockCrcs(const char *bytes, long long size);

// Opens the journal, creating it when missing; a new one's name is made
// durable. Throws FileError.
void OpenJournal(RedoJournal &journal);
// Starts the journal afresh for files as `files` describes them: a new salt
// and header, nothing after it, flushed. Throws FileError.
void ResetJournal(RedoJournal &journal, const JournalBinding files[2]);
// Commits one command: its records in one write, then one flush. On failure
// the journal is cut back to before it, and FileError is thrown.
void AppendToJournal(RedoJournal &journal, const JournalCommit &commit);
void CloseJournal(RedoJournal &journal);
