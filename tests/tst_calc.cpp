// SPDX-License-Identifier: GPL-3.0-or-later
#include "outilssupport.h"
#include "register/datafiles.h"
#include "register/total.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <utility>
#include <vector>

using namespace OutilsSupport;

namespace {

// A spreadsheet cell as Calc holds it.
struct Cell
{
    QString Type;      // "float", "string", "date"...; empty for an empty cell
    double Value = 0;
    QString Text;      // as Calc shows it
    bool Formula = false;
};
using Sheet = QList<QList<Cell>>;

// Gathers the text of one text:p element and is called with the reader on the p's start tag.
// text:s expands to text:c spaces, or one space when the count is missing or not positive;
// text:tab becomes a tab and text:line-break a newline, while spans add only their characters.
// Names are compared by local name, so "s" matches text:s.
QString ParagraphText(QXmlStreamReader &xml)
{
    QString text;
    // readNext comes first in the condition, so the p start tag already read is not looked at
    // again; the loop ends on the first end tag named p.
    while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != QLatin1String("p")) {
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("s"))
            text += QString(xml.attributes().value("text:c").toInt() > 0 ? xml.attributes().value("text:c").toInt() : 1, QLatin1Char(' '));
        else if (xml.isStartElement() && xml.name() == QLatin1String("tab"))
            text += QLatin1Char('\t');
        else if (xml.isStartElement() && xml.name() == QLatin1String("line-break"))
            text += QLatin1Char('\n');
        // A truncated or broken document never yields the closing p; without this check the loop
        // would keep spinning at the end of the stream.
        if (xml.atEnd())
            break;
    }
    return text;
}

// Reads one table-cell, starting with the reader on its start tag and leaving it on the end tag.
// Paragraphs are joined with newlines, so a cell holding "a" and "b" as two paragraphs reads
// "a\nb"; an empty cell leaves Type and Text empty.
Cell ReadCell(QXmlStreamReader &xml)
{
    Cell cell;
    // The attributes are copied before any readNext, because reading on moves the reader off the
    // start tag that carries them.
    const QXmlStreamAttributes attributes = xml.attributes();
    cell.Type = attributes.value("office:value-type").toString();
    cell.Value = attributes.value("office:value").toDouble();
    // textsStayTexts demands this be false for every field, while windowTotalIsCalcSumProduct
    // demands it true for the SUMPRODUCT cell.
    cell.Formula = attributes.hasAttribute("table:formula");
    QStringList paragraphs;
    // atEnd is tested before readNext, so a cut-off document stops the loop instead of reading
    // past the end.
    while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table-cell"))) {
        if (xml.isStartElement() && xml.name() == QLatin1String("p"))
            paragraphs.append(ParagraphText(xml));
    }
    cell.Text = paragraphs.join(QLatin1Char('\n'));
    return cell;
}

// The first sheet of a flat OpenDocument spreadsheet, repeated rows and cells spelled out.
Sheet ReadFlatSheet(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty sheet, which the tests' size and row checks then reject.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    Sheet sheet;
    QList<Cell> row;
    int rowRepeat = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        // Only the first table is read; rows of any later sheet would otherwise be appended to the
        // same list.
        if (xml.isEndElement() && xml.name() == QLatin1String("table"))
            break;
        if (xml.isStartElement() && xml.name() == QLatin1String("table-row")) {
            row.clear();
            // A row's repeat count is kept until its end tag, when its cells are known; a missing
            // attribute reads as 0 and is raised to 1.
            rowRepeat = qMax(1, xml.attributes().value("table:number-rows-repeated").toInt());
        } else if (xml.isStartElement() && xml.name() == QLatin1String("table-cell")) {
            // A cell repeated n times is spelled out n times, capped at 64, so a huge repeat count
            // on trailing empty cells cannot inflate the row.
            const int repeat = qMin(64, qMax(1, xml.attributes().value("table:number-columns-repeated").toInt()));
            const Cell cell = ReadCell(xml);
            for (int i = 0; i < repeat; ++i)
                row.append(cell);
        } else if (xml.isEndElement() && xml.name() == QLatin1String("table-row")) {
            // The finished row is appended once per repeat, at most 1000 times; e.g.
            // number-rows-repeated 3 adds three identical rows. row is cleared at the next
            // table-row start.
            for (int i = 0; i < qMin(rowRepeat, 1000); ++i)
                sheet.append(row);
        }
    }
    return sheet;
}

// Calc's own settings in a profile of its own: the language of its menus and numbers.
void WriteProfile(const QString &folder, const QString &locale)
{
    // The folder is later handed to Calc as its user installation, so these locale settings apply
    // only to Calc runs given this folder.
    QDir().mkpath(folder + QStringLiteral("/user"));
    QFile file(folder + QStringLiteral("/user/registrymodifications.xcu"));
    // On failure QVERIFY records it and returns from this function only; the caller goes on, and
    // Calc then runs without the written settings.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One registry item per setting: %1 is the property name, %2 its value; the system locale and
    // the locale both get the same value.
    const QString item = QStringLiteral("<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"%1\" oor:op=\"fuse\"><value>%2</value></prop></item>\n");
    file.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n")
                + item.arg(QStringLiteral("ooSetupSystemLocale"), locale) + item.arg(QStringLiteral("ooLocale"), locale)
                + QStringLiteral("</oor:items>\n")).toUtf8());
}

// Each name is a register folder under registres/ and the base name of its CSV exports; awkward
// takes inventaire's configuration and the records of AwkwardRecords.
const QStringList Registers = {"inventaire", "collection", "awkward"};

// Calc's documents of the export, as it read the CSV file: special numbers
// (dates, times, percentages...) ignored or detected.
void AddCalcDocuments()
{
    // The column holds the folder, filled in initTestCase, where that import's flat documents lie.
    QTest::addColumn<QString>("fods");
    QTest::newRow("special numbers ignored") << QStringLiteral("fods");
    QTest::newRow("special numbers detected") << QStringLiteral("fods-special");
}

// Separator ";", quote '"', the character set, from line 1, the language, cells saved as shown.
const QString SaveOptions = QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,%1,1,,%2,false,false,true,false,false");

} // namespace

// The exports opened by LibreOffice Calc itself, as a user opens them: in
// French (or, for --point, in English) with formulas evaluated, then saved
// back as CSV with the cells' text as shown.
class CalcTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    // Path to soffice looked up in initTestCase; an empty result fails the whole run there.
    QString m_soffice;

    // Every path a test uses lies inside the temporary folder, which is removed with the test
    // object.
    QString Work(const QString &name) const { return m_work.filePath(name); }

    // Calc opens `files` (CSV read with the options of `language`, detecting
    // special numbers or not; any other file as it is) and saves them in
    // `format`, in `to`.
    bool ConvertFiles(const QString &profile, const QString &locale, const QString &language, bool special,
                      const QStringList &files, const QString &format, const QString &to)
    {
        // The profile is rewritten on each call, so calls sharing a profile name still get the
        // locale they ask for.
        WriteProfile(Work(profile), locale);
        // Separator ";", quote '"', UTF-8, from line 1, language, no quoted-as-text,
        // special numbers detected or not, ... formulas evaluated.
        const QString importOptions = QStringLiteral("CSV:59,34,76,1,,%1,false,%2,false,false,false,-1,true")
                                          .arg(language, special ? QStringLiteral("true") : QStringLiteral("false"));
        // -env:UserInstallation points Calc at the profile just written; --headless and
        // --norestore let it run without a window or a recovery prompt.
        QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + Work(profile), "--headless", "--norestore"};
        // Only the first file decides whether the CSV import filter is passed; flat documents are
        // opened without it.
        if (files.value(0).endsWith(QLatin1String(".csv")))
            arguments.append("--infilter=" + importOptions);
        arguments += QStringList{"--convert-to", format, "--outdir", Work(to)};
        arguments += files;
        QProcess calc;
        calc.setProcessChannelMode(QProcess::MergedChannels);
        calc.start(m_soffice, arguments);
        // Calc gets four minutes (240000 ms); on timeout or a non-zero exit its merged output is
        // printed and the conversion counts as failed.
        if (!calc.waitForFinished(240000) || calc.exitCode() != 0) {
            qWarning() << calc.readAll();
            return false;
        }
        // An exit code of 0 is not enough: each input must have its output, named from its
        // complete base name and the part of format before the first colon, e.g.
        // virgule/inventaire.csv with a "csv:..." format gives to/inventaire.csv.
        for (const QString &file : files)
            if (!QFileInfo::exists(Work(to + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QLatin1Char('.') + format.section(QLatin1Char(':'), 0, 0))))
                return false;
        return true;
    }

    // Calc converts every CSV of `from` into `format`, in `to`.
    bool Convert(const QString &profile, const QString &locale, const QString &language, bool special, const QString &from,
                 const QString &format, const QString &to)
    {
        // All three registers go to Calc in one run, in the order of Registers.
        QStringList files;
        for (const QString &name : Registers)
            files.append(Work(from + QLatin1Char('/') + name + QStringLiteral(".csv")));
        return ConvertFiles(profile, locale, language, special, files, format, to);
    }

    // The records of a register folder.
    static std::vector<RecordData> Records(const QString &folder)
    {
        // The files are opened by base name VORNIKEL in the folder; ReadRecords gets 0 and
        // RecordCount + 1, and callers index the result up to RecordCount.
        DataFiles files;
        OpenDataFilesForReading(files, folder + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        std::vector<RecordData> records = ReadRecords(files, 0, RecordCount + 1);
        CloseDataFiles(files);
        return records;
    }

    QString Register(const QString &name) const { return Work(QStringLiteral("registres/") + name); }

    // Opens and closes the register files for each record read, so a loop over records reopens
    // them every time.
    RecordData StoredRecord(const QString &name, int record) const
    {
        DataFiles files;
        OpenDataFilesForReading(files, Register(name) + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        const RecordData data = ReadRecord(files, record);
        CloseDataFiles(files);
        return data;
    }

    // A copy of the register's three files in a new folder.
    QString Copy(const QString &name, const QString &folder) const
    {
        // Each caller passes its own folder; QFile::copy does not overwrite an existing file, so a
        // reused folder would keep its earlier files.
        QDir().mkpath(folder);
        for (const char *file : {"VORNIKEL.CFG", "VORNIKEL.DON", "VORNIKEL.IMP"})
            QFile::copy(Register(name) + QLatin1Char('/') + QLatin1String(file), folder + QLatin1Char('/') + QLatin1String(file));
        return folder;
    }

private slots:
    // Builds the three registers and exports each as CSV twice, with the decimal comma and with
    // --point. Calc then turns those exports into flat documents and re-saved CSVs under the
    // folders the tests read.
    void initTestCase()
    {
        m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        QVERIFY2(!m_soffice.isEmpty(), "LibreOffice Calc (soffice) is not installed: scripts/install-dependencies.sh test");
        QVERIFY(m_work.isValid());
        for (const QString &name : Registers) {
            const QString folder = Register(name);
            QDir().mkpath(folder);
            // awkward borrows inventaire's example folder, but only for its configuration.
            const QString example = QStringLiteral(FICHORA_SOURCE_DIR "/examples/") + (name == QLatin1String("awkward") ? QStringLiteral("inventaire") : name);
            for (const char *file : {"VORNIKEL.CFG", "VORNIKEL.DON", "VORNIKEL.IMP"})
                if (name != QLatin1String("awkward") || QLatin1String(file) == QLatin1String("VORNIKEL.CFG"))
                    QVERIFY(QFile::copy(example + QLatin1Char('/') + QLatin1String(file), folder + QLatin1Char('/') + QLatin1String(file)));
            if (name == QLatin1String("awkward"))
                MakeRegister(folder, AwkwardRecords());
            QDir().mkpath(Work("virgule"));
            QDir().mkpath(Work("point"));
            // Both exports must succeed: the comma form feeds the French conversions, the --point
            // form the English one.
            QCOMPARE(Run(folder, {"exporter", Work("virgule/" + name + ".csv")}).Status, 0);
            QCOMPARE(Run(folder, {"exporter", "--point", Work("point/" + name + ".csv")}).Status, 0);
        }
        // Both ways a user opens a CSV file: special numbers (dates, times,
        // percentages...) detected or not.
        for (const bool special : {false, true}) {
            const QString suffix = special ? QStringLiteral("-special") : QString();
            // Each pass fills fods with flat documents and calc-virgule and calc-point with Calc's
            // CSVs, adding "-special" when special numbers are detected; SaveOptions takes the
            // character set first, then the language.
            QVERIFY(Convert("profil-fr", "fr-FR", "1036", special, "virgule", "fods", "fods" + suffix));
            QVERIFY(Convert("profil-fr", "fr-FR", "1036", special, "virgule", SaveOptions.arg(76).arg(1036), "calc-virgule" + suffix));
            QVERIFY(Convert("profil-en", "en-US", "1033", special, "point", SaveOptions.arg(76).arg(1033), "calc-point" + suffix));
        }
        // Calc's "Unicode": UTF-16 with its byte-order mark.
        QVERIFY(Convert("profil-fr", "fr-FR", "1036", true, "virgule", SaveOptions.arg(65535).arg(1036), "calc-utf16"));
    }

    // Quantities and prices are numbers of the value the total reads, and
    // the sum of their products is the window's total.
    void numbersSumToTheTotal_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : Registers)
            QTest::newRow(qPrintable(name)) << name;
    }

    // Row 0 of the sheet is the header, so record r sits in row r + 1. Each quantity × price
    // product is rounded to ten-thousandths, the unit of TotalSum, and summed to match the
    // register's running total exactly; e.g. 2 × 12.50 adds 250000.
    void numbersSumToTheTotal()
    {
        QFETCH(QString, name);
        const Sheet sheet = ReadFlatSheet(Work("fods/" + name + ".fods"));
        QCOMPARE(sheet.size(), RecordCount + 1);
        long long calcSum = 0;
        int numbers = 0;
        for (int r = 0; r < RecordCount; ++r) {
            const RecordData data = StoredRecord(name, r);
            const QList<Cell> &row = sheet.at(r + 1);
            // Field numbers are 1-based; value() on a short row gives an empty Cell, whose Type is
            // not float.
            const Cell quantity = row.value(QuantityField - 1), amount = row.value(AmountField - 1);
            TotalSum own;
            AddToTotal(own, data.Fields[QuantityField - 1], data.Fields[AmountField - 1]);
            // Only records that add to the register's own total must show both cells as floats
            // with the same leading number; the others may hold text.
            if (own.TenThousandths != 0) {
                QVERIFY2(quantity.Type == QLatin1String("float") && amount.Type == QLatin1String("float"),
                         qPrintable(QStringLiteral("record %1: %2 x %3").arg(r).arg(quantity.Text, amount.Text)));
                QCOMPARE(quantity.Value, LeadingNumber(data.Fields[QuantityField - 1]));
                QCOMPARE(amount.Value, LeadingNumber(data.Fields[AmountField - 1]));
                ++numbers;
            }
            // A cell that is not a float counts as 0 in Calc's sum, so a text price adds nothing.
            const double q = quantity.Type == QLatin1String("float") ? quantity.Value : 0;
            const double a = amount.Type == QLatin1String("float") ? amount.Value : 0;
            calcSum += (long long)std::nearbyint(q * a * 10000.0);
        }
        // At least five records must carry numbers, so a register read entirely as text cannot
        // pass.
        QVERIFY(numbers >= 5);
        DataFiles files;
        OpenDataFilesForReading(files, Register(name) + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        const TotalSum total = RunningTotal(files);
        CloseDataFiles(files);
        QCOMPARE(calcSum, total.TenThousandths);
    }

    // With formulas evaluated, no text becomes a formula, and each reads as
    // it stands, behind an apostrophe where it needs one.
    void textsStayTexts_data() { AddCalcDocuments(); }

    // Every stored field of awkward is checked: no cell may be a formula, and float cells and
    // empty fields are passed over. Any other cell must be a string equal to the field, or to the
    // field behind an apostrophe.
    void textsStayTexts()
    {
        QFETCH(QString, fods);
        const Sheet sheet = ReadFlatSheet(Work(fods + "/awkward.fods"));
        for (int r = 0; r < RecordCount; ++r) {
            const RecordData data = StoredRecord("awkward", r);
            for (int f = 1; f <= FieldsPerRecord; ++f) {
                const Cell cell = sheet.at(r + 1).value(f - 1);
                const QString &text = data.Fields[f - 1];
                QVERIFY2(!cell.Formula, qPrintable(text));
                if (cell.Type == QLatin1String("float") || text.isEmpty())
                    continue;
                QCOMPARE(cell.Type, QStringLiteral("string"));
                QVERIFY2(cell.Text == text || cell.Text == QLatin1Char('\'') + text, qPrintable(cell.Text + " / " + text));
            }
        }
        // One case is pinned exactly: the first field of the first record shows as '=1+1,
        // apostrophe included.
        QCOMPARE(sheet.at(1).value(0).Text, QStringLiteral("'=1+1"));
    }

    // Calc's own CSV, imported over a copy of the register, changes no byte.
    void roundTripThroughCalc_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("folder");
        // Five rows per register: the comma and point CSVs, each read with special numbers ignored
        // and detected, plus the UTF-16 save.
        for (const QString &name : Registers) {
            for (const char *suffix : {"", "-special"}) {
                // *suffix is false only for the empty suffix.
                const char *special = *suffix ? "special numbers detected" : "special numbers ignored";
                QTest::addRow("%s, virgule, %s", qPrintable(name), special) << name << QString() << QStringLiteral("calc-virgule") + QLatin1String(suffix);
                QTest::addRow("%s, point, %s", qPrintable(name), special) << name << QStringLiteral("--point") << QStringLiteral("calc-point") + QLatin1String(suffix);
            }
            QTest::addRow("%s, UTF-16", qPrintable(name)) << name << QString() << QStringLiteral("calc-utf16");
        }
    }

    // Imports Calc's re-saved CSV with --remplacer into a copy of the register, then requires
    // VORNIKEL.DON and VORNIKEL.IMP to match the original byte for byte.
    void roundTripThroughCalc()
    {
        QFETCH(QString, name);
        QFETCH(QString, form);
        QFETCH(QString, folder);
        const QString csv = Work(folder + QLatin1Char('/') + name + ".csv");
        // The copy lies under copies/<folder>/<name>, distinct for every row, so no row imports
        // over another row's result.
        const QString copy = Copy(name, Work("copies/" + folder + "/" + name));
        QStringList arguments{"importer", csv, "--remplacer"};
        // Point CSVs are imported with --point, as they were exported.
        if (!form.isEmpty())
            arguments.append(form);
        const Outcome outcome = Run(copy, arguments);
        QVERIFY2(outcome.Status == 0, qPrintable(outcome.Text()));
        for (const char *file : {"VORNIKEL.DON", "VORNIKEL.IMP"}) {
            QFile original(Register(name) + QLatin1Char('/') + QLatin1String(file)), imported(copy + QLatin1Char('/') + QLatin1String(file));
            QVERIFY(original.open(QIODevice::ReadOnly) && imported.open(QIODevice::ReadOnly));
            QVERIFY2(original.readAll() == imported.readAll(), qPrintable(outcome.Text()));
        }
    }

    // A text changed in Calc itself, and two prices formatted there as euros
    // (one of them changed), saved by Calc as CSV: the import changes those
    // two cells and nothing else, whether Calc read the file detecting
    // special numbers or not.
    void editInCalcChangesOnlyTheEditedCells_data() { AddCalcDocuments(); }

    // Edits awkward's flat document as text, has Calc save it as a French CSV and imports that
    // over a copy of the register. The expected records are the original ones with the edits
    // applied.
    void editInCalcChangesOnlyTheEditedCells()
    {
        QFETCH(QString, fods);
        QFile original(Work(fods + "/awkward.fods"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QString document = QString::fromUtf8(original.readAll());
        // Exactly one cell may hold this text, so the replace below changes that cell alone.
        QCOMPARE(document.count(QStringLiteral("<text:p>À modifier</text:p>")), 1);
        document.replace(QStringLiteral("<text:p>À modifier</text:p>"), QStringLiteral("<text:p>Modifié</text:p>"));
        // The cell style a user gives a price column: euros, thousands grouped.
        document.replace(QStringLiteral("<office:automatic-styles>"),
                         QStringLiteral("<office:automatic-styles><number:currency-style style:name=\"NEUR\"><number:number number:decimal-places=\"2\" "
                                        "number:min-decimal-places=\"2\" number:min-integer-digits=\"1\" number:grouping=\"true\"/>"
                                        "<number:text> </number:text><number:currency-symbol number:language=\"fr\" number:country=\"FR\">€"
                                        "</number:currency-symbol></number:currency-style><style:style style:name=\"ceEUR\" style:family=\"table-cell\" "
                                        "style:parent-style-name=\"Default\" style:data-style-name=\"NEUR\"/>"));
        // Each price is found by its office:value. The first becomes 4400.25; the second keeps
        // -2.25 and only takes the euro style, which must not count as a change.
        for (const auto &[before, after] : {std::pair<const char *, const char *>{"4321.5", "4400.25"}, {"-2.25", "-2.25"}}) {
            // The lazy .*? stops at the cell's own end tag, and DotMatchesEverythingOption lets
            // the match cross newlines.
            const QRegularExpression cell(QStringLiteral("<table:table-cell[^>]*office:value=\"%1\"[^>]*>.*?</table:table-cell>")
                                              .arg(QRegularExpression::escape(QLatin1String(before))),
                                          QRegularExpression::DotMatchesEverythingOption);
            QCOMPARE(document.count(cell), 1);
            // The new cell gets the ceEUR style, the currency type and a text showing the value
            // followed by " €".
            document.replace(cell, QStringLiteral("<table:table-cell table:style-name=\"ceEUR\" office:value-type=\"currency\" office:currency=\"EUR\" "
                                                  "office:value=\"%1\" calcext:value-type=\"currency\"><text:p>%1 €</text:p></table:table-cell>")
                                       .arg(QLatin1String(after)));
        }
        QDir().mkpath(Work("edited/" + fods));
        QFile edited(Work("edited/" + fods + "/awkward.fods"));
        QVERIFY(edited.open(QIODevice::WriteOnly) && edited.write(document.toUtf8()) > 0);
        edited.close();
        // The input is a .fods, so no CSV filter applies and the special flag has no effect.
        QVERIFY(ConvertFiles("profil-fr", "fr-FR", "1036", false, {edited.fileName()}, SaveOptions.arg(76).arg(1036), "edited-csv/" + fods));

        QFile saved(Work("edited-csv/" + fods + "/awkward.csv"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(saved.readAll());
        // The saved CSV must show Calc's euro format: 4400.25 as "4 400,25 €", with a no-break
        // space grouping the thousands, and "-2,25 €".
        QVERIFY2(csv.contains(QStringLiteral("4\u00a0400,25 €")) && csv.contains(QStringLiteral("-2,25 €")), qPrintable(csv.left(2000)));
        const QString copy = Copy("awkward", Work("copies/edited-" + fods));
        const Outcome outcome = Run(copy, {"importer", Work("edited-csv/" + fods + "/awkward.csv"), "--remplacer"});
        QVERIFY2(outcome.Status == 0, qPrintable(outcome.Text()));
        std::vector<RecordData> expected = Records(Register("awkward"));
        // Record 14 holds both the text and the price 4321.5 that were edited.
        expected[14].Fields[0] = QStringLiteral("Modifié");
        expected[14].Fields[AmountField - 1] = QStringLiteral("4400.25");
        // Calc writes the tab of "\tx" into its flat file but loses it when it
        // opens that file again; a CSV opened and saved at once keeps it.
        QCOMPARE(expected[0].Fields[4], QStringLiteral("\tx"));
        // The import therefore stores 'x in that field, and the expectation follows it.
        expected[0].Fields[4] = QStringLiteral("'x");
        const std::vector<RecordData> records = Records(copy);
        // All RecordCount + 1 records are compared, the last one included.
        for (int r = 0; r <= RecordCount; ++r)
            QCOMPARE(Fields(records[size_t(r)]), Fields(expected[size_t(r)]));
        // Two records change: record 14 with its two edits, and record 0 with its lost tab.
        QVERIFY2(outcome.Text().contains("(2 fiches changées)"), qPrintable(outcome.Text()));
    }

    // Prices in the forms a spreadsheet shows them, French or English: once
    // imported, the window's total is the sum Calc makes of the same file.
    void windowTotalIsCalcSumProduct_data()
    {
        // rows holds the CSV bytes: a header and seven items. english selects the English profile
        // and the --point import.
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<bool>("english");
        // French forms: a UTF-8 no-break space or a plain space groups thousands, the comma marks
        // decimals, a euro sign may trail and parentheses mark a negative.
        QTest::newRow("French") << QByteArray("D\xc3\xa9signation;Quantit\xc3\xa9;Prix\r\n"
                                              "Chaise;2;1\xc2\xa0" "234,50\r\n"
                                              "Table;1;129,90 \xe2\x82\xac\r\n"
                                              "Avoir;3;(5,00)\r\n"
                                              "Vis;1;0,50 \xe2\x82\xac\r\n"
                                              "\xc3\x89" "crou;1 000;0,05\r\n"
                                              "Remise;1;-12,5\r\n"
                                              "Lot;4;1 000,25 \xe2\x82\xac\r\n")
                                << false;
        // English forms: comma grouping inside quotes, a leading $, and parentheses for a
        // negative.
        QTest::newRow("English") << QByteArray("D\xc3\xa9signation;Quantit\xc3\xa9;Prix\r\n"
                                               "Chaise;2;\"1,234.50\"\r\n"
                                               "Table;1;$129.90\r\n"
                                               "Avoir;3;(5.00)\r\n"
                                               "Vis;1;$0.50\r\n"
                                               "\xc3\x89" "crou;\"1,000\";0.05\r\n"
                                               "Remise;1;-12.5\r\n"
                                               "Lot;4;\"$1,000.25\"\r\n")
                                 << true;
    }

    // Calc's SUMPRODUCT and the register's running total must agree on the same rows and both
    // equal 6622.90, that is 2×1234.50 + 129.90 − 3×5 + 0.50 + 1000×0.05 − 12.5 + 4×1000.25.
    void windowTotalIsCalcSumProduct()
    {
        QFETCH(QByteArray, rows);
        QFETCH(bool, english);
        const QString name = english ? QStringLiteral("english") : QStringLiteral("french");
        QDir().mkpath(Work("sommes"));
        QFile forCalc(Work("sommes/" + name + ".csv"));
        QVERIFY(forCalc.open(QIODevice::WriteOnly));
        // Calc's copy gets an extra row whose third cell is quoted so its semicolons stay inside
        // it; the formula multiplies B2:B8 by C2:C8, the seven item rows.
        forCalc.write(rows + ";;\"=SUMPRODUCT(B2:B8;C2:C8)\"\r\n");
        forCalc.close();
        QVERIFY(english ? ConvertFiles("profil-en", "en-US", "1033", true, {forCalc.fileName()}, "fods", "sommes-fods")
                        : ConvertFiles("profil-fr", "fr-FR", "1036", true, {forCalc.fileName()}, "fods", "sommes-fods"));
        const Sheet sheet = ReadFlatSheet(Work("sommes-fods/" + name + ".fods"));
        // Nine rows: the header, seven items and the sum, which sits in row 8, column C.
        QCOMPARE(sheet.size(), 9);
        const Cell sum = sheet.at(8).value(2);
        // A float cell that carries a formula shows that Calc evaluated the sum instead of keeping
        // it as text.
        QVERIFY2(sum.Type == QLatin1String("float") && sum.Formula, qPrintable(sum.Text));

        const QString folder = Work("sommes/registre-" + name);
        QDir().mkpath(folder);
        // The import goes into a fresh register with inventaire's configuration and no records.
        QVERIFY(QFile::copy(Register("inventaire") + QStringLiteral("/VORNIKEL.CFG"), folder + QStringLiteral("/VORNIKEL.CFG")));
        MakeRegister(folder, {});
        QFile file(folder + QStringLiteral("/prix.csv"));
        // The register reads the same bytes without the sum row.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(rows) == rows.size());
        file.close();
        const Outcome outcome = Run(folder, english ? QStringList{"importer", "prix.csv", "--point"} : QStringList{"importer", "prix.csv"});
        QVERIFY2(outcome.Status == 0, qPrintable(outcome.Text()));
        DataFiles files;
        OpenDataFilesForReading(files, folder + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        const TotalSum total = RunningTotal(files);
        CloseDataFiles(files);
        // Calc's sum is rounded to ten-thousandths with llround to compare with the running total.
        QCOMPARE(total.TenThousandths, (long long)std::llround(sum.Value * 10000.0));
        QCOMPARE(total.TenThousandths, 66229000LL);
    }
};

// No GUI application is built; Calc runs as a separate process.
QTEST_GUILESS_MAIN(CalcTest)
#include "tst_calc.moc"
