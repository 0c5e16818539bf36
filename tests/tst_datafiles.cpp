// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/cp1252.h"
#include "register/datafiles.h"
#include "register/fileaccess.h"
#include "register/fileerror.h"
#include "register/journal.h"
#include "register/slotcodec.h"
#include "testsupport.h"

#include "platform/testhooks.h"

#include <QTest>

#include <cerrno>

using namespace TestSupport;

namespace {

// Descriptor whose writes the hook fails; -1 matches no descriptor, so every call passes through.
int FailingFd = -1;

// Test hook for file operations: it returns EIO for a write on FailingFd, which fails that write,
// and 0 for every other call, which lets it go ahead.
int FailWritesToFd(Platform::TestHooks::Operation operation, int fd, long long, const char *, long long)
{
    return operation == Platform::TestHooks::Operation::Write && fd == FailingFd ? EIO : 0;
}

} // namespace

// The two data files, through the record operations alone (no window).
class DataFilesTest : public QObject
{
    Q_OBJECT

private:
    // Opens VORNIKEL.DON and VORNIKEL.IMP in the folder. The folder path is passed with its
    // trailing slash, and the base name is passed separately.
    DataFiles Open(const RegisterFolder &folder)
    {
        DataFiles files;
        OpenDataFiles(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        return files;
    }

private slots:
    // Clears any hook a previous test left, so each test starts with file operations that do not
    // fail.
    void init() { Platform::ResetTestHooks(); }

    void firstRunCases_data()
    {
        QTest::addColumn<QByteArray>("dataBefore");
        QTest::addColumn<QByteArray>("marksBefore");
        QTest::addColumn<int>("dataSize");
        QTest::addColumn<int>("marksSize");
        QTest::addColumn<bool>("dataBlanked");
        const QByteArray someData = QByteArray(3000, 'x');
        const QByteArray someMarks = QByteArray(900, '\x01');
        // 208520 bytes is 401 records of 520 (400 plus the spare), and 802 bytes is 401 two-byte
        // marks. With neither file present, both are made blank at full size.
        QTest::newRow("neither file") << QByteArray() << QByteArray() << 208520 << 802 << true;
        // An existing data file is left as it is, even though it is shorter than full. The missing
        // mark file gets 800 zero bytes, not 802.
        QTest::newRow("data kept, marks missing") << someData << QByteArray() << 3000 << 800 << false;
        // A missing data file blanks both files: the data file is made whole and the first 802
        // mark bytes are zeroed, while the 900-byte mark file keeps its length.
        QTest::newRow("marks kept, data missing") << QByteArray() << someMarks << 208520 << 900 << true;
        QTest::newRow("both present") << someData << someMarks << 3000 << 900 << false;
    }

    void firstRunCases()
    {
        QFETCH(QByteArray, dataBefore);
        QFETCH(QByteArray, marksBefore);
        QFETCH(int, dataSize);
        QFETCH(int, marksSize);
        QFETCH(bool, dataBlanked);
        RegisterFolder folder;
        if (!dataBefore.isEmpty())
            folder.Write("VORNIKEL.DON", dataBefore);
        if (!marksBefore.isEmpty())
            folder.Write("VORNIKEL.IMP", marksBefore);
        DataFiles files = Open(folder);
        // Checked before InitialiseDataFiles fills the file: it is true exactly when no data was
        // written beforehand.
        QCOMPARE(DataFileWasEmpty(files), dataBefore.isEmpty());
        InitialiseDataFiles(files);
        CloseDataFiles(files);

        const QByteArray data = folder.Read("VORNIKEL.DON");
        const QByteArray marks = folder.Read("VORNIKEL.IMP");
        QCOMPARE(data.size(), dataSize);
        QCOMPARE(marks.size(), marksSize);
        if (dataBlanked) {
            // r runs up to 400 inclusive, so the spare record is checked blank too.
            for (int r = 0; r <= 400; ++r)
                QCOMPARE(RecordBytes(data, r), BlankRecordBytes());
            QCOMPARE(marks.left(802), QByteArray(802, '\0'));
        } else {
            QCOMPARE(data, dataBefore);
        }
        if (marksBefore.isEmpty())
            QCOMPARE(marks.left(800), QByteArray(800, '\0'));
        if (!marksBefore.isEmpty() && !dataBlanked)
            QCOMPARE(marks, marksBefore);
    }

    void blankRecordOverFullRecord()
    {
        RegisterFolder folder;
        // Every byte is 0xff, so any byte BlankRecord touched outside record 7 would show.
        folder.Write("VORNIKEL.DON", QByteArray(208520, '\xff'));
        folder.Write("VORNIKEL.IMP", QByteArray(802, '\x01'));
        DataFiles files = Open(folder);
        BlankRecord(files, 7);
        CloseDataFiles(files);
        const QByteArray data = folder.Read("VORNIKEL.DON");
        QCOMPARE(RecordBytes(data, 7), BlankRecordBytes());
        QCOMPARE(RecordBytes(data, 6), QByteArray(520, '\xff'));
        QCOMPARE(RecordBytes(data, 8), QByteArray(520, '\xff'));
        // Bytes 12 to 17 are the marks of records 6, 7 and 8. Only record 7's pair, at 14 and 15,
        // is zeroed.
        QCOMPARE(folder.Read("VORNIKEL.IMP").mid(12, 6), QByteArray("\x01\x01\x00\x00\x01\x01", 6));
    }

    void readsPastTheEndAreEmpty()
    {
        RegisterFolder folder;
        // Record 0 whole, record 1 cut in the middle of field 3's text.
        QByteArray data = SlotFor("abc").repeated(10) + SlotFor("de") + SlotFor("fg") + SlotFor("hijkl").left(5);
        folder.Write("VORNIKEL.DON", data);
        // A one-byte mark file: mark 0 reads 1, and mark 1, wholly past the end, reads 0.
        folder.Write("VORNIKEL.IMP", QByteArray("\x01", 1));
        DataFiles files = Open(folder);
        // Slots are numbered from 1, so slot 13 is field 3 of record 1. Its length word says 5,
        // but only "hij" remains, so the text stops at the end of the file.
        QCOMPARE(ReadSlot(files, 1), QStringLiteral("abc"));
        QCOMPARE(ReadSlot(files, 13), QStringLiteral("hij"));
        QCOMPARE(ReadSlot(files, 14), QString());
        // Slot 4010, the last field of the spare record, lies past the end and reads empty, as do
        // all fields of record 300 below.
        QCOMPARE(ReadSlot(files, 4010), QString());
        QCOMPARE(ReadMark(files, 0), 1);
        QCOMPARE(ReadMark(files, 1), 0);
        const RecordData far = ReadRecord(files, 300);
        for (const QString &field : far.Fields)
            QVERIFY(field.isEmpty());
        CloseDataFiles(files);
    }

    // A writer that holds the files alone reads them from a copy in memory:
    // after a command, or one that failed half-way, it reads what the disk holds.
    void heldFilesReadAsTheDisk_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *command : {"store", "store past the end", "replace shorter", "replace longer", "failed store"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }

    void heldFilesReadAsTheDisk()
    {
        QFETCH(QString, command);
        RegisterFolder folder;
        // Ten records: a store of record 20 makes both files grow. A text
        // of ten bytes leaves 40 unchanged bytes at the end of a store.
        const QByteArray data = SlotFor("avant-hier").repeated(100), marks(20, '\x01');
        folder.Write("VORNIKEL.DON", data);
        folder.Write("VORNIKEL.IMP", marks);
        DataFiles files = Open(folder);
        QVERIFY(LockDataFiles(files));
        QCOMPARE(ReadRecord(files, 3).Fields[0], QStringLiteral("avant-hier"));
        RecordData record;
        record.Fields[0] = QStringLiteral("après");
        record.Mark = 2;
        // The replacements (twelve slots with three mark bytes, or the full 4010 slots with 802
        // bytes) make the held copy shrink or grow. The store writes "après" as the first field,
        // with mark 2, into record 3 or into record 20.
        if (command == QLatin1String("replace shorter"))
            ReplaceDataFiles(files, SlotFor("court").repeated(12), QByteArray(3, '\x02'));
        else if (command == QLatin1String("replace longer"))
            ReplaceDataFiles(files, SlotFor("long").repeated(4010), QByteArray(802, '\x02'));
        else
            WriteRecord(files, command == QLatin1String("store past the end") ? 20 : 3, record);
        // The data file's write goes through, the print-mark file's fails.
        FailingFd = command == QLatin1String("failed store") ? files.MarkFd : -1;
        // FailingFd was set just above to the mark file's descriptor, and only for the failed
        // store. The hook goes in after the commands, so only writes made by FlushDataFiles can
        // fail.
        Platform::TestHooks::SetFileHook(FailWritesToFd);
        try {
            FlushDataFiles(files);
            // Reached only when the flush did not throw, which must mean no failure was asked for.
            QVERIFY(FailingFd < 0);
        } catch (const FileError &) {
            QVERIFY(FailingFd >= 0);
            // After the failed flush, the data file on disk still matches its bytes from before
            // the command.
            QCOMPARE(folder.Read("VORNIKEL.DON"), data);
        }
        // Cleared so that CloseDataFiles and the reads below run with no failing writes.
        Platform::TestHooks::SetFileHook(nullptr);
        const QByteArray dataNow = folder.Read("VORNIKEL.DON"), marksNow = folder.Read("VORNIKEL.IMP");
        // Every command that goes through changes the data file's bytes, so an unchanged file is
        // allowed only after the failure.
        QVERIFY(dataNow != data || FailingFd >= 0);
        // The journal names the bytes the store changed, inside record 3
        // and its mark, though its last 40 bytes are as they were.
        if (command == QLatin1String("store")) {
            const JournalContent journal = DecodeJournal(folder.Read("VORNIKEL.JNL"));
            QCOMPARE(journal.Commits.size(), size_t(1));
            for (const JournalWrite &write : journal.Commits[0].Writes) {
                // Record 3 starts at 3 * 520 = 1560 in the data file, and its mark at 3 * 2 = 6 in
                // the mark file. Data writes must fit within the first 480 bytes (520 less the 40
                // unchanged), and mark writes within the two mark bytes.
                const long long start = write.File == JournalDataFile ? 3 * 520 : 6;
                QVERIFY(write.Offset >= start && write.Offset + write.Bytes.size() <= start + (write.File ? 2 : 480));
            }
        }
        // RecordCount + 2 records reach past the spare record, so equality means the read stops
        // where the file now ends, whatever its length after the command.
        QCOMPARE(ReadRecordBytes(files, 0, RecordCount + 2), dataNow);
        // A mark is the first byte of its two-byte pair, and is 0 once the pair lies past the end
        // of the mark file.
        for (int r = 0; r <= RecordCount; ++r)
            QCOMPARE(ReadMark(files, r), 2 * r < marksNow.size() ? int(quint8(marksNow[2 * r])) : 0);
        CloseDataFiles(files);
    }

    void marksReadFromTheFirstByteAlone()
    {
        RegisterFolder folder;
        folder.Write("VORNIKEL.DON", QByteArray(520, '\0'));
        // The pairs are 01 01, 00 01 and 07 00. The second byte of each is ignored, so the marks
        // read 1, 0 and 7.
        folder.Write("VORNIKEL.IMP", QByteArray("\x01\x01\x00\x01\x07\x00", 6));
        DataFiles files = Open(folder);
        QCOMPARE(ReadMark(files, 0), 1);
        QCOMPARE(ReadMark(files, 1), 0);
        QCOMPARE(ReadMark(files, 2), 7);
        CloseDataFiles(files);
    }

    void slotDecoding_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("text");
        // A slot is a little-endian length word followed by up to 50 text bytes. Bytes past the
        // length are filler and are not read.
        QTest::newRow("filler leftovers ignored") << QByteArray("\x03\x00" "abcXYZ", 8) + QByteArray(44, 'q') << QStringLiteral("abc");
        // A length of 255 is clamped to the 50 text bytes a slot holds.
        QTest::newRow("length above 50 reads 50") << QByteArray("\xff\x00", 2) + QByteArray(50, 'z') << QString(50, QLatin1Char('z'));
        // With fewer than two bytes there is no length, and the slot reads empty.
        QTest::newRow("length word cut") << QByteArray("\x05", 1) << QString();
        // A length of 5 with only two bytes left reads those two.
        QTest::newRow("text cut by the end") << QByteArray("\x05\x00" "ab", 4) << QStringLiteral("ab");
        // Bytes are decoded as Windows-1252: 0x80, 0xe9 and 0x9c are €, é and œ.
        QTest::newRow("code page") << QByteArray("\x03\x00\x80\xe9\x9c", 5) << QStringLiteral("€éœ");
    }

    void slotDecoding()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QString, text);
        QCOMPARE(DecodeSlot(slot.constData(), slot.size()), text);
    }

    void everyByteSurvivesReadAndStore()
    {
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        bool lossless = false;
        // Each of the 256 byte values, including those the code page leaves unassigned, must
        // decode to a character that encodes back to the same byte, with the lossless flag set.
        QCOMPARE(EncodeCp1252(DecodeCp1252(all), &lossless), all);
        QVERIFY(lossless);
    }

    void writeSlotNeverSpills()
    {
        RegisterFolder folder;
        // Filler 0x55 everywhere shows any byte written outside slots 5 and 6.
        folder.Write("VORNIKEL.DON", QByteArray(208520, '\x55'));
        folder.Write("VORNIKEL.IMP", QByteArray(802, '\0'));
        DataFiles files = Open(folder);
        // 60 characters are cut to 50, and the length word 0x32 says 50.
        WriteSlot(files, 5, QString(60, QLatin1Char('a')));
        // A character with no Windows-1252 byte is stored as '?', and the euro sign as 0x80.
        WriteSlot(files, 6, QStringLiteral("\u4e2d\u20ac"));
        CloseDataFiles(files);
        const QByteArray data = folder.Read("VORNIKEL.DON");
        QCOMPARE(Slot(data, 5), QByteArray("\x32\x00", 2) + QByteArray(50, 'a'));
        QCOMPARE(Slot(data, 6), SlotFor("?\x80"));
        QCOMPARE(Slot(data, 4), QByteArray(52, '\x55'));
        QCOMPARE(Slot(data, 7), QByteArray(52, '\x55'));
    }

    void resetPrintMarksSparesTheSpare()
    {
        RegisterFolder folder;
        folder.Write("VORNIKEL.DON", QByteArray(208520, '\0'));
        // Every mark is set, the spare record's pair included.
        folder.Write("VORNIKEL.IMP", QByteArray(802, '\x01'));
        DataFiles files = Open(folder);
        ResetPrintMarks(files);
        CloseDataFiles(files);
        // The marks of records 0 to 399 are cleared, while the two bytes of the spare record's
        // mark are kept.
        QCOMPARE(folder.Read("VORNIKEL.IMP"), QByteArray(800, '\0') + QByteArray(2, '\x01'));
    }

    void unopenableFileIsAnError()
    {
        RegisterFolder folder;
        // A folder under the mark file's name, which cannot be opened as a file.
        QDir(folder.Path()).mkdir("VORNIKEL.IMP");
        DataFiles files;
        try {
            OpenDataFiles(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
            QFAIL("a folder in place of the print-mark file must not open");
        } catch (const FileError &error) {
            // The error names the file that failed, and its message is in French.
            QVERIFY(error.Message.contains(QStringLiteral("VORNIKEL.IMP")));
            QVERIFY(error.Message.startsWith(QStringLiteral("Impossible d'ouvrir")));
        }
        // The failed open leaves no data file behind.
        QVERIFY(!folder.Exists("VORNIKEL.DON"));
    }
};

QTEST_MAIN(DataFilesTest)
#include "tst_datafiles.moc"
