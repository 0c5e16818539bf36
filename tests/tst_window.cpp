// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messages.h"
#include "register/constants.h"
#include "testsupport.h"

#include "features/recordview.h"
#include "platform/testhooks.h"
#include "platform/translations.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QFile>
#include <QCoreApplication>
#include <QLocale>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

// Startup, the record view, navigation, refresh and shutdown, through the
// real widgets and the bytes of the data files.
class WindowTest : public QObject
{
    Q_OBJECT

private:
    // Finds a field box by its object name "Text<f>" rather than through the window's Text array.
    static QLineEdit *Field(Form1 &window, int f) { return window.findChild<QLineEdit *>(QStringLiteral("Text%1").arg(f)); }


private slots:
    void init() { Platform::ResetTestHooks(); }

    void firstStartShowsRecordOne()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        QVERIFY(Platform::RecordedMessages().isEmpty());
        // A new register has 401 records of 520 bytes, 208520 in all, and 802 mark bytes, two for
        // each record.
        QCOMPARE(folder.Read("VORNIKEL.DON").size(), 208520);
        QCOMPARE(folder.Read("VORNIKEL.IMP"), QByteArray(802, '\0'));
        QCOMPARE(window->findChild<QLineEdit *>("Record")->text(), QStringLiteral("1"));
        QCOMPARE(window->findChild<QLineEdit *>("Text11")->text(), QStringLiteral("de  400"));
        QCOMPARE(window->findChild<QLineEdit *>("Total")->text(), QStringLiteral("$ 0.00"));
        auto *scroll = window->findChild<QScrollBar *>("HScroll1");
        QVERIFY(scroll->isEnabled());
        QCOMPARE(scroll->maximum(), 399);
        // The current slot is the record number times 10 plus 1, so record 0 starts at slot 1.
        QCOMPARE(window->CurrentSlot, 1);
        for (int f = 1; f <= 10; ++f)
            QCOMPARE(Field(*window, f)->text(), f == 8 ? QStringLiteral("1") : QString());
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Inventaire du matériel — Fichora"));
        QCOMPARE(window->findChild<QLabel *>("Label2")->text().size(), 18);
    }

    void controlsCarryTheirNamesAndTabOrder()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        const char *names[] = {"Text1", "Text10", "Frame3", "Frame12", "Frame1", "Frame9", "Record", "Text11",
                               "Total", "Text12", "Efface", "Restore", "Rech", "Rafrais", "Impr", "OpenFile",
                               "Efface1", "Check1", "ImpYN", "ImpT", "HScroll1", "HScroll2", "Image1",
                               "Label1", "Label2"};
        for (const char *name : names)
            QVERIFY2(window->findChild<QWidget *>(name), name);
        // Field 8 and Frame12 exist but are hidden, which is why Text8 is missing from the tab
        // order checked below.
        QVERIFY(!Field(*window, 8)->isVisible());
        QVERIFY(!window->findChild<QGroupBox *>("Frame12")->isVisible());
        QCOMPARE(Field(*window, 1)->accessibleName(), QStringLiteral("Désignation"));
        QWidget *focus = window->findChild<QWidget *>("HScroll1");
        QStringList order;
        for (int i = 0; i < 10; ++i) {
            order << focus->objectName();
            focus = focus->nextInFocusChain();
            // Hidden widgets and widgets that take no focus are skipped, so only the stops a Tab
            // press reaches are recorded.
            while (!focus->isVisible() || focus->focusPolicy() == Qt::NoFocus)
                focus = focus->nextInFocusChain();
        }
        QCOMPARE(order, QStringList({"HScroll1", "Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text9", "Text10"}));
    }

    void navigationStoresTheRecordLeft()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        TypeInto(Field(*window, 1), QStringLiteral("Perceuse é€"));
        TypeInto(Field(*window, 9), QStringLiteral("12.5"));
        window->findChild<QScrollBar *>("HScroll1")->setValue(5);
        // Moving to record 5 gives slot 5 * 10 + 1 = 51.
        QCOMPARE(window->CurrentSlot, 51);
        QCOMPARE(window->findChild<QLineEdit *>("Record")->text(), QStringLiteral("6"));
        QCOMPARE(Field(*window, 1)->text(), QString());
        QCOMPARE(window->findChild<QLineEdit *>("Total")->text(), QStringLiteral("$ 12.50"));
        const QByteArray data = folder.Read("VORNIKEL.DON");
        // Each character is stored as one byte, é and € included, so the slot holds the typed text
        // in the single-byte code page.
        QCOMPARE(Slot(data, 1), SlotFor("Perceuse \xe9\x80"));
        QCOMPARE(Slot(data, 9), SlotFor("12.5"));

        window->findChild<QScrollBar *>("HScroll1")->setValue(0);
        QCOMPARE(Field(*window, 1)->text(), QStringLiteral("Perceuse é€"));
    }

    void keysAndClicksMoveTheScrollBar()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        auto *scroll = window->findChild<QScrollBar *>("HScroll1");
        TypeInto(Field(*window, 2), QStringLiteral("ref-1"));
        scroll->setFocus();
        QTest::keyClick(scroll, Qt::Key_Right);
        QCOMPARE(scroll->value(), 1);
        QCOMPARE(window->findChild<QLineEdit *>("Record")->text(), QStringLiteral("2"));
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 2), SlotFor("ref-1"));
        // End moves to the last card, record 399, whose first slot is 399 * 10 + 1 = 3991.
        QTest::keyClick(scroll, Qt::Key_End);
        QCOMPARE(window->findChild<QLineEdit *>("Record")->text(), QStringLiteral("400"));
        QCOMPARE(window->CurrentSlot, 3991);
    }

    void movingToTheSamePositionDoesNothing()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        TypeInto(Field(*window, 1), QStringLiteral("pas encore"));
        const QByteArray before = folder.Read("VORNIKEL.DON");
        // The bar is already at 0, so no move happens and the typed text is neither stored nor
        // cleared.
        window->findChild<QScrollBar *>("HScroll1")->setValue(0);
        QCOMPARE(folder.Read("VORNIKEL.DON"), before);
        QCOMPARE(Field(*window, 1)->text(), QStringLiteral("pas encore"));
    }

    void refreshAndCloseStore()
    {
        RegisterFolder folder;
        {
            auto window = StartWindow();
            TypeInto(Field(*window, 4), QStringLiteral("Atelier"));
            TypeInto(Field(*window, 9), QStringLiteral("3"));
            QTest::mouseClick(window->findChild<QPushButton *>("Rafrais"), Qt::LeftButton);
            QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 4), SlotFor("Atelier"));
            QCOMPARE(window->findChild<QLineEdit *>("Total")->text(), QStringLiteral("$ 3.00"));
            TypeInto(Field(*window, 5), QStringLiteral("Étagère"));
            window->close();
        }
        // Closing the window stores the card on screen, so field 5 reaches the file without a
        // refresh.
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 5), SlotFor("\xc9tag\xe8re"));
        auto again = StartWindow();
        QCOMPARE(Field(*again, 4)->text(), QStringLiteral("Atelier"));
        QCOMPARE(Field(*again, 5)->text(), QStringLiteral("Étagère"));
        // Reopening and storing again must leave the file at its full, unchanged size.
        QCOMPARE(folder.Read("VORNIKEL.DON").size(), 208520);
    }

    void showRecordWritesBackOnlyWhenTheMarkChanges()
    {
        RegisterFolder folder;
        QByteArray data = BlankRecordBytes().repeated(401);
        // Record 1's first slot gets stray bytes after its length byte, which a rewrite of the
        // record would clear.
        data.replace(520 + 2, 3, "abc");  // leftover bytes in record 1's first slot filler
        data[520] = 0;                     // length 0: the slot reads empty
        folder.Write("VORNIKEL.DON", data);
        QByteArray marks(802, '\0');
        // Mark bytes come in pairs, one pair per record, so byte 2 is the first byte of record 1's
        // pair.
        marks[2] = 1;                      // record 1 marked
        folder.Write("VORNIKEL.IMP", marks);
        auto window = StartWindow();
        auto *scroll = window->findChild<QScrollBar *>("HScroll1");
        scroll->setValue(2);               // record 2 unmarked: nothing written back
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
        scroll->setValue(1);               // ImpYN becomes checked: record 1 is written back
        QVERIFY(window->findChild<QCheckBox *>("ImpYN")->isChecked());
        const QByteArray after = folder.Read("VORNIKEL.DON");
        // Slot 11 is record 1's first field; rewritten from its empty text, all 52 bytes become
        // zero and the stray bytes go.
        QCOMPARE(Slot(after, 11), QByteArray(52, '\0'));
        // Writing the record back must leave the mark file as it was.
        QCOMPARE(folder.Read("VORNIKEL.IMP"), marks);
    }

    void markClickStoresAtOnce()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        TypeInto(Field(*window, 1), QStringLiteral("à imprimer"));
        QTest::mouseClick(window->findChild<QCheckBox *>("ImpYN"), Qt::LeftButton);
        // The click stores the mark straight away, as the pair 01 00 for record 0, and stores the
        // typed field with it.
        QCOMPARE(folder.Read("VORNIKEL.IMP").left(2), QByteArray("\x01\x00", 2));
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 1), SlotFor("\xe0 imprimer"));
    }

    void longStoredTextIsCutToTheBox()
    {
        RegisterFolder folder;
        QByteArray data = BlankRecordBytes().repeated(401);
        const QByteArray thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
        data.replace(SlotLength, SlotLength, SlotFor(thirty));  // field 2 of record 0
        folder.Write("VORNIKEL.DON", data);
        auto window = StartWindow();
        // Field 2's box holds at most 16 characters, so only the first 16 of the 30 stored ones
        // are shown.
        QCOMPARE(Field(*window, 2)->text(), QString::fromLatin1(thirty.left(16)));
        QCOMPARE(Field(*window, 1)->maxLength(), 50);
        QCOMPARE(Field(*window, 10)->maxLength(), 45);
        QTest::mouseClick(window->findChild<QPushButton *>("Rafrais"), Qt::LeftButton);
        // A refresh stores what the box holds, so the stored text is cut to 16 characters too.
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 2), SlotFor(thirty.left(16)));
    }

    void charactersOutsideTheCodePageAreRefused()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        TypeInto(Field(*window, 1), QStringLiteral("a\u4e2db\u0153"));
        // The CJK character has no byte in the code page and is dropped as it is typed, while œ is
        // kept.
        QCOMPARE(Field(*window, 1)->text(), QStringLiteral("ab\u0153"));
    }

    void everyByteSurvivesAMoveThroughTheRecord()
    {
        RegisterFolder folder;
        QByteArray data = BlankRecordBytes().repeated(401);
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        // The 256 byte values fill five 50-byte fields (250 bytes), and the last 6 go into field
        // 10.
        const int wideFields[] = {1, 4, 5, 6, 7, 10};  // 50 bytes each, the last 6 in field 10
        for (int i = 0; i < 6; ++i)
            data.replace((wideFields[i] - 1) * SlotLength, SlotLength, SlotFor(all.mid(i * 50, i == 5 ? 6 : 50)));
        folder.Write("VORNIKEL.DON", data);
        auto window = StartWindow();
        window->findChild<QScrollBar *>("HScroll1")->setValue(1);
        // Leaving record 0 stores it again; every byte must come back exactly, so the whole file
        // stays equal.
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
    }

    void unopenableDataFileEndsWithAMessage()
    {
        RegisterFolder folder;
        // A folder named like the data file cannot be opened as a file, which makes startup fail.
        QDir(folder.Path()).mkdir("VORNIKEL.DON");
        auto window = StartWindow();
        // Failure is reported with exit code 1 and exactly one message naming the file, and the
        // window is never shown.
        QCOMPARE(Platform::RecordedExitCode(), 1);
        QCOMPARE(Platform::RecordedMessages().size(), 1);
        QVERIFY(Platform::RecordedMessages().first().contains("VORNIKEL.DON"));
        QVERIFY(!window->isVisible());
        window->close();
    }

    void secondCopyIsRefused()
    {
        RegisterFolder folder;
        auto first = StartWindow();
        TypeInto(Field(*first, 1), QStringLiteral("premier"));
        QTest::mouseClick(first->findChild<QPushButton *>("Rafrais"), Qt::LeftButton);
        const QByteArray data = folder.Read("VORNIKEL.DON");
        const QByteArray marks = folder.Read("VORNIKEL.IMP");
        // The first window still holds the register, so the second is refused and must not touch
        // either file.
        auto second = StartWindow();
        QCOMPARE(Platform::RecordedExitCode(), 1);
        QVERIFY(Platform::RecordedMessages().value(0).contains(QStringLiteral("déjà ouvert")));
        second->close();
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
        QCOMPARE(folder.Read("VORNIKEL.IMP"), marks);
    }

    // The register's lock held by another program, as fichora-outils holds it
    // while it imports or restores: the message names who holds it, never
    // « another window » when it is not one.
    void registerHeldByAnotherProgramSaysWho_data()
    {
        QTest::addColumn<QByteArray>("holder");
        QTest::addColumn<QString>("said");
        QTest::newRow("fichora-outils") << QByteArray("fichora-outils") << QStringLiteral("en cours d'utilisation par fichora-outils");
        QTest::newRow("another program") << QByteArray("rsync") << QStringLiteral("utilisé par un autre programme");
    }

    void registerHeldByAnotherProgramSaysWho()
    {
        QFETCH(QByteArray, holder);
        QFETCH(QString, said);
        RegisterFolder folder;
        folder.Write("VORNIKEL.DON", BlankDataFile());
        folder.Write("VORNIKEL.IMP", QByteArray(802, '\0'));
        const QByteArray path = QFile::encodeName(folder.Path("VORNIKEL.DON"));
        int ready[2];
        // The child writes one byte on the pipe once it holds the lock. The parent closes its
        // write end, so if the child exits early the read sees end of file instead of blocking.
        QVERIFY(pipe(ready) == 0);
        const pid_t child = fork();
        if (child == 0) {
            // The process name is what the message is expected to report as the holder.
            prctl(PR_SET_NAME, holder.constData());
            const int fd = open(path.constData(), O_RDWR);
            // An exclusive flock on the data file is the lock the window meets at startup.
            if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "x", 1) != 1)
                _exit(1);
            alarm(60);  // never outlives a test that failed to end it
            pause();
            _exit(0);
        }
        close(ready[1]);
        char locked = 0;
        const bool held = read(ready[0], &locked, 1) == 1;
        close(ready[0]);
        std::unique_ptr<Form1> window;
        if (held)
            window = StartWindow();
        // The child is killed and reaped before any check, so a failing QVERIFY, which returns at
        // once, never leaves it running.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        QVERIFY(held);
        QCOMPARE(Platform::RecordedExitCode(), 1);
        const QString message = Platform::RecordedMessages().value(0);
        QVERIFY2(message.contains(said) && message.contains(QStringLiteral("Réessayez dans un moment"))
                     && !message.contains(QStringLiteral("déjà ouvert")),
                 qPrintable(message));
        // A refused start must leave the data file unchanged.
        QCOMPARE(folder.Read("VORNIKEL.DON"), BlankDataFile());
    }

    // Page Down / Page Up and Ctrl+End / Ctrl+Home move as the scroll bar
    // does, from a field box too: the shown card is stored first.
    void cardKeysMoveAsTheScrollBar_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("control");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");

        // Each row gives the focused widget, the key, whether Ctrl is held, and the card before
        // and after.
        QTest::newRow("Page Down from a field") << "Text1" << int(Qt::Key_PageDown) << false << 4 << 5;
        QTest::newRow("Page Up from the bar") << "HScroll1" << int(Qt::Key_PageUp) << false << 4 << 3;
        // At the first or last card the key cannot move, and nothing is expected to be stored.
        QTest::newRow("Page Up on the first card") << "Text1" << int(Qt::Key_PageUp) << false << 0 << 0;
        QTest::newRow("Page Down on the last card") << "Text12" << int(Qt::Key_PageDown) << false << 399 << 399;
        QTest::newRow("Ctrl+End from a field") << "Text3" << int(Qt::Key_End) << true << 4 << 399;
        QTest::newRow("Ctrl+Home from the search box") << "Text12" << int(Qt::Key_Home) << true << 4 << 0;
    }

    void cardKeysMoveAsTheScrollBar()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, control);
        QFETCH(int, from);
        QFETCH(int, to);
        RegisterFolder folder;
        auto window = StartWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->HScroll1->setValue(from);
        TypeInto(window->Text[2], QStringLiteral("tapée"));
        QWidget *focused = window->findChild<QWidget *>(focus);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key(key), control ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(window->HScroll1->value(), to);
        // The current slot follows the card as its number times 10 plus 1, and the record box
        // shows the card number counted from 1.
        QCOMPARE(window->CurrentSlot, to * 10 + 1);
        QCOMPARE(window->Record->text(), QString::number(to + 1));
        if (to != from)
            QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), from * 10 + 2), SlotFor("tap\xe9" "e"));
    }

    // The controls whose caption says little, or nothing, say what they do.
    void unlabelledControlsHaveToolTips()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        // Each named control must have a non-empty tooltip; the name is given as the failure
        // message.
        for (const char *name : {"Efface1", "Efface", "Restore", "Rech", "Text12", "Rafrais", "Impr", "ImpYN", "ImpT",
                                 "Check1", "OpenFile", "HScroll1", "HScroll2"})
            QVERIFY2(!window->findChild<QWidget *>(name)->toolTip().isEmpty(), name);
    }

    // Qt's own dialogs speak French, as the program does, whatever the
    // session's language: the Open dialog's own labels and buttons.
    void qtDialogsSpeakFrenchInAnyLocale()
    {
        const QLocale before;
        // The C locale is set so the French texts cannot come from the session's language; the
        // locale is put back at the end.
        QLocale::setDefault(QLocale::c());
        QVERIFY2(Platform::LoadQtTranslations(), "Qt's translations are missing: install qt6-translations-l10n");
        QFileDialog dialog;
        // Only Qt's own dialog has the named child widgets read below, so the native dialog is
        // turned off.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // The label must be the loaded translation and must differ from the English source text.
        QCOMPARE(dialog.findChild<QLabel *>("lookInLabel")->text(), QCoreApplication::translate("QFileDialog", "Look in:"));
        QVERIFY(dialog.findChild<QLabel *>("lookInLabel")->text() != QStringLiteral("Look in:"));
        QStringList buttons;
        for (const QAbstractButton *button : dialog.findChild<QDialogButtonBox *>("buttonBox")->buttons())
            buttons << button->text().remove(QLatin1Char('&'));
        QVERIFY2(buttons.contains(QStringLiteral("Ouvrir")) && buttons.contains(QStringLiteral("Annuler")),
                 qPrintable(buttons.join(", ")));
        QLocale::setDefault(before);
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
