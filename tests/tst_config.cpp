// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/fieldgeometry.h"
#include "features/readconfiguration.h"
#include "platform/messages.h"
#include "platform/twips.h"
#include "register/configfile.h"
#include "testsupport.h"

#include "platform/testhooks.h"
#include "window/form1.h"

#include <QFile>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace TestSupport;

namespace {

// Reads the text a named control shows, by its type: a group box's title, a button's or check
// box's text, or a label's text. Any other object, or a name that is not found, falls back to
// CfgEdt's text.
QString Caption(Form1 &window, const char *name)
{
    QObject *control = window.findChild<QObject *>(name);
    if (auto *frame = qobject_cast<QGroupBox *>(control))
        return frame->title();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    return window.CfgEdt->text();
}

} // namespace

class ConfigTest : public QObject
{
    Q_OBJECT

private slots:
    // Resets the recorded exit code and messages before each test, so one test's startup result
    // cannot leak into the next.
    void init() { Platform::ResetTestHooks(); }

    void exampleFileSetsEveryCaption_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        // Pairs each control's object name with the caption the default folder's configuration
        // must give it.
        const QList<QPair<const char *, QString>> rows = {
            {"Label1", "Inventaire du matériel"}, {"Frame3", "Désignation"}, {"Frame4", "Référence"},
            {"Frame11", "Date d'achat"}, {"Frame5", "Fournisseur"}, {"Frame2", "Emplacement"},
            {"Frame6", "État"}, {"Frame10", "Remarques"}, {"Frame12", "Quantité"}, {"Frame7", "Prix"},
            {"Frame8", "Photos"}, {"Frame1", "Fiche #"}, {"Frame9", "Total"},
            {"Rafrais", "Calcul/Rafraichissement"}, {"Check1", "Photos en Temps réel"}, {"Impr", "Imprime"},
            {"Restore", "Restaurer"}, {"Rech", "Rechercher"}, {"ImpYN", "Imprime Oui/Non"},
            {"ImpT", "Imprime tous"}, {"CfgEdt", "&Edition ( VORNIKEL.CFG )"}, {"Efface", "Effacer"},
        };
        for (const auto &row : rows)
            QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second;
    }

    void exampleFileSetsEveryCaption()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        RegisterFolder folder;
        auto window = StartWindow();
        QCOMPARE(Caption(*window, control.toLatin1().constData()), caption);
        // The total prefix and the shift caption come from the same configuration as the captions.
        QCOMPARE(window->TotalPrefix, QStringLiteral("$"));
        QCOMPARE(window->ShiftCaption, QStringLiteral("Supprimer"));
    }

    void singleLines_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("trailing space kept before the comma") << 11 << QByteArray("Prix ,16 ; montant") << QStringLiteral("Prix ");
        QTest::newRow("leading spaces kept") << 11 << QByteArray("   Prix,;") << QStringLiteral("   Prix");
        QTest::newRow("empty caption") << 11 << QByteArray(",;") << QString();
        QTest::newRow("line 14 keeps its commas") << 14 << QByteArray("Supprimer, d\xe9" "caler ; note") << QStringLiteral("Supprimer, décaler");
        QTest::newRow("line 14 empty") << 14 << QByteArray(";") << QString();
        QTest::newRow("line 14 trailing tab kept") << 14 << QByteArray("Supprimer\t;") << QStringLiteral("Supprimer\t");
        QTest::newRow("line 24 empty") << 24 << QByteArray(";") << QString();
        // A lone LF does not end a line, so it stays inside the value.
        QTest::newRow("lone LF is part of the line") << 2 << QByteArray("Ti\ntre,;") << QStringLiteral("Ti\ntre");
        // The expected value shows bytes 0x80–0x9F read as printable letters, not as control
        // codes.
        QTest::newRow("bytes 80-9F") << 2 << QByteArray("\x80\x8a\x9f,;") << QStringLiteral("€ŠŸ");
    }

    void singleLines()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(QString, value);
        const ConfigResult result = ParseConfiguration(WithLine(line, text));
        QVERIFY2(result.Ok, qPrintable(result.Problem));
        QCOMPARE(result.Config.Value(line), value);
    }

    // Each row gives the line that must be blamed and a fragment the problem text must contain.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty") << QByteArray() << 1 << QStringLiteral("vide");
        QTest::newRow("23 lines") << ExampleConfiguration().left(ExampleConfiguration().lastIndexOf("&Edition")) << 24 << QStringLiteral("ne compte que 23 lignes");
        // A comma after the ";" does not count, so the line is refused for lacking one.
        QTest::newRow("comma only in the comment") << WithLine(11, "Prix; montant, en euros") << 11 << QStringLiteral("virgule");
        QTest::newRow("no semicolon") << WithLine(5, "Date d'achat,") << 5 << QStringLiteral("« ; »");
        QTest::newRow("line 24 without semicolon") << WithLine(24, "&Edition") << 24 << QStringLiteral("« ; »");
        QTest::newRow("LF-only line ends are one line") << Joined(QList<QByteArray>(24, "a,;"), "\n") << 2 << QStringLiteral("qu'une ligne");
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, problem);
        const ConfigResult result = ParseConfiguration(bytes);
        QVERIFY(!result.Ok);
        QCOMPARE(result.ErrorLine, line);
        QVERIFY2(result.Problem.contains(problem), qPrintable(result.Problem));
    }

    void refusedFileEndsStartupBeforeAnyDataFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("introuvable");
        QTest::newRow("12 lines") << ExampleConfiguration().left(200) << QStringLiteral("ligne");
        QTest::newRow("no comma on line 3") << WithLine(3, "D\xe9signation; champ 1") << QStringLiteral("ligne 3");
    }

    // A refused configuration at startup records exit code 1 and a first message naming
    // VORNIKEL.CFG and the problem. Neither data file is created, and the window is never shown.
    void refusedFileEndsStartupBeforeAnyDataFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        RegisterFolder folder(bytes.isEmpty() ? QByteArray() : bytes);
        auto window = StartWindow();
        QCOMPARE(Platform::RecordedExitCode(), 1);
        QVERIFY2(Platform::RecordedMessages().value(0).contains(says), qPrintable(Platform::RecordedMessages().value(0)));
        QVERIFY(Platform::RecordedMessages().value(0).contains(QStringLiteral("VORNIKEL.CFG")));
        QVERIFY(!folder.Exists("VORNIKEL.DON"));
        QVERIFY(!folder.Exists("VORNIKEL.IMP"));
        QVERIFY(!window->isVisible());
    }

    // A configuration shared by several registers through a link is only
    // read: it is followed, as it always was, where the data files' links are
    // refused.
    void linkedConfigurationIsRead()
    {
        RegisterFolder folder;
        // The real configuration moves to commune.cfg, and VORNIKEL.CFG becomes a symbolic link to
        // it.
        const QString shared = folder.Path(QStringLiteral("commune.cfg"));
        QVERIFY(QFile::rename(folder.Path(QStringLiteral("VORNIKEL.CFG")), shared));
        QVERIFY(QFile::link(shared, folder.Path(QStringLiteral("VORNIKEL.CFG"))));
        auto window = StartWindow();
        QCOMPARE(Caption(*window, "Frame3"), QStringLiteral("Désignation"));
        // Startup goes on past the linked configuration and creates the data file.
        QVERIFY(folder.Exists(QStringLiteral("VORNIKEL.DON")));
    }

    void linesAfterThe24thAreNeverRead()
    {
        QByteArray thirty = ExampleConfiguration();
        for (int i = 25; i <= 30; ++i)
            thirty += "garbage without separators\r";
        thirty += QByteArray(2000000, 'x');
        const ConfigResult result = ParseConfiguration(thirty);
        QVERIFY(result.Ok);
        QCOMPARE(result.Config.Value(24), ParseConfiguration(ExampleConfiguration()).Config.Value(24));
    }

    void fieldWidths_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<int>("twips");
        // Characters map to twips at a rate that falls as the count grows: 10 gives 1200 (120
        // each), 110 gives 11660 (106 each). At 111 and above, and at 0 or below, the input comes
        // back unchanged.
        const QList<QPair<int, int>> rows = {{3, 450}, {4, 508}, {10, 1200}, {11, 1254}, {16, 1776}, {30, 3240},
                                             {31, 3332}, {32, 3440}, {33, 3548}, {40, 4300}, {41, 4387}, {45, 4815},
                                             {50, 5350}, {51, 5432}, {53, 5644}, {90, 9585}, {91, 9646},
                                             {110, 11660}, {111, 111}, {0, 0}, {-3, -3}};
        for (const auto &row : rows)
            QTest::newRow(qPrintable(QString::number(row.first))) << row.first << row.second;
    }

    void fieldWidths()
    {
        QFETCH(int, characters);
        QFETCH(int, twips);
        QCOMPARE(FieldWidth(characters), twips);
    }

    void geometryAfterStartupAndReload()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        // Maximum lengths of fields 1 to 10 in order; fields 8 and 9 both allow 16.
        const int maxima[] = {50, 16, 16, 50, 50, 50, 50, 16, 16, 45};
        // Collects three numbers per field (maximum length, text width, frame width), 30 in all,
        // for comparing before and after a reload.
        auto snapshot = [&] {
            QList<int> state;
            for (int f = 1; f <= 10; ++f)
                state << window->Text[f]->maxLength() << window->Text[f]->width() << window->FieldFrame[f]->width();
            return state;
        };
        for (int f = 1; f <= 10; ++f) {
            QCOMPARE(window->Text[f]->maxLength(), maxima[f - 1]);
            QCOMPARE(window->Text[f]->width(), Platform::TwipsToPixelsX(FieldWidth(maxima[f - 1])));
            // Each frame is its text box's width plus 240 twips, converted to pixels.
            QCOMPARE(window->FieldFrame[f]->width(), Platform::TwipsToPixelsX(Platform::WidthTwips(window->Text[f]) + 240));
        }
        QCOMPARE(window->Text[8]->width(), window->Text[9]->width());
        const QList<int> before = snapshot();
        QVERIFY(ReloadConfiguration(*window));
        // A successful reload must leave every length and width exactly as startup set them.
        QCOMPARE(snapshot(), before);
    }

    void printFlags()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        QVERIFY(window->PrintTitle);
        QVERIFY(window->PrintTotal);
        // Every one of fields 1 to 9 is printed except field 8.
        for (int f = 1; f <= 9; ++f)
            QCOMPARE(window->PrintField[f], f != 8);
    }

    void refusedReloadKeepsTheWindowAsItWas()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        folder.Write("VORNIKEL.CFG", WithLine(2, "Autre titre,;").left(300));
        QVERIFY(!ReloadConfiguration(*window));
        QCOMPARE(window->Label1->text(), QStringLiteral("Inventaire du matériel"));
        // No exit is recorded, unlike the exit code 1 of a refused startup, and exactly one
        // message is shown. The window stays visible with its old title.
        QCOMPARE(Platform::RecordedExitCode(), -1);
        QCOMPARE(Platform::RecordedMessages().size(), 1);
        QVERIFY(window->isVisible());
    }
};

QTEST_MAIN(ConfigTest)
#include "tst_config.moc"
