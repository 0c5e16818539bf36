// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messages.h"
#include "platform/printdialog.h"
#include "platform/printer.h"
#include "register/constants.h"
#include "register/cp1252.h"
#include "testsupport.h"

#include "platform/testhooks.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace TestSupport;

namespace {

// Matches the title inside ExampleConfiguration, which headingsAreCentredByBlanks swaps out by
// searching for this same text in Latin-1.
const QString Title = QStringLiteral("Inventaire du matériel");
// Indexed by field number minus one. Box prints only fields 1 to 9 and skips field 8, so
// "Quantité" and "Photos" never appear in a printed box.
const QString Captions[10] = {"Désignation", "Référence", "Date d'achat", "Fournisseur", "Emplacement",
                              "État", "Remarques", "Quantité", "Prix", "Photos"};

// The records of a register, written before the window starts.
struct Register
{
    // Sized for RecordCount + 1 records, all blank, so any record index up to RecordCount can be
    // put or marked before WriteTo.
    QByteArray Data = BlankRecordBytes().repeated(RecordCount + 1);
    // All zero bytes, so no record starts marked for printing.
    QByteArray Marks = QByteArray((RecordCount + 1) * MarkSlotLength, '\0');

    void Put(int record, int field, const QString &text)
    {
        // Fields are numbered from 1, so field f of record r sits in slot r * FieldsPerRecord + f
        // - 1. For example, record 3 field 1 is slot 3 * FieldsPerRecord. The text is encoded as
        // CP1252 and fitted to one slot by SlotFor, so the length of Data never changes.
        Data.replace((record * FieldsPerRecord + field - 1) * SlotLength, SlotLength, SlotFor(EncodeCp1252(text)));
    }
    // Only the first byte of the record's mark slot becomes 1; any other bytes of the slot stay
    // zero.
    void Mark(int record) { Marks[record * MarkSlotLength] = 1; }
    // Must be called before StartWindow so the window opens these two files as its register.
    void WriteTo(const RegisterFolder &folder) const
    {
        folder.Write("VORNIKEL.DON", Data);
        folder.Write("VORNIKEL.IMP", Marks);
    }
};

// Formats a text operation exactly as Describe does, so expected lists compare string for string.
// Default number formatting drops trailing zeros: Text(1, 1, 20, true, "X") gives "text 1,1 20pt
// eol [X]".
QString Text(double x, double y, double size, bool endsLine, const QString &content)
{
    return QStringLiteral("text %1,%2 %3pt%4 [%5]").arg(x).arg(y).arg(size).arg(endsLine ? " eol" : "", content);
}

// Gives one line per recorded operation so that a failing QCOMPARE of two lists shows where the
// drawing differs. An operation kind not listed yields an empty string.
QString Describe(const Platform::PrintOperation &op)
{
    switch (op.What) {
    case Platform::PrintOperation::NewPage: return QStringLiteral("page");
    case Platform::PrintOperation::Text: return Text(op.X, op.Y, op.FontSize, op.EndsLine, op.Content);
    case Platform::PrintOperation::Rectangle:
        return QStringLiteral("box %1,%2 %3,%4 w%5").arg(op.X).arg(op.Y).arg(op.X2).arg(op.Y2).arg(op.LineWidth);
    case Platform::PrintOperation::EndDocument: return QStringLiteral("end");
    case Platform::PrintOperation::AbortDocument: return QStringLiteral("abort");
    }
    return QString();
}

// Lists the last recorded document's operations in the order they were issued.
QStringList Printed()
{
    QStringList ops;
    for (const Platform::PrintOperation &op : Platform::LastDocument())
        ops << Describe(op);
    return ops;
}

// 22 characters: 26.5 blanks, made 26.
QStringList TitleLine()
{
    return {Text(1, 1, 20, true, QString(26, ' ') + Title)};
}

// The box at `place`, fields 1 to 9 holding `texts` (field 8 never printed).
QStringList Box(int place, const QStringList &texts, double size)
{
    // The frame of box place p runs from y 65p + 10 to 65p + 65. Place 0 spans 10 to 65 and place
    // 3 spans 205 to 260; the first test expects a new page before a fifth box.
    QStringList ops{QStringLiteral("box 1,%1 200,%2 w40").arg(65 * place + 10).arg(65 * place + 65)};
    for (int f = 1; f <= 9; ++f) {
        if (f == 8)
            continue;
        // Field lines are 5 apart below the box top. At place 0, field 1 is at y 15, the line
        // aFailedWriteEndsTheRunWithItsMessage looks for, and field 9 is at y 55.
        const int y = 65 * place + 10 + 5 * f;
        // The caption goes at x 5 and the value at x 55 after ":  ". Only field 9 ends its line.
        // QStringList::value returns an empty string past the end, so Box(0, {}, 12) prints every
        // value empty.
        ops << Text(5, y, size, false, Captions[f - 1]) << Text(55, y, size, f == 9, ":  " + texts.value(f - 1));
    }
    return ops;
}

QStringList Card(const QString &name)
{
    // Fields 1, 2 and 9 hold text; fields 3 to 8 stay empty.
    return {name, "R-" + name, "", "", "", "", "", "", "12.50"};
}

// Empty fields are left as blank slots, and the record is always marked, so the print command
// picks it up.
void PutCard(Register &reg, int record, const QString &name)
{
    const QStringList texts = Card(name);
    for (int f = 1; f <= 9; ++f)
        if (!texts[f - 1].isEmpty())
            reg.Put(record, f, texts[f - 1]);
    reg.Mark(record);
}

void PrintTo(Form1 &window, const QString &pdfPath, double startingSize = 12)
{
    // The answer is queued before the click because the click opens the print dialog that takes
    // it. A true first member carries the output path and starting size; cancelChangesNothing
    // passes a default answer instead.
    Platform::AnswerNextPrintDialog({true, pdfPath, startingSize});
    window.Impr->click();
}

QString PdfText(const QString &path)
{
    QProcess process;
    // The "-" argument sends the text to standard output, and UTF-8 keeps the accented captions
    // comparable.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // On failure a sentence is returned instead of text, so the contains checks fail with a
    // readable output rather than the test crashing.
    if (!process.waitForFinished() || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed (poppler-utils installed?)");
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The print command through the Impr button: the drawing it asks of the
// printer, the document that reaches it, and the print-mark check boxes.
class PrintingTest : public QObject
{
    Q_OBJECT

private slots:
    // Clears queued dialog answers, recorded messages and the last document, so nothing carries
    // over between test functions.
    void init() { Platform::ResetTestHooks(); }

    // Five marked cards with text give four boxes on the first page and one on the second, each
    // page opening with the title.
    void fiveRecordsMakeTwoPages()
    {
        RegisterFolder folder;
        Register reg;
        PutCard(reg, 3, "Perceuse");
        PutCard(reg, 7, "Scie");
        PutCard(reg, 50, "Niveau");
        PutCard(reg, 120, "Marteau");
        PutCard(reg, 399, "Tournevis");
        reg.Put(10, 1, "Pas marquée");       // not marked
        reg.Mark(20);                         // marked, but empty
        // Field 8 is never printed, so record 20 is marked yet has nothing to show and gets no
        // box.
        reg.Put(20, 8, "5");
        reg.WriteTo(folder);
        auto window = StartWindow();
        // Shows record 3; the Record box then reads "4", so the shown number counts from 1.
        window->HScroll1->setValue(3);
        // The typed text is not yet stored when printing starts, yet the expected box for record 3
        // carries it.
        TypeInto(window->Text[1], QStringLiteral("Perceuse neuve"));   // printed and kept

        PrintTo(*window, folder.Path("sortie.pdf"));

        QStringList typed = Card("Perceuse");
        typed[0] = QStringLiteral("Perceuse neuve");
        QStringList expected = TitleLine();
        // Boxes follow record order, and the title line is repeated after the page break.
        expected << Box(0, typed, 12)
                 << Box(1, Card("Scie"), 12) << Box(2, Card("Niveau"), 12) << Box(3, Card("Marteau"), 12)
                 << "page" << TitleLine() << Box(0, Card("Tournevis"), 12) << "end";
        QCOMPARE(Printed(), expected);
        QVERIFY(Platform::RecordedMessages().isEmpty());

        // The record of before is shown again; the files hold what they held,
        // with the typed text stored.
        QCOMPARE(window->CurrentSlot, 31);
        QCOMPARE(window->Record->text(), QStringLiteral("4"));
        QCOMPARE(window->HScroll1->value(), 3);
        QCOMPARE(window->Text[1]->text(), QStringLiteral("Perceuse neuve"));
        QVERIFY(window->ImpYN->isChecked());
        // Brings the expected data up to date: storing the typed record is the only change the run
        // may make to the files.
        reg.Put(3, 1, "Perceuse neuve");
        QCOMPARE(folder.Read("VORNIKEL.DON"), reg.Data);
        QCOMPARE(folder.Read("VORNIKEL.IMP"), reg.Marks);

        // The document itself: two pages, field 8 and the photo list left out.
        const QStringList pages = PdfText(folder.Path("sortie.pdf")).split('\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(Title) && pages[1].contains(Title));
        for (const char *name : {"Perceuse neuve", "R-Scie", "Niveau", "Marteau", "Désignation", "Prix", "12.50"})
            QVERIFY2(pages[0].contains(QString::fromUtf8(name)), name);
        QVERIFY(pages[1].contains("Tournevis"));
        QVERIFY(!pages[1].contains("Marteau"));
        QVERIFY(!pages[0].contains("Quantité") && !pages[0].contains("Photos"));
    }

    // Nothing to print is said before the print dialog; the shown card
    // counts as the window shows it, typing not yet stored included.
    void nothingToPrintSaysSo_data()
    {
        QTest::addColumn<bool>("markEmptyCard");
        QTest::addColumn<bool>("typeIntoShownMarkedCard");
        QTest::addColumn<bool>("printed");

        QTest::newRow("nothing marked") << false << false << false;
        QTest::newRow("a marked card that is empty") << true << false << false;
        // Record 0 is the card shown at start. It is marked but blank in the file, and typing into
        // it is enough to make it printable.
        QTest::newRow("the shown marked card typed into") << false << true << true;
    }

    void nothingToPrintSaysSo()
    {
        QFETCH(bool, markEmptyCard);
        QFETCH(bool, typeIntoShownMarkedCard);
        QFETCH(bool, printed);
        RegisterFolder folder;
        Register reg;
        reg.Put(5, 1, "Pas marquée");
        if (markEmptyCard)
            reg.Mark(7);
        if (typeIntoShownMarkedCard)
            reg.Mark(0);
        reg.WriteTo(folder);
        auto window = StartWindow();
        if (typeIntoShownMarkedCard)
            TypeInto(window->Text[1], QStringLiteral("Tapée"));
        PrintTo(*window, folder.Path("vide.pdf"));
        // The PDF exists only when the command went past the check into the print dialog.
        QCOMPARE(folder.Exists("vide.pdf"), printed);
        if (printed) {
            QVERIFY(Platform::RecordedMessages().isEmpty());
            return;
        }
        QCOMPARE(Printed(), QStringList());
        QCOMPARE(Platform::RecordedMessages(),
                 QStringList{"Aucune fiche à imprimer : cochez « Imprime Oui/Non » sur les fiches à imprimer, "
                             "ou « Imprime tous » pour les imprimer toutes avec le total."});
    }

    void printAllOfAnEmptyRegisterIsTheTotalAlone()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        window->ImpT->click();
        PrintTo(*window, folder.Path("total.pdf"));
        // With no records at all, print-all still writes the total line at x 5, y 7, padded by 34
        // blanks before the 12 characters "Total $ 0.00".
        QCOMPARE(Printed(), QStringList({Text(5, 7, 20, true, QString(34, ' ') + "Total $ 0.00"), "end"}));
        QVERIFY(PdfText(folder.Path("total.pdf")).contains("Total $ 0.00"));
    }

    // Unlike record 20 in the first test, a record whose only text is the photo list (field 10)
    // still gets a box, with every printed value empty.
    void onlyThePhotoListStillMakesABox()
    {
        RegisterFolder folder;
        Register reg;
        reg.Put(2, 10, "a.jpg");
        reg.Mark(2);
        reg.WriteTo(folder);
        auto window = StartWindow();
        PrintTo(*window, folder.Path("photo.pdf"));
        QCOMPARE(Printed(), TitleLine() + Box(0, {}, 12) + QStringList{"end"});
    }

    // Both headings are centred by blanks; one too long for its line starts at its left edge.
    void headingsAreCentredByBlanks_data()
    {
        QTest::addColumn<int>("titleLength");
        QTest::addColumn<int>("titleBlanks");
        QTest::addColumn<int>("totalLength");
        QTest::addColumn<int>("totalBlanks");
        QTest::newRow("5 and 78") << 5 << 35 << 78 << 1;
        QTest::newRow("6 and 79, halves to even") << 6 << 34 << 79 << 0;
        QTest::newRow("8 and 81") << 8 << 34 << 81 << 0;
        QTest::newRow("75 and 82, too long") << 75 << 0 << 82 << 0;
        QTest::newRow("76 and 120") << 76 << 0 << 120 << 0;
        QTest::newRow("77, too long") << 77 << 0 << 12 << 34;
        QTest::newRow("200") << 200 << 0 << 12 << 34;
    }
    void headingsAreCentredByBlanks()
    {
        QFETCH(int, titleLength);
        QFETCH(int, titleBlanks);
        QFETCH(int, totalLength);
        QFETCH(int, totalBlanks);
        // The total line is the caption of Frame9, a blank and "$ 0.00".
        const QString title(titleLength, 'T');
        // Seven characters of the total line are the blank and "$ 0.00", so the caption gets
        // totalLength - 7 characters.
        const QString totalCaption(totalLength - 7, 'C');
        QByteArray config = ExampleConfiguration();
        // The search text spells é as the Latin-1 byte \xe9, and the replacement is also Latin-1
        // so the configuration keeps one encoding.
        config.replace("Inventaire du mat\xe9riel,", title.toLatin1() + ",");
        config.replace("Total,; total", totalCaption.toLatin1() + ",; total");
        RegisterFolder folder(config);
        Register reg;
        // Record 0 is left unmarked; print-all at 279 prints it anyway, so the total line is the
        // second-to-last operation.
        reg.Put(0, 1, "Pince");
        reg.WriteTo(folder);
        auto window = StartWindow();
        window->ImpT->click();
        PrintTo(*window, folder.Path("titre.pdf"));
        const QStringList ops = Printed();
        QCOMPARE(ops.first(), Text(1, 1, 20, true, QString(titleBlanks, ' ') + title));
        QVERIFY(ops[ops.size() - 2].endsWith(QStringLiteral(" 20pt eol [") + QString(totalBlanks, ' ') + totalCaption + " $ 0.00]"));
        QCOMPARE(ops.last(), QStringLiteral("end"));
        QVERIFY(folder.Exists("titre.pdf"));
    }

    // The first title line makes the starting size whole; the field lines keep it.
    void fieldLinesTakeTheStartingSizeMadeWhole()
    {
        RegisterFolder folder;
        Register reg;
        PutCard(reg, 0, "Pince");
        reg.WriteTo(folder);
        auto window = StartWindow();
        window->ImpT->click();
        PrintTo(*window, folder.Path("taille.pdf"), 9.75);
        const QList<Platform::PrintOperation> ops = Platform::LastDocument();
        // One title, one box, 16 field texts (8 fields × caption and value), one total and "end"
        // make 20 operations.
        QCOMPARE(ops.size(), 1 + 1 + 16 + 1 + 1);
        QCOMPARE(ops.first().FontSize, 20.0);
        // Operations 2 to 17 are the field texts; the starting size 9.75 becomes 10.
        for (int i = 2; i < 18; ++i)
            QCOMPARE(ops[i].FontSize, 10.0);
        // The total line lies 7 mm below the line after field 9, at y 55.
        const Platform::PrintOperation &total = ops[18];
        QCOMPARE(total.FontSize, 20.0);
        QCOMPARE(total.X, 5.0);
        QVERIFY2(total.Y > 55 + 7 && total.Y < 55 + 7 + 10, qPrintable(QString::number(total.Y)));
    }

    void cancelChangesNothing()
    {
        RegisterFolder folder;
        Register reg;
        PutCard(reg, 0, "Pince");
        reg.WriteTo(folder);
        auto window = StartWindow();
        TypeInto(window->Text[1], QStringLiteral("Tenaille"));
        // A default-constructed answer cancels the dialog.
        Platform::AnswerNextPrintDialog({});
        window->Impr->click();
        QVERIFY(Platform::LastDocument().isEmpty());
        QCOMPARE(window->Text[1]->text(), QStringLiteral("Tenaille"));
        // After a cancel, the typed text stays on screen but nothing is stored.
        QCOMPARE(folder.Read("VORNIKEL.DON"), reg.Data);
    }

    // A data file that refuses the run's writes: the printer is not to blame,
    // so the failure is not swallowed. The command's writes, the typed record's
    // included, are taken back at once and the message says why; the typed
    // record stays on screen.
    void aFailedWriteEndsTheRunWithItsMessage()
    {
        RegisterFolder folder;
        Register reg;
        PutCard(reg, 1, "Pince");
        PutCard(reg, 300, "Scie");
        // Leftover filler bytes, so that storing record 300 back changes the file.
        reg.Data[300 * RecordLength + 40] = 'x';
        reg.WriteTo(folder);
        auto window = StartWindow();
        TypeInto(window->Text[1], QStringLiteral("Tenaille"));

        // Record 300 is marked: showing it stores it, beyond what may be written.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit saved = limit;
        // The limit covers 100 records: record 1 lies inside it and record 300 beyond it, so the
        // run fails only when it stores record 300.
        limit.rlim_cur = 100 * RecordLength;
        setrlimit(RLIMIT_FSIZE, &limit);
        PrintTo(*window, folder.Path("echec.pdf"));
        // Restored right after the command so the reads below and later tests can use files
        // freely.
        setrlimit(RLIMIT_FSIZE, &saved);

        // Record 1's box was drawn at place 0 before the failure.
        QVERIFY(Printed().contains(Text(55, 15, 12, false, ":  Pince")));
        QCOMPARE(Platform::RecordedMessages().size(), 1);
        QVERIFY(Platform::RecordedMessages().first().contains(QStringLiteral("VORNIKEL.DON")));
        QVERIFY(Platform::RecordedMessages().first().contains(QStringLiteral("le fichier est trop grand")));
        QCOMPARE(Platform::RecordedExitCode(), -1);
        QCOMPARE(window->Text[1]->text(), QStringLiteral("Tenaille"));
        // Record 0, typed into but unmarked, is shown again, Record reading "1".
        QCOMPARE(window->Record->text(), QStringLiteral("1"));
        // Every write of the run is undone, the typed record 0 included.
        QCOMPARE(folder.Read("VORNIKEL.DON"), reg.Data);
        QCOMPARE(folder.Read("VORNIKEL.IMP"), reg.Marks);
    }

    void printAllDisablesTheMark()
    {
        RegisterFolder folder;
        Register reg;
        reg.Mark(0);
        reg.WriteTo(folder);
        auto window = StartWindow();
        QVERIFY(window->ImpYN->isChecked());
        window->ImpT->click();
        // Entering print-all disables the mark box, keeps its state and leaves the marks file as
        // written.
        QVERIFY(!window->ImpYN->isEnabled());
        QVERIFY(window->ImpYN->isChecked());
        QCOMPARE(folder.Read("VORNIKEL.IMP"), reg.Marks);
    }

    // Leaving print-all mode clears the marks of records 0 to 399, keeps the
    // shown record's edits and shows its cleared mark, also in the run that
    // created the register.
    void leavingPrintAllClearsEveryMark_data()
    {
        QTest::addColumn<bool>("newRegister");
        QTest::newRow("existing register") << false;
        QTest::newRow("register created by this run") << true;
    }
    void leavingPrintAllClearsEveryMark()
    {
        QFETCH(bool, newRegister);
        RegisterFolder folder;
        Register reg;
        // SpareRecord is marked as well, to check that leaving print-all keeps its mark in an
        // existing register.
        for (int r : {0, 1, 200, 399, SpareRecord})
            reg.Mark(r);
        if (!newRegister)
            reg.WriteTo(folder);
        auto window = StartWindow();
        // With no files written, the register is new and record 0 is marked by clicking the box.
        if (newRegister)
            window->ImpYN->click();
        QVERIFY(window->ImpYN->isChecked());
        window->ImpT->click();
        TypeInto(window->Text[1], QStringLiteral("Tenaille"));
        // The second click leaves print-all, with the typed text not yet stored.
        window->ImpT->click();

        QVERIFY(window->ImpYN->isEnabled());
        QVERIFY(!window->ImpYN->isChecked());
        QCOMPARE(window->Text[1]->text(), QStringLiteral("Tenaille"));
        const QByteArray marks = folder.Read("VORNIKEL.IMP");
        QCOMPARE(marks.left(RecordCount * MarkSlotLength), QByteArray(RecordCount * MarkSlotLength, '\0'));
        // Written files keep SpareRecord's mark byte; in a new register its slot stays zero.
        QCOMPARE(marks.mid(SpareRecord * MarkSlotLength), newRegister ? QByteArray(2, '\0') : QByteArray("\x01\x00", 2));
        // Leaving print-all also stores the typed text of the shown record.
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 1), SlotFor("Tenaille"));
        window->HScroll1->setValue(1);   // stores record 0 with its cleared mark
        QCOMPARE(folder.Read("VORNIKEL.IMP").at(0), '\0');
    }
};

// QTEST_MAIN supplies main(). Including the moc output is needed because PrintingTest uses
// Q_OBJECT inside a .cpp file.
QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
