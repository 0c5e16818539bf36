// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/historyfile.h"

#include "register/constants.h"
#include "register/fileaccess.h"
#include "register/journal.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>

namespace {

// What a walk through a history file found.
struct Scan
{
    // Set when the header does not decode or when anything other than zeros follows the last whole
    // entry.
    bool Damaged = false;
    // The identity decoded from the header, 0 when it could not be read.
    quint64 Id = 0;
    long long End = HistoryHeaderLength;  // after the last whole entry
    // How many whole entries were decoded before the walk stopped.
    int Entries = 0;
};

bool AllZeros(int fd, long long from, long long size)
{
    // The rest of the file is checked 64 KiB at a time.
    QByteArray chunk(64 << 10, Qt::Uninitialized);
    QString reason;
    for (long long at = from; at < size;) {
        long long got = 0;
        // A read that fails counts as non-zero bytes, so the caller marks the file damaged.
        if (!Platform::ReadAt(fd, at, chunk.data(), chunk.size(), &got, &reason))
            return false;
        // A file shorter than its size said ends the check with everything seen so far being
        // zeros.
        if (got == 0)
            break;
        if (std::any_of(chunk.constData(), chunk.constData() + got, [](char c) { return c != 0; }))
            return false;
        at += got;
    }
    return true;
}

// Each entry read once, in a buffer kept from one to the next: a history of
// ten thousand commands is never in memory at once.
Scan ScanHistory(int fd, const std::function<void(long long, quint32, const HistoryRecord &)> &visit)
{
    Scan scan;
    QString reason;
    long long size = 0;
    char header[HistoryHeaderLength];
    long long got = 0;
    // A failure to size the file or to read or decode its header makes the whole file damaged,
    // with no entries and End at the header's length.
    if (!Platform::FileSize(fd, &size, &reason) || !Platform::ReadAt(fd, 0, header, HistoryHeaderLength, &got, &reason)
        || !DecodeHistoryHeader(header, got, &scan.Id)) {
        scan.Damaged = true;
        return scan;
    }
    QByteArray frame;
    HistoryRecord record;
    for (long long at = HistoryHeaderLength; at < size;) {
        char length[4];
        // Fewer than 4 bytes left for a length: harmless only if they are zeros.
        if (!Platform::ReadAt(fd, at, length, 4, &got, &reason) || got < 4) {
            scan.Damaged = !AllZeros(fd, at, size);
            break;
        }
        const quint32 body = HistoryBodyLength(length);
        // Zeros end the entries; anything else there is damage.
        if (body == 0) {
            scan.Damaged = !AllZeros(fd, at, size);
            break;
        }
        // A frame is its body plus 8 bytes; a body longer than what is left is a cut entry, as at
        // = 1000, size = 1100 and body 95 against 92 bytes left.
        if (body > size - at - 8) {
            scan.Damaged = true;
            break;
        }
        frame.resize(qsizetype(body) + 8);
        // The whole frame, length included, is read in one piece and must decode, which rejects a
        // frame with damaged bytes.
        if (!Platform::ReadAt(fd, at, frame.data(), frame.size(), &got, &reason) || got != frame.size()
            || !DecodeHistoryEntry(frame, &record)) {
            scan.Damaged = true;
            break;
        }
        // The visitor sees only entries that decoded; one that follows damage is never visited.
        visit(at, quint32(frame.size()), record);
        ++scan.Entries;
        at += frame.size();
        // End moves only past whole entries, so after damage it marks where the damage starts.
        scan.End = at;
    }
    return scan;
}

void ClearIndex(HistoryLog &log)
{
    log.Entries.clear();
    // shrink_to_fit gives back the memory of a large index once it is dropped.
    log.Entries.shrink_to_fit();
    log.Kinds.clear();
    log.Spans.clear();
    log.Spans.shrink_to_fit();
    log.Done.clear();
    log.Undone.clear();
    // Fd, Id and Loaded are left as they are; only the index and the stacks are reset.
    log.End = HistoryHeaderLength;
}

int RecordOf(int file, long long offset)
{
    return int(file == JournalDataFile ? offset / RecordLength : offset / MarkSlotLength);
}

// The records an entry changed, as spans of record numbers 0 to 399.
void AddSpans(HistoryLog &log, HistoryIndexEntry &entry, HistorySpans spans)
{
    // Spans are sorted so that overlapping or adjacent ones can be merged in one pass: (0, 2), (3,
    // 5), (9, 9) become 0 to 5 and 9 to 9, with SpanCount 2.
    std::sort(spans.Spans.begin(), spans.Spans.end());
    entry.SpanFrom = quint32(log.Spans.size());
    for (const auto &[first, last] : spans.Spans) {
        // first <= last kept + 1 merges a span that overlaps or directly follows the previous one
        // of this entry.
        if (entry.SpanCount && first <= log.Spans.back() + 1) {
            log.Spans.back() = quint16(std::max<int>(log.Spans.back(), last));
            continue;
        }
        log.Spans.push_back(quint16(first));
        log.Spans.push_back(quint16(last));
        ++entry.SpanCount;
    }
}

// Where « Annuler » and « Rétablir » stand once the entry is in: undoing
// and redoing move a command between the two stacks; a new command empties
// what could be redone. An entry naming a command the bound dropped moves nothing.
void Walk(HistoryLog &log, const HistoryIndexEntry &entry)
{
    // A command pushes its own number onto Done; an undo or redo moves entry.Of between the stacks
    // only when it is the top of the stack it leaves, otherwise nothing moves.
    switch (entry.Type) {
    case HistoryType::Command:
        log.Done.push_back(entry.Number);
        log.Undone.clear();
        break;
    case HistoryType::Undo:
        if (!log.Done.empty() && log.Done.back() == entry.Of) {
            log.Done.pop_back();
            log.Undone.push_back(entry.Of);
        }
        break;
    case HistoryType::Redo:
        if (!log.Undone.empty() && log.Undone.back() == entry.Of) {
            log.Undone.pop_back();
            log.Done.push_back(entry.Of);
        }
        break;
    }
}

void Index(HistoryLog &log, long long offset, quint32 length, const HistoryRecord &record, const HistorySpans &spans)
{
    HistoryIndexEntry entry;
    entry.Offset = offset;
    entry.Length = length;
    entry.Type = record.Type;
    // The record is kept between -1 and RecordCount so that it fits in qint16.
    entry.Record = qint16(std::clamp(record.Record, -1, RecordCount));
    entry.Number = record.Number;
    entry.Of = record.Of;
    entry.TimeMs = record.TimeMs;
    auto kind = std::find(log.Kinds.begin(), log.Kinds.end(), record.Kind);
    // The kind table holds at most 255 names; once it is full a new kind is stored with KindId 0.
    if (kind == log.Kinds.end() && log.Kinds.size() < 255)
        kind = log.Kinds.insert(log.Kinds.end(), record.Kind);
    entry.KindId = quint8(kind == log.Kinds.end() ? 0 : kind - log.Kinds.begin());
    AddSpans(log, entry, spans);
    // Numbers only rise: an entry that does not follow the last is not indexed.
    if (!log.Entries.empty() && entry.Number <= log.Entries.back().Number)
        return;
    Walk(log, entry);
    log.Entries.push_back(entry);
}

QString Stamp()
{
    // Local time in yyyy-MM-dd_HHmmss, with no colon, so that it can be part of a file name.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

// A damaged history is kept under a name that says so; the next command
// starts a new one.
void SetAside(HistoryLog &log)
{
    // The file is closed before it is renamed.
    Platform::CloseFile(log.Fd);
    QString reason;
    const QString target = log.Prefix + QStringLiteral("-historique-ecarte-") + Stamp() + QStringLiteral(".HIS");
    // A rename refused, for example because a file of that stamp already exists, or an unsynced
    // folder turns the history off for the session.
    if (!Platform::RenameNew(log.Path, target, &reason) || !Platform::SyncFolder(log.Folder, &reason))
        log.Off = true;
    ClearIndex(log);
}

} // namespace

// Ranges come in order within a file: a shift delete's thousands fold
// here into a span or two, most of them within the last span's records.
void FoldHistoryRange(HistorySpans &spans, int file, long long offset, long long length)
{
    // A range inside the byte window of the last span of the same file changes nothing, which is
    // where most of a shift delete's ranges end.
    if (file == spans.File && offset >= spans.From && offset + length <= spans.To)
        return;
    const int first = RecordOf(file, offset);
    // An empty range, or one that starts past the last record, touches no record.
    if (length == 0 || first >= RecordCount)
        return;
    // The last record is that of the range's last byte, cut at RecordCount - 1.
    const int last = std::min(RecordOf(file, offset + length - 1), RecordCount - 1);
    std::vector<std::pair<int, int>> &list = spans.Spans;
    // A range starting inside the last span, or just after it, in the same file extends it: span 3
    // to 4 and a range over records 5 to 6 give 3 to 6; any other range starts a new span.
    if (!list.empty() && file == spans.File && first >= list.back().first && first <= list.back().second + 1)
        list.back().second = std::max(list.back().second, last);
    else
        list.push_back({first, last});
    // The last span's records are turned back into a byte window for the next call's fast path:
    // span 3 to 6 of the data file covers 3 * RecordLength to 7 * RecordLength.
    const long long unit = file == JournalDataFile ? RecordLength : MarkSlotLength;
    spans.File = file;
    spans.From = list.back().first * unit;
    spans.To = (list.back().second + 1) * unit;
}

QString HistoryPath(const QString &folder, const QString &baseName)
{
    // The folder is joined as it is, so it carries its own trailing separator.
    return folder + baseName + QStringLiteral(".HIS");
}

QString HistorySetAsidePath(const QString &folder, const QString &baseName, const QString &stamp)
{
    // The same name SetAside builds from the log's Prefix and a Stamp.
    return folder + baseName + QStringLiteral("-historique-ecarte-") + stamp + QStringLiteral(".HIS");
}

void SetHistoryPath(HistoryLog &log, const QString &folder, const QString &baseName)
{
    log.Path = HistoryPath(folder, baseName);
    // Folder is the absolute folder the file is in, the one SyncFolder makes durable after a
    // create or a rename.
    log.Folder = QFileInfo(log.Path).absolutePath();
    log.BaseName = baseName;
    log.Prefix = folder + baseName;
}

HistoryBound &HistoryBoundNow()
{
    // One bound for the whole process, returned by reference so that it can be changed in place.
    static HistoryBound bound;
    return bound;
}

void LoadHistory(HistoryLog &log)
{
    if (log.Loaded)
        return;
    // Loaded is set before anything can fail, so a missing or unreadable file is not tried again
    // until CloseHistory clears it.
    log.Loaded = true;
    ClearIndex(log);
    bool missing = false;
    QString reason;
    // A reader opens read-only; a writer opens read and write but only an existing file, leaving
    // creation to PrepareHistory.
    log.Fd = log.Reader ? Platform::OpenForReading(log.Path, &missing, &reason)
                        : Platform::OpenExisting(log.Path, &missing, &reason);
    // No file is not a failure: the index stays empty and the next command creates one.
    if (missing)
        return;
    if (log.Fd < 0) {
        log.Off = true;
        return;
    }
    const Scan scan = ScanHistory(log.Fd, [&](long long offset, quint32 length, const HistoryRecord &record) {
        HistorySpans spans;
        // Each range counts for the longer of its old and new bytes, as PutBack does.
        for (const HistoryRange &range : record.Ranges)
            FoldHistoryRange(spans, range.File, range.Offset, std::max(range.Old.size(), range.New.size()));
        Index(log, offset, length, record, spans);
    });
    // A reader leaves a damaged file to its writer, which sets it aside.
    if (scan.Damaged && log.Reader) {
        Platform::CloseFile(log.Fd);
        ClearIndex(log);
        log.Off = true;
        return;
    }
    if (scan.Damaged) {
        SetAside(log);
        return;
    }
    log.Id = scan.Id;
    // End is where the next entry goes, just after the last whole entry.
    log.End = scan.End;
}

bool PrepareHistory(HistoryLog &log)
{
    // Returns whether the command under way can put an entry into the history.
    if (log.Off || log.Reader || log.Path.isEmpty())
        return false;
    LoadHistory(log);
    // An opened file is ready as it is; only Fd < 0 with Off still clear leads to creating one.
    if (log.Off || log.Fd >= 0)
        return !log.Off;
    // A new file costs the command no flush: its header goes with the data
    // files' flush at the checkpoint, and until then a start that finds it
    // lost writes it again from the journal, which holds the identity.
    QString reason;
    // A new random identity, which the journal's commits carry so that WriteHistoryFromJournal
    // writes them only into this file.
    log.Id = QRandomGenerator::global()->generate64();
    const QByteArray header = EncodeHistoryHeader(log.Id);
    // CreateNew refuses a file that exists, so an existing history is never overwritten here.
    log.Fd = Platform::CreateNew(log.Path, &reason);
    if (log.Fd < 0 || !Platform::WriteAt(log.Fd, 0, header.constData(), header.size(), &reason)) {
        Platform::CloseFile(log.Fd);
        log.Off = true;
        return false;
    }
    ClearIndex(log);
    // Created stays set until FlushHistoryName has synced the folder; Unflushed marks data not yet
    // synced.
    log.Created = true;
    log.Unflushed = true;
    return true;
}

void AppendHistory(HistoryLog &log, const QByteArray &frame, const HistoryRecord &header, const HistorySpans &spans)
{
    QString reason;
    // The journal holds the entry: the next start writes it again.
    if (!Platform::WriteAt(log.Fd, log.End, frame.constData(), frame.size(), &reason)) {
        log.Off = true;
        return;
    }
    // Index drops an entry whose number does not rise, yet End still moves past its bytes.
    Index(log, log.End, quint32(frame.size()), header, spans);
    log.End += frame.size();
    log.Unflushed = true;
}

const HistoryIndexEntry *FindHistoryEntry(const HistoryLog &log, quint64 number)
{
    // A binary search, which holds because Index keeps Entries in rising order of Number.
    const auto it = std::lower_bound(log.Entries.begin(), log.Entries.end(), number,
                                     [](const HistoryIndexEntry &entry, quint64 n) { return entry.Number < n; });
    return it != log.Entries.end() && it->Number == number ? &*it : nullptr;
}

bool ReadHistoryEntry(const HistoryLog &log, const HistoryIndexEntry &entry, HistoryRecord *record)
{
    QByteArray frame(qsizetype(entry.Length), Qt::Uninitialized);
    long long got = 0;
    QString reason;
    // False on a closed file, a short read or a frame that no longer decodes.
    return log.Fd >= 0 && Platform::ReadAt(log.Fd, entry.Offset, frame.data(), frame.size(), &got, &reason)
           && got == frame.size() && DecodeHistoryEntry(frame, record);
}

QString KindOf(const HistoryLog &log, const HistoryIndexEntry &entry)
{
    // A KindId past the table gives an empty name.
    return entry.KindId < log.Kinds.size() ? log.Kinds[entry.KindId] : QString();
}

void BoundHistory(HistoryLog &log)
{
    const HistoryBound bound = HistoryBoundNow();
    // Rewrites only when the entries or the bytes pass the bound by more than a tenth: with a
    // bound of 1000 entries, 1100 entries do not trigger it and 1101 do.
    if (log.Off || !log.Loaded || log.Fd < 0
        || ((long long)log.Entries.size() * 10 <= bound.Entries * 11LL && log.End * 10 <= bound.Bytes * 11))
        return;
    // The newest entries within the bound.
    size_t first = log.Entries.size();
    // The newest entries are kept while both the count and the size, header included, stay within
    // the bound.
    long long bytes = HistoryHeaderLength;
    while (first > 0 && log.Entries.size() - first < size_t(bound.Entries)
           && bytes + log.Entries[first - 1].Length <= bound.Bytes)
        bytes += log.Entries[--first].Length;
    const QString fresh = log.Prefix + QStringLiteral("-historique-nouveau.HIS");
    QString reason;
    // A leftover from an earlier failed attempt is removed first, since CreateNew requires the
    // name to be free.
    Platform::RemoveFile(fresh, &reason);
    int fd = Platform::CreateNew(fresh, &reason);
    bool ok = fd >= 0;
    // A new identity means journal commits written for the old file no longer match, so
    // WriteHistoryFromJournal leaves the new file alone.
    const QByteArray header = EncodeHistoryHeader(QRandomGenerator::global()->generate64());
    ok = ok && Platform::WriteAt(fd, 0, header.constData(), header.size(), &reason);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    // From the first kept entry's offset; with none kept it is End, and only the header is
    // written.
    const long long from = first < log.Entries.size() ? log.Entries[first].Offset : log.End;
    // Copied 1 MiB at a time, each chunk moved back by `from` and placed after the new header.
    for (long long at = from; ok && at < log.End; at += chunk.size()) {
        const long long length = std::min<long long>(chunk.size(), log.End - at);
        long long got = 0;
        ok = Platform::ReadAt(log.Fd, at, chunk.data(), length, &got, &reason) && got == length
             && Platform::WriteAt(fd, HistoryHeaderLength + at - from, chunk.constData(), length, &reason);
    }
    // The new file's data and its close are made durable before it takes the old name, and the
    // folder is synced after the rename.
    ok = ok && Platform::SyncData(fd, &reason) && Platform::CloseChecked(fd, &reason)
         && Platform::RenameOver(fresh, log.Path, &reason) && Platform::SyncFolder(log.Folder, &reason);
    Platform::CloseFile(fd);
    if (!ok) {
        // On any failure the old history stays as it was and only the new file is removed.
        Platform::RemoveFile(fresh, &reason);
        return;
    }
    CloseHistory(log);
    // Reloading rebuilds the index and both stacks from the kept entries alone; an undo or redo
    // naming a dropped command moves nothing.
    LoadHistory(log);
}

void CloseHistory(HistoryLog &log)
{
    Platform::CloseFile(log.Fd);
    // Clearing Loaded lets the next LoadHistory open the file again; Off is left as it was.
    log.Loaded = false;
    log.Unflushed = false;
    ClearIndex(log);
}

void FlushHistoryName(HistoryLog &log)
{
    QString reason;
    // Created stays set when the sync fails, so the next call tries again.
    if (log.Created && Platform::SyncFolder(log.Folder, &reason))
        log.Created = false;
}

void ForgetHistory(HistoryLog &log)
{
    CloseHistory(log);
    // Clearing Off as well lets a history that was turned off be tried again on the next load.
    log.Off = false;
}

void WriteHistoryFromJournal(const QString &path, const JournalContent &journal)
{
    // The first commit that carries history bytes tells whether the journal began the file.
    const JournalCommit *first = nullptr;
    for (const JournalCommit &commit : journal.Commits)
        if (!commit.History.isEmpty() && !first)
            first = &commit;
    if (!first)
        return;
    QString reason;
    bool created = false;
    // The file is created when missing, so entries the journal holds reach the disk even when
    // their file never did.
    int fd = Platform::OpenReadWrite(path, &reason, &created);
    if (fd < 0)
        return;
    char header[HistoryHeaderLength];
    long long got = 0;
    quint64 id = 0;
    bool ok = Platform::ReadAt(fd, 0, header, HistoryHeaderLength, &got, &reason);
    // A file the journal began whose header the disk lost: the journal knows it.
    if (ok && !DecodeHistoryHeader(header, got, &id) && first->HistoryOffset == HistoryHeaderLength
        && std::all_of(header, header + got, [](char c) { return c == 0; })) {
        id = first->HistoryId;
        const QByteArray fresh = EncodeHistoryHeader(id);
        ok = Platform::WriteAt(fd, 0, fresh.constData(), fresh.size(), &reason);
    }
    // Only commits of the file's identity are written, so bytes meant for an earlier file are
    // never put into this one.
    for (const JournalCommit &commit : journal.Commits)
        if (ok && !commit.History.isEmpty() && commit.HistoryId == id)
            ok = Platform::WriteAt(fd, commit.HistoryOffset, commit.History.constData(), commit.History.size(), &reason);
    // Failures here are not reported: the register works without its history, and a bad file is
    // set aside at the next load.
    if (ok && Platform::SyncData(fd, &reason))
        Platform::SyncFolder(QFileInfo(path).absolutePath(), &reason);
    Platform::CloseFile(fd);
}

HistoryCheck CheckHistoryFile(const QString &path)
{
    HistoryCheck check;
    bool missing = false;
    QString reason;
    int fd = Platform::OpenForReading(path, &missing, &reason);
    // A missing file is reported with the check's default state.
    if (missing)
        return check;
    if (fd < 0) {
        check.State = HistoryCheck::Damaged;
        return check;
    }
    const Scan scan = ScanHistory(fd, [](long long, quint32, const HistoryRecord &) {});
    Platform::CloseFile(fd);
    check.State = scan.Damaged ? HistoryCheck::Damaged : HistoryCheck::Sound;
    check.Commands = scan.Entries;
    // Where the last whole entry ends, which is where any damage begins.
    check.DamagedAt = scan.End;
    return check;
}
