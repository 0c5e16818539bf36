// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/history.h"

#include "register/fileerror.h"
#include "register/slotcodec.h"

#include <QDir>

#include <algorithm>
#include <cstring>

namespace {

// Thrown by CommandOnTop when the stack it looks at is empty.
const QString NothingToUndo = QStringLiteral("Il n'y a rien à annuler.");
const QString NothingToRedo = QStringLiteral("Il n'y a rien à rétablir.");

// The history as the writer keeps it; none for a program that does not hold
// the register alone.
const HistoryLog *LogOf(const DataFiles &files)
{
    // A reader set up by ReadHistoryBeside counts as holding the history; a log with no path has
    // none.
    if ((!files.HeldAlone && !files.History.Reader) || files.History.Path.isEmpty())
        return nullptr;
    // LoadHistory returns at once once Loaded is set, so repeated queries do not scan the file
    // again.
    LoadHistory(files.History);
    // Off covers a history that could not be opened, one a reader found damaged and one that could
    // not be set aside.
    return files.History.Off ? nullptr : &files.History;
}

HistoryEntry EntryOf(const HistoryLog &log, const HistoryIndexEntry &entry)
{
    // The kind comes from the log's table of kinds, empty when the entry's KindId lies past it.
    return HistoryEntry{QDateTime::fromMSecsSinceEpoch(entry.TimeMs), KindOf(log, entry), entry.Record};
}

std::optional<HistoryEntry> TopOf(const DataFiles &files, bool undo)
{
    const HistoryLog *log = LogOf(files);
    // Undo looks at Done and redo at Undone; the command on top is each vector's last number.
    const std::vector<quint64> *stack = log ? (undo ? &log->Done : &log->Undone) : nullptr;
    if (!stack || stack->empty())
        return std::nullopt;
    // A number not found in the index gives no command rather than a wrong one.
    const HistoryIndexEntry *entry = FindHistoryEntry(*log, stack->back());
    if (!entry)
        return std::nullopt;
    return EntryOf(*log, *entry);
}

int RecordAt(int file, long long offset)
{
    // The data file is cut in RecordLength units and the mark file in MarkSlotLength units: an
    // offset of 2 * RecordLength + 5 in the data file is record 2.
    return int(offset / (file == JournalDataFile ? RecordLength : MarkSlotLength));
}

// The first record whose bytes are not those the command left (after) or
// found (before); -1 when all are. The sizes count too: a file made longer
// or shorter since is a change.
// The span of one file a command's ranges cover (their bytes of before
// or of after), empty when none: read and written in one piece, as a
// shift delete has thousands of ranges.
std::pair<long long, long long> SpanOf(const HistoryRecord &record, int file, bool after)
{
    // -1 stands for "no range yet"; the pair stays {-1, -1} when no range of this file has bytes
    // on the chosen side.
    long long from = -1, to = -1;
    for (const HistoryRange &range : record.Ranges) {
        const QByteArray &bytes = after ? range.New : range.Old;
        // A range with no bytes on this side adds nothing, so a span can be empty for one side and
        // not the other.
        if (range.File != file || bytes.isEmpty())
            continue;
        // For ranges at 100 of 10 bytes and at 40 of 20 bytes the span becomes {40, 110}.
        from = from < 0 ? range.Offset : std::min(from, range.Offset);
        to = std::max(to, range.Offset + (long long)bytes.size());
    }
    return {from, to};
}

// Undo checks the register against the bytes the command left (after), redo against those it found
// (before).
int FirstChange(const DataFiles &files, const HistoryRecord &record, bool after)
{
    int first = -1;
    auto note = [&](int at) { first = first < 0 ? at : std::min(first, at); };
    for (int file : {JournalDataFile, JournalMarkFile}) {
        const long long expected = after ? record.SizesAfter[file] : record.SizesBefore[file];
        const long long now = FileSizeNow(files, file);
        // With different sizes, the first record one version has and the other lacks is the
        // change: expected 3 * RecordLength, now 2 * RecordLength gives record 2.
        if (now != expected)
            note(RecordAt(file, std::min(now, expected)));
        const auto [from, to] = SpanOf(record, file, after);
        if (from < 0)
            continue;
        // One read for the whole span; present is shorter than the span when the file has since
        // been cut.
        const QByteArray present = ReadFileBytes(files, file, from, to - from);
        for (const HistoryRange &range : record.Ranges) {
            const QByteArray &bytes = after ? range.New : range.Old;
            if (range.File != file || bytes.isEmpty())
                continue;
            // Compared in place: a shift delete has thousands of ranges.
            const qsizetype at = qsizetype(range.Offset - from);
            // held is how many of the range's bytes the file still has; a tail past the file's end
            // is left out of the comparison and so counts as changed.
            const qsizetype held = std::clamp<qsizetype>(present.size() - at, 0, bytes.size());
            // mismatch stops at the first differing byte, or at begin + held when all held bytes
            // agree; with held 0 the change is at the range's start.
            const char *same = held ? std::mismatch(bytes.begin(), bytes.begin() + held, present.constData() + at).first
                                    : bytes.begin();
            if (same != bytes.end())
                note(RecordAt(file, range.Offset + (same - bytes.begin())));
        }
    }
    // The smallest record found over both files, -1 when every range and both sizes agree.
    return first;
}

// The command's bytes of before (undo) or of after (redo) written, one
// write a file.
void WriteBack(DataFiles &files, const HistoryRecord &record, bool after)
{
    for (int file : {JournalDataFile, JournalMarkFile}) {
        const auto [from, to] = SpanOf(record, file, after);
        if (from < 0)
            continue;
        // The current bytes fill the gaps between ranges, and resize pads with zeros where the
        // file is now shorter than the span.
        QByteArray span = ReadFileBytes(files, file, from, to - from);
        span.resize(qsizetype(to - from), '\0');
        for (const HistoryRange &range : record.Ranges) {
            const QByteArray &bytes = after ? range.New : range.Old;
            if (range.File == file && !bytes.isEmpty())
                std::memcpy(span.data() + (range.Offset - from), bytes.constData(), size_t(bytes.size()));
        }
        WriteFileBytes(files, file, from, span);
        const long long size = after ? record.SizesAfter[file] : record.SizesBefore[file];
        // The size is set only for a file the command made longer or shorter; undo sets the size
        // before, redo the size after.
        if (record.SizesBefore[file] != record.SizesAfter[file])
            SetFileSize(files, file, size);
    }
}

// The command on top of the stack, read back and checked against the
// register's bytes as they are.
HistoryRecord CommandOnTop(DataFiles &files, bool undo)
{
    // Typing under way is a command of its own, stored first.
    FlushDataFiles(files);
    // Flushing may add an entry, so the stacks are read only after it.
    const HistoryLog *log = LogOf(files);
    const std::vector<quint64> *stack = log ? (undo ? &log->Done : &log->Undone) : nullptr;
    if (!stack || stack->empty())
        throw FileError(undo ? NothingToUndo : NothingToRedo);
    const QString verb = undo ? QStringLiteral("d'annuler") : QStringLiteral("de rétablir");
    const HistoryIndexEntry *entry = FindHistoryEntry(*log, stack->back());
    HistoryRecord record;
    // An entry missing from the index or whose frame no longer decodes stops the command with the
    // history's path in the message.
    if (!entry || !ReadHistoryEntry(*log, *entry, &record))
        throw FileError(QStringLiteral("Impossible %1 : l'historique du registre (%2) ne se lit plus.")
                            .arg(verb, QDir::toNativeSeparators(log->Path)));
    // Passing undo as `after` makes undo compare against the state the command left and redo
    // against the state an undo put back.
    const int changed = FirstChange(files, record, undo);
    // A change within the records names the record counted from 1: changed 4 is reported as «
    // fiche 5 ».
    if (changed >= 0 && changed < RecordCount)
        throw FileError(QStringLiteral("Impossible %1 : la fiche %2 a changé depuis par une autre voie.")
                            .arg(verb)
                            .arg(changed + 1));
    // A change past the last record, such as a file now longer than expected, cannot name a
    // record.
    if (changed >= 0)
        throw FileError(QStringLiteral("Impossible %1 : le registre a changé depuis par une autre voie.").arg(verb));
    return record;
}

// Sets what the next flush records: an undo or redo of record.Number, which for a command that was
// undone and redone is still the original command's number, as Walk expects.
void MarkPending(DataFiles &files, const HistoryRecord &record, HistoryType type)
{
    HistoryLog &log = files.History;
    log.PendingType = type;
    log.PendingOf = record.Number;
    log.PendingKind = record.Kind;
    log.PendingRecord = record.Record;
}

// One state of a record: its data bytes and mark bytes, and the files' sizes then.
struct RecordState
{
    // One record's bytes of the data file, always RecordLength long once RecordVersions pads them.
    QByteArray Data;
    // One record's slot of the mark file, always MarkSlotLength long once padded.
    QByteArray Mark;
    // The sizes of the data file and the mark file in that state, which tell how much of Data and
    // Mark lies inside each file.
    long long Sizes[2] = {0, 0};
};

// The bytes of the window [start, start + length) of one file, as they were
// before the command: its replaced bytes put back, zeros past the file's end then.
void PutBack(QByteArray &window, long long start, int file, const HistoryRecord &record)
{
    // Walked from the last range to the first, so where ranges overlap, the earliest range's old
    // bytes, those found before the whole command, are the ones left.
    for (auto range = record.Ranges.rbegin(); range != record.Ranges.rend(); ++range) {
        if (range->File != file)
            continue;
        // A range reaches as far as the longer of its old and new bytes; bytes the command wrote
        // past its old ones did not exist before and become zeros.
        const long long reach = std::max(range->Old.size(), range->New.size());
        const long long from = std::max(start, range->Offset);
        // The part of the range inside the window: a window at 100 of 50 bytes and a range at 120
        // reaching 40 bytes give offsets 120 to 149.
        const long long to = std::min(start + window.size(), range->Offset + reach);
        for (long long at = from; at < to; ++at) {
            const long long i = at - range->Offset;
            window[qsizetype(at - start)] = i < range->Old.size() ? range->Old[qsizetype(i)] : '\0';
        }
    }
}

// Starts from the later state and puts back the command's old bytes in both files; the sizes
// become the command's sizes before.
RecordState Before(const RecordState &after, int record, const HistoryRecord &command)
{
    RecordState before = after;
    PutBack(before.Data, (long long)record * RecordLength, JournalDataFile, command);
    PutBack(before.Mark, (long long)record * MarkSlotLength, JournalMarkFile, command);
    before.Sizes[0] = command.SizesBefore[0];
    before.Sizes[1] = command.SizesBefore[1];
    return before;
}

long long Within(long long size, long long start, long long length)
{
    // How many of a record's bytes lie inside a file of that size: size 250, start 200, length 100
    // gives 50, and a start past the end gives 0.
    return std::clamp(size - start, 0LL, length);
}

bool SameRecord(const RecordState &a, const RecordState &b, int record)
{
    const long long dataStart = (long long)record * RecordLength, markStart = (long long)record * MarkSlotLength;
    const long long dataA = Within(a.Sizes[0], dataStart, RecordLength), dataB = Within(b.Sizes[0], dataStart, RecordLength);
    const long long markA = Within(a.Sizes[1], markStart, MarkSlotLength), markB = Within(b.Sizes[1], markStart, MarkSlotLength);
    // The lengths count as well as the bytes, so a record that lay past a file's end differs from
    // one of zeros inside it.
    return dataA == dataB && markA == markB && a.Data.left(qsizetype(dataA)) == b.Data.left(qsizetype(dataB))
           && a.Mark.left(qsizetype(markA)) == b.Mark.left(qsizetype(markB));
}

QString KindLabel(const HistoryLog &log, const HistoryIndexEntry &entry)
{
    const QString kind = KindOf(log, entry);
    // An undo or redo is shown with the kind of the command it undid or redid, as « annulation
    // (suppression) ».
    switch (entry.Type) {
    case HistoryType::Undo:
        return QStringLiteral("annulation (%1)").arg(kind);
    case HistoryType::Redo:
        return QStringLiteral("rétablissement (%1)").arg(kind);
    case HistoryType::Command:
        break;
    }
    return kind;
}

RecordVersion VersionOf(const RecordState &state, int record, const HistoryLog *log, const HistoryIndexEntry *madeBy)
{
    RecordVersion version;
    // Only a state made by a known entry has a time and kind; the oldest state reached has
    // neither.
    if (log && madeBy) {
        version.Time = QDateTime::fromMSecsSinceEpoch(madeBy->TimeMs);
        version.Kind = KindLabel(*log, *madeBy);
    }
    // Only the record's bytes inside the file are passed, so a record past the data file's end is
    // decoded from a length of 0.
    version.Data = DecodeRecordAt(state.Data.constData(), Within(state.Sizes[0], (long long)record * RecordLength, RecordLength), 0);
    version.Data.Mark = DecodeMark(state.Mark.constData(), Within(state.Sizes[1], (long long)record * MarkSlotLength, MarkSlotLength));
    return version;
}

bool Touches(const HistoryLog &log, const HistoryIndexEntry &entry, int record)
{
    for (quint32 s = 0; s < entry.SpanCount; ++s) {
        // Spans holds first and last record pairs one after the other, so pair s of an entry sits
        // at SpanFrom + 2 * s; SpanFrom 6 and s 1 read Spans[8] and Spans[9].
        const quint32 at = entry.SpanFrom + 2 * s;
        // Both ends of a span are inclusive.
        if (log.Spans[at] <= record && record <= log.Spans[at + 1])
            return true;
    }
    return false;
}

} // namespace

void NameCommand(DataFiles &files, const QString &kind, int record)
{
    HistoryLog &log = files.History;
    log.PendingType = HistoryType::Command;
    // PendingOf 0 marks an entry that is a command of its own, not the undo or redo of another.
    log.PendingOf = 0;
    log.PendingKind = kind;
    log.PendingRecord = record;
}

std::optional<HistoryEntry> CommandToUndo(const DataFiles &files)
{
    return TopOf(files, true);
}

std::optional<HistoryEntry> CommandToRedo(const DataFiles &files)
{
    return TopOf(files, false);
}

HistoryEntry UndoCommand(DataFiles &files)
{
    // CommandOnTop throws before anything is written, so a refused undo leaves the files and the
    // pending entry as they were.
    const HistoryRecord record = CommandOnTop(files, true);
    WriteBack(files, record, false);
    MarkPending(files, record, HistoryType::Undo);
    // The time returned is when the undone command was committed, not now.
    return HistoryEntry{QDateTime::fromMSecsSinceEpoch(record.TimeMs), record.Kind, record.Record};
}

HistoryEntry RedoCommand(DataFiles &files)
{
    // Redo writes the command's bytes of after again, once the register is checked against its
    // bytes of before.
    const HistoryRecord record = CommandOnTop(files, false);
    WriteBack(files, record, true);
    MarkPending(files, record, HistoryType::Redo);
    return HistoryEntry{QDateTime::fromMSecsSinceEpoch(record.TimeMs), record.Kind, record.Record};
}

// From the present back: each command that changed the record, newest
// first, gives the state before it, read from its entry alone.
std::vector<RecordVersion> RecordVersions(const DataFiles &files, int record)
{
    RecordState now;
    now.Data = ReadFileBytes(files, JournalDataFile, (long long)record * RecordLength, RecordLength);
    now.Mark = ReadFileBytes(files, JournalMarkFile, (long long)record * MarkSlotLength, MarkSlotLength);
    now.Sizes[0] = FileSizeNow(files, JournalDataFile);
    now.Sizes[1] = FileSizeNow(files, JournalMarkFile);
    // The reads are padded to full length with zeros, while Sizes keeps how much of them lies in
    // the files.
    now.Data.resize(RecordLength, '\0');
    now.Mark.resize(MarkSlotLength, '\0');
    std::vector<RecordVersion> versions;
    // A record number out of range gets only its present version, with no history walked.
    const HistoryLog *log = record >= 0 && record < RecordCount ? LogOf(files) : nullptr;
    const std::vector<HistoryIndexEntry> none;
    const std::vector<HistoryIndexEntry> &entries = log ? log->Entries : none;
    // Entries are walked newest first, each one stepping the state back by one command.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        HistoryRecord command;
        // The index's spans rule out an entry without reading its bytes.
        if (!Touches(*log, *entry, record))
            continue;
        // An entry that can no longer be read ends the walk: no state older than it can be
        // rebuilt.
        if (!ReadHistoryEntry(*log, *entry, &command))
            break;
        RecordState before = Before(now, record, command);
        // A command whose spans cover the record but whose bytes leave it as it was gives no
        // version.
        if (SameRecord(before, now, record))
            continue;
        // The state reached so far is the one this entry's command left, so it is labelled with
        // this entry before stepping back past it.
        versions.push_back(VersionOf(now, record, log, &*entry));
        now = std::move(before);
    }
    // The oldest state reached is always added, with no time or kind; with no history it is the
    // present one alone.
    versions.push_back(VersionOf(now, record, log, nullptr));
    return versions;
}

void ReadHistoryBeside(DataFiles &files, const QString &folder, const QString &baseName)
{
    // Closing clears Loaded, so the next query loads the history from the new path.
    CloseHistory(files.History);
    SetHistoryPath(files.History, folder, baseName);
    // Reader makes LoadHistory open the file read-only and leave a damaged one in place, and makes
    // PrepareHistory refuse to write.
    files.History.Reader = true;
}

std::vector<HistoryLine> HistoryLines(const DataFiles &files)
{
    std::vector<HistoryLine> lines;
    const HistoryLog *log = LogOf(files);
    if (!log)
        return lines;
    // The command on top of a stack is named there by its own number, also
    // once it has been undone and redone.
    auto onTop = [](const std::vector<quint64> &stack, quint64 number) { return !stack.empty() && stack.back() == number; };
    // Index order is rising command numbers, so walking it backwards gives the newest entry first.
    for (auto entry = log->Entries.rbegin(); entry != log->Entries.rend(); ++entry)
        lines.push_back(HistoryLine{QDateTime::fromMSecsSinceEpoch(entry->TimeMs), KindLabel(*log, *entry), entry->Record,
                                    onTop(log->Done, entry->Number), onTop(log->Undone, entry->Number)});
    return lines;
}

std::vector<QDateTime> LastChanged(const DataFiles &files)
{
    std::vector<QDateTime> last(RecordCount);
    const HistoryLog *log = LogOf(files);
    if (!log)
        return last;
    // -1 marks a record no entry touched.
    std::vector<qint64> times(RecordCount, -1);
    // Entries are in rising order of number, so a later entry's time replaces an earlier one's and
    // the last change is kept.
    for (const HistoryIndexEntry &entry : log->Entries)
        for (quint32 s = 0; s < entry.SpanCount; ++s) {
            const quint32 at = entry.SpanFrom + 2 * s;
            // Spans are already cut at the last record, and r < RecordCount keeps the index in
            // range regardless.
            for (int r = log->Spans[at]; r <= log->Spans[at + 1] && r < RecordCount; ++r)
                times[size_t(r)] = entry.TimeMs;
        }
    for (int r = 0; r < RecordCount; ++r)
        if (times[size_t(r)] >= 0)
            last[size_t(r)] = QDateTime::fromMSecsSinceEpoch(times[size_t(r)]);
    return last;
}
