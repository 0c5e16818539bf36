// SPDX-License-Identifier: GPL-3.0-or-later
#include "outilssupport.h"
#include "register/datafiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace OutilsSupport;
using namespace TestSupport;

namespace {

const QByteArray Header = "D\xc3\xa9signation;R\xc3\xa9" "f\xc3\xa9rence;Date d'achat;Fournisseur;Emplacement;\xc3\x89tat;Remarques;Quantit\xc3\xa9;Prix;Photos;Marque\r\n";

QString ExamplePath(const QString &name)
{
    return QStringLiteral(FICHORA_SOURCE_DIR "/examples/") + name;
}

void CopyExample(const QString &name, const RegisterFolder &folder)
{
    for (const char *file : {"VORNIKEL.CFG", "VORNIKEL.DON", "VORNIKEL.IMP"}) {
        QFile source(ExamplePath(name) + QLatin1Char('/') + QLatin1String(file));
        QVERIFY(source.open(QIODevice::ReadOnly));
        folder.Write(QLatin1String(file), source.readAll());
    }
}

RecordData ReadBack(const RegisterFolder &folder, int record)
{
    DataFiles files;
    OpenDataFilesForReading(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
    const RecordData data = ReadRecord(files, record);
    CloseDataFiles(files);
    return data;
}

} // namespace

// fichora-outils importer, run as a user runs it: what it refuses, where the
// rows go, and the exporter's files coming back byte for byte.
class ImporterTest : public QObject
{
    Q_OBJECT

private slots:
    // Each refusal names its line and column; nothing is written or backed up.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text longer than its field")
            << Header + "Chaise;R\xc3\xa9" "f\xc3\xa9rence bien trop longue;;;;;;1;2;;0\r\n" << QStringList{}
            << "ligne 2, colonne « Référence » : 26 caractères, le champ en contient au plus 16";
        QTest::newRow("character outside Windows-1252")
            << Header + "Chaise;;;;;;;1;2;;0\r\nTable \xce\xa9;;;;;;;1;2;;0\r\n" << QStringList{}
            << "ligne 3, colonne « Désignation » : le caractère « Ω » (U+03a9)";
        QTest::newRow("mark other than 0, 1 or empty")
            << Header + "Chaise;;;;;;;1;2;;oui\r\n" << QStringList{} << "ligne 2, colonne « Marque » : « oui » n'est pas une marque";
        QTest::newRow("quote never closed")
            << Header + "Chaise;;;;;;;1;2;;0\r\nTable;\"sans fin;;;;;;1;2;;0\r\n" << QStringList{}
            << "ligne 3, colonne n° 2 : un guillemet ouvert n'est jamais fermé";
        QTest::newRow("text after a closing quote")
            << Header + "\"Chaise\" bois;;;;;;;1;2;;0\r\n" << QStringList{} << "ligne 2, colonne n° 1 : du texte suit le guillemet fermant";
        QTest::newRow("column no field is named")
            << QByteArray("D\xc3\xa9signation;Couleur\r\nChaise;rouge\r\n") << QStringList{}
            << "ligne 1 : la colonne « Couleur » ne correspond à aucun champ de VORNIKEL.CFG";
        QTest::newRow("column twice")
            << QByteArray("Prix;PRIX\r\n3;4\r\n") << QStringList{} << "ligne 1 : la colonne « PRIX » figure deux fois";
        QTest::newRow("cell without a column")
            << QByteArray("Prix\r\n3;4\r\n") << QStringList{} << "ligne 2, colonne n° 2 : « 4 » est dans une colonne sans titre";
        QByteArray tooMany = QByteArray("D\xc3\xa9signation\r\n");
        for (int r = 1; r <= RecordCount + 1; ++r)
            tooMany += "Fiche " + QByteArray::number(r) + "\r\n";
        QTest::newRow("more rows than records") << tooMany << QStringList{"--remplacer"} << "ligne 402 : le registre n'a que 400 fiches";
        QTest::newRow("more rows than empty records")
            << tooMany.left(tooMany.indexOf("Fiche 400")) << QStringList{} << "ligne 399 : plus de fiche vide ; le registre n'en a que 397";
    }

    void refusals()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        RegisterFolder folder;
        MakeRegister(folder.Path(), {{0, Record({"Occupée"})}, {5, Record({"", "", "", "", "", "", "", "1", "3"})},
                                     {399, Record({"", "", "", "", "", "", "", "", "", "photo.jpg"})}});
        folder.Write("liste.csv", csv);
        const QByteArray data = folder.Read("VORNIKEL.DON"), marks = folder.Read("VORNIKEL.IMP");
        const Outcome outcome = Run(folder.Path(), QStringList{"importer", "liste.csv"} + options);
        QCOMPARE(outcome.Status, 1);
        QVERIFY2(outcome.Text().contains(expected), qPrintable(outcome.Text()));
        QVERIFY2(outcome.Text().contains("rien n'a été écrit"), qPrintable(outcome.Text()));
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
        QCOMPARE(folder.Read("VORNIKEL.IMP"), marks);
        QVERIFY(!folder.Exists("SAUVEGARDES"));
    }

    // The exporter's file, imported over a blank register, gives the very
    // files the window wrote, in either number form.
    void roundTripGivesTheSameBytes_data()
    {
        QTest::addColumn<QString>("example");
        QTest::addColumn<QString>("form");
        for (const char *example : {"inventaire", "collection", ""}) {
            for (const char *form : {"", "--point"})
                QTest::addRow("%s %s", *example ? example : "awkward texts", *form ? form : "--virgule")
                    << QString::fromLatin1(example) << QString::fromLatin1(form);
        }
    }

    void roundTripGivesTheSameBytes()
    {
        QFETCH(QString, example);
        QFETCH(QString, form);
        RegisterFolder source;
        if (example.isEmpty())
            MakeRegister(source.Path(), AwkwardRecords());
        else
            CopyExample(example, source);
        QStringList options = form.isEmpty() ? QStringList() : QStringList{form};
        const Outcome exported = Run(source.Path(), QStringList{"exporter", "fiches.csv"} + options);
        QCOMPARE(exported.Status, 0);

        RegisterFolder target(source.Read("VORNIKEL.CFG"));
        MakeRegister(target.Path(), {});
        target.Write("fiches.csv", source.Read("fiches.csv"));
        const Outcome imported = Run(target.Path(), QStringList{"importer", "fiches.csv", "--remplacer"} + options);
        QVERIFY2(imported.Status == 0, qPrintable(imported.Text()));
        QCOMPARE(target.Read("VORNIKEL.DON"), source.Read("VORNIKEL.DON"));
        QCOMPARE(target.Read("VORNIKEL.IMP"), source.Read("VORNIKEL.IMP"));
        // The register as it was before is kept, and an import says so in one line.
        QCOMPARE(QDir(target.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        QCOMPARE(imported.Out.count('\n'), 1);
    }

    // The same rows written by other programs read the same.
    void readsTheUsualForms_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        const QStringList expected;
        QTest::newRow("UTF-8 without mark, commas, LF, point")
            << QByteArray("designation,PRIX,marque,Quantite\n\"Chaise, bois\",\"12.5\",1,2\n") << QStringList{"--point"};
        QTest::newRow("Windows-1252, tabs, CR LF, comma")
            << QByteArray("D\xe9signation\tPrix\tMarque\tQuantit\xe9\r\nChaise, bois\t12,5\t1\t2\r\n") << QStringList{};
        QTest::newRow("UTF-8 with mark, semicolons, quotes, blank lines")
            << QByteArray("\xef\xbb\xbf\"D\xc3\xa9 signation\";\"Prix\";Marque;Quantit\xc3\xa9\r\n\r\n\"Chaise, bois\";\"12,5\";\"1\";2\r\n;;;\r\n") << QStringList{};
    }

    void readsTheUsualForms()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        RegisterFolder folder;
        MakeRegister(folder.Path(), {});
        folder.Write("liste.csv", csv);
        const Outcome outcome = Run(folder.Path(), QStringList{"importer", "liste.csv"} + options);
        QVERIFY2(outcome.Status == 0, qPrintable(outcome.Text()));
        QCOMPARE(Fields(ReadBack(folder, 0)), (QStringList{"Chaise, bois", "", "", "", "", "", "", "2", "12.5", "", "1"}));
        QCOMPARE(Fields(ReadBack(folder, 1)), Fields(BlankRecordData()));
    }

    // Rows go to the empty records in order (quantity or mark alone leave a
    // record empty, as the window's search sees it); the others keep every byte.
    void fillsOnlyEmptyRecords()
    {
        RegisterFolder folder;
        MakeRegister(folder.Path(), {{0, Record({"Gardée"})}, {1, Record({"", "", "", "", "", "", "", "5", "", ""}, 1)},
                                     {2, Record({"", "", "", "", "", "", "", "1", "", "x.jpg"})}});
        const QByteArray before = folder.Read("VORNIKEL.DON");
        folder.Write("liste.csv", "D\xc3\xa9signation;Prix\r\nUn;1\r\n;\r\nDeux;=2\r\n");

        const Outcome trial = Run(folder.Path(), {"importer", "liste.csv", "--essai"});
        QCOMPARE(trial.Status, 0);
        QVERIFY2(trial.Text().contains("2 fiche(s) seraient importées dans les fiches 2 à 4"), qPrintable(trial.Text()));
        QCOMPARE(folder.Read("VORNIKEL.DON"), before);
        QVERIFY(!folder.Exists("SAUVEGARDES"));

        const Outcome outcome = Run(folder.Path(), {"importer", "liste.csv"});
        QVERIFY2(outcome.Status == 0, qPrintable(outcome.Text()));
        QCOMPARE(Fields(ReadBack(folder, 1)), (QStringList{"Un", "", "", "", "", "", "", "1", "1", "", "0"}));
        QCOMPARE(Fields(ReadBack(folder, 3)), (QStringList{"Deux", "", "", "", "", "", "", "1", "=2", "", "0"}));
        const QByteArray after = folder.Read("VORNIKEL.DON");
        QCOMPARE(RecordBytes(after, 0), RecordBytes(before, 0));
        QCOMPARE(RecordBytes(after, 2), RecordBytes(before, 2));
        QCOMPARE(after.mid(4 * RecordLength), before.mid(4 * RecordLength));
        const QString backup = QDir(folder.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
        QCOMPARE(folder.Read("SAUVEGARDES/" + backup + "/VORNIKEL.DON"), before);
    }

    // Amounts the total counts but a spreadsheet reads as text are named:
    // the spreadsheet's sum leaves them out.
    void exportNamesAmountsASpreadsheetCannotCount()
    {
        RegisterFolder folder;
        MakeRegister(folder.Path(), {{0, Record({"a", "", "", "", "", "", "", "1", "12.5"})},
                                     {2, Record({"b", "", "", "", "", "", "", "1", "45 kg"})},
                                     {3, Record({"c", "", "", "", "", "", "", "1", "abc"})},
                                     {4, Record({"d", "", "", "", "", "", "", "1", " 7"})},
                                     {5, Record({"e", "", "", "", "", "", "", "+2", "3"})}});
        const Outcome outcome = Run(folder.Path(), {"exporter", "fiches.csv"});
        QCOMPARE(outcome.Status, 0);
        QVERIFY2(outcome.Err.contains("2 fiche(s) (3, 6)"), outcome.Err);
    }

    void waitsForTheWindow()
    {
        RegisterFolder folder;
        MakeRegister(folder.Path(), {});
        folder.Write("liste.csv", "Prix\r\n3\r\n");
        const QByteArray before = folder.Read("VORNIKEL.DON");
        DataFiles window;
        OpenDataFiles(window, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        QVERIFY(LockDataFiles(window));
        const Outcome refused = Run(folder.Path(), {"importer", "liste.csv"});
        CloseDataFiles(window);
        QCOMPARE(refused.Status, 1);
        QVERIFY2(refused.Text().contains("ouvert dans Fichora"), qPrintable(refused.Text()));
        QCOMPARE(folder.Read("VORNIKEL.DON"), before);
        QVERIFY(!folder.Exists("SAUVEGARDES"));
    }
};

QTEST_GUILESS_MAIN(ImporterTest)
#include "tst_importer.moc"
