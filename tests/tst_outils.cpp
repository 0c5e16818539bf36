// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/cp1252.h"
#include "register/datafiles.h"
#include "register/journal.h"
#include "register/fileaccess.h"
#include "register/journalfile.h"
#include "register/recovery.h"
#include "outilssupport.h"
#include "testsupport.h"

#include "platform/testhooks.h"
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace OutilsSupport;
using namespace TestSupport;

namespace {

// The example configuration with line n replaced.
QByteArray WithLine(const QByteArray &config, int n, const QByteArray &line)
{
    // The configuration is split on LF only, so each line still ends with its CR; the new line
    // gets that CR back so the file keeps CR LF endings. n counts from 1 and must name an existing
    // line.
    QList<QByteArray> lines = config.split('\n');
    lines[n - 1] = line + '\r';
    return lines.join('\n');
}

// RFC 4180 with ";" between fields. False for anything a strict reader would
// refuse: a quote inside an unquoted field, a line break outside quotes that
// is not CR LF, text after a closing quote, an unclosed quote.
bool ReadCsv(const QString &text, QList<QStringList> *rows)
{
    // Fields collect into row until a CR LF closes it; only then is the row added to rows.
    // Example: "\"a\"\"b\";c\r\n" gives one row, {a"b, c}.
    QStringList row;
    QString field;
    // Stays true after the closing quote, so any character after it, other than ";" or CR, makes
    // the text refused.
    bool quoted = false;      // the field began with a quote
    bool inQuotes = false;
    // Set by the first character or by an opening quote; a quote can open a field only while this
    // is false, so a quote in the middle of a field is refused.
    bool fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            // Inside quotes everything is kept, CR and LF included; a doubled quote stands for one
            // quote, and a single one closes the field.
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else
                inQuotes = false;
        } else if (c == QLatin1Char(';') || c == QLatin1Char('\r')) {
            // A CR must be followed by LF, and ++i consumes that LF so it is not read as a bare
            // line break.
            if (c == QLatin1Char('\r') && (i + 1 >= text.size() || text.at(++i) != QLatin1Char('\n')))
                return false;
            // The field is appended on ";" and on CR alike. An empty unquoted field between two
            // ";" therefore becomes an empty string.
            row.append(field);
            field.clear();
            quoted = fieldStarted = false;
            // Only CR LF ends a row; ";" ends only the field.
            if (c == QLatin1Char('\r')) {
                rows->append(row);
                row.clear();
            }
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = inQuotes = fieldStarted = true;
        } else if (quoted || c == QLatin1Char('"') || c == QLatin1Char('\n')) {
            // Reached for text after a closing quote, a quote in an unquoted field, or an LF
            // outside quotes.
            return false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // The text must end right after a CR LF: an open quote, a partly read field or a row without
    // its CR LF all return false. Empty text is accepted with no rows.
    return !inQuotes && !fieldStarted && row.isEmpty();
}

// Takes bytes by value, so the caller's copy stays as it was. The patch overwrites patch.size()
// bytes at offset; inside the file, the length does not change.
QByteArray Patched(QByteArray bytes, int offset, const QByteArray &patch)
{
    return bytes.replace(offset, patch.size(), patch);
}

// The files verifierNamesEachFault requires to be byte for byte the same after verifier, and that
// sauvegarderTwiceGivesTwoExactCopies compares in each copy.
const QStringList RegisterFiles = {"VORNIKEL.DON", "VORNIKEL.IMP", "VORNIKEL.CFG"};

} // namespace

// The companion tool fichora-outils, run as a user runs it, on registers
// written by the record operations of the window.
class OutilsTest : public QObject
{
    Q_OBJECT

private:
    // Photo names as the window reads them: an empty element names nothing,
    // a name without "." is looked for like any other, the spare record's
    // photos count as named, the window's own pictures are named by none.
    static QByteArray Utf8(const QByteArray &cp1252)
    {
        // Used by the "configuration in UTF-8" row: the same text that the example configuration
        // holds in CP1252, with é becoming the two UTF-8 bytes C3 A9.
        return DecodeCp1252(cp1252).toUtf8();
    }

    static void MakeCleanRegister(const RegisterFolder &folder)
    {
        // Record 0 names "a.jpg,,b.jpg" with an empty element between the two names, record 1
        // names "chat" without a dot, and the spare record names reserve.jpg.
        MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "2", "12.50", "a.jpg,,b.jpg"}, 1)},
                              {1, Record({"Chat", "", "", "", "", "", "", "1", "", "chat"}, 0)},
                              {SpareRecord, Record({"Ancienne", "", "", "", "", "", "", "1", "", "reserve.jpg"}, 0)}});
        // Every named photo exists, plus PHOTO.JPG and FOND.JPG that no record names.
        // verifierFindsNothingInACleanRegister requires all of these to pass without a fault.
        for (const char *photo : {"a.jpg", "b.jpg", "chat", "reserve.jpg", "PHOTO.JPG", "FOND.JPG"})
            WritePhotos(folder, {{photo, Qt::red}});
    }

private slots:
    // Runs before each test function, so each starts with the platform hooks reset.
    void init() { Platform::ResetTestHooks(); }

    // Standard output without the spare record gives RecordCount rows; the file written with
    // --avec-reserve gives one more.
    void exportReadsBackEqual_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<int>("rowCount");
        QTest::newRow("standard output") << QStringList{"exporter"} << false << RecordCount;
        QTest::newRow("file, spare record") << QStringList{"exporter", "fiches.csv", "--avec-reserve"} << true << RecordCount + 1;
    }

    void exportReadsBackEqual()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, toFile);
        QFETCH(int, rowCount);
        QByteArray config = WithLine(ExampleConfiguration(), 3, "D\xe9signation \x80 \"courte\",; champ 1");
        RegisterFolder folder(config);
        // The fields hold what CSV must quote: ";", quotes, LF and CR LF inside a field, a lone
        // quote, blanks at both ends, and characters CP1252 has (Œ Ÿ … ½ €). Record RecordCount -
        // 1 checks the last row.
        QMap<int, RecordData> records = {
            {0, Record({"Chaise; bois", "Il a dit \"oui\"", "ligne 1\nligne 2", "fin\r\nde ligne", "Caf\u00e9 cr\u00e8me \u20ac",
                        "  blancs  ", "\"", ";", "3", "a.jpg,b.jpg"}, 1)},
            {1, Record({"\u0152uvre \u0178 \u2026 \u00bd", "\"\"", "", "", "", "", "", "", "", ""}, 7)},
            {RecordCount - 1, Record({"Derni\u00e8re", "", "", "", "", "", "", "1", "9.99", ""}, 0)},
            {SpareRecord, Record({"R\u00e9serve;", "", "", "", "", "", "", "1", "", ""}, 1)},
        };
        MakeRegister(folder, records);
        // Kept to prove at the end that exporting leaves the data file untouched.
        const QByteArray dataBefore = folder.Read("VORNIKEL.DON");

        const Outcome outcome = Run(folder, arguments);
        QCOMPARE(outcome.Status, 0);
        const QByteArray csv = toFile ? folder.Read("fiches.csv") : outcome.Out;
        // The output must begin with the UTF-8 byte order mark EF BB BF; mid(3) drops it before
        // parsing.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        QList<QStringList> rows;
        QVERIFY(ReadCsv(QString::fromUtf8(csv.mid(3)), &rows));
        // The header row plus one row per record.
        QCOMPARE(rows.size(), 1 + rowCount);
        QCOMPARE(rows.at(0), (QStringList{"D\u00e9signation \u20ac \"courte\"", "R\u00e9f\u00e9rence", "Date d'achat",
                                          "Fournisseur", "Emplacement", "\u00c9tat", "Remarques", "Quantit\u00e9",
                                          "Prix", "Photos", "Marque"}));
        for (int r = 0; r < rowCount; ++r) {
            // A record absent from the map is expected with the blank record's fields.
            QStringList expected = Fields(records.value(r, BlankRecordData()));
            // Example: the last record's price "9.99" is expected as "9,99".
            expected[AmountField - 1].replace(QLatin1Char('.'), QLatin1Char(','));  // a number a French spreadsheet reads
            QCOMPARE(rows.at(1 + r), expected);
        }
        QCOMPARE(folder.Read("VORNIKEL.DON"), dataBefore);
    }

    void exportRefusesWhatTheWindowWouldRefuse()
    {
        RegisterFolder folder(WithLine(ExampleConfiguration(), 5, "Date d'achat, champ 3"));
        MakeRegister(folder, {});
        const Outcome outcome = Run(folder, {"exporter"});
        QCOMPARE(outcome.Status, 1);
        QVERIFY(outcome.Out.isEmpty());
        QVERIFY2(outcome.Err.contains("ligne 5"), outcome.Err);
        QVERIFY2(outcome.Err.contains("VORNIKEL.CFG"), outcome.Err);
    }

    // A tool never creates a register's data file: a missing one is reported.
    void missingDataFilesAreReportedNotCreated_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("missing");
        // Three commands times two files: six rows.
        for (const char *command : {"exporter", "verifier", "sauvegarder"}) {
            for (const char *missing : {"VORNIKEL.DON", "VORNIKEL.IMP"})
                QTest::addRow("%s, %s", command, missing) << QString::fromLatin1(command) << QString::fromLatin1(missing);
        }
    }

    void missingDataFilesAreReportedNotCreated()
    {
        QFETCH(QString, command);
        QFETCH(QString, missing);
        RegisterFolder folder;
        MakeCleanRegister(folder);
        // Checked so that a remove that did nothing cannot let the test pass.
        QVERIFY(QFile::remove(folder.Path(missing)));
        const Outcome outcome = Run(folder, {command});
        QCOMPARE(outcome.Status, 1);
        QVERIFY2(outcome.Text().contains(missing + QStringLiteral(" est introuvable")), qPrintable(outcome.Text()));
        // Neither the missing file nor the backup folder may be created, not even by sauvegarder.
        QVERIFY(!folder.Exists(missing));
        QVERIFY(!folder.Exists("SAUVEGARDES"));
    }

    void verifierFindsNothingInACleanRegister()
    {
        RegisterFolder folder;
        MakeCleanRegister(folder);
        const Outcome outcome = Run(folder, {"verifier"});
        QCOMPARE(outcome.Status, 0);
        // Exact output: a missing VORNIKEL.HIS is only a remark, and the status stays 0.
        QCOMPARE(outcome.Out, QByteArray("Pas d'historique (VORNIKEL.HIS absent) : rien \xc3\xa0 annuler pour l'instant. Le "
                                         "registre n'en a pas besoin ; Fichora en commence un \xc3\xa0 la prochaine "
                                         "modification.\nAucun probl\xc3\xa8me trouv\xc3\xa9.\n"));
        QVERIFY(outcome.Err.isEmpty());
    }

    void verifierNamesEachFault_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("offset");  // -1: the file becomes `bytes`
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("says");
        // The slot of record index 3, which verifier calls Fiche 4, champ 2.
        const int slot32 = int(SlotOffset(3 * FieldsPerRecord + 2));
        const int photos3 = int(SlotOffset(2 * FieldsPerRecord + PhotoField));
        QByteArray config = WithLine(ExampleConfiguration(), 5, "Date d'achat, champ 3");
        config = WithLine(config, 11, "Prix; montant, en euros");
        // Only 1000 bytes where the layout needs 208520.
        QTest::newRow("short data file") << "VORNIKEL.DON" << -1 << QByteArray(1000, '\0') << 1
                                         << QStringList{"VORNIKEL.DON compte 1000 octets au lieu de 208520"};
        // The two-byte word, low byte first: 0x3C, that is 60.
        QTest::newRow("length word 60") << "VORNIKEL.DON" << slot32 << QByteArray("\x3c\x00", 2) << 1
                                        << QStringList{"Fiche 4, champ 2 : longueur 60"};
        // Two bytes per card in VORNIKEL.IMP: offset 10 is record index 5, reported as Fiche 6.
        QTest::newRow("mark byte 7") << "VORNIKEL.IMP" << 2 * 5 << QByteArray("\x07") << 1
                                     << QStringList{"Fiche 6 : marque d'impression 7"};
        // Both refused lines must be named: verifier does not stop at the first.
        QTest::newRow("config lines refused") << "VORNIKEL.CFG" << -1 << config << 1
                                              << QStringList{"VORNIKEL.CFG, ligne 5 : il manque le \u00ab ; \u00bb",
                                                             "VORNIKEL.CFG, ligne 11 : il manque la virgule"};
        // The photo field of record index 2 (Fiche 3) names a file that PHOTOS lacks.
        QTest::newRow("missing photo") << "VORNIKEL.DON" << photos3 << SlotFor("absente.jpg") << 1
                                       << QStringList{"Fiche 3 : la photo \u00ab absente.jpg \u00bb n'est pas dans PHOTOS."};
        // b.jpg exists; "B.JPG" differs only by case, and the message names the file that is
        // there.
        QTest::newRow("photo differing by case") << "VORNIKEL.DON" << photos3 << SlotFor("a.jpg,B.JPG") << 1
                                                 << QStringList{"Fiche 3 : la photo \u00ab B.JPG \u00bb n'est pas dans PHOTOS, mais \u00ab b.jpg \u00bb y est"};
        // An extra file in PHOTOS that no record names.
        QTest::newRow("unnamed photo") << "PHOTOS/orpheline.jpg" << -1 << QByteArray("jpeg") << 1
                                       << QStringList{"PHOTOS/orpheline.jpg : aucune fiche ne nomme cette photo."};
        // Each photo named is decoded: an empty file, a JPEG cut short, one
        // that is no picture, a format this machine cannot read.
        const QByteArray jpeg = PictureBytes(QSize(300, 200), Qt::darkCyan, "JPG");
        const QByteArray png = PictureBytes(QSize(300, 200), Qt::darkCyan, "PNG");
        // b.jpg is named by record 0, reported as Fiche 1.
        const QString photoB = QStringLiteral("Fiche 1 : la photo \u00ab b.jpg \u00bb ");
        QTest::newRow("empty photo") << "PHOTOS/b.jpg" << -1 << QByteArray() << 1
                                     << QStringList{photoB + "est un fichier vide"};
        // Half a JPEG and half a PNG get different messages: the JPEG is said to be cut short, the
        // PNG unreadable.
        QTest::newRow("photo cut short") << "PHOTOS/b.jpg" << -1 << jpeg.left(jpeg.size() / 2) << 1
                                         << QStringList{photoB + "est coup\u00e9e avant sa fin"};
        QTest::newRow("PNG cut short") << "PHOTOS/b.jpg" << -1 << png.left(png.size() / 2) << 1
                                       << QStringList{photoB + "ne peut pas \u00eatre lue"};
        QTest::newRow("photo that is no picture") << "PHOTOS/b.jpg" << -1 << QByteArray("jpeg") << 1
                                                  << QStringList{photoB + "ne peut pas \u00eatre lue"};
        // A file that starts as a HEIC one does; the message names the format and heif-convert.
        QTest::newRow("HEIC photo") << "PHOTOS/b.jpg" << -1 << QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24)
                                    << 1 << QStringList{photoB + "est au format HEIC", "heif-convert"};
        // "1,5 kg" in Fiche 4's price adds 1 to the total, and verifier says so.
        QTest::newRow("price that counts another number") << "VORNIKEL.DON" << int(SlotOffset(3 * FieldsPerRecord + AmountField))
                                                          << SlotFor("1,5 kg") << 1
                                                          << QStringList{"Fiche 4, prix \u00ab 1,5 kg \u00bb : compte 1 dans le total."};
        // Record 0's quantity "&H10" counts as 16, the hexadecimal value of 10.
        QTest::newRow("quantity that counts another number") << "VORNIKEL.DON" << int(SlotOffset(QuantityField))
                                                             << SlotFor("&H10") << 1
                                                             << QStringList{"Fiche 1, quantit\u00e9 \u00ab &H10 \u00bb : compte 16 dans le total."};
        // A remark alone leaves the status at 0 and still ends with "Aucun problème trouvé.".
        QTest::newRow("configuration in UTF-8") << "VORNIKEL.CFG" << -1 << Utf8(ExampleConfiguration()) << 0
                                                << QStringList{"Remarque : VORNIKEL.CFG est en UTF-8", "Aucun probl\u00e8me trouv\u00e9."};
        // 800 bytes is 400 cards at two bytes each, the card range commandLine checks. It gets a
        // remark, not a fault.
        QTest::newRow("800-byte marks are normal") << "VORNIKEL.IMP" << -1 << QByteArray(800, '\0') << 0
                                                   << QStringList{"Remarque : VORNIKEL.IMP compte 800 octets", "Aucun probl\u00e8me trouv\u00e9."};
    }

    void verifierNamesEachFault()
    {
        QFETCH(QString, file);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QStringList, says);
        RegisterFolder folder;
        MakeCleanRegister(folder);
        // An offset of -1 replaces the whole file; any other offset overwrites only bytes.size()
        // bytes there.
        folder.Write(file, offset < 0 ? bytes : Patched(folder.Read(file), offset, bytes));
        // Taken after the fault is written, so the check below proves that verifier itself writes
        // nothing.
        QMap<QString, QByteArray> before;
        for (const QString &name : RegisterFiles)
            before[name] = folder.Read(name);

        const Outcome outcome = Run(folder, {"verifier"});
        QCOMPARE(outcome.Status, status);
        for (const QString &text : says)
            QVERIFY2(outcome.Text().contains(text), qPrintable(outcome.Text()));
        // Every failing row must also say "problème", whatever the fault.
        if (status != 0)
            QVERIFY2(outcome.Text().contains(QStringLiteral("probl\u00e8me")), qPrintable(outcome.Text()));
        // Said in French, without Qt's English beside it (libpng writes its
        // own errors to standard error itself).
        QVERIFY2(!outcome.Text().contains("JPEG data") && !outcome.Text().contains("qt.gui"), qPrintable(outcome.Text()));
        // The register files must be the same after verifier as before it.
        for (const QString &name : RegisterFiles)
            QCOMPARE(folder.Read(name), before[name]);
    }

    void sauvegarderTwiceGivesTwoExactCopies()
    {
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "2", "12.50", ""}, 1)}});
        // Two runs, usually within the same second. The folder name's optional "-N" suffix keeps
        // them apart.
        QCOMPARE(Run(folder, {"sauvegarder"}).Status, 0);
        QCOMPARE(Run(folder, {"sauvegarder"}).Status, 0);
        const QStringList copies = QDir(folder.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(copies.size(), 2);
        // Example: 2024-03-12_101500, or 2024-03-12_101500-1 for a second copy in the same second.
        const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d{6}(-\\d+)?$"));
        for (const QString &copy : copies) {
            QVERIFY2(dated.match(copy).hasMatch(), qPrintable(copy));
            // Each copy holds exactly the three register files, listed by name.
            QCOMPARE(QDir(folder.Path("SAUVEGARDES/" + copy)).entryList(QDir::Files, QDir::Name),
                     (QStringList{"VORNIKEL.CFG", "VORNIKEL.DON", "VORNIKEL.IMP"}));
            for (const QString &name : RegisterFiles)
                QCOMPARE(folder.Read("SAUVEGARDES/" + copy + "/" + name), folder.Read(name));
        }
    }

    // The window's own lock on the data file, taken as the window takes it.
    void sauvegarderWaitsForTheWindowUnlessForced()
    {
        RegisterFolder folder;
        MakeRegister(folder, {});
        DataFiles window;
        OpenDataFiles(window, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        // The tool must see this lock from its own process as the window's.
        QVERIFY(LockDataFiles(window));

        const Outcome refused = Run(folder, {"sauvegarder"});
        QCOMPARE(refused.Status, 1);
        QVERIFY2(refused.Err.contains("ouvert dans Fichora"), refused.Err);
        // A refused backup leaves no copy behind.
        QVERIFY(QDir(folder.Path("SAUVEGARDES")).isEmpty());

        const Outcome forced = Run(folder, {"sauvegarder", "--force"});
        QCOMPARE(forced.Status, 0);
        // A forced copy says in its output that --force was used.
        QVERIFY2(forced.Out.contains("--force"), forced.Out);
        const QStringList copies = QDir(folder.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(folder.Read("SAUVEGARDES/" + copies.at(0) + "/VORNIKEL.DON"), folder.Read("VORNIKEL.DON"));

        CloseDataFiles(window);
        const Outcome afterClosing = Run(folder, {"sauvegarder"});
        QCOMPARE(afterClosing.Status, 0);
        // Once the lock is gone, a plain run succeeds and says nothing of --force.
        QVERIFY(!afterClosing.Out.contains("--force"));
    }

    // Started from the desktop menu: one copy a day, the 14 latest kept, none
    // while a window has the register open, and a failure said in French.
    void dailyBackup()
    {
        RegisterFolder folder;
        MakeRegister(folder, {});
        const QStringList daily = {"sauvegarder", "--quotidienne"};
        auto copies = [&] {
            return QDir(folder.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        };
        {
            DataFiles window;
            OpenDataFiles(window, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
            QVERIFY(LockDataFiles(window));
            // A daily run with the window open skips the copy yet still returns 0.
            QCOMPARE(Run(folder, daily).Status, 0);
            QVERIFY(copies().isEmpty());
            CloseDataFiles(window);
        }
        const QString older = QStringLiteral("2020-01-%1_120000");
        // Sixteen dated folders, 2020-01-01_120000 to 2020-01-16_120000.
        for (int day = 1; day <= 16; ++day)
            QVERIFY(QDir().mkpath(folder.Path("SAUVEGARDES/" + older.arg(day, 2, 10, QLatin1Char('0')))));
        // The user's own folders, however close their names come to a date.
        const QStringList own = {"avant travaux", "2020-01-01_120000 copie", "copie 2020-01-01_120000"};
        for (const QString &name : own)
            QVERIFY(QDir().mkpath(folder.Path("SAUVEGARDES/" + name)));

        QCOMPARE(Run(folder, daily).Status, 0);
        // The second run on the same day adds no copy.
        QCOMPARE(Run(folder, daily).Status, 0);
        QStringList kept = copies();
        // 16 old copies plus today's make 17. Keeping 14 removes the 3 oldest, and the user's 3
        // own folders all stay.
        QCOMPARE(kept.size(), 14 + own.size());
        for (const QString &name : own)
            QVERIFY2(kept.removeAll(name) == 1, qPrintable(name));
        QCOMPARE(kept.first(), older.arg(4, 2, 10, QLatin1Char('0')));  // the three oldest went
        const QString today = kept.last();
        QVERIFY2(today.startsWith(QDate::currentDate().toString(Qt::ISODate) + "_"), qPrintable(today));
        QCOMPARE(folder.Read("SAUVEGARDES/" + today + "/VORNIKEL.DON"), folder.Read("VORNIKEL.DON"));

        QDir(folder.Path("SAUVEGARDES")).removeRecursively();
        // A plain file where the backup folder should be makes the daily copy fail.
        folder.Write("SAUVEGARDES", "un fichier, pas un dossier");
        const Outcome failed = Run(folder, daily);
        QCOMPARE(failed.Status, 1);
        QVERIFY2(failed.Err.contains("Aucune sauvegarde n'a été faite"), failed.Err);
    }

    // A command committed, then the power cut before the data file had it:
    // each command first puts it in the files from the journal, unless the
    // window holds the register (then its files are whole and its journal its
    // own; sauvegarder --force copies what it has committed).
    void committedCommandIsFinishedFirst_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("windowOpen");
        QTest::addColumn<QString>("says");
        QTest::newRow("verifier") << QStringList{"verifier"} << false << "VORNIKEL.JNL manquaient encore au registre";
        QTest::newRow("exporter") << QStringList{"exporter"} << false << "Fini";
        QTest::newRow("sauvegarder") << QStringList{"sauvegarder"} << false << "Sauvegarde faite";
        QTest::newRow("catalogue") << QStringList{"catalogue", "c.pdf"} << false << "Catalogue écrit";
        // vide.csv holds only a header line, so importer has nothing to write.
        QTest::newRow("importer") << QStringList{"importer", "vide.csv"} << false << "Rien à écrire";
        QTest::newRow("sauvegarder --force, window open") << QStringList{"sauvegarder", "--force"} << true
                                                         << "copie faite quand même";
    }

    void committedCommandIsFinishedFirst()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, windowOpen);
        QFETCH(QString, says);
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "2", "12.50", ""}, 1)}});
        folder.Write("vide.csv", "Marque\n");
        const QByteArray data = folder.Read("VORNIKEL.DON"), marks = folder.Read("VORNIKEL.IMP");
        const RecordData finished = Record({"Fini", "", "", "", "", "", "", "1", "", ""}, 0);
        DataFiles window;
        OpenDataFiles(window, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        QVERIFY(LockDataFiles(window));
        // Done before writing, as the window does on opening.
        RecoverDataFiles(window);
        WriteRecord(window, 0, finished);
        FlushDataFiles(window);
        // After the flush the data file holds the new record; this is the state every command must
        // reach.
        const QByteArray after = folder.Read("VORNIKEL.DON");
        QVERIFY(after != data);
        if (!windowOpen) {
            // The window dies; the power cut loses the data file's unflushed write.
            Platform::CloseFile(window.DataFd);
            Platform::CloseFile(window.MarkFd);
            CloseJournal(window.Journal);
            // The old bytes are put back, as if the data write never reached the disk.
            folder.Write("VORNIKEL.DON", data);
            folder.Write("VORNIKEL.IMP", marks);
            QVERIFY(JournalHasEntries(folder.Path("VORNIKEL.JNL")));
        }

        const Outcome outcome = Run(folder, arguments);
        // Each command must first replay the journal, then do its own work.
        QVERIFY2(outcome.Status == 0 && outcome.Text().contains(says), qPrintable(outcome.Text()));
        QCOMPARE(folder.Read("VORNIKEL.DON"), after);
        if (arguments.first() == QLatin1String("sauvegarder")) {
            const QStringList copies = QDir(folder.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            QCOMPARE(copies.size(), 1);
            QCOMPARE(folder.Read("SAUVEGARDES/" + copies.first() + "/VORNIKEL.DON"), after);
        }
        // With the window open, the journal belongs to the window and is not checked.
        if (windowOpen) {
            CloseDataFiles(window);
            return;
        }
        // Once replayed, the journal holds no entries.
        QVERIFY(!JournalHasEntries(folder.Path("VORNIKEL.JNL")));
        // The next command finds nothing more to finish.
        const Outcome again = Run(folder, {"verifier"});
        QVERIFY2(!again.Text().contains("VORNIKEL.JNL"), qPrintable(again.Text()));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "sauvegarder [--force]";
        QTest::newRow("command help") << QStringList{"exporter", "--help"} << 0 << "--avec-reserve";
        // Usage errors end with status 2; faults in the register end with 1.
        QTest::newRow("no command") << QStringList{} << 2 << "Il manque la commande";
        QTest::newRow("unknown command") << QStringList{"exportir"} << 2 << "Commande inconnue : exportir";
        QTest::newRow("unknown option") << QStringList{"verifier", "--vite"} << 2 << "Option inconnue : --vite";
        // Cards are numbered from 1 to 400, so 401 and 0 are both refused.
        QTest::newRow("card past the last") << QStringList{"historique", "--fiche", "401"} << 2 << "de 1 à 400";
        QTest::newRow("card before the first") << QStringList{"historique", "--fiche", "0"} << 2 << "de 1 à 400";
        // The export must not write over a register file.
        QTest::newRow("export over a register file") << QStringList{"exporter", "VORNIKEL.DON"} << 2 << "est un fichier du registre";
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        RegisterFolder folder;
        MakeRegister(folder, {});
        const QByteArray data = folder.Read("VORNIKEL.DON");
        const Outcome outcome = Run(folder, arguments);
        QCOMPARE(outcome.Status, status);
        QVERIFY2(outcome.Text().contains(says), qPrintable(outcome.Text()));
        // No command line, valid or not, changes the data file.
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
    }
};

// A Qt core application without a GUI: the tool runs as a separate process, and the window's file
// layer is used directly.
QTEST_GUILESS_MAIN(OutilsTest)
#include "tst_outils.moc"
