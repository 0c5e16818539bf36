// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/cp1252.h"
#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/slotcodec.h"
#include "testsupport.h"

#include "platform/testhooks.h"

#include <QTest>

using namespace TestSupport;

// The two data files, through the record operations alone (no window).
class DataFilesTest : public QObject
{
    Q_OBJECT

private:
    DataFiles Open(const RegisterFolder &folder)
    {
        DataFiles files;
        OpenDataFiles(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        return files;
    }

private slots:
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
        QTest::newRow("neither file") << QByteArray() << QByteArray() << 208520 << 802 << true;
        QTest::newRow("data kept, marks missing") << someData << QByteArray() << 3000 << 800 << false;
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
        QCOMPARE(DataFileWasEmpty(files), dataBefore.isEmpty());
        InitialiseDataFiles(files);
        CloseDataFiles(files);

        const QByteArray data = folder.Read("VORNIKEL.DON");
        const QByteArray marks = folder.Read("VORNIKEL.IMP");
        QCOMPARE(data.size(), dataSize);
        QCOMPARE(marks.size(), marksSize);
        if (dataBlanked) {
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
        folder.Write("VORNIKEL.DON", QByteArray(208520, '\xff'));
        folder.Write("VORNIKEL.IMP", QByteArray(802, '\x01'));
        DataFiles files = Open(folder);
        BlankRecord(files, 7);
        CloseDataFiles(files);
        const QByteArray data = folder.Read("VORNIKEL.DON");
        QCOMPARE(RecordBytes(data, 7), BlankRecordBytes());
        QCOMPARE(RecordBytes(data, 6), QByteArray(520, '\xff'));
        QCOMPARE(RecordBytes(data, 8), QByteArray(520, '\xff'));
        QCOMPARE(folder.Read("VORNIKEL.IMP").mid(12, 6), QByteArray("\x01\x01\x00\x00\x01\x01", 6));
    }

    void readsPastTheEndAreEmpty()
    {
        RegisterFolder folder;
        // Record 0 whole, record 1 cut in the middle of field 3's text.
        QByteArray data = SlotFor("abc").repeated(10) + SlotFor("de") + SlotFor("fg") + SlotFor("hijkl").left(5);
        folder.Write("VORNIKEL.DON", data);
        folder.Write("VORNIKEL.IMP", QByteArray("\x01", 1));
        DataFiles files = Open(folder);
        QCOMPARE(ReadSlot(files, 1), QStringLiteral("abc"));
        QCOMPARE(ReadSlot(files, 13), QStringLiteral("hij"));
        QCOMPARE(ReadSlot(files, 14), QString());
        QCOMPARE(ReadSlot(files, 4010), QString());
        QCOMPARE(ReadMark(files, 0), 1);
        QCOMPARE(ReadMark(files, 1), 0);
        const RecordData far = ReadRecord(files, 300);
        for (const QString &field : far.Fields)
            QVERIFY(field.isEmpty());
        CloseDataFiles(files);
    }

    void marksReadFromTheFirstByteAlone()
    {
        RegisterFolder folder;
        folder.Write("VORNIKEL.DON", QByteArray(520, '\0'));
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
        QTest::newRow("filler leftovers ignored") << QByteArray("\x03\x00" "abcXYZ", 8) + QByteArray(44, 'q') << QStringLiteral("abc");
        QTest::newRow("length above 50 reads 50") << QByteArray("\xff\x00", 2) + QByteArray(50, 'z') << QString(50, QLatin1Char('z'));
        QTest::newRow("length word cut") << QByteArray("\x05", 1) << QString();
        QTest::newRow("text cut by the end") << QByteArray("\x05\x00" "ab", 4) << QStringLiteral("ab");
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
        QCOMPARE(EncodeCp1252(DecodeCp1252(all), &lossless), all);
        QVERIFY(lossless);
    }

    void writeSlotNeverSpills()
    {
        RegisterFolder folder;
        folder.Write("VORNIKEL.DON", QByteArray(208520, '\x55'));
        folder.Write("VORNIKEL.IMP", QByteArray(802, '\0'));
        DataFiles files = Open(folder);
        WriteSlot(files, 5, QString(60, QLatin1Char('a')));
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
        folder.Write("VORNIKEL.IMP", QByteArray(802, '\x01'));
        DataFiles files = Open(folder);
        ResetPrintMarks(files);
        CloseDataFiles(files);
        QCOMPARE(folder.Read("VORNIKEL.IMP"), QByteArray(800, '\0') + QByteArray(2, '\x01'));
    }

    void unopenableFileIsAnError()
    {
        RegisterFolder folder;
        QDir(folder.Path()).mkdir("VORNIKEL.IMP");
        DataFiles files;
        try {
            OpenDataFiles(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
            QFAIL("a folder in place of the print-mark file must not open");
        } catch (const FileError &error) {
            QVERIFY(error.Message.contains(QStringLiteral("VORNIKEL.IMP")));
            QVERIFY(error.Message.startsWith(QStringLiteral("Impossible d'ouvrir")));
        }
        QVERIFY(!folder.Exists("VORNIKEL.DON"));
    }
};

QTEST_MAIN(DataFilesTest)
#include "tst_datafiles.moc"
