// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messages.h"
#include "platform/testhooks.h"
#include "register/cp1252.h"
#include "register/datafiles.h"
#include "window/form1.h"
#include "outilssupport.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <numeric>

using namespace OutilsSupport;
using namespace TestSupport;

namespace {

QString Poppler(const char *tool)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (path.isEmpty())
        qFatal("%s is missing: install poppler-utils (scripts/install-dependencies.sh test)", tool);
    return path;
}

QString PdfText(const RegisterFolder &folder, const QString &pdf)
{
    return QString::fromUtf8(RunProgram(folder.Path(), Poppler("pdftotext"), {pdf, "-"}).Out);
}

// The images of the PDF as pdfimages lists them: one row of columns each.
QList<QStringList> PdfImages(const RegisterFolder &folder, const QString &pdf)
{
    const QStringList lines = QString::fromUtf8(RunProgram(folder.Path(), Poppler("pdfimages"), {"-list", pdf}).Out)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<QStringList> rows;
    for (const QString &line : lines.mid(2))
        rows.append(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    return rows;
}

// A camera's photo as far as a JPEG coder can tell: smooth shapes and shades
// with some grain, not flat colour and not noise.
void WriteLargePhoto(const QString &path, int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage small(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            small.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    QImage photo = small.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&photo);
    for (int i = 0; i < 40; ++i) {
        painter.setPen(QPen(QColor::fromRgb(random.generate()), random.bounded(2, 20)));
        painter.drawLine(random.bounded(width), random.bounded(height), random.bounded(width), random.bounded(height));
    }
    painter.end();
    QVERIFY(photo.save(path, "JPG", 90));
}

// The pages as pdftoppm draws them, at `dotsPerInch`.
QList<QImage> PdfPages(const RegisterFolder &folder, const QString &pdf, int dotsPerInch)
{
    RunProgram(folder.Path(), Poppler("pdftoppm"), {"-png", "-r", QString::number(dotsPerInch), pdf, "page"});
    QList<QImage> pages;
    for (const QString &name : QDir(folder.Path()).entryList({"page-*.png"}, QDir::Files, QDir::Name))
        pages.append(QImage(folder.Path(name)));
    return pages;
}

QByteArray Utf8(const QByteArray &cp1252)
{
    return DecodeCp1252(cp1252).toUtf8();
}

// The amounts after the prefix "$", in French form, in the order of the text.
QList<double> Amounts(const QString &text)
{
    static const QRegularExpression amount(QStringLiteral("\\$ (-?\\d{1,3}(?: \\d{3})*,\\d+)"));
    QList<double> amounts;
    for (const QRegularExpressionMatch &m : amount.globalMatch(text))
        amounts.append(m.captured(1).remove(' ').replace(',', '.').toDouble());
    return amounts;
}

bool Near(const QColor &a, const QColor &b, int tolerance = 60)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < tolerance;
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Each record that is not empty, or each marked one, with the fields the
    // printed page shows, its photos, quantity × price and the window's total.
    void catalogueHoldsTheRecordsAsPrintingShowsThem_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("images");
        const QString dated = QStringLiteral("catalogue-%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate));
        // Amounts in French form, thousands apart by a narrow no-break space
        // (which pdftotext gives as a plain one).
        const QString nnbsp = " ";
        QTest::newRow("every record") << QStringList{} << dated
            << QStringList{"6 fiches", "Fiche 1", "Fiche 2", "Fiche 5", "Fiche 7", "Fiche 8", "Fiche 10", "Lampe",
                           "Chaise", "2 × 12,50 = $ 25,00", "3 × 4" + nnbsp + "348,12 = $ 13" + nnbsp + "044,36",
                           "$ 1,00 dans le total, car « 1,5 kg » compte 1",
                           "7 » compte 0", "Total $ 13" + nnbsp + "104,86", "Fiche 2 : photo « absente.jpg » introuvable",
                           "Fiche 8 : photo « vase.jpg » illisible", "Fiche 1 : photo « autre.jpg » introuvable",
                           "page 1 / 4", "page 4 / 4"}
            << QStringList{"Fiche 3", "Fiche 4", "Fiche 6", "1 × 7", "59.50", "fiches marquées"} << 2;
        // The marked records alone, and a total of theirs that says so.
        QTest::newRow("marked only") << QStringList{"marquees.pdf", "--marquees"} << "marquees.pdf"
            << QStringList{"2 fiches marquées", "Fiche 1", "Fiche 5", "page 3 / 3",
                           "Total des fiches marquées $ 25,00"}
            << QStringList{"Fiche 2", "Fiche 3", "Fiche 7", "Fiche 10", "Lampe", "Chaise", "absente.jpg", "vase.jpg",
                           "1 × 7", "104,86", "1,5 kg"} << 1;
    }

    void catalogueHoldsTheRecordsAsPrintingShowsThem()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, pdf);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, left);
        QFETCH(int, images);
        RegisterFolder folder;
        WritePhotos(folder, {{"perceuse.jpg", Qt::red}, {"chaise.jpg", Qt::blue}});
        folder.Write("PHOTOS/vase.jpg", "pas une image");
        MakeRegister(folder, {
            {0, Record({"Perceuse", "PV-18", "", "", "Atelier", "", "", "2", "12.50", "perceuse.jpg,autre.jpg"}, 1)},
            {1, Record({"Lampe", "", "", "", "", "", "", "1", "34.5", "absente.jpg"}, 0)},
            {2, Record({"", "", "", "", "", "", "", "5", "", ""}, 1)},           // empty: the quantity is not looked at
            {4, Record({"", "", "", "", " ", "", "", "1", " 7", ""}, 1)},        // a blank is not empty; " 7" does not count
            {6, Record({"Chaise", "", "", "", "", "", "", "1", "abc", "chaise.jpg"}, 0)},
            {7, Record({"Vase", "", "", "", "", "", "", "1", "1,5 kg", "vase.jpg"}, 0)},  // counts 1, and says so
            {9, Record({"Piano", "", "", "", "", "", "", "3", "4348.12", ""}, 0)},
        });
        const Outcome made = Run(folder.Path(), QStringList{"catalogue"} + options);
        QCOMPARE(made.Status, 0);
        QVERIFY2(made.Out.startsWith("Catalogue écrit dans " + pdf.toUtf8()), made.Out);

        const QString text = PdfText(folder, pdf);
        for (const QString &expected : shown + QStringList{"Inventaire du matériel"})
            QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
        // Neither the hidden quantity's line nor the photo list is shown.
        for (const QString &absent : left + QStringList{"perceuse.jpg", "Photos"})
            QVERIFY2(!text.contains(absent), qPrintable(absent + "\n" + text));
        // The cards come after the first page and the summary.
        const QString cards = text.section(QLatin1Char('\f'), 2);
        QCOMPARE(cards.count(QStringLiteral("Quantité")), cards.count(QStringLiteral("Quantité × Prix")));
        QCOMPARE(PdfImages(folder, pdf).size(), images);
        // The products printed on the cards add up to the total of the first
        // page: none for a record the total does not count.
        QList<double> amounts = Amounts(cards);
        QVERIFY(!amounts.isEmpty());
        QCOMPARE(std::accumulate(amounts.begin(), amounts.end(), 0.0), Amounts(text.section(QLatin1Char('\f'), 0, 0)).value(0));
    }

    // The summary table in groups, one per value of a field named by its
    // number or its caption, in French order (« Étage » before « Salon »,
    // case and blanks aside), each with a subtotal; the subtotals add up to
    // the total to the ten-thousandth, on the summary as on the first page.
    void summaryGroupsAddUpToTheTotal_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("subtotals");
        QTest::addColumn<QString>("total");
        const QString nnbsp = " ";
        const QStringList every = {"Bureau", "cuisine", "Étage", "Salon", "(vide)"};
        const QStringList everySubtotal = {"4" + nnbsp + "348,12", "35,4999", "1,00", "25,00", "14,50"};
        QTest::newRow("by number") << QStringList{"--par", "5"} << every << everySubtotal << "4" + nnbsp + "424,1199";
        QTest::newRow("by caption") << QStringList{"--par=emplacement"} << every << everySubtotal
                                    << "4" + nnbsp + "424,1199";
        QTest::newRow("marked") << QStringList{"--marquees", "--par", "Emplacement"}
                                << QStringList{"Cuisine", "Salon", "(vide)"} << QStringList{"0,9999", "25,00", "14,50"}
                                << "40,4999";
        QTest::newRow("no groups") << QStringList{} << QStringList{} << QStringList{} << "4" + nnbsp + "424,1199";
    }

    void summaryGroupsAddUpToTheTotal()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, subtotals);
        QFETCH(QString, total);
        RegisterFolder folder;
        MakeRegister(folder, {
            {0, Record({"Perceuse", "", "", "", "Salon", "", "", "2", "12.50", ""}, 1)},
            {1, Record({"Lampe", "", "", "", "cuisine", "", "", "1", "34.5", ""}, 0)},
            {2, Record({"Table", "", "", "", " Cuisine ", "", "", "3", "0.3333", ""}, 1)},
            {3, Record({"Tapis", "", "", "", "Étage", "", "", "1", "1,5 kg", ""}, 0)},
            {4, Record({"Vase", "", "", "", "", "", "", "2", "7.25", ""}, 1)},
            {5, Record({"Piano", "", "", "", "Bureau", "", "", "1", "4348.12", ""}, 0)},
            {6, Record({"Chaise", "", "", "", "Salon", "", "", "1", " 7", ""}, 1)},  // does not count
        });
        QCOMPARE(Run(folder.Path(), QStringList{"catalogue", "d.pdf"} + options).Status, 0);
        const QString text = PdfText(folder, "d.pdf");
        const QString first = text.section(QLatin1Char('\f'), 0, 0);
        const QString summary = text.section(QLatin1Char('\f'), 1, 1);
        QVERIFY2(first.contains("$ " + total), qPrintable(first));
        QVERIFY2(summary.contains("$ " + total), qPrintable(summary));

        static const QRegularExpression heading(QStringLiteral("^Emplacement : (.*)$"),
                                                QRegularExpression::MultilineOption);
        static const QRegularExpression subtotal(QStringLiteral("^Sous-total (.*) : \\$ (.*)$"),
                                                 QRegularExpression::MultilineOption);
        QStringList shownGroups, shownSubtotals;
        for (const QRegularExpressionMatch &m : heading.globalMatch(summary))
            shownGroups.append(m.captured(1));
        for (const QRegularExpressionMatch &m : subtotal.globalMatch(summary)) {
            QCOMPARE(m.captured(1), shownGroups.value(shownSubtotals.size()));
            shownSubtotals.append(m.captured(2));
        }
        QCOMPARE(shownGroups, groups);
        QCOMPARE(shownSubtotals, subtotals);
        // Every amount of the table, then the subtotals, then the total:
        // each of the first two adds up to the last.
        const QList<double> amounts = Amounts(summary);
        QCOMPARE(std::accumulate(amounts.begin(), amounts.end(), 0.0),
                 amounts.last() * (groups.isEmpty() ? 2 : 3));
    }

    // A field that is none of the ten is refused before anything is written.
    void unknownGroupFieldIsRefused_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("number 0") << QStringList{"--par", "0"};
        QTest::newRow("number 11") << QStringList{"--par", "11"};
        QTest::newRow("no such caption") << QStringList{"--par", "Couleur"};
        QTest::newRow("no field") << QStringList{"--par"};
        QTest::newRow("twice") << QStringList{"--par", "5", "--par", "6"};
    }

    void unknownGroupFieldIsRefused()
    {
        QFETCH(QStringList, options);
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Lampe", "", "", "", "", "", "", "1", "2", ""})}});
        const Outcome refused = Run(folder.Path(), QStringList{"catalogue", "d.pdf"} + options);
        QCOMPARE(refused.Status, 2);
        QVERIFY2(refused.Text().contains("--par"), qPrintable(refused.Text()));
        QVERIFY(!QFileInfo::exists(folder.Path("d.pdf")));
    }

    // Every photo of every card, in the order its list names them, even the
    // rows that go over to the next page under the card's name; a missing one
    // is named and the others still come.
    void everyPhotoOfEveryCardIsInTheDossier()
    {
        RegisterFolder folder;
        const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow,
                                       Qt::black, Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::darkCyan};
        QList<PhotoFixture> photos;
        for (int i = 0; i < colours.size(); ++i)
            photos.append({QStringLiteral("%1.jpg").arg(QChar(u'a' + i)), colours[i]});
        WritePhotos(folder, photos);
        // The third card's seven photos fill its box of 45 characters.
        MakeRegister(folder, {
            {0, Record({"Une", "", "", "", "", "", "", "1", "1", "a.jpg"})},
            {1, Record({"Une aussi", "", "", "", "", "", "", "1", "1", "b.jpg"})},
            {2, Record({"Sept", "", "", "", "", "", "", "1", "1", "c.jpg,d.jpg,e.jpg,f.jpg,g.jpg,h.jpg,i.jpg"})},
            {3, Record({"Aucune", "", "", "", "", "", "", "1", "1", ""})},
            {4, Record({"Trou", "", "", "", "", "", "", "1", "1", "j.jpg,absente.jpg,k.jpg"})},
        });
        const Outcome made = Run(folder.Path(), {"catalogue", "d.pdf"});
        QCOMPARE(made.Status, 0);
        QVERIFY2(made.Out.contains("1 photo absente"), made.Out);
        const QString text = PdfText(folder, "d.pdf");
        for (const QString &expected : QStringList{"Fiche 3 (suite)", "Fiche 5 : photo « absente.jpg » introuvable"})
            QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));

        RunProgram(folder.Path(), Poppler("pdfimages"), {"-png", "d.pdf", "image"});
        const QStringList images = QDir(folder.Path()).entryList({"image-*.png"}, QDir::Files, QDir::Name);
        QCOMPARE(images.size(), colours.size());
        for (int i = 0; i < images.size(); ++i) {
            const QImage image(folder.Path(images[i]));
            const QColor shown = image.pixelColor(image.width() / 2, image.height() / 2);
            QVERIFY2(Near(shown, colours[i]), qPrintable(QStringLiteral("%1: %2").arg(i).arg(shown.name())));
        }
    }

    // A configuration an editor saved in UTF-8, with or without a byte-order
    // mark, reads with its accents and its € in the window and the CSV titles.
    void utf8ConfigurationReadsRight_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("UTF-8") << QByteArray();
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF");
    }

    void utf8ConfigurationReadsRight()
    {
        QFETCH(QByteArray, start);
        QList<QByteArray> lines = ExampleLines();
        lines[0] = "\x80,; pr\xe9" "fixe";
        lines[1] = "Caf\xe9 \x9c" "uvre,;";
        const QByteArray config = start + Utf8(Joined(lines));
        RegisterFolder folder(config);
        auto window = StartWindow();
        QVERIFY2(Platform::RecordedMessages().isEmpty(), qPrintable(Platform::RecordedMessages().join('\n')));
        QCOMPARE(window->TotalPrefix, QStringLiteral("€"));
        QCOMPARE(window->Total->text(), QStringLiteral("€ 0.00"));
        QCOMPARE(window->FieldFrame[1]->title(), QStringLiteral("Désignation"));
        QCOMPARE(window->FieldFrame[8]->title(), QStringLiteral("Quantité"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Café œuvre — Fichora"));
        // A price typed the French way counts what it says in the catalogue too.
        TypeInto(window->Text[1], QStringLiteral("Chaise"));
        TypeInto(window->Text[9], QStringLiteral("12,50 €"));
        window->close();
        window.reset();
        const Outcome exported = Run(folder, {"exporter"});
        QCOMPARE(exported.Status, 0);
        QVERIFY2(exported.Text().section('\n', 0, 0).contains(QStringLiteral("Désignation;Référence;Date d'achat")),
                 qPrintable(exported.Text()));
        QCOMPARE(Run(folder, {"catalogue", "c.pdf"}).Status, 0);
        const QString text = PdfText(folder, "c.pdf");
        for (const QString &expected : {QStringLiteral("Café œuvre"), QStringLiteral("Désignation"), QStringLiteral("1 × 12,50 = € 12,50"),
                                        QStringLiteral("Total € 12,50")})
            QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
        QCOMPARE(folder.Read("VORNIKEL.CFG"), config);
    }

    // Photos print as the window shows them: upright as the camera noted,
    // transparency on white paper, a 16-bit 24-megapixel PNG, colours from
    // their profile; checked on the pages as drawn.
    void photosPrintUprightOnWhiteInTheirColours()
    {
        RegisterFolder folder;
        folder.Write("PHOTOS/camera.jpg", CameraJpeg(Quadrants(QSize(800, 600)), 6));
        QImage clear(400, 300, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QPainter(&clear).fillRect(100, 75, 200, 150, Qt::blue);
        QVERIFY(clear.save(folder.Path("PHOTOS/clear.png"), "PNG"));
        WriteSixteenBitPng(folder.Path("PHOTOS/raw.png"), QSize(6000, 4000));
        const QColor adobe(90, 160, 70);
        folder.Write("PHOTOS/adobe.jpg", AdobeRgbJpeg(adobe, QSize(400, 300)));
        const QColor expected = AdobeRgbInSrgb(adobe);
        MakeRegister(folder, {
            {0, Record({"Appareil", "", "", "", "", "", "", "1", "1", "camera.jpg"})},
            {1, Record({"Transparent", "", "", "", "", "", "", "1", "1", "clear.png"})},
            {2, Record({"Brut", "", "", "", "", "", "", "1", "1", "raw.png"})},
            {3, Record({"Adobe", "", "", "", "", "", "", "1", "1", "adobe.jpg"})},
        });
        const Outcome made = Run(folder.Path(), {"catalogue", "photos.pdf"});
        QCOMPARE(made.Status, 0);
        QVERIFY2(!made.Out.contains("absente"), made.Out);

        // Each photo fills the width of its 55 mm square at the left margin,
        // from the top of its block: the four blocks on the page after the
        // first page and the summary.
        constexpr int Dpi = 100;
        const QList<QImage> pages = PdfPages(folder, "photos.pdf", Dpi);
        QCOMPARE(pages.size(), 3);
        auto at = [&](int block, double xMm, double yMm) {
            const double top = 15 + 60.5 * block;
            const QImage &page = pages[2];
            return page.pixelColor(int((15 + xMm) * Dpi / 25.4), int((top + yMm) * Dpi / 25.4));
        };
        for (int block : {0, 2}) {
            for (int q = 0; q < 4; ++q) {
                const QColor c = at(block, (q % 2 * 2 + 1) * 55 / 4.0, (q / 2 * 2 + 1) * 41.25 / 4);
                QVERIFY2(Near(c, QuadrantColour(q)), qPrintable(QStringLiteral("block %1 quadrant %2: %3")
                                                                    .arg(block).arg(q).arg(c.name())));
            }
        }
        QVERIFY2(Near(at(1, 5, 5), Qt::white, 15), qPrintable(at(1, 5, 5).name()));
        QVERIFY(Near(at(1, 27.5, 20.6), Qt::blue));
        const QColor printed = at(3, 27.5, 20.6);
        QVERIFY2(Near(printed, expected, 12) && !Near(printed, adobe, 20),
                 qPrintable(printed.name() + " " + expected.name()));
    }

    // The menu's « Catalogue PDF » makes the catalogue in a window that shows
    // its progress; the command's messages come through when it fails.
    void progressWindowMakesTheCatalogue()
    {
        RegisterFolder folder;
        WritePhotos(folder, {{"a.jpg", Qt::red}});
        MakeRegister(folder, {{0, Record({"Lampe", "", "", "", "", "", "", "1", "2", "a.jpg"})}});
        const QStringList arguments = {"--catalogue", FICHORA_OUTILS_PATH, folder.Path("menu.pdf")};
        const Outcome made = RunProgram(folder.Path(), FICHORA_AVERTIR_PATH, arguments);
        QCOMPARE(made.Status, 0);
        QVERIFY(PdfText(folder, "menu.pdf").contains("Lampe"));

        QFile::remove(folder.Path("VORNIKEL.CFG"));
        const Outcome failed = RunProgram(folder.Path(), FICHORA_AVERTIR_PATH, arguments);
        QCOMPARE(failed.Status, 1);
        QVERIFY2(failed.Text().contains("VORNIKEL.CFG"), qPrintable(failed.Text()));
    }

    // Cancelling the window asks the command to stop: it stops and leaves
    // no file behind, not even half of one.
    void stoppedCatalogueLeavesNoFile()
    {
        RegisterFolder folder;
        WriteLargePhoto(folder.Path("PHOTOS/a.jpg"), 4000, 3000, 1);
        QMap<int, RecordData> records;
        for (int r = 0; r < 200; ++r)
            records.insert(r, Record({QStringLiteral("Objet %1").arg(r + 1), "", "", "", "", "", "", "1", "1", "a.jpg"}));
        MakeRegister(folder, records);
        const QStringList before = QDir(folder.Path()).entryList(QDir::Files);

        QProcess process;
        process.setWorkingDirectory(folder.Path());
        process.start(FICHORA_OUTILS_PATH, {"catalogue", "stop.pdf", "--progression"});
        QVERIFY(process.waitForReadyRead(60000));
        QVERIFY(process.readLine().startsWith("progression 1 200"));
        process.terminate();
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains("interrompu"));
        QCOMPARE(QDir(folder.Path()).entryList(QDir::Files), before);
    }

    // Twelve-megapixel photos are embedded at 200 dpi as JPEG: a register of
    // 400 such records makes a file of tens of megabytes, not gigabytes.
    void largePhotosAreEmbeddedAtPrintSize()
    {
        RegisterFolder folder;
        const QStringList names = {"a.jpg", "b.jpg", "c.jpg"};
        WriteLargePhoto(folder.Path("PHOTOS/a.jpg"), 4000, 3000, 1);
        WriteLargePhoto(folder.Path("PHOTOS/b.jpg"), 4000, 3000, 2);
        WriteLargePhoto(folder.Path("PHOTOS/c.jpg"), 3000, 4000, 3);
        constexpr int Records = 100;  // a quarter of a register, to keep the test short
        QMap<int, RecordData> records;
        for (int r = 0; r < Records; ++r)
            records.insert(r, Record({QStringLiteral("Objet %1").arg(r + 1), "", "", "", "", "", "", "1", "10",
                                      names.at(r % names.size())}, 0));
        MakeRegister(folder, records);

        const Outcome made = Run(folder.Path(), {"catalogue", "photos.pdf"});
        QCOMPARE(made.Status, 0);
        const QList<QStringList> images = PdfImages(folder, "photos.pdf");
        QCOMPARE(images.size(), Records);
        for (const QStringList &image : images) {
            // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
            QCOMPARE(image.value(8), QStringLiteral("jpeg"));
            QVERIFY2(qMax(image.value(3).toInt(), image.value(4).toInt()) <= 440, qPrintable(image.join(' ')));
            QVERIFY2(qAbs(image.value(12).toInt() - 200) <= 5, qPrintable(image.join(' ')));
        }
        const qint64 bytes = QFileInfo(folder.Path("photos.pdf")).size();
        const qint64 perImage = bytes / Records;
        qInfo("%lld bytes a record; %.1f MB for 400 records", perImage, 400.0 * perImage / 1e6);
        // 434 × 326 pixels hold 425 kB raw; a JPEG of them a fraction of that.
        QVERIFY2(perImage < 150'000, qPrintable(QString::number(perImage)));
        QVERIFY(400 * perImage < 100'000'000);
    }
};

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
