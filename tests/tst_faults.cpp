// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/editor.h"
#include "platform/messages.h"
#include "register/constants.h"
#include "testsupport.h"

#include "features/startup.h"
#include "platform/testhooks.h"
#include "window/form1.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace TestSupport;

// Whatever the files, the folder or the disk do, the window never crashes,
// never writes outside the record it stores, and never loses what was typed
// without saying so.
class FaultsTest : public QObject
{
    Q_OBJECT

private:
    // The generator is seeded, so every run of a row gets the same bytes: seed 7 fills the data
    // and seed 8 fills the marks. bounded(256) gives each byte a value from 0 to 255.
    static QByteArray RandomBytes(int length, quint32 seed)
    {
        QRandomGenerator random(seed);
        QByteArray bytes(length, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        return bytes;
    }

    // Only its owner, root, may write into the folder (rwxr-xr-x).
    static void MakeReadOnlyForOthers(const QString &path)
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

    // Runs startup as an unprivileged user, for whom the folder is read-only.
    static std::unique_ptr<Form1> StartWithoutWriteAccess()
    {
        // Messages and the exit code are recorded here so the checks that follow can read them.
        Platform::RecordInsteadOfShowing(true);
        // The window is built while the test is still root. Only Startup runs under the lower
        // effective user.
        auto window = std::make_unique<Form1>();
        // A failed switch stops the whole run, because a startup run as root could write into the
        // folder and the test would prove nothing.
        if (seteuid(65534) != 0)
            qFatal("seteuid failed");
        Startup(*window);
        // The test switches back to root so that the rest of it runs with the rights it started
        // with.
        if (seteuid(0) != 0)
            qFatal("seteuid back failed");
        return window;
    }

private slots:
    void init() { Platform::ResetTestHooks(); }

    void initTestCase()
    {
        // Without root, seteuid cannot become another user and come back, so the read-only tests
        // are skipped.
        if (geteuid() != 0)
            QSKIP("these tests drop privileges to make a folder read-only, which needs root");
        // With SIGXFSZ ignored, a write past the file-size limit in
        // fullDiskDuringAMoveKeepsTheTyping returns an error instead of killing the test process.
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void damagedFilesOpenAndWork_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("marks");
        // The full data file is 401 blank records. The 802 zero mark bytes give two for each
        // record.
        const QByteArray full = BlankRecordBytes().repeated(401);
        const QByteArray marks(802, '\0');
        // The cuts fall inside the first record (1, 2 and 53 bytes), inside the second (546 is 520
        // + 26), at exactly 200 records (104000 bytes), and one byte short of the full 208520.
        for (int length : {1, 2, 53, 546, 104000, 208519})
            QTest::addRow("data cut at %d", length) << full.left(length) << marks;
        // A hundred bytes past the full length. The store must keep them, as the size check at the
        // end of the test shows.
        QTest::newRow("data longer than full") << full + QByteArray(100, 'z') << marks;
        QTest::newRow("random bytes") << RandomBytes(208520, 7) << RandomBytes(802, 8);
        // Every byte of both files is 0xFF.
        QTest::newRow("length words FFFF") << QByteArray(208520, '\xff') << QByteArray(802, '\xff');
        // Three mark bytes, an odd count that does not end on a record's pair.
        QTest::newRow("print marks of odd length") << full << QByteArray("\x01\x00\x07", 3);
    }

    void damagedFilesOpenAndWork()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, marks);
        RegisterFolder folder;
        folder.Write("VORNIKEL.DON", data);
        folder.Write("VORNIKEL.IMP", marks);
        auto window = StartWindow();
        // Damaged files alone must raise no message.
        QVERIFY(Platform::RecordedMessages().isEmpty());
        auto *scroll = window->findChild<QScrollBar *>("HScroll1");
        // The scroll visits the first, middle and last positions and goes back to 0, then settles
        // on 150, the record stored below.
        for (int position : {1, 150, 399, 0, 150})
            scroll->setValue(position);
        // 1501 pairs scroll position 150 with Text[1], just as 3004 pairs position 300 with
        // Text[4] in the full-disk test.
        QCOMPARE(window->CurrentSlot, 1501);
        // The total must be a dollar sign followed by one of three forms: the out-of-range text, a
        // minus number, or a blank and a positive number. The numbers carry two to four decimals.
        static const QRegularExpression totalForm(QStringLiteral("^\\$( hors limites|-\\d+\\.\\d{2,4}| \\d+\\.\\d{2,4})$"));
        QVERIFY2(totalForm.match(window->Total->text()).hasMatch(), qPrintable(window->Total->text()));

        // A store writes its own record's 520 bytes and 2 mark bytes, nothing else.
        const QByteArray dataBefore = folder.Read("VORNIKEL.DON");
        const QByteArray marksBefore = folder.Read("VORNIKEL.IMP");
        TypeInto(window->Text[1], QStringLiteral("réparé"));
        QTest::mouseClick(window->findChild<QPushButton *>("Rafrais"), Qt::LeftButton);
        const QByteArray dataAfter = folder.Read("VORNIKEL.DON");
        const QByteArray marksAfter = folder.Read("VORNIKEL.IMP");
        // Position 150 stores the record that starts at byte 150 * RecordLength. Its marks are
        // bytes 300 and 301, since each record has two.
        const qsizetype start = 150 * RecordLength;
        QCOMPARE(dataAfter.left(start), dataBefore.left(start));
        QCOMPARE(dataAfter.mid(start + RecordLength), dataBefore.mid(start + RecordLength));
        // The typed "réparé" is stored one byte per character, with é as 0xE9.
        QCOMPARE(Slot(dataAfter, 1501), SlotFor("r\xe9par\xe9"));
        QCOMPARE(marksAfter.left(300), marksBefore.left(300));
        QCOMPARE(marksAfter.mid(302), marksBefore.mid(302));
        // A file that was cut short grows only to the end of the stored record. A longer one, such
        // as the row with 100 extra bytes, keeps its length.
        QCOMPARE(dataAfter.size(), std::max<qsizetype>(dataBefore.size(), start + RecordLength));
    }

    void unreadablePicturesDoNotStopTheWindow()
    {
        RegisterFolder folder;
        QByteArray jpeg;
        {
            // A valid 64 by 64 JPEG is built in memory. Only its first half is written, so the
            // file begins correctly and then breaks off.
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(Qt::red);
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPG");
        }
        // FOND.JPG holds plain text instead of image data.
        folder.Write("PHOTOS/FOND.JPG", "ceci n'est pas une image");
        // PHOTO.JPG is made a directory, so it cannot be read as a file.
        QDir(folder.Path("PHOTOS")).mkdir("PHOTO.JPG");
        folder.Write("PHOTOS/coupee.jpg", jpeg.left(jpeg.size() / 2));
        // The icon file exists but is empty.
        folder.Write("VORNIKEL.ICO", QByteArray());
        auto window = StartWindow();
        QVERIFY(Platform::RecordedMessages().isEmpty());
        QVERIFY(window->isVisible());
        // The field names one picture that is cut off and one that does not exist.
        TypeInto(window->Text[10], QStringLiteral("coupee.jpg,absente.jpg"));
        QTest::mouseClick(window->findChild<QPushButton *>("Rafrais"), Qt::LeftButton);
        window->HScroll2->setValue(1);
        window->findChild<QScrollBar *>("HScroll1")->setValue(1);
        // Neither the broken pictures nor the scroll moves may raise a message. The names typed
        // into Text[10] must still be stored in slot 10.
        QVERIFY(Platform::RecordedMessages().isEmpty());
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 10), SlotFor("coupee.jpg,absente.jpg"));
    }

    void readOnlyFolderEndsBeforeCreatingAnything()
    {
        RegisterFolder folder;
        // The permissions are set while the test is root. Startup then runs as the other user, who
        // cannot create files in the folder.
        MakeReadOnlyForOthers(folder.Path());
        auto window = StartWithoutWriteAccess();
        QCOMPARE(Platform::RecordedExitCode(), 1);
        QVERIFY2(Platform::RecordedMessages().value(0).contains("VORNIKEL.IMP"), qPrintable(Platform::RecordedMessages().value(0)));
        // Neither file exists afterwards, so startup ended before it created either one.
        QVERIFY(!folder.Exists("VORNIKEL.IMP"));
        QVERIFY(!folder.Exists("VORNIKEL.DON"));
        QVERIFY(!window->isVisible());
    }

    void dataFilesThatCannotBeWrittenAreLeftAsTheyWere()
    {
        RegisterFolder folder;
        const QByteArray data = BlankRecordBytes().repeated(401);
        folder.Write("VORNIKEL.DON", data);
        // Here both files exist, so startup gets as far as opening them. It cannot open them for
        // writing, so it ends with exit code 1.
        folder.Write("VORNIKEL.IMP", QByteArray(802, '\0'));
        MakeReadOnlyForOthers(folder.Path());
        auto window = StartWithoutWriteAccess();
        QCOMPARE(Platform::RecordedExitCode(), 1);
        QVERIFY(Platform::RecordedMessages().value(0).startsWith(QStringLiteral("Impossible d'ouvrir")));
        // The files are compared only after the window is closed, so anything written at close is
        // caught by the check too.
        window->close();
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
        QCOMPARE(folder.Read("VORNIKEL.IMP"), QByteArray(802, '\0'));
    }

    // The disk refuses the middle of a store: the user is told, the window
    // stays on the record with what was typed, nothing outside it changes, and
    // the next move, once the disk takes writes again, stores it.
    void fullDiskDuringAMoveKeepsTheTyping()
    {
        RegisterFolder folder;
        QByteArray data = BlankRecordBytes().repeated(401);
        // Record 299, the one just before the record being edited, holds "avant". A store that
        // spilled backward would change it.
        data.replace(299 * RecordLength, SlotLength, SlotFor("avant"));
        folder.Write("VORNIKEL.DON", data);
        folder.Write("VORNIKEL.IMP", QByteArray(802, '\0'));
        auto window = StartWindow();
        auto *scroll = window->findChild<QScrollBar *>("HScroll1");
        // Scroll position 300 shows record 301, whose bytes start at 300 * RecordLength.
        scroll->setValue(300);
        TypeInto(window->Text[4], QStringLiteral("jamais écrit en entier"));

        rlimit limit{};
        // The current limit is saved so it can be put back right after the move that must fail.
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit saved = limit;
        limit.rlim_cur = 300 * RecordLength + 100;  // cuts through record 300
        // The limit falls 100 bytes into the stored record, so its 520-byte write is cut short
        // after 100 bytes.
        setrlimit(RLIMIT_FSIZE, &limit);
        // This move to the next record is what starts the store of the typed text.
        scroll->setValue(301);
        setrlimit(RLIMIT_FSIZE, &saved);

        QCOMPARE(Platform::RecordedExitCode(), -1);
        // Exactly one message is raised, and it says both that nothing was saved and that the file
        // is too large.
        QCOMPARE(Platform::RecordedMessages().size(), 1);
        QVERIFY2(Platform::RecordedMessages().value(0).startsWith(QStringLiteral("Rien n'a été enregistré"))
                     && Platform::RecordedMessages().value(0).contains(QStringLiteral("le fichier est trop grand")),
                 qPrintable(Platform::RecordedMessages().value(0)));
        // The scroll bar returns to 300 and the typed text stays in its field.
        QCOMPARE(scroll->value(), 300);
        QCOMPARE(window->Record->text(), QStringLiteral("301"));
        QCOMPARE(window->Text[4]->text(), QStringLiteral("jamais écrit en entier"));
        // The data file must match its old bytes exactly, so the 100 bytes the cut write reached
        // must not remain.
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);

        // With the limit restored, the same move stores the record.
        scroll->setValue(301);
        window->close();
        QVERIFY(!window->isVisible());
        const QByteArray after = folder.Read("VORNIKEL.DON");
        QCOMPARE(after.left(300 * RecordLength), data.left(300 * RecordLength));
        // The record's field 4 holds the typing, with é stored as 0xE9. Everything before and
        // after that record is unchanged, and so is the marks file.
        QCOMPARE(Slot(after, 3004), SlotFor("jamais \xe9" "crit en entier"));
        QCOMPARE(after.mid(301 * RecordLength), data.mid(301 * RecordLength));
        QCOMPARE(folder.Read("VORNIKEL.IMP"), QByteArray(802, '\0'));
    }

    // The configuration file's path reaches the editor as one argument and no
    // shell ever reads it.
    void editorGetsThePathAsOneArgument_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::newRow("blanks") << "Mes fichiers";
        QTest::newRow("quotes") << "l'atelier \"neuf\"";
        QTest::newRow("semicolon and command") << "a; touch PIRATE; $(touch PIRATE2)";
        QTest::newRow("leading dash") << "-n registre";
    }

    void editorGetsThePathAsOneArgument()
    {
        QFETCH(QString, folderName);
        RegisterFolder folder;
        const QString program = folder.Path("editeur.sh");
        const QString out = folder.Path("arguments.txt");
        // The script writes its argument count and its first argument, one per line, into
        // arguments.txt. QString::arg fills '%1', and printf's %s is left as it stands.
        folder.Write("editeur.sh", QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '%1'\n").arg(out).toUtf8());
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString registerFolder = folder.Path(folderName);
        QVERIFY(QDir().mkpath(registerFolder));
        // The register folder gets a copy of the test folder's VORNIKEL.CFG. setCurrent then makes
        // the register folder the current directory, and the expected path below is built from
        // that folder.
        QFile::copy(folder.Path("VORNIKEL.CFG"), registerFolder + "/VORNIKEL.CFG");
        QDir::setCurrent(registerFolder);
        auto window = StartWindow();
        // Only the trigger on the next line runs with the script as the editor.
        Platform::UseProgramAsEditor(program);
        window->CfgEdt->trigger();
        Platform::UseProgramAsEditor(QString());
        // The editor runs in another process, so the test waits up to ten seconds. The size check
        // avoids reading the file in the moment after the shell creates it and before printf fills
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out) && QFile(out).size() > 0, 10000);
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(written.readAll()).split('\n');
        // A count of 1 means the whole path, blanks, quotes and leading dash included, arrived as
        // a single argument.
        QCOMPARE(lines.value(0), QStringLiteral("1"));
        QCOMPARE(lines.value(1), registerFolder + "/VORNIKEL.CFG");
        // If a shell had read the path, the row with the semicolon and $(...) would have left
        // these files behind.
        QVERIFY(!QFile::exists(registerFolder + "/PIRATE"));
        QVERIFY(!QFile::exists(folder.Path("PIRATE2")));
    }
};

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
