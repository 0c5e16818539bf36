// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/configfile.h"
#include "register/cp1252.h"
#include "testsupport.h"

#include "platform/testhooks.h"

#include <QDir>
#include <QTest>

using namespace TestSupport;

namespace {

// RegisterFolder writes its configuration under this name, and each test loads it from that path.
const QString FileName = QStringLiteral("VORNIKEL.CFG");

} // namespace

// Configuration files that are short, malformed or odd: each is either taken,
// with the values its lines give, or refused at the right line with a French
// message; none crashes or reads past a line.
class BadConfigFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // Hooks are reset before each test, so none inherits a setting another test left.
    void init() { Platform::ResetTestHooks(); }

    void refusedAtItsLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("problem");
        const QList<QByteArray> lines = ExampleLines();
        QTest::newRow("empty") << QByteArray("") << 1 << QStringLiteral("le fichier est vide ; il doit compter 24 lignes.");
        for (int n = 1; n <= 23; ++n)
            QTest::addRow("%d lines", n) << Joined(lines.mid(0, n)) << n + 1
                                         << (n == 1 ? QStringLiteral("ne compte qu'une ligne ; il en faut 24.")
                                                    : QStringLiteral("ne compte que %1 lignes ; il en faut 24.").arg(n));
        QTest::newRow("23 lines, the last without its line end") << Joined(lines.mid(0, 23)).chopped(2) << 24
                                                                 << QStringLiteral("ne compte que 23 lignes");
        const QString noSemicolon = QStringLiteral("il manque le « ; » qui termine la valeur.");
        const QString noComma = QStringLiteral("il manque la virgule « , » avant le « ; ».");
        QTest::newRow("no semicolon") << WithLine(7, "Emplacement,") << 7 << noSemicolon;
        QTest::newRow("no semicolon on line 24") << WithLine(24, "&Edition") << 24 << noSemicolon;
        // The comma has to come before the semicolon; one after it does not count.
        QTest::newRow("comma only in the comment") << WithLine(11, "Prix; montant, en euros") << 11 << noComma;
        QTest::newRow("no comma on line 1") << WithLine(1, "$; texte devant le total") << 1 << noComma;
        // The length 22 is given because a char pointer alone would stop at the NUL. That is 13
        // bytes for "Date d'achat,", 1 for the NUL and 8 for " champ 3".
        QTest::newRow("NUL in place of the semicolon") << WithLine(5, QByteArray("Date d'achat,\0 champ 3", 22)) << 5 << noSemicolon;
        // The window would take minutes and gigabytes to lay such a title out.
        const QString tooLong = QStringLiteral("la ligne est trop longue : elle dépasse %1 caractères").arg(ConfigLineMaxLength);
        QTest::newRow("1 MB value") << WithLine(2, QByteArray(1 << 20, 'x') + ",; titre") << 2 << tooLong;
        // The length is reported even when the semicolon is missing, so the length check comes
        // first.
        QTest::newRow("1 MB line without semicolon") << WithLine(2, QByteArray(1 << 20, 'x')) << 2 << tooLong;
        QTest::newRow("one byte past the longest line")
            << WithLine(2, QByteArray(ConfigLineMaxLength - 1, 'x') + ",;") << 2 << tooLong;
        QTest::newRow("a long line 24, after 23 of the longest length")
            << Joined(QList<QByteArray>(ConfigLineCount - 1, QByteArray(ConfigLineMaxLength - 2, 'y') + ",;")
                      + QList<QByteArray>{QByteArray(ConfigLineMaxLength + 1, 'z') + ";"}) << 24 << tooLong;
        QTest::newRow("line feeds alone end no line") << Joined(lines, "\n") << 2 << QStringLiteral("qu'une ligne");
        QTest::newRow("CR CR LF leaves an empty line") << Joined(lines.mid(0, 3)) + "\r" + Joined(lines.mid(3)) << 4 << noSemicolon;
        QTest::newRow("semicolon beyond a lone CR") << WithLine(9, "Remarques,\r; champ 7") << 9 << noSemicolon;
    }

    void refusedAtItsLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        QFETCH(QString, problem);
        RegisterFolder folder(file);
        const QString path = folder.Path(FileName);
        const ConfigResult result = LoadConfigurationFile(path);
        QVERIFY(!result.Ok);
        QCOMPARE(result.ErrorLine, line);
        QVERIFY2(result.Problem.contains(problem), qPrintable(result.Problem));
        const QString message = ConfigErrorMessage(path, result);
        // The path is shown with native separators, followed by the line number and the problem on
        // its own line.
        QCOMPARE(message, QStringLiteral("Fichier de configuration %1, ligne %2 :\n%3")
                              .arg(QDir::toNativeSeparators(path), QString::number(line), result.Problem));
    }

    void takenWithItsValues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("value");
        const QList<QByteArray> lines = ExampleLines();
        QByteArray high;
        // Bytes 0x80 to 0x9F are where Windows-1252 differs from Latin-1, so the value must match
        // DecodeCp1252 and not a Latin-1 reading.
        for (int b = 0x80; b <= 0x9f; ++b)
            high += char(b);
        QTest::newRow("lone CR line ends") << Joined(lines, "\r") << 24 << QStringLiteral("&Edition");
        QTest::newRow("no line end after line 24") << Joined(lines).chopped(2) << 24 << QStringLiteral("&Edition");
        QTest::newRow("LF CR: the LF stays in the line it ends") << Joined(lines, "\n\r") << 2 << QStringLiteral("Inventaire du matériel");
        QTest::newRow("CR LF LF: the second LF begins line 4") << Joined(lines.mid(0, 3)) + "\n" + Joined(lines.mid(3))
                                                             << 4 << QStringLiteral("\nRéférence");
        QTest::newRow("LF inside a value") << WithLine(3, "D\xe9sig\nnation,; champ 1") << 3 << QStringLiteral("Désig\nnation");
        QTest::newRow("mixed CR LF and lone CR") << Joined(lines.mid(0, 12), "\r") + Joined(lines.mid(12)) << 13
                                                 << QStringLiteral("Effacer");
        // The NUL stays in the value as QChar(0), and the next row shows that reading goes on past
        // it.
        QTest::newRow("NUL inside a value") << WithLine(3, QByteArray("D\xe9s\0ignation,; champ 1", 22)) << 3
                                            << QStringLiteral("Dés") + QChar(0) + QStringLiteral("ignation");
        QTest::newRow("line after a NUL is read") << WithLine(3, QByteArray("D\xe9s\0ignation,; champ 1", 22)) << 4
                                                  << QStringLiteral("Référence");
        QTest::newRow("bytes 80 to 9F") << WithLine(2, high + ",; titre") << 2 << DecodeCp1252(high);
        // ConfigLineMaxLength - 2 'x' plus ",;" reaches the limit exactly and is taken.
        QTest::newRow("line of the longest length taken") << WithLine(2, QByteArray(ConfigLineMaxLength - 2, 'x') + ",;") << 2
                                                          << QString(ConfigLineMaxLength - 2, QLatin1Char('x'));
        QTest::newRow("every line of the longest length taken")
            << Joined(QList<QByteArray>(ConfigLineCount, QByteArray(ConfigLineMaxLength - 2, 'y') + ",;")) << 24
            << QString(ConfigLineMaxLength - 2, QLatin1Char('y')) + QLatin1Char(',');
        // Only 24 lines are read, so a 1 MiB 25th line neither counts toward the length limit nor
        // causes a refusal.
        QTest::newRow("1 MB 25th line, never read") << Joined(lines) + QByteArray(1 << 20, 'x') << 24 << QStringLiteral("&Edition");
        QTest::newRow("no comma on line 14") << WithLine(14, "Supprimer ; d\xe9" "calage") << 14 << QStringLiteral("Supprimer");
    }

    void takenWithItsValues()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        QFETCH(QString, value);
        RegisterFolder folder(file);
        const ConfigResult result = LoadConfigurationFile(folder.Path(FileName));
        QVERIFY2(result.Ok, qPrintable(QStringLiteral("refused at line %1: %2").arg(result.ErrorLine).arg(result.Problem)));
        QCOMPARE(result.Config.Value(line), value);
    }

    void missingOrUnreadable_data()
    {
        QTest::addColumn<bool>("folderInstead");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << false << QStringLiteral("le fichier est introuvable.");
        QTest::newRow("a folder of that name") << true << QStringLiteral("le fichier ne peut pas être ouvert");
    }

    void missingOrUnreadable()
    {
        QFETCH(bool, folderInstead);
        QFETCH(QString, problem);
        // The tests expect this null array, unlike the empty one of the "empty" row, to leave the
        // folder without a configuration file.
        RegisterFolder folder{QByteArray()};
        if (folderInstead)
            QVERIFY(QDir(folder.Path()).mkdir(FileName));
        const QString path = folder.Path(FileName);
        const ConfigResult result = LoadConfigurationFile(path);
        QVERIFY(!result.Ok);
        QCOMPARE(result.ErrorLine, 0);
        QVERIFY2(result.Problem.startsWith(problem), qPrintable(result.Problem));
        // With no line number, the message drops the ", ligne" part.
        QCOMPARE(ConfigErrorMessage(path, result),
                 QStringLiteral("Fichier de configuration ") + QDir::toNativeSeparators(path) + QStringLiteral(" :\n") + result.Problem);
    }

    // A folder name may hold "%1" or "%2"; the message keeps it as it is.
    void messageKeepsPercentSignsOfThePath()
    {
        const QString path = QStringLiteral("/registres/remise %1 %2/VORNIKEL.CFG");
        const ConfigResult result = ParseConfiguration(WithLine(6, "Fournisseur"));
        QCOMPARE(ConfigErrorMessage(path, result),
                 QStringLiteral("Fichier de configuration /registres/remise %1 %2/VORNIKEL.CFG, ligne 6 :\n") + result.Problem);
    }
};

QTEST_GUILESS_MAIN(BadConfigFilesTest)
#include "tst_badconfigfiles.moc"
