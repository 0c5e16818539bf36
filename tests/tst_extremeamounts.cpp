// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/datafiles.h"
#include "register/total.h"
#include "testsupport.h"

#include "platform/testhooks.h"

#include <QTest>

using namespace TestSupport;

// Amounts and quantities at the edges of what a number can be, read from the
// data file as the total reads them: the total always shows a defined text.
class ExtremeAmountsTest : public QObject
{
    Q_OBJECT

private slots:
    // Clears the platform test hooks before every row, so a hook set by an earlier row cannot
    // change how the data file is read.
    void init() { Platform::ResetTestHooks(); }

    void totalIsDefined_data()
    {
        QTest::addColumn<QByteArray>("quantity");
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<int>("records");  // how many records, from the first, hold them
        QTest::addColumn<QString>("total");
        // The out-of-range text starts with a blank, in the place where a positive total has its
        // blank and a negative total has its minus sign, as the rows below show.
        const QString outOfRange = QStringLiteral(" hors limites");
        QTest::newRow("1E308") << QByteArray("1") << QByteArray("1E308") << 1 << outOfRange;
        QTest::newRow("-1E308") << QByteArray("1") << QByteArray("-1E308") << 1 << outOfRange;
        QTest::newRow("1E400, beyond a double") << QByteArray("1") << QByteArray("1E400") << 1 << outOfRange;
        QTest::newRow("-1E400") << QByteArray("1") << QByteArray("-1E400") << 1 << outOfRange;
        // An exponent too small for a double reads as zero, not as out of range.
        QTest::newRow("1E-400, below a double") << QByteArray("1") << QByteArray("1E-400") << 1 << QStringLiteral(" 0.00");
        // Seventeen hex digits make 68 bits, more than any 64-bit integer holds.
        QTest::newRow("&HFFFFFFFFFFFFFFFFF") << QByteArray("1") << QByteArray("&HFFFFFFFFFFFFFFFFF") << 1 << outOfRange;
        QTest::newRow("&HFFFF") << QByteArray("1") << QByteArray("&HFFFF") << 1 << QStringLiteral(" 65535.00");
        // The octal digits 17 make 15, and quantity 2 doubles it to 30.00.
        QTest::newRow("&o17") << QByteArray("2") << QByteArray("&o17") << 1 << QStringLiteral(" 30.00");
        QTest::newRow("-") << QByteArray("1") << QByteArray("-") << 1 << QStringLiteral(" 0.00");
        QTest::newRow(".") << QByteArray("1") << QByteArray(".") << 1 << QStringLiteral(" 0.00");
        QTest::newRow("E5") << QByteArray("1") << QByteArray("E5") << 1 << QStringLiteral(" 0.00");
        // A trailing E with no digits after it is ignored, so the amount reads as 2.
        QTest::newRow("2E, exponent without digits") << QByteArray("1") << QByteArray("2E") << 1 << QStringLiteral(" 2.00");
        QTest::newRow("&H alone") << QByteArray("1") << QByteArray("&H") << 1 << QStringLiteral(" 0.00");
        QTest::newRow("-0") << QByteArray("1") << QByteArray("-0") << 1 << QStringLiteral(" 0.00");
        // A factor that is out of range makes the total out of range even when the other factor is
        // zero, in either order.
        QTest::newRow("quantity 1E400 times 0") << QByteArray("1E400") << QByteArray("0") << 1 << outOfRange;
        QTest::newRow("0 times 1E400") << QByteArray("0") << QByteArray("1E400") << 1 << outOfRange;
        QTest::newRow("9E14 once") << QByteArray("1") << QByteArray("9E14") << 1 << QStringLiteral(" 900000000000000.00");
        // Four hundred amounts of 9E14 sum to 3.6E17, which is past the limit. Four hundred
        // amounts of 2E12 sum to 8E14, which fits.
        QTest::newRow("9E14 in 400 records") << QByteArray("1") << QByteArray("9E14") << 400 << outOfRange;
        QTest::newRow("2E12 in 400 records") << QByteArray("1") << QByteArray("2E12") << 400 << QStringLiteral(" 800000000000000.00");
        QTest::newRow("-2E12 in 400 records") << QByteArray("1") << QByteArray("-2E12") << 400 << QStringLiteral("-800000000000000.00");
        // 2^48: ten-thousandths a double holds exactly. Three fit the sum, four do not.
        QTest::newRow("2^48 in 3 records") << QByteArray("1") << QByteArray("281474976710656") << 3
                                           << QStringLiteral(" 844424930131968.00");
        // Four amounts of 2^48 make 2^50, which is 1125899906842624. The total reports that as out
        // of range, while three amounts make 844424930131968 and still show.
        QTest::newRow("2^48 in 4 records") << QByteArray("1") << QByteArray("281474976710656") << 4 << outOfRange;
        QTest::newRow("-2^48 in 4 records") << QByteArray("1") << QByteArray("-281474976710656") << 4 << outOfRange;
        QTest::newRow("50 nines") << QByteArray("1") << QByteArray(50, '9') << 1 << outOfRange;
        // "0." followed by 48 threes is a 50-character amount. The total shows it cut to four
        // decimals.
        QTest::newRow("50 digits of fraction") << QByteArray("1") << "0." + QByteArray(48, '3') << 1 << QStringLiteral(" 0.3333");
    }

    void totalIsDefined()
    {
        QFETCH(QByteArray, quantity);
        QFETCH(QByteArray, amount);
        QFETCH(int, records);
        QFETCH(QString, total);
        QByteArray data;
        // The bound is inclusive, so RecordCount + 1 records are written. Only the first `records`
        // of them get the quantity and the amount, and the rest stay blank.
        for (int r = 0; r <= RecordCount; ++r) {
            QByteArray record = BlankRecordBytes();
            // Fields are numbered from 1, so the slot of field n starts (n - 1) * SlotLength bytes
            // into its record.
            if (r < records)
                record.replace((QuantityField - 1) * SlotLength, SlotLength, SlotFor(quantity))
                    .replace((AmountField - 1) * SlotLength, SlotLength, SlotFor(amount));
            data += record;
        }
        RegisterFolder folder;
        // Only the data file is written, and the total is read from that file alone.
        folder.Write(QStringLiteral("VORNIKEL.DON"), data);
        DataFiles files;
        OpenDataFiles(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        const QString text = TotalText(RunningTotal(files));
        // The files are closed before the comparison, because a failing QCOMPARE returns from the
        // test at once and would leave them open.
        CloseDataFiles(files);
        QCOMPARE(text, total);
    }
};

QTEST_GUILESS_MAIN(ExtremeAmountsTest)
#include "tst_extremeamounts.moc"
