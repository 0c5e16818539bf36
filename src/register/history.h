// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/datafiles.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The register's history, BASE.HIS beside the data files: for each command
// that changed the register, when, what kind, the first record it changed
// and the bytes it replaced and wrote, so that the command can be undone and
// done again, also in a later session, and each record's earlier versions
// can be shown. Every command's entry goes into the same journal commit as
// the command, so the entry is durable exactly when the command is. The
// register never needs its history: a missing or damaged one is started
// anew, and the register opens and works as without it.

// The kinds of command (CommandKind) come with register/historyformat.h.

// Names the command under way (before FlushDataFiles ends it) for its
// history entry: its kind and the first record it changes (0 to 399, shown
// as 1 to 400), -1 when none in particular. A command left unnamed is recorded as typing.
void NameCommand(DataFiles &files, const QString &kind, int record);

struct HistoryEntry
{
    QDateTime Time;   // when the command was committed
    QString Kind;     // one of CommandKind
    int Record = -1;  // the first record it changed (0 to 399), -1 when none
};

// The command « Annuler » would undo and the one « Rétablir » would redo.
std::optional<HistoryEntry> CommandToUndo(const DataFiles &files);
std::optional<HistoryEntry> CommandToRedo(const DataFiles &files);

// Puts back the bytes the last command replaced (or writes again the bytes
// the last undone command wrote), as the command under way; the caller ends
// it with FlushDataFiles like any other command. Throws FileError, in French,
// when there is nothing to undo or redo, or when the register's bytes are no
// longer those the command left (changed by a way the history did not see).
HistoryEntry UndoCommand(DataFiles &files);
HistoryEntry RedoCommand(DataFiles &files);

// One earlier state of a record, as a command left it.
struct RecordVersion
{
    QDateTime Time;
    QString Kind;
    RecordData Data;
};

// The record's versions the history holds, newest first: the present one
// first, then each state before a command that changed it.
std::vector<RecordVersion> RecordVersions(const DataFiles &files, int record);

// For a reader beside the window (fichora-outils historique), once the files
// are open for reading and under its command lock: the functions here read
// the history as the disk holds it, and never set it aside, make or write it.
void ReadHistoryBeside(DataFiles &files, const QString &folder, const QString &baseName);

// One entry of the history as a listing shows it.
struct HistoryLine
{
    QDateTime Time;
    QString Kind;     // « suppression », « annulation (suppression) »...
    int Record = -1;  // the first record it changed (0 to 399), -1 when none
    bool ToUndo = false;  // the command « Annuler » would undo
    bool ToRedo = false;  // the command « Rétablir » would redo
};

// Every entry the history holds, newest first; none when there is no
// history, or none that can be read.
std::vector<HistoryLine> HistoryLines(const DataFiles &files);

// When each record 0 to 399 was last changed by a command the history
// holds; an invalid QDateTime where it holds none.
std::vector<QDateTime> LastChanged(const DataFiles &files);
