// SPDX-License-Identifier: GPL-3.0-or-later
// Until the history file is written, the register keeps no history: nothing
// to undo or redo, and each record has only its present version.
#include "register/history.h"

#include "register/fileerror.h"

void NameCommand(DataFiles &, const QString &, int)
{
}

std::optional<HistoryEntry> CommandToUndo(const DataFiles &)
{
    return std::nullopt;
}

std::optional<HistoryEntry> CommandToRedo(const DataFiles &)
{
    return std::nullopt;
}

HistoryEntry UndoCommand(DataFiles &)
{
    throw FileError(QStringLiteral("Il n'y a rien à annuler."));
}

HistoryEntry RedoCommand(DataFiles &)
{
    throw FileError(QStringLiteral("Il n'y a rien à rétablir."));
}

std::vector<RecordVersion> RecordVersions(const DataFiles &files, int record)
{
    return {RecordVersion{QDateTime(), QString(), ReadRecord(files, record)}};
}

std::vector<QDateTime> LastChanged(const DataFiles &)
{
    return std::vector<QDateTime>(RecordCount);
}
