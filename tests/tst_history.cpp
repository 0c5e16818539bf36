// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/constants.h"
#include "register/datafiles.h"
#include "register/fileaccess.h"
#include "register/fileerror.h"
#include "register/history.h"
#include "register/historyfile.h"
#include "register/recovery.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// Names of the data, print-mark and history files inside a register folder.
const QString Data = QStringLiteral("VORNIKEL.DON");
const QString Marks = QStringLiteral("VORNIKEL.IMP");
const QString History = QStringLiteral("VORNIKEL.HIS");

// The bytes of both files at one moment. Two values are equal only when both files match.
struct Bytes
{
    QByteArray Data, Marks;
    bool operator==(const Bytes &other) const { return Data == other.Data && Marks == other.Marks; }
};

Bytes ReadBytes(const RegisterFolder &folder)
{
    return {folder.Read(Data), folder.Read(Marks)};
}

// Twelve cards with text, card 3 marked.
void WriteCards(const RegisterFolder &folder)
{
    QByteArray data = BlankDataFile();
    for (int r = 0; r < 12; ++r)
        PutField(data, r, 1, "carte " + QByteArray::number(r + 1));
    QByteArray marks(802, '\0');
    // Each record has two mark bytes, so record 2, which is card 3, starts at byte 4.
    marks[2 * 2] = 1;
    folder.Write(Data, data);
    folder.Write(Marks, marks);
}

// The register as the window holds it: open, locked, recovered.
struct Open
{
    DataFiles Files;
    explicit Open(const RegisterFolder &folder)
    {
        OpenDataFiles(Files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        // A failed lock stops the whole run, because the register being held elsewhere would make
        // every result meaningless.
        if (!LockDataFiles(Files))
            qFatal("register already held");
        // Recovery runs before any command, just as at startup. The kill test depends on this: it
        // checks whatever a killed child left only after recovery has run.
        RecoverDataFiles(Files);
    }
    // Closing at the end of the scope ends the session. The next Open reads the history back from
    // its file.
    ~Open() { CloseDataFiles(Files); }
};

RecordData Card(const QString &text)
{
    RecordData data = BlankRecordData();
    // Fields[0] is the field that PutField numbers 1.
    data.Fields[0] = text;
    return data;
}

// The shift delete of card 2 (record 1): the cards after it move up one.
void DeleteCard2(DataFiles &files)
{
    // Records 2 to RecordCount - 1 move to position 1 onward, and one blank record fills the last
    // place. That makes RecordCount - 1 records written in all.
    std::vector<RecordData> rest = ReadRecords(files, 2, RecordCount - 2);
    rest.push_back(BlankRecordData());
    WriteRecords(files, 1, rest);
}

void Run(DataFiles &files, const char *kind, int record, const std::function<void(DataFiles &)> &command)
{
    // The command is named with its kind and record before it runs. The flush afterwards lets the
    // bytes read back from the folder show its result.
    NameCommand(files, QString::fromUtf8(kind), record);
    command(files);
    FlushDataFiles(files);
}

// The twelve cards, then card 2 deleted in a session of its own; the bytes
// from before the delete.
Bytes CardsWithCard2Deleted(const RegisterFolder &folder)
{
    WriteCards(folder);
    // The bytes are taken before the register is opened, so they are the cards exactly as written.
    const Bytes before = ReadBytes(folder);
    // The Open is destroyed on return, so the delete ends in a session of its own that is already
    // closed.
    Open open(folder);
    Run(open.Files, CommandKind::Delete, 1, DeleteCard2);
    return before;
}

void Undo(DataFiles &files)
{
    // When there is nothing to undo, or the undo is refused, UndoCommand throws a FileError, which
    // Message below catches.
    UndoCommand(files);
    FlushDataFiles(files);
}

void Redo(DataFiles &files)
{
    RedoCommand(files);
    FlushDataFiles(files);
}

using Command = std::function<void(DataFiles &)>;

// Returns the message of a FileError thrown by call, or an empty string when call returns
// normally. Any other exception passes through.
QString Message(const std::function<void()> &call)
{
    try {
        call();
    } catch (const FileError &error) {
        return error.Message;
    }
    return QString();
}

// A body with its length before it and its CRC after.
QByteArray Framed(const QByteArray &body)
{
    QByteArray frame;
    for (int i = 0; i < 4; ++i)
        frame.append(char(quint32(body.size()) >> (8 * i)));
    frame.append(body);
    // The CRC covers the length bytes as well as the body.
    const quint32 crc = Crc32(frame.constData(), frame.size());
    for (int i = 0; i < 4; ++i)
        frame.append(char(crc >> (8 * i)));
    return frame;
}

// An entry as the history's first files held it: every range with its
// file, offset and two lengths at full width.
QByteArray FirstLayout(const HistoryRecord &record)
{
    QByteArray body;
    // Appends the low `width` bytes of value, lowest first, so numbers take the same fixed widths
    // in every entry.
    auto put = [&](quint64 value, int width) {
        for (int i = 0; i < width; ++i)
            body.append(char(value >> (8 * i)));
    };
    const QByteArray kind = record.Kind.toUtf8();
    put(quint64(record.Type), 1);
    put(record.Number, 8);
    put(record.Of, 8);
    put(quint64(record.TimeMs), 8);
    put(quint32(record.Record), 4);
    // The kind's length takes a single byte.
    put(quint64(kind.size()), 1);
    body.append(kind);
    // The two sizes from before come first, then the two sizes from after, four bytes each.
    for (long long size : {record.SizesBefore[0], record.SizesBefore[1], record.SizesAfter[0], record.SizesAfter[1]})
        put(quint64(size), 4);
    put(record.Ranges.size(), 4);
    for (const HistoryRange &range : record.Ranges) {
        put(quint64(range.File), 1);
        put(quint64(range.Offset), 4);
        put(quint64(range.Old.size()), 4);
        put(quint64(range.New.size()), 4);
        // Each range's old bytes come first, then its new bytes, straight after the range's four
        // numbers.
        body.append(range.Old).append(range.New);
    }
    return Framed(body);
}

QByteArray HistoryFrameAt(const QByteArray &file, long long offset)
{
    // The body length comes from the frame's first four bytes. The frame is 8 bytes longer, for
    // the length and the CRC.
    const quint32 body = HistoryBodyLength(file.constData() + offset);
    return file.mid(qsizetype(offset), qsizetype(body) + 8);
}

} // namespace
// Lets QTest data columns hold a Command.
Q_DECLARE_METATYPE(Command)

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    // Restores the default bound before every test, because theBoundDropsTheOldest lowers it.
    void init() { HistoryBoundNow() = HistoryBound(); }

    // Undone, the files hold their bytes of before to the byte; redone, those
    // of after; and so again after the register was closed and opened.
    void eachKindOfWriteIsUndoneAndRedone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("record");
        QTest::addColumn<Command>("command");
        QTest::newRow("store") << CommandKind::Typing << 4 << Command([](DataFiles &f) { WriteRecord(f, 4, Card("neuve")); });
        // The clear first copies record 2 into SpareRecord, so undoing it must bring back both
        // records.
        QTest::newRow("clear") << CommandKind::Clear << 2 << Command([](DataFiles &f) {
            WriteRecord(f, SpareRecord, ReadRecord(f, 2));
            BlankRecord(f, 2);
        });
        QTest::newRow("shift delete") << CommandKind::Delete << 1 << Command(DeleteCard2);
        QTest::newRow("print mark") << CommandKind::PrintMark << 7 << Command([](DataFiles &f) { WriteMark(f, 7, 1); });
        // Record -1 marks a command that is not tied to one record.
        QTest::newRow("marks reset") << CommandKind::PrintMark << -1 << Command([](DataFiles &f) { ResetPrintMarks(f); });
        // A restore from a backup of other sizes: the files' tails come back too.
        QTest::newRow("restore shorter") << CommandKind::BackupRestore << -1 << Command([](DataFiles &f) {
            // The marks shrink from 802 bytes to 6, and the data shrinks to three records.
            ReplaceDataFiles(f, QByteArray(RecordLength * 3, 'x'), QByteArray(6, '\1'));
        });
        QTest::newRow("restore longer") << CommandKind::BackupRestore << -1 << Command([](DataFiles &f) {
            // The data grows 100 bytes past FullDataFileSize, and the marks grow to 900 bytes.
            ReplaceDataFiles(f, QByteArray(int(FullDataFileSize) + 100, 'y'), QByteArray(900, '\1'));
        });
    }
    void eachKindOfWriteIsUndoneAndRedone()
    {
        QFETCH(QString, kind);
        QFETCH(int, record);
        QFETCH(Command, command);
        RegisterFolder folder;
        WriteCards(folder);
        const Bytes before = ReadBytes(folder);
        Bytes after;
        {
            Open open(folder);
            Run(open.Files, kind.toUtf8().constData(), record, command);
            after = ReadBytes(folder);
            // The command must change the bytes, or the undo check that follows would prove
            // nothing.
            QVERIFY(!(after == before));
            const auto toUndo = CommandToUndo(open.Files);
            QVERIFY(toUndo);
            QCOMPARE(toUndo->Kind, kind);
            QCOMPARE(toUndo->Record, record);
            // UndoCommand returns the entry it has just undone.
            QCOMPARE(UndoCommand(open.Files).Kind, kind);
            FlushDataFiles(open.Files);
            QVERIFY(ReadBytes(folder) == before);
            // Once the command is undone, there is nothing left to undo and the same command waits
            // to be redone.
            QVERIFY(!CommandToUndo(open.Files));
            QCOMPARE(CommandToRedo(open.Files)->Kind, kind);
            Redo(open.Files);
            QVERIFY(ReadBytes(folder) == after);
        }
        // Another session: the history is read from its file.
        {
            Open open(folder);
            // The first session already redid the command, so the history read from the file has
            // nothing to redo.
            QVERIFY(!CommandToRedo(open.Files));
            Undo(open.Files);
            QVERIFY(ReadBytes(folder) == before);
        }
        // A third session redoes, from the file, the undo made in the second session.
        Open open(folder);
        QCOMPARE(CommandToRedo(open.Files)->Kind, kind);
        Redo(open.Files);
        QVERIFY(ReadBytes(folder) == after);
    }

    // Ranges in any order and of any lengths come back as they went, in the
    // compact layout written now; damage in its numbers is found.
    void compactRangesReadBack()
    {
        HistoryRecord record;
        record.Type = HistoryType::Redo;
        record.Number = 7;
        record.Of = 3;
        record.TimeMs = 1765000000000;
        record.Record = 2;
        record.Kind = QString::fromUtf8(CommandKind::Delete);
        record.SizesBefore[0] = 208000;
        record.SizesAfter[0] = 207990;
        // Some offsets step backward, one range is in the marks file (file 1), one offset of
        // 300000 lies past the data's 208000 bytes, and one range has empty new bytes.
        record.Ranges = {{0, 1040, "abc", "defgh"},     {0, 520, "x", "y"},  // a step back
                         {1, 6, "\1", "\0"},          {0, 300000, QByteArray(200, 'o'), QByteArray(200, 'n')},
                         {0, 207990, QByteArray(10, 't'), QByteArray()}};
        const QByteArray frame = EncodeHistoryEntry(record);
        HistoryRecord back;
        QVERIFY(DecodeHistoryEntry(frame, &back));
        // Encoding the decoded entry again gives the same frame, byte for byte.
        QCOMPARE(EncodeHistoryEntry(back), frame);
        QCOMPARE(back.Ranges.size(), record.Ranges.size());
        for (size_t i = 0; i < record.Ranges.size(); ++i) {
            QCOMPARE(back.Ranges[i].File, record.Ranges[i].File);
            QCOMPARE(back.Ranges[i].Offset, record.Ranges[i].Offset);
            QCOMPARE(back.Ranges[i].Old, record.Ranges[i].Old);
            QCOMPARE(back.Ranges[i].New, record.Ranges[i].New);
        }
        QCOMPARE(int(back.Type), int(HistoryType::Redo));
        QCOMPARE(back.Kind, record.Kind);
        QCOMPARE(back.SizesAfter[0], 207990LL);
        // The compact frame is shorter than the same entry written at full width.
        QVERIFY(frame.size() < FirstLayout(record).size());
        // A number that never ends, its frame otherwise sound: damage all the same.
        HistoryRecord one;
        one.Ranges = {{0, 5, "a", "a"}};
        // Dropping the first four bytes removes the length prefix. The old CRC stays on as
        // trailing body bytes, and Framed later adds a fresh length and CRC.
        const QByteArray body = EncodeHistoryEntry(one).mid(4);
        // 1 + 8 + 8 + 8 + 4 + 1 + 0 + 16 + 4 = 50. These are the type, number, of, time, record,
        // kind length, an empty kind, the four sizes and the range count, at the widths
        // FirstLayout uses.
        const qsizetype rangeAt = 1 + 8 + 8 + 8 + 4 + 1 + 0 + 16 + 4;
        // The body is kept up to the first range plus one byte. Then come eleven 0x81 bytes, each
        // with its high bit set, and four 'a'. The frame's length and CRC are correct, so only the
        // unending number can get it rejected.
        const QByteArray endless = Framed(body.left(rangeAt + 1) + QByteArray(11, char(0x81)) + QByteArray(4, 'a'));
        QVERIFY(!DecodeHistoryEntry(endless, &back));
    }

    // A history its first files wrote, each range at full width, still
    // undoes after this version appended to it.
    void firstLayoutStillUndoes()
    {
        RegisterFolder folder;
        const Bytes before = CardsWithCard2Deleted(folder);
        const Bytes deleted = ReadBytes(folder);
        const QByteArray compact = folder.Read(History);
        HistoryRecord entry;
        // The shift delete is the first entry, so its frame starts right after the header.
        QVERIFY(DecodeHistoryEntry(HistoryFrameAt(compact, HistoryHeaderLength), &entry));
        // More than ten ranges make the full-width entry differ from the compact one over a long
        // stretch.
        QVERIFY(entry.Ranges.size() > 10);
        // The history becomes its header followed by that same entry in the first layout.
        folder.Write(History, compact.left(HistoryHeaderLength) + FirstLayout(entry));
        Open open(folder);
        // This store is appended in the compact layout, after the full-width entry.
        Run(open.Files, CommandKind::Typing, 0, [](DataFiles &f) { WriteRecord(f, 0, Card("neuve")); });
        Undo(open.Files);
        QVERIFY(ReadBytes(folder) == deleted);
        Undo(open.Files);
        QVERIFY(ReadBytes(folder) == before);
        // The count of 4 includes the two undos as well as the delete and the store.
        QCOMPARE(CheckHistoryFile(folder.Path(History)).Commands, 4);
    }

    // Undo walks back one command at a time; a new command after undos
    // leaves nothing to redo, and undo then takes it back first.
    void undoIsLinearAndANewCommandDropsTheRedo()
    {
        RegisterFolder folder;
        WriteCards(folder);
        const Bytes original = ReadBytes(folder);
        Open open(folder);
        Run(open.Files, CommandKind::Typing, 0, [](DataFiles &f) { WriteRecord(f, 0, Card("un")); });
        const Bytes one = ReadBytes(folder);
        Run(open.Files, CommandKind::Typing, 1, [](DataFiles &f) { WriteRecord(f, 1, Card("deux")); });
        Run(open.Files, CommandKind::Typing, 2, [](DataFiles &f) { WriteRecord(f, 2, Card("trois")); });
        // Two undos take back "trois" and "deux", leaving only "un".
        Undo(open.Files);
        Undo(open.Files);
        QVERIFY(ReadBytes(folder) == one);
        QCOMPARE(CommandToRedo(open.Files)->Record, 1);
        // A new command after the undos drops the waiting redo of record 1.
        Run(open.Files, CommandKind::Typing, 5, [](DataFiles &f) { WriteRecord(f, 5, Card("autre")); });
        QVERIFY(!CommandToRedo(open.Files));
        QCOMPARE(Message([&] { RedoCommand(open.Files); }), QStringLiteral("Il n'y a rien à rétablir."));
        QCOMPARE(CommandToUndo(open.Files)->Record, 5);
        Undo(open.Files);
        QVERIFY(ReadBytes(folder) == one);
        Undo(open.Files);
        QVERIFY(ReadBytes(folder) == original);
        // Back at the original bytes there is nothing left to undo, and the refusal comes as a
        // FileError.
        QCOMPARE(Message([&] { UndoCommand(open.Files); }), QStringLiteral("Il n'y a rien à annuler."));
    }

    // Bytes changed by another way than a command the history saw: undo and
    // redo refuse, name the card, and leave the files as they are.
    void refusedWhenTheBytesChangedElsewhere_data()
    {
        QTest::addColumn<bool>("redo");
        QTest::newRow("undo") << false;
        QTest::newRow("redo") << true;
    }
    void refusedWhenTheBytesChangedElsewhere()
    {
        QFETCH(bool, redo);
        RegisterFolder folder;
        WriteCards(folder);
        {
            Open open(folder);
            Run(open.Files, CommandKind::Typing, 6, [](DataFiles &f) { WriteRecord(f, 6, Card("vue")); });
            // For the redo row, the store is undone in the first session so that a redo is
            // waiting.
            if (redo)
                Undo(open.Files);
        }
        QByteArray data = folder.Read(Data);
        // Record 6, which is card 7, is changed outside any command the history saw.
        PutField(data, 6, 1, "ailleurs");
        folder.Write(Data, data);
        const Bytes changed = ReadBytes(folder);
        Open open(folder);
        const QString verb = redo ? QStringLiteral("de rétablir") : QStringLiteral("d'annuler");
        QCOMPARE(Message([&] { redo ? RedoCommand(open.Files) : UndoCommand(open.Files); }),
                 QStringLiteral("Impossible %1 : la fiche 7 a changé depuis par une autre voie.").arg(verb));
        // The flush lets the check read exactly what the refused call left on disk.
        FlushDataFiles(open.Files);
        QVERIFY(ReadBytes(folder) == changed);
    }

    // The register never needs its history: a damaged one is set aside, a
    // missing one begun anew, and the register works and undoes again.
    void damagedOrMissingHistoryNeverStopsTheRegister_data()
    {
        QTest::addColumn<int>("cut");       // bytes kept, -1 all
        QTest::addColumn<int>("flipAt");    // from the end, -1 none
        QTest::addColumn<int>("expected");  // what the check says of it
        QTest::newRow("missing") << 0 << -1 << int(HistoryCheck::Missing);
        // Two bytes short, which cuts into the last entry.
        QTest::newRow("cut inside an entry") << -2 << -1 << int(HistoryCheck::Damaged);
        // Byte 30 from the end has bit 0x40 flipped while the length stays the same.
        QTest::newRow("a byte changed") << -1 << 30 << int(HistoryCheck::Damaged);
        // Sixteen bytes keep only the header, which reads as sound.
        QTest::newRow("header only") << 16 << -1 << int(HistoryCheck::Sound);
        // Five bytes are too few for a header.
        QTest::newRow("not a history") << 5 << -1 << int(HistoryCheck::Damaged);
    }
    void damagedOrMissingHistoryNeverStopsTheRegister()
    {
        QFETCH(int, cut);
        QFETCH(int, flipAt);
        QFETCH(int, expected);
        RegisterFolder folder;
        WriteCards(folder);
        {
            Open open(folder);
            Run(open.Files, CommandKind::Typing, 0, [](DataFiles &f) { WriteRecord(f, 0, Card("un")); });
            Run(open.Files, CommandKind::Typing, 1, [](DataFiles &f) { WriteRecord(f, 1, Card("deux")); });
        }
        // Both stores are in the history before it is damaged.
        QCOMPARE(CheckHistoryFile(folder.Path(History)).Commands, 2);
        QByteArray history = folder.Read(History);
        if (cut == 0)
            QVERIFY(QFile::remove(folder.Path(History)));
        else {
            if (cut != -1)
                history.truncate(cut < 0 ? history.size() + cut : cut);
            if (flipAt >= 0)
                history[history.size() - flipAt] = char(history[history.size() - flipAt] ^ 0x40);
            folder.Write(History, history);
        }
        QCOMPARE(int(CheckHistoryFile(folder.Path(History)).State), expected);
        const Bytes before = ReadBytes(folder);
        Open open(folder);
        // Whatever the history was before, the reopened register has nothing to undo.
        QVERIFY(!CommandToUndo(open.Files));
        Run(open.Files, CommandKind::Typing, 3, [](DataFiles &f) { WriteRecord(f, 3, Card("trois")); });
        Undo(open.Files);
        QVERIFY(ReadBytes(folder) == before);
        // A damaged history is set aside under this name pattern. A missing or header-only one is
        // not.
        const QStringList aside = QDir(folder.Path()).entryList({QStringLiteral("VORNIKEL-historique-ecarte-*.HIS")});
        QCOMPARE(aside.size(), expected == HistoryCheck::Damaged ? 1 : 0);
        // Once the new command is written, the history file reads as sound again.
        QCOMPARE(int(CheckHistoryFile(folder.Path(History)).State), int(HistoryCheck::Sound));
    }

    // Past its bound the history keeps its newest commands: those undo, the
    // dropped ones no longer.
    void theBoundDropsTheOldest()
    {
        // Only the newest five entries are kept.
        HistoryBoundNow().Entries = 5;
        RegisterFolder folder;
        WriteCards(folder);
        // states[0] holds the cards as written, and states[n + 1] holds the files after the store
        // on record n.
        std::vector<Bytes> states{ReadBytes(folder)};
        {
            Open open(folder);
            for (int n = 0; n < 12; ++n) {
                Run(open.Files, CommandKind::Typing, n, [n](DataFiles &f) { WriteRecord(f, n, Card(QStringLiteral("v%1").arg(n))); });
                states.push_back(ReadBytes(folder));
            }
        }
        QCOMPARE(CheckHistoryFile(folder.Path(History)).Commands, 5);
        Open open(folder);
        // Undoing the store on record n brings back states[n]. Only records 11 down to 7 can be
        // undone, the five entries kept.
        for (int n = 11; n >= 7; --n) {
            QCOMPARE(CommandToUndo(open.Files)->Record, n);
            Undo(open.Files);
            QVERIFY(ReadBytes(folder) == states[size_t(n)]);
        }
        // The seven older stores were dropped and cannot be undone.
        QVERIFY(!CommandToUndo(open.Files));
    }

    // A card's versions, newest first, each with the command that made it;
    // the oldest is as it was before the history began.
    void recordVersionsAndLastChange()
    {
        RegisterFolder folder;
        WriteCards(folder);
        Open open(folder);
        Run(open.Files, CommandKind::Typing, 2, [](DataFiles &f) { WriteRecord(f, 2, Card("v1")); });
        Run(open.Files, CommandKind::Typing, 5, [](DataFiles &f) { WriteRecord(f, 5, Card("autre")); });
        Run(open.Files, CommandKind::Typing, 2, [](DataFiles &f) { WriteRecord(f, 2, Card("v2")); });
        Run(open.Files, CommandKind::Clear, 2, [](DataFiles &f) { BlankRecord(f, 2); });
        // Undoing the clear brings v2 back as a version of its own.
        Undo(open.Files);
        const std::vector<RecordVersion> versions = RecordVersions(open.Files, 2);
        QStringList seen;
        for (const RecordVersion &version : versions)
            seen << version.Data.Fields[0] + QLatin1Char('/') + version.Kind + QLatin1Char('/')
                        + QString::number(version.Data.Mark) + QLatin1Char('/') + (version.Time.isValid() ? "t" : "-");
        // Newest first: the undo of the clear, the blank the clear left, v2, v1, and then the card
        // as written, with mark 1 and no time.
        QCOMPARE(seen, QStringList({"v2/annulation (effacement)/0/t", "/effacement/0/t", "v2/saisie/0/t", "v1/saisie/0/t",
                                    "carte 3//1/-"}));
        const std::vector<QDateTime> last = LastChanged(open.Files);
        // Records 2 and 5 were changed. Records 3 and 6 never were, so they have no time.
        QVERIFY(last[2].isValid() && last[5].isValid());
        QVERIFY(!last[3].isValid() && !last[6].isValid());
        // Record 2 was changed after record 5.
        QVERIFY(last[2] >= last[5]);
    }

    // Killed at any file operation of an undo, the register is as before it
    // or as after it, its history agreeing: what the next start finds undoes
    // or redoes to the same bytes.
    void killInsideAnUndoLeavesBeforeOrAfter_data()
    {
        QTest::addColumn<bool>("keepTheOperation");
        QTest::newRow("killed before the operation") << false;
        QTest::newRow("killed after the operation") << true;
    }
    void killInsideAnUndoLeavesBeforeOrAfter()
    {
        QFETCH(bool, keepTheOperation);
        // Each pass kills the undo one file operation later than the pass before. The loop ends
        // when the child finishes before it reaches stopAt.
        for (int stopAt = 1;; ++stopAt) {
            // Each pass uses a fresh folder, so no pass sees what an earlier one left.
            RegisterFolder folder;
            const Bytes original = CardsWithCard2Deleted(folder);
            const Bytes deleted = ReadBytes(folder);
            const bool died = DieInsideUndo(folder, stopAt, keepTheOperation);
            // Opening runs recovery on whatever the killed child left behind.
            Open open(folder);
            const Bytes found = ReadBytes(folder);
            QVERIFY2(found == original || found == deleted, qPrintable(QStringLiteral("stop %1").arg(stopAt)));
            // If the files are back to the original, the undo counts as done: nothing is left to
            // undo, and a redo must give the deleted state again.
            if (found == original) {
                QVERIFY(!CommandToUndo(open.Files));
                Redo(open.Files);
                QVERIFY(ReadBytes(folder) == deleted);
            } else {
                QVERIFY(!CommandToRedo(open.Files));
                Undo(open.Files);
                QVERIFY(ReadBytes(folder) == original);
            }
            if (!died)
                break;
        }
    }

private:
    // Set only inside the child. It counts down by one at each file operation.
    static inline int OperationsLeft = 0;
    static inline bool KeepTheOperation = false;

    // Called at each file operation of the child. It returns 0 for every operation before the
    // stopAt-th one.
    static int Die(Platform::TestHooks::Operation operation, int fd, long long offset, const char *bytes, long long length)
    {
        if (--OperationsLeft != 0)
            return 0;
        // With keep set, the write is made by hand before exiting, so that row dies just after the
        // operation. A short pwrite exits with 4.
        if (KeepTheOperation && operation == Platform::TestHooks::Operation::Write
            && pwrite(fd, bytes, size_t(length), offset) != length)
            _exit(4);
        // _exit skips destructors and buffered output, so nothing more reaches the files.
        _exit(0);
    }

    // An undo in a child that dies at its file operation `stopAt`; false when it ended first.
    static bool DieInsideUndo(const RegisterFolder &folder, int stopAt, bool keep)
    {
        // The undo runs in a forked child, so the kill ends only the child.
        const pid_t child = fork();
        if (child == 0) {
            Open open(folder);
            OperationsLeft = stopAt;
            KeepTheOperation = keep;
            Platform::TestHooks::SetFileHook(Die);
            UndoCommand(open.Files);
            FlushDataFiles(open.Files);
            CloseDataFiles(open.Files);
            // Exit 3 means the undo ran to its end without reaching operation stopAt.
            _exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Exit 0 means the child died at stopAt and exit 3 means the undo finished. Any other
        // status, such as exit 4, stops the run.
        if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3))
            qFatal("the child running the undo failed (status %d)", status);
        return WEXITSTATUS(status) == 0;
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
