// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messages.h"
#include "register/constants.h"
#include "testsupport.h"

#include "platform/testhooks.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace TestSupport;

// The search button: the text search over fields 1 to 7 of the records after
// the shown one, and the search for the first empty record.
class SearchTest : public QObject
{
    Q_OBJECT

private:
    static void Put(QByteArray &data, int record, int field, const QByteArray &textCp1252)
    {
        // Field numbers start at 1, so record 3, field 9 starts at 3 × RecordLength + 8 ×
        // SlotLength. Exactly SlotLength bytes are replaced there.
        data.replace(qsizetype(record) * RecordLength + (field - 1) * SlotLength, SlotLength, SlotFor(textCp1252));
    }

    // RecordCount + 1 blank records make a data file of full length.
    static QByteArray BlankData() { return BlankRecordBytes().repeated(RecordCount + 1); }

    static void Search(Form1 &window, const QString &text)
    {
        TypeInto(window.Text12, text);
        QTest::mouseClick(window.Rech, Qt::LeftButton);
    }

    // Besides the beep, the box keeps the text, selected and tinted, and says why.
    static void ExpectNotFound(Form1 &window, const QString &text, int after)
    {
        QCOMPARE(window.Text12->text(), text);
        QCOMPARE(window.Text12->selectedText(), text);
        // The tint is checked as a Base colour that differs from that of an ordinary field.
        QVERIFY(window.Text12->palette().color(QPalette::Base) != window.Text[1]->palette().color(QPalette::Base));
        // `after` is the 1-based number of the shown record: shown index 12 gives 13.
        QCOMPARE(window.Text12->toolTip(), QStringLiteral("« %1 » est introuvable après la fiche %2.").arg(text).arg(after));
    }

    static void ExpectFound(Form1 &window)
    {
        // Once a search succeeds, the box takes back the field colour and drops the not-found
        // tooltip.
        QCOMPARE(window.Text12->palette().color(QPalette::Base), window.Text[1]->palette().color(QPalette::Base));
        QVERIFY(!window.Text12->toolTip().contains(QStringLiteral("introuvable")));
    }

    static void ExpectShown(Form1 &window, int record)
    {
        // The scroll bar holds the 0-based index and each record spans ten slots. Index 3 gives
        // CurrentSlot 31 and the label "4".
        QCOMPARE(window.HScroll1->value(), record);
        QCOMPARE(window.CurrentSlot, record * 10 + 1);
        QCOMPARE(window.Record->text(), QString::number(record + 1));
    }

private slots:
    void init() { Platform::ResetTestHooks(); }

    void repeatedClicksVisitTheMatchesInOrder()
    {
        RegisterFolder folder;
        QByteArray data = BlankData();
        // Record 0 matches but is the shown record, so the search never stops on it.
        Put(data, 0, 1, "Perceuse du garage");
        Put(data, 3, 1, "Perceuse");
        // Field 9 of the matching record is what the Total label shows as "$ 10.00" once it is
        // displayed.
        Put(data, 3, 9, "10");
        Put(data, 7, 5, "perceuse \xe0 main");
        Put(data, 7, 10, "a.jpg,b.jpg");
        Put(data, 12, 7, "xPERCEUSEx");
        // Records 1 to 15 all hold text, so the first empty record after them is 16.
        for (int r = 1; r <= 15; ++r)
            if (r != 3 && r != 7 && r != 12)
                Put(data, r, 2, "occup\xe9");
        folder.Write("VORNIKEL.DON", data);
        auto window = StartWindow();
        TypeInto(window->Text[4], "tapé avant");

        // "perc" matches "Perceuse" regardless of case, and the search goes on from the shown
        // record.
        Search(*window, "perc");
        ExpectShown(*window, 3);
        QCOMPARE(window->Text[1]->text(), QStringLiteral("Perceuse"));
        QCOMPARE(window->Total->text(), QStringLiteral("$ 10.00"));
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 4), SlotFor("tap\xe9 avant"));
        QTest::mouseClick(window->Rech, Qt::LeftButton);
        ExpectShown(*window, 7);
        QCOMPARE(window->PhotoList, QStringList({"a.jpg", "b.jpg"}));
        QVERIFY(window->HScroll2->isVisible());
        QTest::mouseClick(window->Rech, Qt::LeftButton);
        ExpectShown(*window, 12);
        QCOMPARE(Platform::RecordedBeeps(), 0);

        // Enter in the search box is a click on Rech: nothing more after 12.
        QTest::keyClick(window->Text12, Qt::Key_Return);
        // With no match after record 12, Enter beeps once and the shown record does not change.
        QCOMPARE(Platform::RecordedBeeps(), 1);
        ExpectShown(*window, 12);
        QCOMPARE(window->Text[7]->text(), QStringLiteral("xPERCEUSEx"));
        ExpectNotFound(*window, "perc", 13);

        // Emptied, the search box asks for the first empty record.
        TypeInto(window->Text12, QString());
        // Emptying the box clears the not-found tint and tooltip.
        ExpectFound(*window);
        // Key_Enter, like Key_Return, acts as a click on Rech.
        QTest::keyClick(window->Text12, Qt::Key_Enter);
        ExpectShown(*window, 16);
        QCOMPARE(Platform::RecordedBeeps(), 1);
    }

    void whatMatches_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QByteArray>("stored");  // Windows-1252
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("found");

        QTest::newRow("é finds É") << 1 << QByteArray("\xc9T\xc9") << "é" << true;
        QTest::newRow("É finds é") << 6 << QByteArray("\xe9t\xe9") << "É" << true;
        // Case is folded for accented letters, but accents are not dropped.
        QTest::newRow("e does not find é") << 1 << QByteArray("\xe9t\xe9") << "e" << false;
        QTest::newRow("œ finds Œ") << 2 << QByteArray("\x8c" "uvre") << "œ" << true;
        QTest::newRow("field 7") << 7 << QByteArray("sous l'escalier") << "ESCALIER" << true;
        QTest::newRow("field 8 is not searched") << 8 << QByteArray("12345") << "234" << false;
        QTest::newRow("field 9 is not searched") << 9 << QByteArray("12345") << "234" << false;
        QTest::newRow("field 10 is not searched") << 10 << QByteArray("cle.jpg") << "cle" << false;
        QTest::newRow("leading blank found") << 3 << QByteArray("rouge vif") << " vif" << true;
        // The stored text ends at "vif", so a pattern with a trailing blank finds nothing.
        QTest::newRow("trailing blank not found") << 3 << QByteArray("rouge vif") << "vif " << false;
    }

    void whatMatches()
    {
        QFETCH(int, field);
        QFETCH(QByteArray, stored);
        QFETCH(QString, wanted);
        QFETCH(bool, found);
        RegisterFolder folder;
        QByteArray data = BlankData();
        // The same text is put in shown record 0 so that a match there would show that it was
        // examined.
        Put(data, 0, field, stored);  // the shown record is never examined
        Put(data, 5, field, stored);
        folder.Write("VORNIKEL.DON", data);
        auto window = StartWindow();

        Search(*window, wanted);
        ExpectShown(*window, found ? 5 : 0);
        QCOMPARE(window->Text12->text(), wanted);
        if (found)
            ExpectFound(*window);
        else
            ExpectNotFound(*window, wanted, 1);
        QCOMPARE(Platform::RecordedBeeps(), found ? 0 : 1);
        // A search that stores nothing typed leaves the data file byte for byte as it was.
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
    }

    void textSearchFromTheLastRecordExaminesNothing()
    {
        RegisterFolder folder;
        QByteArray data = BlankData();
        Put(data, 0, 1, "cherche");
        Put(data, 399, 1, "dernier");
        folder.Write("VORNIKEL.DON", data);
        auto window = StartWindow();
        // Index 399 is the last record that can be shown. There is nothing after it, and the
        // search does not wrap to record 0.
        window->HScroll1->setValue(399);
        Search(*window, "cherche");
        QCOMPARE(Platform::RecordedBeeps(), 1);
        // The message names the shown record by its 1-based number, 400.
        ExpectNotFound(*window, "cherche", 400);
        ExpectShown(*window, 399);
        QCOMPARE(window->Text[1]->text(), QStringLiteral("dernier"));
    }

    void emptySearch_data()
    {
        QTest::addColumn<QList<int>>("emptyRecords");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("found");

        // Record 0 is empty but never examined, so the first empty record found is 5.
        QTest::newRow("first empty record") << QList<int>{0, 5, 9} << 0 << 5;
        // The empty search starts from record 1, not from the shown record, so 5 is found from 20.
        QTest::newRow("records before the shown one too") << QList<int>{5, 9} << 20 << 5;
        // With no empty record the search stops on the last one, index 399, without a beep.
        QTest::newRow("no empty record ends at the last") << QList<int>{} << 0 << 399;
        QTest::newRow("record 0 is never examined") << QList<int>{0} << 3 << 399;
    }

    void emptySearch()
    {
        QFETCH(QList<int>, emptyRecords);
        QFETCH(int, from);
        QFETCH(int, found);
        RegisterFolder folder;
        QByteArray data = BlankData();
        for (int r = 0; r < RecordCount; ++r)
            if (!emptyRecords.contains(r))
                Put(data, r, r % 2 ? 5 : 9, "x");
        folder.Write("VORNIKEL.DON", data);
        auto window = StartWindow();
        window->HScroll1->setValue(from);

        QTest::mouseClick(window->Rech, Qt::LeftButton);
        ExpectShown(*window, found);
        QCOMPARE(Platform::RecordedBeeps(), 0);
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
    }

    void emptySearchOnTheFirstEmptyRecordStaysThere()
    {
        RegisterFolder folder;
        QByteArray data = BlankData();
        for (int r = 1; r < 4; ++r)
            Put(data, r, 1, "plein");
        folder.Write("VORNIKEL.DON", data);
        auto window = StartWindow();
        window->HScroll1->setValue(4);
        // If the record were reloaded, this text would be recalculated. Keeping it shows the
        // search stays put without redisplaying.
        window->Total->setText("pas recalculé");
        QTest::mouseClick(window->Rech, Qt::LeftButton);
        ExpectShown(*window, 4);
        QCOMPARE(window->Total->text(), QStringLiteral("pas recalculé"));
    }
};

// QTEST_MAIN runs each private slot as a test, with init before each.
QTEST_MAIN(SearchTest)
#include "tst_search.moc"
