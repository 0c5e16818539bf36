// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/tableur/cellform.h"
#include "outilssupport.h"
#include "register/datafiles.h"
#include "register/history.h"
#include "register/recovery.h"
#include "register/total.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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

RecordData ReadBack(const QString &folder, int record)
{
    DataFiles files;
    OpenDataFilesForReading(files, folder + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
    const RecordData data = ReadRecord(files, record);
    CloseDataFiles(files);
    return data;
}

RecordData ReadBack(const RegisterFolder &folder, int record)
{
    return ReadBack(folder.Path(), record);
}

QByteArray Utf16(const QString &text, bool littleEnd)
{
    QByteArray bytes = littleEnd ? QByteArray("\xff\xfe") : QByteArray("\xfe\xff");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xff);
        bytes += littleEnd ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

// No message may carry a control character from the file to the terminal.
bool HasControlCharacter(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n'))
            return true;
    return false;
}

QStringList Row(const QStringList &fields, const QString &mark = QStringLiteral("0"))
{
    QStringList row = fields;
    while (row.size() < FieldsPerRecord)
        row.append(row.size() == QuantityField - 1 ? QStringLiteral("1") : QString());
    row.append(mark);
    return row;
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
        QTest::newRow("right-to-left override, shown by its code")
            << Header + "Chaise \xe2\x80\xae" "esiahc;;;;;;;1;2;;0\r\n" << QStringList{}
            << "ligne 2, colonne « Désignation » : le caractère « [U+202E] » (U+202e) n'existe pas en Windows-1252";
        // The window would open a file outside PHOTOS under such a name.
        QTest::newRow("photo name with a path")
            << Header + "Chaise;;;;;;;1;2;chaise.jpg,../../ailleurs/secret.png;0\r\n" << QStringList{}
            << "ligne 2, colonne « Photos » : le nom de photo « ../../ailleurs/secret.png » n'est pas celui d'un fichier du dossier PHOTOS";
        QTest::newRow("photo name with a backslash")
            << Header + "Chaise;;;;;;;1;2;..\\secret.png;0\r\n" << QStringList{}
            << "ligne 2, colonne « Photos » : le nom de photo « ..\\secret.png »";
        QTest::newRow("photo name that is the parent folder")
            << Header + "Chaise;;;;;;;1;2;a.jpg,..;0\r\n" << QStringList{}
            << "ligne 2, colonne « Photos » : le nom de photo « .. »";
        QTest::newRow("mark other than 0, 1 or empty")
            << Header + "Chaise;;;;;;;1;2;;oui\r\n" << QStringList{} << "ligne 2, colonne « Marque » : « oui » n'est pas une marque";
        QTest::newRow("quote never closed")
            << Header + "Chaise;;;;;;;1;2;;0\r\nTable;\"sans fin;;;;;;1;2;;0\r\n" << QStringList{}
            << "ligne 3, colonne « Référence » : un guillemet ouvert n'est jamais fermé";
        QTest::newRow("text after a closing quote")
            << Header + "\"Chaise\" bois;;;;;;;1;2;;0\r\n" << QStringList{} << "ligne 2, colonne « Désignation » : du texte suit le guillemet fermant";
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
        QByteArray blankRow = tooMany;
        blankRow.insert(blankRow.indexOf("Fiche 57\r\n"), "\r\n");
        blankRow.chop(QByteArray("Fiche 401\r\n").size());
        QTest::newRow("a blank row too many")
            << blankRow << QStringList{"--remplacer"}
            << "ligne 402 : le registre n'a que 400 fiches.\nLa ligne 58 est vide et compte pour une fiche";
        QTest::newRow("price that is no number")
            << Header + "Chaise;;;;;;;1;douze;;0\r\n" << QStringList{} << "ligne 2, colonne « Prix » : « douze » n'est pas un nombre";
        QTest::newRow("a text with line breaks is one row")
            << Header + "\"deux\r\nlignes\";;;;;;;1;2;;0\r\nTable;;;;;;;1;2;;x\r\n" << QStringList{}
            << "ligne 3, colonne « Marque » : « x » n'est pas une marque";
        // A card's fields are boxes of one line: what no card holds yet is refused.
        QTest::newRow("line break in a new text")
            << Header + "Chaise;;;;;;;1;2;;0\r\n\"deux\nlignes\";;;;;;;1;2;;0\r\n" << QStringList{}
            << "ligne 3, colonne « Désignation » : le texte contient un caractère de contrôle ([U+000A])";
        QTest::newRow("tab in a new text, in place of a card")
            << Header + "Occup\xc3\xa9" "e;;;;;;;1;2;;0\r\nCha\tise;;;;;;;1;2;;0\r\n" << QStringList{"--remplacer"}
            << "ligne 3, colonne « Désignation » : le texte contient un caractère de contrôle ([U+0009])";
        QTest::newRow("control character in a text")
            << Header + "Cha\x1b[31mise;;;;;;;1;2;;0\r\n" << QStringList{}
            << "ligne 2, colonne « Désignation » : le texte contient un caractère de contrôle ([U+001B])";
        QTest::newRow("escape sequence without a column")
            << QByteArray("Prix\r\n3;\x1b]0;x\x07\r\n") << QStringList{} << "ligne 2, colonne n° 2 : « [U+001B]]0 » est dans une colonne sans titre";
        QTest::newRow("UTF-8 but for one byte")
            << Header + "Caf\xc3\xa9;;;;;;;1;2;;0\r\nTh\xc3\xa9;R\xe9" "f;;;;;;1;2;;0\r\n" << QStringList{}
            << "ligne 3, colonne « Référence » : l'octet 0xE9 n'est pas de l'UTF-8";
        QTest::newRow("a bad byte before the UTF-8 accents")
            << QByteArray("Prix;D\xe9signation\r\n1;Caf\xc3\xa9\r\n") << QStringList{}
            << "ligne 1, colonne n° 2 : l'octet 0xE9 n'est pas de l'UTF-8";
        QTest::newRow("UTF-8 mark, then a bad byte at a row's start")
            << QByteArray("\xef\xbb\xbfPrix;Quantit\xc3\xa9\r\n1;2\r\n\x96;3\r\n") << QStringList{}
            << "ligne 3, colonne « Prix » : l'octet 0x96 n'est pas de l'UTF-8";
        QTest::newRow("binary file")
            << QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x1b[2J", 15) << QStringList{} << "ce n'est pas un fichier CSV";
        QTest::newRow("workbook")
            << QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) << QStringList{} << "c'est un classeur (.ods, .xlsx, .xls), pas un fichier CSV";
        QTest::newRow("no such file") << QByteArray() << QStringList{"--fichier-absent"}
                                      << "Impossible de lire le fichier absent.csv : le fichier ou le dossier n'existe pas.";
        QTest::newRow("a folder") << QByteArray() << QStringList{"--dossier"}
                                  << "Impossible de lire PHOTOS : c'est un dossier, pas un fichier CSV.";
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
        const bool folderGiven = options.removeAll("--dossier") > 0;
        const bool absent = options.removeAll("--fichier-absent") > 0 || folderGiven;
        if (folderGiven)
            QVERIFY(QDir(folder.Path()).mkpath("PHOTOS"));
        const QString file = folderGiven ? "PHOTOS" : absent ? "absent.csv" : "liste.csv";
        const Outcome outcome = Run(folder.Path(), QStringList{"importer", file} + options);
        QCOMPARE(outcome.Status, 1);
        QVERIFY2(outcome.Text().contains(expected), qPrintable(outcome.Text()));
        QVERIFY2(outcome.Text().contains(absent ? "Impossible de lire" : "rien n'a été écrit"), qPrintable(outcome.Text()));
        QVERIFY2(!HasControlCharacter(outcome.Text()), qPrintable(outcome.Text()));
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

        // The target holds the source's quantities and prices alone, and its
        // texts of more than one line: a text that is no number, or has a
        // tab or a line break, comes back only into a record that holds it.
        RegisterFolder target(source.Read("VORNIKEL.CFG"));
        QMap<int, RecordData> numbers;
        static const QRegularExpression lineBreak(QStringLiteral("[\t\r\n]"));
        for (int r = 0; r < RecordCount; ++r) {
            const RecordData data = ReadBack(source, r);
            numbers[r] = Record({"", "", "", "", "", "", "", data.Fields[QuantityField - 1], data.Fields[AmountField - 1]});
            for (int f = 0; f < FieldsPerRecord; ++f)
                if (data.Fields[f].contains(lineBreak))
                    numbers[r].Fields[f] = data.Fields[f];
        }
        MakeRegister(target.Path(), numbers);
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
        folder.Write("liste.csv", "D\xc3\xa9signation;Prix\r\nUn;1\r\n;\r\n=Deux;2\r\n");

        const Outcome trial = Run(folder.Path(), {"importer", "liste.csv", "--essai"});
        QCOMPARE(trial.Status, 0);
        QVERIFY2(trial.Text().contains("2 fiches seraient importées dans les fiches 2 à 4 (2 fiches changées)"), qPrintable(trial.Text()));
        QCOMPARE(folder.Read("VORNIKEL.DON"), before);
        QVERIFY(!folder.Exists("SAUVEGARDES"));

        const Outcome outcome = Run(folder.Path(), {"importer", "liste.csv"});
        QVERIFY2(outcome.Status == 0, qPrintable(outcome.Text()));
        QCOMPARE(Fields(ReadBack(folder, 1)), (QStringList{"Un", "", "", "", "", "", "", "1", "1", "", "0"}));
        QCOMPARE(Fields(ReadBack(folder, 3)), (QStringList{"=Deux", "", "", "", "", "", "", "1", "2", "", "0"}));
        const QByteArray after = folder.Read("VORNIKEL.DON");
        QCOMPARE(RecordBytes(after, 0), RecordBytes(before, 0));
        QCOMPARE(RecordBytes(after, 2), RecordBytes(before, 2));
        QCOMPARE(after.mid(4 * RecordLength), before.mid(4 * RecordLength));
        const QString backup = QDir(folder.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
        QCOMPARE(folder.Read("SAUVEGARDES/" + backup + "/VORNIKEL.DON"), before);
    }

    // An import is one command of the register's history, named by its
    // first card: the window undoes it to the bytes of before. The backup
    // made before an import keeps the history as it was.
    void anImportIsUndoable()
    {
        RegisterFolder folder;
        MakeRegister(folder.Path(), {{0, Record({"Gardée"})}});
        const QByteArray data = folder.Read("VORNIKEL.DON"), marks = folder.Read("VORNIKEL.IMP");
        folder.Write("liste.csv", "D\xc3\xa9signation;Prix\r\nUn;1\r\nDeux;2\r\n");
        QCOMPARE(Run(folder.Path(), {"importer", "liste.csv"}).Status, 0);
        const QByteArray history = folder.Read("VORNIKEL.HIS");
        QVERIFY(!history.isEmpty());
        folder.Write("autre.csv", "D\xc3\xa9signation\r\nTrois\r\n");
        QCOMPARE(Run(folder.Path(), {"importer", "autre.csv"}).Status, 0);
        QStringList backups = QDir(folder.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(folder.Read("SAUVEGARDES/" + backups.last() + "/VORNIKEL.HIS"), history);

        DataFiles files;
        OpenDataFiles(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        QVERIFY(LockDataFiles(files));
        RecoverDataFiles(files);
        for (int first : {3, 1}) {
            const auto toUndo = CommandToUndo(files);
            QVERIFY(toUndo);
            QCOMPARE(toUndo->Kind, QString::fromUtf8(CommandKind::Import));
            QCOMPARE(toUndo->Record, first);
            UndoCommand(files);
            FlushDataFiles(files);
        }
        CloseDataFiles(files);
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
        QCOMPARE(folder.Read("VORNIKEL.IMP"), marks);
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
        QVERIFY2(outcome.Err.contains("2 fiches (3, 6) ont"), outcome.Err);
    }

    // One row into a blank register, as other programs and people write it.
    void importsAsWritten_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("record");
        QTest::newRow("separator from the first row alone")
            << QByteArray("D\xc3\xa9signation;Remarques\r\nChaise;a, b, c, d, e\r\n") << QStringList{}
            << Row({"Chaise", "", "", "", "", "", "a, b, c, d, e"});
        QTest::newRow("empty mark cell")
            << QByteArray("D\xc3\xa9signation;Marque\r\nChaise;\r\n") << QStringList{} << Row({"Chaise"});
        QTest::newRow("texts that fill their fields")
            << QByteArray("R\xc3\xa9" "f\xc3\xa9rence;Photos\r\n1234567890ABCDEF;") + QByteArray(45, 'p') + "\r\n" << QStringList{}
            << Row({"", "1234567890ABCDEF", "", "", "", "", "", "1", "", QString(45, 'p')});
        QTest::newRow("empty quantity is 1")
            << QByteArray("D\xc3\xa9signation;Quantit\xc3\xa9;Prix\r\nChaise;;12,5\r\n") << QStringList{}
            << Row({"Chaise", "", "", "", "", "", "", "1", "12.5"});
        QTest::newRow("typographic apostrophe in a title")
            << QByteArray("D\xc3\xa9signation;Date d\xe2\x80\x99" "achat\r\nChaise;12/03/2024\r\n") << QStringList{}
            << Row({"Chaise", "", "12/03/2024"});
        QTest::newRow("UTF-16 little end first, tabs")
            << Utf16(QStringLiteral("Désignation\tPrix\tQuantité\r\nChaise, bois\t12,5\t2\r\n"), true) << QStringList{}
            << Row({"Chaise, bois", "", "", "", "", "", "", "2", "12.5"});
        QTest::newRow("UTF-16 big end first")
            << Utf16(QStringLiteral("Désignation;Prix\r\nCafé;3\r\n"), false) << QStringList{} << Row({"Café", "", "", "", "", "", "", "1", "3"});
        QTest::newRow("Windows-1252")
            << QByteArray("D\xe9signation;Prix\r\nCaf\xe9 \x80;3\r\n") << QStringList{} << Row({"Café €", "", "", "", "", "", "", "1", "3"});
        QTest::newRow("a date behind its apostrophe, a grouped price")
            << QByteArray("\xef\xbb\xbf" "D\xc3\xa9signation;Prix\r\n'12/03/2024;1\xe2\x80\xaf" "234,50 \xe2\x82\xac\r\n") << QStringList{}
            << Row({"12/03/2024", "", "", "", "", "", "", "1", "1234.50"});
        QTest::newRow("negative price in brackets, English")
            << QByteArray("Designation,Prix\r\nChaise,\"($1,234.5)\"\r\n") << QStringList{"--point"}
            << Row({"Chaise", "", "", "", "", "", "", "1", "-1234.5"});
        QTest::newRow("mark under its long title")
            << QByteArray("D\xc3\xa9signation;Marque d\xe2\x80\x99impression\r\nChaise;1\r\n") << QStringList{} << Row({"Chaise"}, "1");
    }

    void importsAsWritten()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(QStringList, record);
        RegisterFolder folder;
        MakeRegister(folder.Path(), {});
        folder.Write("liste.csv", csv);
        const Outcome outcome = Run(folder.Path(), QStringList{"importer", "liste.csv"} + options);
        QVERIFY2(outcome.Status == 0, qPrintable(outcome.Text()));
        QCOMPARE(Fields(ReadBack(folder, 0)), record);
        QCOMPARE(Fields(ReadBack(folder, 1)), Fields(BlankRecordData()));
    }

    // The forms spreadsheets show numbers in, each stored in the plain form
    // whose value the total counts.
    void numberForms_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("point");
        QTest::addColumn<QString>("stored");  // empty: no number
        QTest::addColumn<double>("value");
        const auto row = [](const char *name, const QString &cell, bool point, const char *stored, double value) {
            QTest::newRow(name) << cell << point << QString::fromLatin1(stored) << value;
        };
        row("no-break space", QStringLiteral("1\u00a0234,50"), false, "1234.50", 1234.5);
        row("narrow no-break space", QStringLiteral("1\u202f234,50"), false, "1234.50", 1234.5);
        row("space", QStringLiteral("1 234 567,5"), false, "1234567.5", 1234567.5);
        row("points between thousands", QStringLiteral("1.234,50"), false, "1234.50", 1234.5);
        row("commas between thousands", QStringLiteral("1,234.50"), true, "1234.50", 1234.5);
        row("English form in a French file", QStringLiteral("1,234.50"), false, "1234.50", 1234.5);
        row("euro after", QStringLiteral("129,90 €"), false, "129.90", 129.9);
        row("euro after, no blank", QStringLiteral("0,50€"), false, "0.50", 0.5);
        row("euro before", QStringLiteral("€ 129,90"), false, "129.90", 129.9);
        row("dollar before", QStringLiteral("$1,234.50"), true, "1234.50", 1234.5);
        row("EUR after", QStringLiteral("12 EUR"), false, "12", 12);
        row("minus", QStringLiteral("-5"), false, "-5", -5);
        row("minus sign", QStringLiteral("\u22125,5"), false, "-5.5", -5.5);
        row("minus before the euro", QStringLiteral("-129,90 €"), false, "-129.90", -129.9);
        row("minus after the euro", QStringLiteral("€-129.90"), true, "-129.90", -129.9);
        row("brackets", QStringLiteral("(5,00)"), false, "-5.00", -5);
        row("brackets round an amount", QStringLiteral("(5,00 €)"), false, "-5.00", -5);
        row("plus", QStringLiteral("+3"), false, "3", 3);
        row("no leading zero", QStringLiteral(",5"), false, ".5", 0.5);
        row("exponent", QStringLiteral("9,87654321098766E+015"), false, "9.87654321098766E+015", 9.87654321098766e15);
        row("point once in a French file", QStringLiteral("12.5"), false, "12.5", 12.5);
        row("point between thousands once", QStringLiteral("1.234"), false, "1234", 1234);
        row("point before three decimals", QStringLiteral("0.125"), false, "0.125", 0.125);
        row("comma once in an English file", QStringLiteral("12,5"), true, "12.5", 12.5);
        row("blanks around", QStringLiteral(" 7 "), false, "7", 7);
        row("a word", QStringLiteral("douze"), false, "", 0);
        row("a unit", QStringLiteral("45 kg"), false, "", 0);
        row("groups of two", QStringLiteral("12 34"), false, "", 0);
        row("commas twice", QStringLiteral("1,2,3"), false, "", 0);
        row("comma at the end", QStringLiteral("5,"), false, "", 0);
        row("two minus", QStringLiteral("--5"), false, "", 0);
        row("minus in brackets", QStringLiteral("(-5)"), false, "", 0);
        row("currency alone", QStringLiteral("€"), false, "", 0);
        row("percentage", QStringLiteral("12,5 %"), false, "", 0);
        row("separators mixed up", QStringLiteral("1.234,5.6"), false, "", 0);
    }

    void numberForms()
    {
        QFETCH(QString, cell);
        QFETCH(bool, point);
        QFETCH(QString, stored);
        QFETCH(double, value);
        QString plain;
        const bool read = ReadNumber(cell, point ? NumberForm::Point : NumberForm::Comma, &plain);
        QCOMPARE(read, !stored.isEmpty());
        if (!read)
            return;
        QCOMPARE(plain, stored);
        QVERIFY(IsPlainNumber(plain));
        QCOMPARE(LeadingNumber(plain), value);
    }

    // Texts a spreadsheet in French or English would turn into something else
    // travel behind an apostrophe, and come back as they were.
    void protection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("protectedText");
        for (const char *text : {"0012", "12/03/2024", "12/03/24", "3/4", "1 1/2", "12-03-2024", "2024-03-12", "12.03.2024", "12:30",
                                 "12:30:00", "10:00 AM", "50 %", "3,5 %", "mars 2024", "12 mars", "janv. 2024", "Mai 68", "VRAI",
                                 "faux", "TRUE", "False", "1E5", "1,5E+02", "9876543210987655", "(5)", "12 €", "$5", "1 234", "0,5",
                                 "-5", "=1+1", "'0012", "lundi 12 mars 2024", "lun. 12 mars 2024", "12 mars 24 10:00",
                                 "Monday, March 4, 2024", "2024-03-12T10:00", "12,-", "5-", "10 AM", "12:30 pm", "vrai", "(5 €)",
                                 "1 000 €", "12:30:15,5", "12\n"})
            QTest::newRow(qPrintable(QString::fromUtf8(text).replace(QLatin1Char('\n'), QLatin1String("\\n")))) << QString::fromUtf8(text) << true;
        for (const char *text : {"Chaise", "12", "987654321098765", "0", "A-12", "mars", "Vraiment", "12 chaises", "'abc", "Réf. 12/B", "1er mars",
                                 "Mardi gras", "3e étage", "T2", ""})
            QTest::newRow(*text ? text : "empty") << QString::fromUtf8(text) << false;
    }

    void protection()
    {
        QFETCH(QString, text);
        QFETCH(bool, protectedText);
        QCOMPARE(NeedsProtection(text), protectedText);
        for (int field : {1, QuantityField, AmountField}) {
            for (NumberForm form : {NumberForm::Comma, NumberForm::Point}) {
                const QString cell = CellFromText(text, field, form);
                if (field == 1)
                    QCOMPARE(cell, protectedText ? QLatin1Char('\'') + text : text);
                QString back = TextFromCell(cell), plain;
                if (back != text && ReadNumber(back, form, &plain))
                    back = plain;
                QVERIFY2(back == text || LeadingNumber(back) == LeadingNumber(text), qPrintable(cell));
                // A number written as a number reads back as the very text.
                if (field != 1 && WrittenAsNumber(text))
                    QVERIFY2(ReadNumber(cell, form, &plain) && plain == text, qPrintable(cell));
            }
        }
    }

    // Under --remplacer the row under the titles n is record n, blank rows
    // too; a field without a column keeps its texts, and the summary says so.
    void replaceKeepsBlankRowsAndMissingColumns()
    {
        RegisterFolder folder;
        MakeRegister(folder.Path(), {{0, Record({"Un", "R1", "", "", "", "", "", "2", "45 kg", "un.jpg"}, 1)},
                                     {1, Record({"Deux", "R2", "", "", "", "", "", "1", "3", "deux.jpg"})},
                                     {2, Record({"Trois", "R3", "", "", "", "", "", "1", "4", "trois.jpg"}, 1)},
                                     {3, Record({"Quatre", "R4", "", "", "", "", "", "1", "5", "quatre.jpg"})}});
        folder.Write("liste.csv", "D\xc3\xa9signation;Prix\r\nUne;45 kg\r\n;\r\nTrois;4,00\r\n;\r\n;\r\n");
        const Outcome trial = Run(folder.Path(), {"importer", "liste.csv", "--remplacer", "--essai"});
        QVERIFY2(trial.Status == 0, qPrintable(trial.Text()));
        QVERIFY2(trial.Text().contains("les fiches 1 à 3 seraient remplacées par 3 lignes, les fiches 4 à 400 vidées ; "
                                       "sans colonne dans le fichier, les champs « Référence », « Date d'achat », « Fournisseur », "
                                       "« Emplacement », « État », « Remarques », « Quantité », « Photos », « Marque » "
                                       "garderaient le texte des fiches (3 fiches changées)"),
                 qPrintable(trial.Text()));
        const Outcome outcome = Run(folder.Path(), {"importer", "liste.csv", "--remplacer"});
        QVERIFY2(outcome.Status == 0, qPrintable(outcome.Text()));
        QVERIFY2(outcome.Text().contains("gardent le texte des fiches"), qPrintable(outcome.Text()));
        QCOMPARE(Fields(ReadBack(folder, 0)), (QStringList{"Une", "R1", "", "", "", "", "", "2", "45 kg", "un.jpg", "1"}));
        QCOMPARE(Fields(ReadBack(folder, 1)), (QStringList{"", "R2", "", "", "", "", "", "1", "", "deux.jpg", "0"}));
        QCOMPARE(Fields(ReadBack(folder, 2)), (QStringList{"Trois", "R3", "", "", "", "", "", "1", "4", "trois.jpg", "1"}));
        QCOMPARE(Fields(ReadBack(folder, 3)), Fields(BlankRecordData()));
    }

    // The one-line summaries agree with their numbers.
    void summaries_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("expected");
        QByteArray rows = "D\xc3\xa9signation\r\n";
        for (int r = 1; r < RecordCount; ++r)
            rows += "Fiche " + QByteArray::number(r) + "\r\n";
        QTest::newRow("all but the last")
            << rows << QStringList{"--remplacer"} << "les fiches 1 à 399 seraient remplacées par 399 lignes, la fiche 400 vidée ; "
                                                     "sans colonne dans le fichier, les champs";
        QTest::newRow("one row in place of all")
            << QByteArray("D\xc3\xa9signation;R\xc3\xa9" "f\xc3\xa9rence;Date d'achat;Fournisseur;Emplacement;\xc3\x89tat;Remarques;Quantit\xc3\xa9;Prix;Photos;Marque\r\nA;;;;;;;1;;;0\r\n")
            << QStringList{"--remplacer"} << "la fiche 1 serait remplacée par 1 ligne, les fiches 2 à 400 vidées (1 fiche changée)";
        QTest::newRow("one row") << QByteArray("D\xc3\xa9signation\r\nA\r\n") << QStringList{}
                                 << "1 fiche serait importée dans la fiche 1 (1 fiche changée)";
    }

    void summaries()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        RegisterFolder folder;
        MakeRegister(folder.Path(), {});
        folder.Write("liste.csv", csv);
        const Outcome outcome = Run(folder.Path(), QStringList{"importer", "liste.csv", "--essai"} + options);
        QVERIFY2(outcome.Status == 0, qPrintable(outcome.Text()));
        QVERIFY2(outcome.Text().contains("Essai, rien n'a été écrit : " + expected), qPrintable(outcome.Text()));
    }

    // A field captioned "Marque" keeps its title; the print mark takes a
    // title of its own, and a file that names two "Marque" columns says which.
    void markTitleNeverCollides()
    {
        RegisterFolder folder(ExampleConfiguration().replace("Fournisseur,", "Marque,"));
        MakeRegister(folder.Path(), {{0, Record({"Perceuse", "", "", "Bosch", "", "", "", "1", "89.90"}, 1)}});
        const Outcome exported = Run(folder.Path(), {"exporter", "fiches.csv"});
        QCOMPARE(exported.Status, 0);
        const QByteArray csv = folder.Read("fiches.csv");
        QVERIFY2(csv.contains(";Marque;Emplacement;") && csv.contains(";Photos;Marque d'impression\r\n"), csv.left(200));

        RegisterFolder target(folder.Read("VORNIKEL.CFG"));
        MakeRegister(target.Path(), {});
        target.Write("fiches.csv", csv);
        const Outcome imported = Run(target.Path(), {"importer", "fiches.csv"});
        QVERIFY2(imported.Status == 0, qPrintable(imported.Text()));
        QCOMPARE(Fields(ReadBack(target, 0)), Fields(ReadBack(folder, 0)));

        target.Write("ancien.csv", "D\xc3\xa9signation;Marque;Marque\r\nScie;Makita;1\r\n");
        const Outcome old = Run(target.Path(), {"importer", "ancien.csv"});
        QCOMPARE(old.Status, 1);
        QVERIFY2(old.Text().contains("la colonne « Marque » figure deux fois.\nUn champ s'appelle « Marque » : "
                                     "nommez la colonne de la marque d'impression « Marque d'impression »."),
                 qPrintable(old.Text()));
    }

    // The system's reasons, in French.
    void exportFailuresSayWhyInFrench()
    {
        RegisterFolder folder;
        MakeRegister(folder.Path(), {});
        const Outcome missingFolder = Run(folder.Path(), {"exporter", "absent/fiches.csv"});
        QCOMPARE(missingFolder.Status, 1);
        QVERIFY2(missingFolder.Err.contains("Impossible d'écrire le fichier absent/fiches.csv : le fichier ou le dossier n'existe pas."),
                 missingFolder.Err);
        if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
            QProcess process;
            process.setWorkingDirectory(folder.Path());
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
            process.start(QStringLiteral(FICHORA_OUTILS_PATH), {"exporter"});
            QVERIFY(process.waitForFinished(-1));
            QCOMPARE(process.exitCode(), 1);
            QVERIFY2(QString::fromUtf8(process.readAllStandardError()).contains("Impossible d'écrire sur la sortie standard : le disque est plein."),
                     "no reason given");
        }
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
