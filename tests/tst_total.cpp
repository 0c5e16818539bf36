// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/total.h"
#include "testsupport.h"

#include "platform/testhooks.h"
#include "window/form1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <limits>

using namespace TestSupport;

namespace {

// A register whose records 0.. hold these amounts (quantity "1").
QByteArray DataWithAmounts(const QList<QByteArray> &amounts, const QByteArray &quantity = "1")
{
    // Starts from 401 blank records of 520 bytes each (400 cards plus one spare), so every record
    // exists even when `amounts` is empty.
    QByteArray data = BlankRecordBytes().repeated(401);
    for (int r = 0; r < amounts.size(); ++r) {
        // Each record is ten 52-byte slots; slot 7 (field 8) takes the quantity and slot 8 (field
        // 9) the amount. For record 2, for example, the amount goes at 2 * 520 + 416 = 1456.
        data.replace(r * 520 + 7 * 52, 52, SlotFor(quantity));
        data.replace(r * 520 + 8 * 52, 52, SlotFor(amounts[r]));
    }
    return data;
}

// Writes the data file into a fresh folder, opens the window on it and returns the total as the
// window shows it at startup, with nothing typed.
QString TotalShown(const QByteArray &data)
{
    RegisterFolder folder;
    folder.Write("VORNIKEL.DON", data);
    auto window = StartWindow();
    return window->Total->text();
}

} // namespace

class TotalTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { Platform::ResetTestHooks(); }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        // Each row gives a text and the number LeadingNumber is expected to read from its start.
        QTest::newRow("12.5") << "12.5" << 12.5;
        QTest::newRow("3") << "3" << 3.0;
        QTest::newRow("blank then 7") << " 7" << 7.0;
        QTest::newRow("abc") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // The comma is not a decimal point here, so reading stops at it and only 1 is counted.
        QTest::newRow("decimal comma") << "1,5" << 1.0;
        // A blank inside the digits is skipped rather than ending the number, as are the tab and
        // line feed a few rows below.
        QTest::newRow("blank inside") << "12 500" << 12500.0;
        QTest::newRow("two points") << "3.2.1" << 3.2;
        QTest::newRow("negative") << "-2.25" << -2.25;
        QTest::newRow("exponent") << "1.5E2" << 150.0;
        QTest::newRow("unit after") << "45 kg" << 45.0;
        QTest::newRow("tab and line feed removed") << "\t1\n2" << 12.0;
        QTest::newRow("hex") << "&H1F" << 31.0;
        // The hex form is read as an unsigned value, so four F digits give 65535 and not a
        // negative 16-bit number.
        QTest::newRow("hex never negative") << "&hFFFF" << 65535.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        // A trailing E, or an E with only a sign, is not taken as an exponent, and the digits
        // before it stand alone.
        QTest::newRow("E without digits") << "2E" << 2.0;
        QTest::newRow("E with sign only") << "2E+" << 2.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("E5 alone") << "E5" << 0.0;
        // Too small for a double, the value falls to 0; too large, as in the next two rows, it
        // becomes infinity rather than failing.
        QTest::newRow("underflow") << "1E-400" << 0.0;
        QTest::newRow("overflow") << "1E400" << std::numeric_limits<double>::infinity();
        QTest::newRow("long digits overflow") << QString(400, QLatin1Char('9')) << std::numeric_limits<double>::infinity();
    }

    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(LeadingNumber(text), number);
    }

    void totalText_data()
    {
        // The sum is a fixed-point count of ten-thousandths, so 121250 stands for 12.125.
        QTest::addColumn<qlonglong>("tenThousandths");
        QTest::addColumn<QString>("text");
        // The rows expect at least two decimals and up to four, with trailing zeros past the
        // second dropped, and a blank in front of a value that is not negative.
        QTest::newRow("zero") << 0LL << " 0.00";
        QTest::newRow("1000") << 10000000LL << " 1000.00";
        QTest::newRow("12.125") << 121250LL << " 12.125";
        QTest::newRow("16.5") << 165000LL << " 16.50";
        QTest::newRow("16.5312") << 165312LL << " 16.5312";
        QTest::newRow("-2.25") << -22500LL << "-2.25";
        QTest::newRow("0.5, zero before the point") << 5000LL << " 0.50";
        QTest::newRow("-0.0001") << -1LL << "-0.0001";
        // The lowest qlonglong must come out with its sign and all its digits, without overflowing
        // as it is turned positive.
        QTest::newRow("lowest") << std::numeric_limits<qlonglong>::min() << "-922337203685477.5808";
    }

    void totalText()
    {
        QFETCH(qlonglong, tenThousandths);
        QFETCH(QString, text);
        TotalSum sum;
        sum.TenThousandths = tenThousandths;
        QCOMPARE(TotalText(sum), text);
    }

    void throughTheDataFile_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("total");
        // Totals read through the window are prefixed with "$ ". Here 16.5312 is 12.5 + 3 + 1 +
        // 0.03125 = 16.53125 rounded half to even, so by this row neither " 7" nor "abc" adds
        // anything.
        QTest::newRow("worked example") << DataWithAmounts({"12.5", "3", " 7", "abc", "1,5", "0.03125"}) << "$ 16.5312";
        QTest::newRow("without record 5") << DataWithAmounts({"12.5", "3", " 7", "abc", "1,5"}) << "$ 16.50";
        QTest::newRow("all blank") << DataWithAmounts({}) << "$ 0.00";
        // 0.09375 lies halfway between 0.0937 and 0.0938; half to even picks the even last digit
        // 8.
        QTest::newRow("half to even upward") << DataWithAmounts({"0.09375"}) << "$ 0.0938";
        QTest::newRow("trailing blank counts") << DataWithAmounts({"5 "}) << "$ 5.00";
        QTest::newRow("quantity times amount") << DataWithAmounts({"2.5"}, "3") << "$ 7.50";
        // An empty quantity reads as 0, so quantity times amount is 0 whatever the amount.
        QTest::newRow("empty quantity counts 0") << DataWithAmounts({"9"}, "") << "$ 0.00";
        QTest::newRow("out of range") << DataWithAmounts({"1E400"}) << "$ hors limites";
        // Each 9E14 fits in ten-thousandths, since 9E14 * 10000 is below the qlonglong limit of
        // about 9.22E18, but 400 of them make 3.6E17, which does not.
        QTest::newRow("sum overflows") << DataWithAmounts(QList<QByteArray>(400, "9E14")) << "$ hors limites";
        // Each amount is out of range by itself, so the total is out of range even though the two
        // would cancel.
        QTest::newRow("opposite huge amounts") << DataWithAmounts({"1E308", "-1E308"}) << "$ hors limites";
        QByteArray spare = DataWithAmounts({"2"});
        // Record 400 is the spare record past the 400 cards; its amount of 1000 must not reach the
        // total.
        spare.replace(400 * 520 + 8 * 52, 52, SlotFor("1000"));
        QTest::newRow("spare record never counts") << spare << "$ 2.00";
        // Only the first three records are kept; the missing ones must count as blank rather than
        // stopping the total.
        QTest::newRow("short file") << DataWithAmounts({"4"}).left(520 * 3) << "$ 4.00";
    }

    void throughTheDataFile()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, total);
        QCOMPARE(TotalShown(data), total);
    }

    void typedAmountCountsAfterMoveOrRefresh()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        // Typing alone does not store the card, so the total stays at 0 until the refresh button
        // stores it.
        TypeInto(window->Text[9], QStringLiteral("4.25"));
        QCOMPARE(window->Total->text(), QStringLiteral("$ 0.00"));
        QTest::mouseClick(window->findChild<QPushButton *>("Rafrais"), Qt::LeftButton);
        QCOMPARE(window->Total->text(), QStringLiteral("$ 4.25"));
        TypeInto(window->Text[9], QStringLiteral("1"));
        // Moving to another card stores the card left, so the total follows the "1" that replaced
        // 4.25.
        window->findChild<QScrollBar *>("HScroll1")->setValue(3);
        QCOMPARE(window->Total->text(), QStringLiteral("$ 1.00"));
    }

    // A quantity or price typed in French or English form is stored in the
    // plain form and counts what it says; a plain number or a text that is
    // no number is stored as typed. A text that counts other than the number
    // it shows is tinted as it is typed, and its tooltip says what it counts.
    void typedNumberFormsCountWhatTheySay_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("tinted");
        QTest::addColumn<QString>("toolTip");

        const QString none;
        QTest::newRow("89,90") << 9 << "89,90" << QByteArray("89.90") << "$ 89.90" << false << none;
        QTest::newRow("1 250,50 €") << 9 << "1 250,50 €" << QByteArray("1250.50") << "$ 1250.50" << false << none;
        QTest::newRow("€ 1.250,50") << 9 << "€ 1.250,50" << QByteArray("1250.50") << "$ 1250.50" << false << none;
        QTest::newRow("leading blank") << 9 << " 12" << QByteArray("12") << "$ 12.00" << false << none;
        QTest::newRow("plain 1.250 stays") << 9 << "1.250" << QByteArray("1.250") << "$ 1.25" << false << none;
        QTest::newRow("quantity 1,5") << 8 << "1,5" << QByteArray("1.5") << "$ 3.00" << false << none;
        QTest::newRow("45 kg") << 9 << "45 kg" << QByteArray("45 kg") << "$ 45.00" << false
                               << "Ce texte compte 45 dans le total.";
        QTest::newRow("1,5 kg") << 9 << "1,5 kg" << QByteArray("1,5 kg") << "$ 1.00" << true
                                << "Ce texte compte 1 dans le total, et non le nombre qu'il montre. "
                                   "Tapez le nombre seul (par exemple 1,5) pour qu'il compte ce qu'il dit.";
        QTest::newRow("&H10") << 9 << "&H10" << QByteArray("&H10") << "$ 16.00" << true
                              << "Ce texte compte 16 dans le total, et non le nombre qu'il montre. "
                                 "Tapez le nombre seul (par exemple 1,5) pour qu'il compte ce qu'il dit.";
    }

    void typedNumberFormsCountWhatTheySay()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        QFETCH(QString, total);
        QFETCH(bool, tinted);
        QFETCH(QString, toolTip);
        RegisterFolder folder;
        auto window = StartWindow();
        // Text[1] is never typed into in this test, so its base colour serves as the untinted
        // reference.
        const QColor plain = window->Text[1]->palette().color(QPalette::Base);
        // A quantity only shows in the total when an amount is present, so amount 2 is typed
        // first: 1.5 * 2 gives the 3.00 expected.
        if (field == 8)
            TypeInto(window->Text[9], QStringLiteral("2"));
        TypeInto(window->Text[field], typed);
        QCOMPARE(window->Text[field]->palette().color(QPalette::Base) != plain, tinted);
        QCOMPARE(window->Text[field]->toolTip(), toolTip);

        QTest::mouseClick(window->findChild<QPushButton *>("Rafrais"), Qt::LeftButton);
        // After the refresh the slot in the file must hold the plain form, and the box must show
        // that same stored text.
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), field), SlotFor(stored));
        QCOMPARE(window->Text[field]->text(), QString::fromLatin1(stored));
        QCOMPARE(window->Total->text(), total);
        QCOMPARE(window->Text[field]->palette().color(QPalette::Base) != plain, tinted);

        // Shown again from the file, a card keeps its hint.
        window->findChild<QScrollBar *>("HScroll1")->setValue(1);
        QCOMPARE(window->Text[field]->toolTip(), QString());
        window->findChild<QScrollBar *>("HScroll1")->setValue(0);
        QCOMPARE(window->Text[field]->toolTip(), toolTip);
    }
};

QTEST_MAIN(TotalTest)
#include "tst_total.moc"
