// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cardlistmodel.h"
#include "features/cardlist/cardlistwindow.h"
#include "features/cardlist/columns.h"
#include "platform/testhooks.h"
#include "register/constants.h"
#include "register/total.h"
#include "testsupport.h"
#include "window/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace TestSupport;

// The list of the cards beside the window: opening it, its rows and status
// line, the filter, the order by a column, going to a card, and staying
// current with what the window stores.
class CardListTest : public QObject
{
    Q_OBJECT

public:
    // Offscreen, a screen of 1600 × 1200 with room for the list beside the window.
    static void initMain()
    {
        if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QStringLiteral("offscreen")))
            return;
        static QTemporaryDir screens;
        QFile file(screens.filePath(QStringLiteral("ecran.json")));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(R"({"screens": [{"name": "ecran", "x": 0, "y": 0, "width": 1600, "height": 1200,)"
                          R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
            qFatal("cannot write the screen's description");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.fileName().toUtf8());
    }

private:
    std::unique_ptr<QTemporaryDir> m_settings;

    // Six cards that are not empty, with empty ones between; card 6 holds a
    // quantity and a print mark only, which leaves it empty by the window's rule.
    static void WriteRegister(const RegisterFolder &folder)
    {
        QByteArray data = BlankDataFile();
        PutField(data, 0, 1, "Vase bleu");
        PutField(data, 0, 3, "05/03/2021");
        PutField(data, 0, 4, "Durand");
        PutField(data, 0, 8, "2");
        PutField(data, 0, 9, "12.50");
        PutField(data, 2, 1, "\xe9tag\xe8re");
        PutField(data, 2, 3, "17/11/2019");
        PutField(data, 2, 4, "Martin");
        PutField(data, 2, 9, "3");
        PutField(data, 4, 1, "\x8cuvre");
        PutField(data, 4, 3, "1/1/2024");
        PutField(data, 4, 4, "Durand");
        PutField(data, 4, 9, "100");
        PutField(data, 5, 8, "5");
        PutField(data, 6, 1, "Ecole");
        PutField(data, 6, 3, "28/02/2020");
        PutField(data, 6, 4, "martin");
        PutField(data, 6, 9, " 7");
        PutField(data, 7, 1, "oeil");
        PutField(data, 7, 7, "f\xeal\xe9");
        PutField(data, 7, 9, "abc");
        PutField(data, 9, 1, "z\xe8" "bre");
        PutField(data, 9, 9, "1.5E2");
        PutField(data, 9, 10, "photo");
        folder.Write("VORNIKEL.DON", data);
        QByteArray marks = QByteArray(2 * (RecordCount + 1), '\0');
        marks[5 * 2] = 1;
        folder.Write("VORNIKEL.IMP", marks);
    }

    // The window on the six cards, shown and active as a user has it, so that
    // its shortcut works.
    static std::unique_ptr<Form1> ShownWindowOn(const RegisterFolder &folder)
    {
        WriteRegister(folder);
        return ShownWindow();
    }

    static CardListWindow *List(Form1 &window) { return window.findChild<CardListWindow *>(); }

    static CardListWindow *OpenList(Form1 &window)
    {
        QTest::keyClick(window.HScroll1, Qt::Key_L, Qt::ControlModifier);
        CardListWindow *list = List(window);
        if (!list || !list->isVisible())
            qFatal("Ctrl+L did not open the list");
        return list;
    }

    // The card numbers of the rows, top to bottom, as the table shows them.
    static QStringList Numbers(const CardListWindow &list)
    {
        QStringList numbers;
        const QAbstractItemModel *model = list.Table->model();
        for (int row = 0; row < model->rowCount(); ++row)
            numbers << model->index(row, 0).data().toString();
        return numbers;
    }

    static int Column(const CardListWindow &list, const QString &title)
    {
        const QAbstractItemModel *model = list.Table->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        qFatal("no column %s", qPrintable(title));
    }

    static QString Cell(const CardListWindow &list, int row, const QString &title)
    {
        return list.Table->model()->index(row, Column(list, title)).data().toString();
    }

    static void ClickTitle(const CardListWindow &list, int column)
    {
        QHeaderView *header = list.Table->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // The window's controls on the screen.
    static QRect FormOf(const Form1 &window)
    {
        const QRect form(window.mapToGlobal(window.childrenRect().topLeft()), window.childrenRect().size());
        return form & window.geometry();
    }

    static void SelectRowOf(CardListWindow &list, const QString &number)
    {
        const int row = int(Numbers(list).indexOf(number));
        QVERIFY(row >= 0);
        list.Table->setFocus();
        list.Table->setCurrentIndex(list.Table->model()->index(row, 0));
    }

private slots:
    void init()
    {
        Platform::ResetTestHooks();
        // The list's place and columns are kept here, not in the user's settings.
        m_settings = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings->path());
    }
    void cleanup() { Platform::ResetTestHooks(); }

    void ctrlLOpensRaisesAndEscapeCloses()
    {
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        QVERIFY(!List(*window));  // made at its first opening, not at the start

        CardListWindow *list = OpenList(*window);
        QCOMPARE(list->windowTitle(), QStringLiteral("Liste des fiches — Inventaire du matériel"));
        QVERIFY(list->isWindow());
        QVERIFY(!list->isModal());
        QVERIFY(QTest::qWaitForWindowActive(list));
        QCOMPARE(list->focusWidget(), list->Filter);

        // Again from the main window: the same list, raised, not a second one.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window->Text[1], Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(window->findChildren<CardListWindow *>().size(), 1);
        QVERIFY(QTest::qWaitForWindowActive(list));

        QTest::keyClick(list->Table, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QVERIFY(window->isVisible());

        // The record-number frame's context menu holds the list, then the
        // register history's items (greyed, with nothing done yet).
        QCOMPARE(window->Frame1->contextMenuPolicy(), Qt::ActionsContextMenu);
        QStringList items;
        for (const QAction *action : window->Frame1->actions())
            items << action->text();
        QCOMPARE(items, QStringList({QStringLiteral("Liste des fiches (Ctrl+L)"), QStringLiteral("Annuler"),
                                     QStringLiteral("Rétablir"), QStringLiteral("Historique de la fiche…")}));
        QAction *item = window->Frame1->actions().first();
        item->trigger();
        QVERIFY(list->isVisible());

        // Closing the window closes the list, which then goes nowhere.
        window->close();
        QVERIFY(!list->isVisible());
    }

    void rowsAndStatusLine()
    {
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        CardListWindow *list = OpenList(*window);

        QCOMPARE(Numbers(*list), QStringList({"1", "3", "5", "7", "8", "10"}));
        QCOMPARE(Cell(*list, 0, "Désignation"), QStringLiteral("Vase bleu"));
        QCOMPARE(Cell(*list, 2, "Désignation"), QStringLiteral("Œuvre"));
        QCOMPARE(Cell(*list, 0, "Prix"), QStringLiteral("12.50"));
        QCOMPARE(Cell(*list, 0, "Montant"), QStringLiteral("25,00"));
        QCOMPARE(Cell(*list, 3, "Montant"), QString());  // a price after a blank is left out of the total
        QCOMPARE(Cell(*list, 4, "Montant"), QStringLiteral("0,00"));
        QCOMPARE(Cell(*list, 5, "Montant"), QStringLiteral("150,00"));
        QCOMPARE(Cell(*list, 5, "Photos"), QStringLiteral("photo"));
        QCOMPARE(window->Total->text(), QStringLiteral("$ 278.00"));
        QCOMPARE(list->Status->text(), QStringLiteral("6 fiches — Total $ 278,00"));
    }

    // Two amounts that fit alone and overflow together: the list says so as
    // the window does, and a filter that keeps one of them shows it.
    void aTotalOutOfRangeShowsAsTheWindowShowsIt()
    {
        RegisterFolder folder;
        QByteArray data = BlankDataFile();
        PutField(data, 0, 1, "un");
        PutField(data, 0, 9, "9E14");
        PutField(data, 1, 1, "deux");
        PutField(data, 1, 9, "9E14");
        folder.Write("VORNIKEL.DON", data);
        auto window = ShownWindow();
        CardListWindow *list = OpenList(*window);
        QCOMPARE(list->Status->text(), window->Total->text().prepend("2 fiches — Total "));
        QVERIFY(window->Total->text().contains("hors limites"));
        TypeText(list->Filter, "deux");
        QCOMPARE(list->Status->text(), QStringLiteral("1 fiche sur 2 — Total $ 900\u202f000\u202f000\u202f000\u202f000,00"));
    }

    void filterKeepsTheMatchingCardsWithTheirSubtotal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("status");
        QTest::newRow("supplier, any case") << "durand" << QStringList{"1", "5"} << "2 fiches sur 6 — Total $ 125,00";
        QTest::newRow("a card left out of the total") << "MARTIN" << QStringList{"3", "7"} << "2 fiches sur 6 — Total $ 3,00";
        QTest::newRow("accents upper-cased") << "ÉTAG" << QStringList{"3"} << "1 fiche sur 6 — Total $ 3,00";
        QTest::newRow("field 7 is searched") << "fêlé" << QStringList{"8"} << "1 fiche sur 6 — Total $ 0,00";
        QTest::newRow("accents left out") << "etagere" << QStringList{"3"} << "1 fiche sur 6 — Total $ 3,00";
        QTest::newRow("accents typed, none stored") << "ÉCOLE" << QStringList{"7"} << "1 fiche sur 6 — Total $ 0,00";
        QTest::newRow("œ as oe") << "oeuv" << QStringList{"5"} << "1 fiche sur 6 — Total $ 100,00";
        QTest::newRow("oe as œ") << "Œil" << QStringList{"8"} << "1 fiche sur 6 — Total $ 0,00";
        QTest::newRow("field 7 without accents") << "FELE" << QStringList{"8"} << "1 fiche sur 6 — Total $ 0,00";
        QTest::newRow("the price is not") << "12.5" << QStringList{} << "0 fiche sur 6 — Total $ 0,00";
        QTest::newRow("nor the photos") << "photo" << QStringList{} << "0 fiche sur 6 — Total $ 0,00";
    }

    void filterKeepsTheMatchingCardsWithTheirSubtotal()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, numbers);
        QFETCH(QString, status);
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        CardListWindow *list = OpenList(*window);

        TypeText(list->Filter, typed);
        QCOMPARE(Numbers(*list), numbers);
        QCOMPARE(list->Status->text(), status);
        TypeInto(list->Filter, QString());
        QCOMPARE(Numbers(*list).size(), 6);
        QCOMPARE(list->Status->text(), QStringLiteral("6 fiches — Total $ 278,00"));
    }

    void aClickOnATitleSortsASecondReverses_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("ascending");
        // French collation: « é » with « e », « Œ » as « oe ».
        QTest::newRow("text") << "Désignation" << QStringList{"7", "3", "8", "5", "1", "10"};
        // By value: 1.5E2 is 150, a text reads as 0, a blank before 7 is skipped.
        QTest::newRow("price") << "Prix" << QStringList{"8", "3", "7", "1", "5", "10"};
        QTest::newRow("amount") << "Montant" << QStringList{"7", "8", "3", "1", "5", "10"};
        // Empty dates first, then by day, whatever the digits as text.
        QTest::newRow("date") << "Date d'achat" << QStringList{"8", "10", "3", "7", "1", "5"};
        QTest::newRow("number") << "N°" << QStringList{"1", "3", "5", "7", "8", "10"};
    }

    void aClickOnATitleSortsASecondReverses()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, ascending);
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        CardListWindow *list = OpenList(*window);
        const int column = Column(*list, title);

        if (column != 0)
            ClickTitle(*list, column);
        QCOMPARE(Numbers(*list), ascending);
        ClickTitle(*list, column);
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        if (title == "Date d'achat")  // equal keys keep card order either way
            descending = QStringList{"5", "1", "7", "3", "8", "10"};
        QCOMPARE(Numbers(*list), descending);

        // The order holds under a filter and after the register changes: card 3
        // comes into the filter in its place.
        TypeText(list->Filter, "d");
        QCOMPARE(Numbers(*list), QStringList(descending).filter(QRegularExpression("^[15]$")));
        window->activateWindow();
        window->HScroll1->setValue(2);
        TypeInto(window->Text[4], "Dupont");
        QTest::mouseClick(window->Rafrais, Qt::LeftButton);
        QCOMPARE(Numbers(*list), QStringList(descending).filter(QRegularExpression("^[135]$")));
    }

    // Cards with equal keys stay in card order both ways: a descending sort
    // reverses the keys, not the cards that share one.
    void equalKeysKeepCardOrderBothWays_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("ascending");
        QTest::addColumn<QStringList>("descending");
        QTest::newRow("text") << "Désignation" << QStringList{"2", "4", "1", "3", "5"} << QStringList{"1", "3", "5", "2", "4"};
        QTest::newRow("price") << "Prix" << QStringList{"2", "4", "1", "3", "5"} << QStringList{"1", "3", "5", "2", "4"};
        QTest::newRow("mark") << "Imprime Oui/Non" << QStringList{"1", "3", "5", "2", "4"} << QStringList{"2", "4", "1", "3", "5"};
    }

    void equalKeysKeepCardOrderBothWays()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, ascending);
        QFETCH(QStringList, descending);
        RegisterFolder folder;
        QByteArray data = BlankDataFile();
        QByteArray marks = QByteArray(2 * (RecordCount + 1), '\0');
        for (int r = 0; r < 5; ++r) {
            PutField(data, r, 1, r % 2 == 0 ? "Vis" : "\xc9" "crou");
            PutField(data, r, 9, r % 2 == 0 ? "2" : "1");
            marks[r * 2] = char(r % 2);
        }
        folder.Write("VORNIKEL.DON", data);
        folder.Write("VORNIKEL.IMP", marks);
        auto window = ShownWindow();
        CardListWindow *list = OpenList(*window);
        const int column = Column(*list, title);
        ClickTitle(*list, column);
        QCOMPARE(Numbers(*list), ascending);
        ClickTitle(*list, column);
        QCOMPARE(Numbers(*list), descending);
    }

    void enterShowsTheCardAfterStoringTheShownOne()
    {
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        TypeInto(window->Text[4], "Dupont");  // typed, not stored yet
        CardListWindow *list = OpenList(*window);
        TypeText(list->Filter, "a");
        ClickTitle(*list, Column(*list, "Prix"));
        QCOMPARE(Numbers(*list), QStringList({"3", "7", "1", "5"}));

        SelectRowOf(*list, "5");
        QTest::keyClick(list->Table, Qt::Key_Return);
        QCOMPARE(window->HScroll1->value(), 4);
        QCOMPARE(window->CurrentSlot, 41);
        QCOMPARE(window->Record->text(), QStringLiteral("5"));
        QCOMPARE(window->Text[1]->text(), QStringLiteral("Œuvre"));
        const QByteArray data = folder.Read("VORNIKEL.DON");
        QCOMPARE(Slot(data, 4), SlotFor("Dupont"));
        QCOMPARE(Slot(data, 1), SlotFor("Vase bleu"));
        QCOMPARE(window->Total->text(), QStringLiteral("$ 278.00"));

        // The list stays open with its filter and order, and shows the stored card.
        QVERIFY(list->isVisible());
        QCOMPARE(list->Filter->text(), QStringLiteral("a"));
        QCOMPARE(Numbers(*list), QStringList({"3", "7", "1", "5"}));
        QCOMPARE(Cell(*list, 2, "Fournisseur"), QStringLiteral("Dupont"));
        QCOMPARE(list->Table->currentIndex().row(), 3);

        // A double click goes too: card 5, stored first, no longer holds an « a ».
        TypeInto(window->Text[4], "Dubois");
        SelectRowOf(*list, "7");
        const QRect cell = list->Table->visualRect(list->Table->currentIndex());
        QTest::mouseClick(list->Table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->Table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(window->HScroll1->value(), 6);
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 44), SlotFor("Dubois"));
        QCOMPARE(Numbers(*list), QStringList({"3", "7", "1"}));
        QCOMPARE(list->Status->text(), QStringLiteral("3 fiches sur 6 — Total $ 28,00"));

        // Enter in the filter goes to the current row.
        SelectRowOf(*list, "3");
        QTest::keyClick(list->Filter, Qt::Key_Return);
        QCOMPARE(window->HScroll1->value(), 2);
    }

    // Wherever the window stands, the list opens beside its form on its
    // screen, as tall as the screen; Enter brings the window forward with the
    // card, the list staying open.
    void theListOpensBesideTheWindow_data()
    {
        QTest::addColumn<int>("side");  // where the window stands: -1 left, 0 middle, 1 right; 2 as it starts
        QTest::newRow("screen-wide, as it starts") << 2;
        QTest::newRow("window at the left") << -1;
        QTest::newRow("window in the middle") << 0;
        QTest::newRow("window at the right") << 1;
    }

    void theListOpensBesideTheWindow()
    {
        QFETCH(int, side);
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        const QRect screen = window->screen()->availableGeometry();
        if (side != 2) {
            window->setWindowState(Qt::WindowNoState);
            window->resize(800, 600);
            const int room = screen.width() - window->frameGeometry().width();
            window->move(screen.left() + room * (side + 1) / 2, screen.top() + 40);
        }
        CardListWindow *list = OpenList(*window);
        QVERIFY(QTest::qWaitForWindowExposed(list));

        const QRect placed = list->frameGeometry();
        QVERIFY(!placed.intersects(FormOf(*window)));
        if (side != 2)
            QVERIFY(!placed.intersects(window->frameGeometry()));
        QVERIFY(screen.contains(placed));
        QCOMPARE(placed.height(), screen.height());
        QVERIFY(placed.width() >= 360);

        SelectRowOf(*list, "5");
        QTest::keyClick(list->Table, Qt::Key_Return);
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        QCOMPARE(window->Record->text(), QStringLiteral("5"));
        QVERIFY(list->isVisible());
        QCOMPARE(list->frameGeometry(), placed);
    }

    // Moved by the user, the list opens there again, in the same run and at
    // the next start; another register's list opens beside the window.
    void theListComesBackWhereItWasLeft()
    {
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        CardListWindow *list = OpenList(*window);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        const QRect left(300, 150, 640, 700);
        list->setGeometry(left);
        QTest::keyClick(list->Table, Qt::Key_Escape);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        list = OpenList(*window);
        QCOMPARE(list->geometry(), left);
        window->close();
        window.reset();

        window = ShownWindow();
        list = OpenList(*window);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QCOMPARE(list->geometry(), left);
        window->close();
        window.reset();

        RegisterFolder other;
        window = ShownWindowOn(other);
        list = OpenList(*window);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QVERIFY(!list->frameGeometry().intersects(FormOf(*window)));
    }

    // Each column as wide as its longest text; texts too long for the screen
    // are cut in their own columns, the short ones keep theirs, and the whole
    // fits the screen.
    void columnsFitTheirTextsWithinTheScreen_data()
    {
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("texts that fit") << false;
        QTest::newRow("texts wider than the screen") << true;
    }

    void columnsFitTheirTextsWithinTheScreen()
    {
        QFETCH(bool, tooLong);
        RegisterFolder folder;
        QByteArray data = BlankDataFile();
        PutField(data, 0, 1, "Ordinateur portable 15 pouces");
        PutField(data, 0, 6, "Bon");
        PutField(data, 0, 8, "3");
        PutField(data, 0, 9, "34.50");
        PutField(data, 1, 1, "Vis");
        PutField(data, 1, 8, "1200");
        for (int f = 2; tooLong && f <= 7; ++f)
            PutField(data, 1, f, QByteArray(40, 'W'));
        folder.Write("VORNIKEL.DON", data);
        auto window = ShownWindow();
        CardListWindow *list = OpenList(*window);
        QCOMPARE(Cell(*list, 0, "Quantité"), QStringLiteral("3"));
        QCOMPARE(Cell(*list, 0, "Montant"), QStringLiteral("103,50"));

        // Cut columns all cut to one width, no narrower than any column left whole.
        const QFontMetrics metrics = list->Table->fontMetrics();
        QList<int> cut;
        int whole = 0;
        for (int c = 0; c < list->Table->model()->columnCount(); ++c) {
            if (list->Table->isColumnHidden(c))
                continue;
            int text = 0;
            for (int row = 0; row < list->Table->model()->rowCount(); ++row)
                text = qMax(text, metrics.horizontalAdvance(list->Table->model()->index(row, c).data().toString()));
            const int width = list->Table->columnWidth(c);
            if (width < text)
                cut << width;
            else
                whole = qMax(whole, width);
        }
        QCOMPARE(cut.isEmpty(), !tooLong);
        for (int width : cut) {
            QCOMPARE(width, cut.first());
            QVERIFY(width >= whole);
        }
        for (const char *title : {"N°", "Quantité", "Prix", "Montant"}) {
            const int c = Column(*list, QString::fromUtf8(title));
            QVERIFY2(list->Table->columnWidth(c) < cut.value(0, 1 << 20), title);
        }
        QVERIFY(WidthForColumns(*list) <= window->screen()->availableGeometry().width());
        if (!tooLong)
            QVERIFY(list->Table->columnWidth(Column(*list, "État")) < list->Table->columnWidth(Column(*list, "Désignation")));
    }

    // A right click on the titles lists every column, ticked while shown; an
    // entry shows or hides its column, save the last one shown.
    void theTitlesMenuShowsAndHidesColumns()
    {
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        CardListWindow *list = OpenList(*window);
        QHeaderView *header = list->Table->horizontalHeader();
        QCOMPARE(header->contextMenuPolicy(), Qt::ActionsContextMenu);
        const QList<QAction *> entries = header->actions();
        QCOMPARE(entries.size(), list->Table->model()->columnCount());
        QCOMPARE(entries[Column(*list, "Quantité")]->text(), QStringLiteral("Quantité"));
        QCOMPARE(Cell(*list, 0, "Quantité"), QStringLiteral("2"));

        QAction *supplier = entries[Column(*list, "Fournisseur")];
        QVERIFY(supplier->isChecked());
        supplier->trigger();
        QVERIFY(list->Table->isColumnHidden(Column(*list, "Fournisseur")));
        supplier->trigger();
        QVERIFY(!list->Table->isColumnHidden(Column(*list, "Fournisseur")));

        // « Modifiée le », the last, waits to be chosen; the one before it is
        // then the last shown, which stays.
        const int changed = int(entries.size()) - 1;
        QCOMPARE(entries[changed]->text(), QStringLiteral("Modifiée le"));
        QVERIFY(!entries[changed]->isChecked());
        QVERIFY(list->Table->isColumnHidden(changed));
        for (QAction *entry : entries)
            entry->setChecked(false);
        QCOMPARE(entries[changed - 1]->isChecked(), true);
        QVERIFY(!list->Table->isColumnHidden(changed - 1));
        for (int c = 0; c < int(entries.size()); ++c)
            QCOMPARE(list->Table->isColumnHidden(c), c != changed - 1);
    }

    // The columns shown, their widths and the sort come back at the next
    // start, for that register only.
    void columnsAndSortComeBackAtTheNextStart()
    {
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        CardListWindow *list = OpenList(*window);
        const int supplier = Column(*list, "Fournisseur");
        const int name = Column(*list, "Désignation");
        list->Table->horizontalHeader()->actions()[supplier]->trigger();
        list->Table->setColumnWidth(name, 321);
        ClickTitle(*list, Column(*list, "Prix"));
        ClickTitle(*list, Column(*list, "Prix"));
        const QStringList byPrice{"10", "5", "1", "7", "3", "8"};
        QCOMPARE(Numbers(*list), byPrice);
        window->close();
        window.reset();

        window = ShownWindow();
        list = OpenList(*window);
        QVERIFY(list->Table->isColumnHidden(supplier));
        QVERIFY(!list->Table->horizontalHeader()->actions()[supplier]->isChecked());
        QCOMPARE(list->Table->columnWidth(name), 321);
        QCOMPARE(Numbers(*list), byPrice);
        window->close();
        window.reset();

        RegisterFolder other;
        window = ShownWindowOn(other);
        list = OpenList(*window);
        QVERIFY(!list->Table->isColumnHidden(supplier));
        QCOMPARE(Numbers(*list), QStringList({"1", "3", "5", "7", "8", "10"}));
    }

    // Columns kept by a version that had no « Modifiée le » (one column
    // fewer, no count kept) come back as they were, that column hidden as on
    // a first opening; once chosen it stays shown.
    void aLayoutKeptBeforeModifieeLeKeepsItHidden()
    {
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        {
            QStandardItemModel earlier(0, CardColumnCount - 1);
            QTableView table;
            table.setModel(&earlier);
            table.setColumnHidden(3, true);
            QSettings settings(QStringLiteral("Fichora"), QStringLiteral("liste"));
            settings.beginGroup(QStringLiteral("registres/") + QString::fromLatin1(QUrl::toPercentEncoding(window->ProgramFolder)));
            settings.setValue(QStringLiteral("colonnes"), table.horizontalHeader()->saveState());
        }
        CardListWindow *list = OpenList(*window);
        QVERIFY(list->Table->isColumnHidden(ChangedColumn));
        QVERIFY(!list->Table->horizontalHeader()->actions()[ChangedColumn]->isChecked());
        QVERIFY(list->Table->isColumnHidden(3));
        QVERIFY(!list->Table->isColumnHidden(2));
        list->Table->horizontalHeader()->actions()[ChangedColumn]->trigger();
        window->close();
        window.reset();

        window = ShownWindow();
        list = OpenList(*window);
        QVERIFY(!list->Table->isColumnHidden(ChangedColumn));
        QVERIFY(list->Table->isColumnHidden(3));
    }

    // « Fiches incomplètes » and its parts keep the cards that lack a photo,
    // a price or a quantity; the status line counts them among all.
    void theIncompleteCards_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("all") << "Toutes les fiches" << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("incomplete") << "Fiches incomplètes" << QStringList{"2", "3", "4", "5"};
        QTest::newRow("without photo") << "Sans photo" << QStringList{"2", "5"};
        QTest::newRow("without price") << "Sans prix" << QStringList{"3"};
        QTest::newRow("without quantity") << "Sans quantité" << QStringList{"4"};
    }

    void theIncompleteCards()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, numbers);
        RegisterFolder folder;
        QByteArray data = BlankDataFile();
        for (int r = 0; r < 5; ++r) {
            PutField(data, r, 1, "Lampe");
            PutField(data, r, 8, r == 3 ? " " : "2");
            PutField(data, r, 9, r == 2 ? "" : "10");
            PutField(data, r, 10, r == 1 ? "" : r == 4 ? "photo" : "lampe.jpg");
        }
        folder.Write("VORNIKEL.DON", data);
        auto window = ShownWindow();
        CardListWindow *list = OpenList(*window);
        list->Kind->setCurrentIndex(list->Kind->findText(kind));
        QCOMPARE(list->Kind->currentText(), kind);
        QCOMPARE(Numbers(*list), numbers);
        if (numbers.size() < 5)
            QVERIFY2(list->Status->text().startsWith(QStringLiteral("%1 fiche").arg(numbers.size())) && list->Status->text().contains(" sur 5 — "), qPrintable(list->Status->text()));
        else
            QCOMPARE(list->Status->text(), QStringLiteral("5 fiches — Total $ 60,00"));
    }

    // « Grouper par » a field: a heading per value, in French order, with its
    // count and subtotal, the cards sorted within; the status line keeps the
    // whole total, and a heading goes to no card.
    void groupedByAField()
    {
        RegisterFolder folder;
        QByteArray data = BlankDataFile();
        const char *places[] = {"Garage", "Cuisine", "Garage", "", "cuisine ", "Garage"};
        const char *prices[] = {"10", "2.5", "1000.25", "4", "1", "3"};
        for (int r = 0; r < 6; ++r) {
            PutField(data, r, 1, "Objet");
            PutField(data, r, 5, places[r]);
            PutField(data, r, 8, "2");
            PutField(data, r, 9, prices[r]);
        }
        folder.Write("VORNIKEL.DON", data);
        auto window = ShownWindow();
        CardListWindow *list = OpenList(*window);
        list->Group->setCurrentIndex(list->Group->findText("Emplacement"));
        ClickTitle(*list, Column(*list, "Prix"));
        ClickTitle(*list, Column(*list, "Prix"));
        // Case, accents and blanks aside, a value is one group, under its first card's spelling.
        QCOMPARE(Numbers(*list), QStringList({"(vide) — 1 fiche — 8,00", "4",
                                              "Cuisine — 2 fiches — 7,00", "2", "5",
                                              "Garage — 3 fiches — 2\u202f026,50", "3", "1", "6"}));
        QCOMPARE(list->Table->columnSpan(0, 0), list->Table->model()->columnCount());
        QCOMPARE(list->Table->columnSpan(1, 0), 1);
        QCOMPARE(list->Status->text(), QStringLiteral("6 fiches — Total $ 2\u202f041,50"));

        TypeText(list->Filter, "objet");
        QCOMPARE(list->Status->text(), QStringLiteral("6 fiches sur 6 — Total $ 2\u202f041,50"));
        list->Table->setFocus();
        list->Table->setCurrentIndex(list->Table->model()->index(5, 0));
        QTest::keyClick(list->Table, Qt::Key_Return);
        QCOMPARE(window->HScroll1->value(), 0);  // a heading: the window stays on its card
        list->Table->setCurrentIndex(list->Table->model()->index(6, 0));
        QTest::keyClick(list->Table, Qt::Key_Return);
        QCOMPARE(window->HScroll1->value(), 2);

        list->Group->setCurrentIndex(0);
        QCOMPARE(Numbers(*list), QStringList({"3", "1", "4", "6", "2", "5"}));
    }

    void keyboardAlone()
    {
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        window->HScroll1->setValue(2);
        CardListWindow *list = OpenList(*window);
        // The card the window shows is the current row.
        QCOMPARE(list->Table->currentIndex().row(), 1);

        QTest::keyClick(list->Filter, Qt::Key_Tab);
        QCOMPARE(list->focusWidget(), list->Kind);
        QTest::keyClick(list->Kind, Qt::Key_Tab);
        QCOMPARE(list->focusWidget(), list->Group);
        QTest::keyClick(list->Group, Qt::Key_Tab);
        QCOMPARE(list->focusWidget(), list->Table);
        QTest::keyClick(list->Table, Qt::Key_Down);
        QTest::keyClick(list->Table, Qt::Key_Down);
        QTest::keyClick(list->Table, Qt::Key_Enter);
        QCOMPARE(window->HScroll1->value(), 6);
        QTest::keyClick(list->Table, Qt::Key_PageDown);
        QTest::keyClick(list->Table, Qt::Key_Return);
        QCOMPARE(window->HScroll1->value(), 9);
        QTest::keyClick(list->Table, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(list->Table, Qt::Key_Return);
        QCOMPARE(window->HScroll1->value(), 0);
        // Tab leaves the table, whatever column the current cell is in.
        QTest::keyClick(list->Table, Qt::Key_Right);
        QTest::keyClick(list->Table, Qt::Key_Tab);
        QCOMPARE(list->focusWidget(), list->Filter);
        QTest::keyClick(list->Filter, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
    }

    void everyPartHasAnAccessibleName()
    {
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        CardListWindow *list = OpenList(*window);
        QCOMPARE(list->accessibleName(), QStringLiteral("Liste des fiches"));
        QCOMPARE(list->Filter->accessibleName(), QStringLiteral("Filtrer"));
        QCOMPARE(list->Table->accessibleName(), QStringLiteral("Fiches"));
        QVERIFY(!list->Status->accessibleDescription().isEmpty());
        const QAbstractItemModel *model = list->Table->model();
        for (int c = 0; c < model->columnCount(); ++c)
            QVERIFY2(!model->headerData(c, Qt::Horizontal, Qt::AccessibleTextRole).toString().isEmpty(), qPrintable(QString::number(c)));
        const int photo = Column(*list, "Photo");
        QCOMPARE(model->index(0, photo).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Sans photo"));
        QCOMPARE(model->index(5, photo).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Sans photo"));
        QCOMPARE(model->index(0, Column(*list, "Imprime Oui/Non")).data(Qt::AccessibleTextRole).toString(), QStringLiteral("non"));

        // A field left without a caption is still named.
        folder.Write("VORNIKEL.CFG", WithLine(7, ",; champ 5"));
        window->CfgEdt->trigger();
        QCOMPARE(model->headerData(6, Qt::Horizontal).toString(), QString());
        QCOMPARE(model->headerData(6, Qt::Horizontal, Qt::AccessibleTextRole).toString(), QStringLiteral("Champ 5"));
    }

    void everyStoredChangeShowsAtOnce()
    {
        RegisterFolder folder;
        auto window = ShownWindowOn(folder);
        CardListWindow *list = OpenList(*window);

        // A store: the card shown, typed into, then refreshed.
        window->HScroll1->setValue(1);
        TypeInto(window->Text[1], "Nouvelle fiche");
        TypeInto(window->Text[9], "4");
        QTest::mouseClick(window->Rafrais, Qt::LeftButton);
        QCOMPARE(Numbers(*list), QStringList({"1", "2", "3", "5", "7", "8", "10"}));
        QCOMPARE(list->Status->text(), QStringLiteral("7 fiches — Total $ 282,00"));

        // The print mark.
        QCOMPARE(Cell(*list, 1, "Imprime Oui/Non"), QString());
        QTest::mouseClick(window->ImpYN, Qt::LeftButton);
        QCOMPARE(Cell(*list, 1, "Imprime Oui/Non"), QStringLiteral("oui"));

        // A clear, then its restore.
        QVERIFY(window->Efface1->isChecked());
        QTest::mouseClick(window->Efface, Qt::LeftButton);
        QCOMPARE(Numbers(*list), QStringList({"1", "3", "5", "7", "8", "10"}));
        QTest::mouseClick(window->Restore, Qt::LeftButton);
        QCOMPARE(Numbers(*list).size(), 7);

        // A delete that moves the following cards up.
        window->HScroll1->setValue(0);
        QTest::mouseClick(window->Efface1, Qt::LeftButton);  // from clearing to deleting
        QTest::mouseClick(window->Efface, Qt::LeftButton);
        QCOMPARE(Cell(*list, 0, "Désignation"), QStringLiteral("Nouvelle fiche"));
        QCOMPARE(Numbers(*list), QStringList({"1", "2", "4", "6", "7", "9"}));
        // The window's own total, in the list's French form.
        QCOMPARE(list->Status->text(), "6 fiches — Total $" + FrenchAmount(window->Total->text().mid(1)));

        // A reload of the configuration: captions and title.
        folder.Write("VORNIKEL.CFG", WithLine(3, "Objet,; champ 1").replace("Inventaire du mat\xe9riel", "Collection"));
        window->CfgEdt->trigger();
        QCOMPARE(list->windowTitle(), QStringLiteral("Liste des fiches — Collection"));
        QCOMPARE(Cell(*list, 0, "Objet"), QStringLiteral("Nouvelle fiche"));

        // Nothing the list shows is written by it.
        const QByteArray before = folder.Read("VORNIKEL.DON");
        TypeText(list->Filter, "o");
        ClickTitle(*list, Column(*list, "Objet"));
        QTest::keyClick(list, Qt::Key_Escape);
        QCOMPARE(folder.Read("VORNIKEL.DON"), before);
    }
};

QTEST_MAIN(CardListTest)
#include "tst_cardlist.moc"
