// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/configmenu.h"
#include "platform/editor.h"
#include "platform/messages.h"
#include "platform/twips.h"
#include "testsupport.h"

#include "platform/testhooks.h"
#include "window/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace TestSupport;

// The hidden menu: where a click on the background opens it, and its item,
// which opens the configuration file in an editor and applies it again.
class ConfigMenuTest : public QObject
{
    Q_OBJECT

private:
    static bool ClickOpensMenu(Form1 &window)
    {
        BackgroundClick(window, window.mapToGlobal(QPoint(2, 2)));
        const bool open = window.Cfg->isVisible();
        window.Cfg->hide();
        return open;
    }

private slots:
    void init() { Platform::ResetTestHooks(); }

    // The last place the pointer moved to, in twips: X keeps its fraction,
    // Y is made whole, half to even; both must lie under 150.
    void menuOpensInTheTopLeftCorner_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("pointerY");
        QTest::addColumn<bool>("opens");
        QTest::newRow("149, 149") << 149.0 << 149.0 << 149 << true;
        QTest::newRow("0, 0") << 0.0 << 0.0 << 0 << true;
        QTest::newRow("150, 0") << 150.0 << 0.0 << 0 << false;
        QTest::newRow("0, 150") << 0.0 << 150.0 << 150 << false;
        QTest::newRow("149.9, 148.5") << 149.9 << 148.5 << 148 << true;
        QTest::newRow("0, 149.5") << 0.0 << 149.5 << 150 << false;
        QTest::newRow("taller than 16 bits") << 0.0 << 40000.0 << 32767 << false;
    }
    void menuOpensInTheTopLeftCorner()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, pointerY);
        QFETCH(bool, opens);
        RegisterFolder folder;
        auto window = StartWindow();
        RememberPointer(*window, x, y);
        QCOMPARE(window->PointerX, float(x));
        QCOMPARE(int(window->PointerY), pointerY);
        QCOMPARE(ClickOpensMenu(*window), opens);
    }

    void clickBeforeAnyMovementOpensTheMenu()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        QCOMPARE(ClickOpensMenu(*window), true);
    }

    // Through the window's own events: only the background counts.
    void pointerOverTheWindow()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        const QPoint corner(5, 5);
        const QPoint outside(Platform::TwipsToPixelsX(200), 5);
        QTest::mouseMove(window.get(), corner);
        QCOMPARE(window->PointerX, float(Platform::PixelsToTwipsX(5)));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, corner);
        QVERIFY(window->Cfg->isVisible());
        window->Cfg->hide();

        QTest::mouseMove(window.get(), outside);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, outside);
        QVERIFY(!window->Cfg->isVisible());

        // A move over a control leaves the last place over the background.
        QTest::mouseMove(window.get(), corner);
        QTest::mouseMove(window->Text[1], QPoint(2, 2));
        QVERIFY(window->PointerX < 150);
    }

    // The editor gets the file's full path as one argument, blanks and all,
    // and each choice starts one.
    void editorStartsOnTheConfigurationFile()
    {
        RegisterFolder folder;
        const QString programFolder = folder.Path("Mes fichiers");
        QDir().mkdir(programFolder);
        QFile::copy(folder.Path("VORNIKEL.CFG"), programFolder + "/VORNIKEL.CFG");
        QDir::setCurrent(programFolder);
        auto window = StartWindow();
        window->CfgEdt->trigger();
        window->CfgEdt->trigger();
        QCOMPARE(Platform::RecordedStarts().size(), 2);
        const Platform::StartedProgram &started = Platform::RecordedStarts().last();
        QCOMPARE(started.Arguments.last(), QDir::toNativeSeparators(programFolder + "/VORNIKEL.CFG"));
        QVERIFY(Platform::RecordedMessages().isEmpty());
        QVERIFY(window->isVisible());
    }

    // The file as it stands is applied at once; Efface and Total follow at
    // their next update. An editor that cannot start changes none of that.
    void fileIsAppliedAgain_data()
    {
        QTest::addColumn<bool>("editorStarts");
        QTest::newRow("editor started") << true;
        QTest::newRow("editor missing") << false;
    }
    void fileIsAppliedAgain()
    {
        QFETCH(bool, editorStarts);
        RegisterFolder folder;
        auto window = StartWindow();
        window->Text[1]->setMaxLength(10);
        Platform::SetWidthTwips(window->Text[1], 1000);
        QByteArray config = ExampleConfiguration();
        config.replace("$,;", "EUR,;");
        config.replace("Inventaire du mat\xe9riel,", "Collection de timbres,");
        config.replace("D\xe9signation,", "Nom,");
        config.replace("Effacer,", "Vider,");
        config.replace("Imprime,", "Imprimer,");
        config.replace("&Edition;", "&Modifier;");
        folder.Write("VORNIKEL.CFG", config);
        if (!editorStarts)
            Platform::FailNextStart();

        window->CfgEdt->trigger();

        QCOMPARE(Platform::RecordedStarts().size(), editorStarts ? 1 : 0);
        QCOMPARE(Platform::RecordedMessages().size(), editorStarts ? 0 : 1);
        QCOMPARE(window->Label1->text(), QStringLiteral("Collection de timbres"));
        QCOMPARE(window->FieldFrame[1]->title(), QStringLiteral("Nom"));
        QCOMPARE(window->Impr->text(), QStringLiteral("Imprimer"));
        QCOMPARE(window->CfgEdt->text(), QStringLiteral("&Modifier ( VORNIKEL.CFG )"));
        QCOMPARE(window->Text[1]->maxLength(), 50);
        QCOMPARE(Platform::WidthTwips(window->Text[1]), Platform::WidthTwips(window->Text[4]));
        QCOMPARE(window->Efface->text(), QStringLiteral("Effacer"));
        QVERIFY(window->Total->text().startsWith("$"));

        window->Rafrais->click();
        QVERIFY(window->Total->text().startsWith("EUR"));
        window->Efface1->click();
        window->Efface1->click();
        QCOMPARE(window->Efface->text(), QStringLiteral("Vider"));
    }
};

QTEST_MAIN(ConfigMenuTest)
#include "tst_configmenu.moc"
