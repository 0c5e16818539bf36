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
#include <QXmlStreamReader>

#include <cmath>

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

QString ParagraphText(QXmlStreamReader &xml)
{
    QString text;
    while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != QLatin1String("p")) {
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("s"))
            text += QString(xml.attributes().value("text:c").toInt() > 0 ? xml.attributes().value("text:c").toInt() : 1, QLatin1Char(' '));
        else if (xml.isStartElement() && xml.name() == QLatin1String("tab"))
            text += QLatin1Char('\t');
        else if (xml.isStartElement() && xml.name() == QLatin1String("line-break"))
            text += QLatin1Char('\n');
        if (xml.atEnd())
            break;
    }
    return text;
}

Cell ReadCell(QXmlStreamReader &xml)
{
    Cell cell;
    const QXmlStreamAttributes attributes = xml.attributes();
    cell.Type = attributes.value("office:value-type").toString();
    cell.Value = attributes.value("office:value").toDouble();
    cell.Formula = attributes.hasAttribute("table:formula");
    QStringList paragraphs;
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
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    Sheet sheet;
    QList<Cell> row;
    int rowRepeat = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("table"))
            break;
        if (xml.isStartElement() && xml.name() == QLatin1String("table-row")) {
            row.clear();
            rowRepeat = qMax(1, xml.attributes().value("table:number-rows-repeated").toInt());
        } else if (xml.isStartElement() && xml.name() == QLatin1String("table-cell")) {
            const int repeat = qMin(64, qMax(1, xml.attributes().value("table:number-columns-repeated").toInt()));
            const Cell cell = ReadCell(xml);
            for (int i = 0; i < repeat; ++i)
                row.append(cell);
        } else if (xml.isEndElement() && xml.name() == QLatin1String("table-row")) {
            for (int i = 0; i < qMin(rowRepeat, 1000); ++i)
                sheet.append(row);
        }
    }
    return sheet;
}

// Calc's own settings in a profile of its own: the language of its menus and numbers.
void WriteProfile(const QString &folder, const QString &locale)
{
    QDir().mkpath(folder + QStringLiteral("/user"));
    QFile file(folder + QStringLiteral("/user/registrymodifications.xcu"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString item = QStringLiteral("<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"%1\" oor:op=\"fuse\"><value>%2</value></prop></item>\n");
    file.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n")
                + item.arg(QStringLiteral("ooSetupSystemLocale"), locale) + item.arg(QStringLiteral("ooLocale"), locale)
                + QStringLiteral("</oor:items>\n")).toUtf8());
}

const QStringList Registers = {"inventaire", "collection", "awkward"};

} // namespace

// The exports opened by LibreOffice Calc itself, as a user opens them: in
// French (or, for --point, in English) with formulas evaluated, then saved
// back as CSV with the cells' text as shown.
class CalcTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    QString m_soffice;

    QString Work(const QString &name) const { return m_work.filePath(name); }

    // Calc converts every CSV of `from` into `format`, in `to`.
    bool Convert(const QString &profile, const QString &locale, const QString &language, const QString &from,
                 const QString &format, const QString &to)
    {
        WriteProfile(Work(profile), locale);
        // Separator ";", quote '"', UTF-8, from line 1, language, no quoted-as-text,
        // no special numbers, ... formulas evaluated.
        const QString importOptions = QStringLiteral("CSV:59,34,76,1,,%1,false,false,false,false,false,-1,true").arg(language);
        QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + Work(profile), "--headless", "--norestore",
                              "--infilter=" + importOptions, "--convert-to", format, "--outdir", Work(to)};
        for (const QString &name : Registers)
            arguments.append(Work(from + QLatin1Char('/') + name + QStringLiteral(".csv")));
        QProcess calc;
        calc.setProcessChannelMode(QProcess::MergedChannels);
        calc.start(m_soffice, arguments);
        if (!calc.waitForFinished(240000) || calc.exitCode() != 0) {
            qWarning() << calc.readAll();
            return false;
        }
        for (const QString &name : Registers)
            if (!QFileInfo::exists(Work(to + QLatin1Char('/') + name + QLatin1Char('.') + format.section(QLatin1Char(':'), 0, 0))))
                return false;
        return true;
    }

    QString Register(const QString &name) const { return Work(QStringLiteral("registres/") + name); }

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
        QDir().mkpath(folder);
        for (const char *file : {"VORNIKEL.CFG", "VORNIKEL.DON", "VORNIKEL.IMP"})
            QFile::copy(Register(name) + QLatin1Char('/') + QLatin1String(file), folder + QLatin1Char('/') + QLatin1String(file));
        return folder;
    }

private slots:
    void initTestCase()
    {
        m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        QVERIFY2(!m_soffice.isEmpty(), "LibreOffice Calc (soffice) is not installed: scripts/install-dependencies.sh test");
        QVERIFY(m_work.isValid());
        for (const QString &name : Registers) {
            const QString folder = Register(name);
            QDir().mkpath(folder);
            const QString example = QStringLiteral(FICHORA_SOURCE_DIR "/examples/") + (name == QLatin1String("awkward") ? QStringLiteral("inventaire") : name);
            for (const char *file : {"VORNIKEL.CFG", "VORNIKEL.DON", "VORNIKEL.IMP"})
                if (name != QLatin1String("awkward") || QLatin1String(file) == QLatin1String("VORNIKEL.CFG"))
                    QVERIFY(QFile::copy(example + QLatin1Char('/') + QLatin1String(file), folder + QLatin1Char('/') + QLatin1String(file)));
            if (name == QLatin1String("awkward"))
                MakeRegister(folder, AwkwardRecords());
            QDir().mkpath(Work("virgule"));
            QDir().mkpath(Work("point"));
            QCOMPARE(Run(folder, {"exporter", Work("virgule/" + name + ".csv")}).Status, 0);
            QCOMPARE(Run(folder, {"exporter", "--point", Work("point/" + name + ".csv")}).Status, 0);
        }
        const QString saveOptions = QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,%1,false,false,true,false,false");
        QVERIFY(Convert("profil-fr", "fr-FR", "1036", "virgule", "fods", "fods"));
        QVERIFY(Convert("profil-fr", "fr-FR", "1036", "virgule", saveOptions.arg(1036), "calc-virgule"));
        QVERIFY(Convert("profil-en", "en-US", "1033", "point", saveOptions.arg(1033), "calc-point"));
    }

    // Quantities and prices are numbers of the value the total reads, and
    // the sum of their products is the window's total.
    void numbersSumToTheTotal_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : Registers)
            QTest::newRow(qPrintable(name)) << name;
    }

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
            const Cell quantity = row.value(QuantityField - 1), amount = row.value(AmountField - 1);
            TotalSum own;
            AddToTotal(own, data.Fields[QuantityField - 1], data.Fields[AmountField - 1]);
            if (own.TenThousandths != 0) {
                QVERIFY2(quantity.Type == QLatin1String("float") && amount.Type == QLatin1String("float"),
                         qPrintable(QStringLiteral("record %1: %2 x %3").arg(r).arg(quantity.Text, amount.Text)));
                QCOMPARE(quantity.Value, LeadingNumber(data.Fields[QuantityField - 1]));
                QCOMPARE(amount.Value, LeadingNumber(data.Fields[AmountField - 1]));
                ++numbers;
            }
            const double q = quantity.Type == QLatin1String("float") ? quantity.Value : 0;
            const double a = amount.Type == QLatin1String("float") ? amount.Value : 0;
            calcSum += (long long)std::nearbyint(q * a * 10000.0);
        }
        QVERIFY(numbers >= 5);
        DataFiles files;
        OpenDataFilesForReading(files, Register(name) + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        const TotalSum total = RunningTotal(files);
        CloseDataFiles(files);
        QCOMPARE(calcSum, total.TenThousandths);
    }

    // With formulas evaluated, no text becomes a formula, and each reads as
    // it stands, behind an apostrophe where it needs one.
    void textsStayTexts()
    {
        const Sheet sheet = ReadFlatSheet(Work("fods/awkward.fods"));
        for (int r = 0; r < RecordCount; ++r) {
            const RecordData data = StoredRecord("awkward", r);
            for (int f = 1; f <= FieldsPerRecord; ++f) {
                const Cell cell = sheet.at(r + 1).value(f - 1);
                const QString &text = data.Fields[f - 1];
                QVERIFY2(!cell.Formula, qPrintable(text));
                if (cell.Type == QLatin1String("float") || text.isEmpty() || text == QLatin1String("2024-03-12"))
                    continue;
                QCOMPARE(cell.Type, QStringLiteral("string"));
                QVERIFY2(cell.Text == text || cell.Text == QLatin1Char('\'') + text, qPrintable(cell.Text + " / " + text));
            }
        }
        QCOMPARE(sheet.at(1).value(0).Text, QStringLiteral("'=1+1"));
    }

    // Calc's own CSV, imported over a copy of the register, changes no byte.
    void roundTripThroughCalc_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("form");
        for (const QString &name : Registers) {
            QTest::addRow("%s, virgule", qPrintable(name)) << name << QString();
            QTest::addRow("%s, point", qPrintable(name)) << name << QStringLiteral("--point");
        }
    }

    void roundTripThroughCalc()
    {
        QFETCH(QString, name);
        QFETCH(QString, form);
        const QString csv = Work((form.isEmpty() ? "calc-virgule/" : "calc-point/") + name + ".csv");
        const QString copy = Copy(name, Work("copies/" + name + form));
        QStringList arguments{"importer", csv, "--remplacer"};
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
};

QTEST_GUILESS_MAIN(CalcTest)
#include "tst_calc.moc"
