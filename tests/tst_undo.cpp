// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cardlistwindow.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/testhooks.h"
#include "register/constants.h"
#include "testsupport.h"
#include "window/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace TestSupport;

// « Annuler », « Rétablir » and « Historique de la fiche… » through the real
// window, checked by the bytes of the data and print-mark files.
class UndoTest : public QObject
{
    Q_OBJECT

private:
    using Command = std::function<void(Form1 &)>;

    std::unique_ptr<QTemporaryDir> m_settings;

    // Records 0 to 399 named "fiche r", each worth 1, every third one marked;
    // the spare record holds an old clear; two photos in the photo folder.
    static void WriteRegister(const RegisterFolder &folder)
    {
        QByteArray data = BlankDataFile();
        QByteArray marks((RecordCount + 1) * MarkSlotLength, '\0');
        for (int r = 0; r < RecordCount; ++r) {
            PutField(data, r, 1, "fiche " + QByteArray::number(r));
            PutField(data, r, AmountField, "1");
            if (r % 3 == 0)
                marks[r * MarkSlotLength] = 1;
        }
        PutField(data, SpareRecord, 1, "ancienne");
        folder.Write("VORNIKEL.DON", data);
        folder.Write("VORNIKEL.IMP", marks);
        WritePhotos(folder, {{"PHOTO.JPG", Qt::white}, {"a.jpg", Qt::red}});
    }

    static QByteArray Files(const RegisterFolder &folder)
    {
        return folder.Read("VORNIKEL.DON") + folder.Read("VORNIKEL.IMP");
    }

    static void Key(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        target->setFocus();
        QTest::keyClick(target, key, modifiers);
    }

    // Runs `answer` on the dialog the next command opens, once it is up.
    static void AnswerDialog(std::function<void(QDialog &)> answer)
    {
        QTimer::singleShot(0, [answer] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                qFatal("no dialog opened");
            answer(*dialog);
        });
    }

private slots:
    void initTestCase()
    {
        m_settings = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings->path());
    }
    void init() { Platform::ResetTestHooks(); }

    void eachCommandIsUndoneAndRedone_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("undoItem");
        QTest::addColumn<QString>("undone");
        QTest::addColumn<bool>("byMenu");  // the items instead of the keys

        QTest::newRow("saisie") << Command([](Form1 &w) {
            TypeInto(w.Text[2], QStringLiteral("neuf"));
            w.Rafrais->click();
        }) << "Annuler la saisie de la fiche 6" << "Saisie de la fiche 6 annulée" << false;
        QTest::newRow("effacement") << Command([](Form1 &w) {
            w.Efface1->setChecked(true);
            w.Efface->click();
        }) << "Annuler l'effacement de la fiche 6" << "Effacement de la fiche 6 annulé" << true;
        QTest::newRow("suppression") << Command([](Form1 &w) {
            w.Efface1->setChecked(false);
            w.Efface->click();
        }) << "Annuler la suppression de la fiche 6" << "Suppression de la fiche 6 annulée" << false;
        QTest::newRow("restauration") << Command([](Form1 &w) {
            w.Efface1->setChecked(true);
            w.Restore->click();
        }) << "Annuler la restauration de la fiche 6" << "Restauration de la fiche 6 annulée" << true;
        QTest::newRow("marque") << Command([](Form1 &w) { w.ImpYN->click(); })
                                << "Annuler la marque d'impression de la fiche 6"
                                << "Marque d'impression de la fiche 6 annulée" << false;
        QTest::newRow("photo") << Command([](Form1 &w) {
            Platform::AnswerNextOpenDialog(w.PhotoFolder + QStringLiteral("a.jpg"));
            w.OpenFile->click();
        }) << "Annuler l'ajout de photo de la fiche 6" << "Ajout de photo de la fiche 6 annulé" << true;
    }

    // The command, then a move to another card (which stores nothing new),
    // then undo and redo: the files go back to their bytes before and after,
    // and the window shows the card the command changed.
    void eachCommandIsUndoneAndRedone()
    {
        QFETCH(Command, command);
        QFETCH(QString, undoItem);
        QFETCH(QString, undone);
        QFETCH(bool, byMenu);
        RegisterFolder folder;
        WriteRegister(folder);
        auto window = ShownWindow();
        QVERIFY(!window->Undo->isEnabled());
        QVERIFY(!window->Redo->isEnabled());
        window->HScroll1->setValue(5);
        const QByteArray before = Files(folder);
        command(*window);
        const QByteArray after = Files(folder);
        QVERIFY(after != before);
        window->HScroll1->setValue(0);
        QCOMPARE(Files(folder), after);
        QVERIFY(window->Undo->isEnabled());
        QCOMPARE(window->Undo->text(), undoItem);

        if (byMenu)
            window->Undo->trigger();
        else
            Key(window->HScroll1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Files(folder), before);
        QCOMPARE(window->HScroll1->value(), 5);
        QCOMPARE(window->Record->text(), QStringLiteral("6"));
        QCOMPARE(window->Text[1]->text(), QStringLiteral("fiche 5"));
        QVERIFY(window->Notice->isVisible());
        QCOMPARE(window->Notice->text(), undone);
        QVERIFY(window->Redo->isEnabled());

        window->HScroll1->setValue(0);
        if (byMenu)
            window->Redo->trigger();
        else
            Key(window->Text[3], Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Files(folder), after);
        QCOMPARE(window->HScroll1->value(), 5);
        QVERIFY(!window->Redo->isEnabled());

        // And undone once more, by the other key of redo's pair.
        Key(window->Text[1], Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Files(folder), before);
        Key(window->Text[1], Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Files(folder), after);
        QCOMPARE(Platform::RecordedMessages(), QStringList());
    }

    // The history outlives the window: a shift delete undone after the
    // window was closed and opened again, typing on screen stored first.
    void undoAfterReopening()
    {
        RegisterFolder folder;
        WriteRegister(folder);
        QByteArray before;
        QByteArray after;
        {
            auto window = ShownWindow();
            window->HScroll1->setValue(7);
            before = Files(folder);
            window->Efface1->setChecked(false);
            window->Efface->click();
            after = Files(folder);
            window->close();
        }
        QCOMPARE(Files(folder), after);
        auto window = ShownWindow();
        QCOMPARE(window->Undo->text(), QStringLiteral("Annuler la suppression de la fiche 8"));
        window->Undo->trigger();
        QCOMPARE(Files(folder), before);
        QCOMPARE(window->Text[1]->text(), QStringLiteral("fiche 7"));
        QCOMPARE(window->Notice->text(), QStringLiteral("Suppression de la fiche 8 annulée"));

        // Typing waiting on screen is a command of its own, undone first.
        window->HScroll1->setValue(2);
        TypeInto(window->Text[4], QStringLiteral("tapé"));
        QCOMPARE(window->Undo->text(), QStringLiteral("Annuler la saisie de la fiche 3"));
        Key(window->HScroll1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Files(folder), before);
        QCOMPARE(window->Text[4]->text(), QString());
        QCOMPARE(window->Notice->text(), QStringLiteral("Saisie de la fiche 3 annulée"));
        QCOMPARE(Platform::RecordedMessages(), QStringList());
    }

    // A text box with typing of its own keeps Ctrl+Z for it; with none left,
    // the key undoes the register's last command.
    void ctrlZInATextBoxUndoesItsOwnTypingFirst()
    {
        RegisterFolder folder;
        WriteRegister(folder);
        auto window = ShownWindow();
        window->HScroll1->setValue(4);
        const QByteArray before = Files(folder);
        window->ImpYN->click();
        const QByteArray marked = Files(folder);
        QVERIFY(marked != before);

        window->Text[2]->setFocus();
        QTest::keyClicks(window->Text[2], QStringLiteral("abc"));
        QCOMPARE(window->Text[2]->text(), QStringLiteral("abc"));
        QTest::keyClick(window->Text[2], Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->Text[2]->text(), QString());
        QCOMPARE(Files(folder), marked);
        QVERIFY(window->ImpYN->isChecked());

        QTest::keyClick(window->Text[2], Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Files(folder), before);
        QVERIFY(!window->ImpYN->isChecked());
        // Its own redo too, before the register's.
        QTest::keyClicks(window->Text[2], QStringLiteral("xy"));
        QTest::keyClick(window->Text[2], Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(window->Text[2], Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window->Text[2]->text(), QStringLiteral("xy"));
        QCOMPARE(Files(folder), before);
    }

    // Two stores of a card, then its first version brought back from the
    // dialog: the fields that changed are in bold, the version is stored as
    // a command, and undoing it puts the last store back.
    void versionRestoredFromTheDialogAndUndone()
    {
        RegisterFolder folder;
        WriteRegister(folder);
        auto window = ShownWindow();
        window->HScroll1->setValue(5);
        const QByteArray original = Files(folder);
        TypeInto(window->Text[2], QStringLiteral("un"));
        window->Rafrais->click();
        TypeInto(window->Text[2], QStringLiteral("deux"));
        TypeInto(window->Text[4], QStringLiteral("autre"));
        window->Rafrais->click();
        const QByteArray latest = Files(folder);

        int rows = 0;
        bool boldWhereChanged = false;
        bool boldWhereSame = true;
        AnswerDialog([&](QDialog &dialog) {
            auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("Versions"));
            auto *restore = dialog.findChild<QPushButton *>(QStringLiteral("RestoreVersion"));
            rows = table->rowCount();
            if (rows < 3) {
                dialog.reject();
                return;
            }
            // Row 1 is the card after the first store: its field 2 and field 4
            // differ from the present version's, its field 1 does not.
            boldWhereChanged = table->item(1, 3)->font().bold() && table->item(1, 5)->font().bold();
            boldWhereSame = table->item(1, 2)->font().bold() || table->item(0, 3)->font().bold();
            table->selectRow(2);
            restore->click();
        });
        window->CardHistory->trigger();
        QCOMPARE(rows, 3);
        QVERIFY(boldWhereChanged);
        QVERIFY(!boldWhereSame);
        QCOMPARE(Files(folder), original);
        QCOMPARE(window->Text[2]->text(), QString());
        QCOMPARE(window->Undo->text(), QStringLiteral("Annuler le retour à une version de la fiche 6"));

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        Key(window->HScroll1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Files(folder), latest);
        QCOMPARE(window->Text[2]->text(), QStringLiteral("deux"));
        QCOMPARE(Platform::RecordedMessages(), QStringList());
    }

    // The list's « Édition » holds the same items; its hidden column « Modifiée
    // le » dates the cards a command changed and sorts them by that date.
    void listEditMenuAndChangedColumn()
    {
        RegisterFolder folder;
        WriteRegister(folder);
        auto window = ShownWindow();
        window->HScroll1->setValue(9);
        TypeInto(window->Text[2], QStringLiteral("changée"));
        window->Rafrais->click();
        QTest::keyClick(window->HScroll1, Qt::Key_L, Qt::ControlModifier);
        auto *list = window->findChild<CardListWindow *>();
        QVERIFY(list);
        QVERIFY(list->EditMenu->actions().contains(window->Undo));
        QVERIFY(list->EditMenu->actions().contains(window->CardHistory));

        QTableView *table = list->Table;
        const int changed = table->model()->columnCount() - 1;
        QCOMPARE(table->model()->headerData(changed, Qt::Horizontal).toString(), QStringLiteral("Modifiée le"));
        QVERIFY(table->isColumnHidden(changed));
        table->sortByColumn(changed, Qt::DescendingOrder);
        QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("10"));
        QVERIFY(!table->model()->index(0, changed).data().toString().isEmpty());
        QVERIFY(table->model()->index(1, changed).data().toString().isEmpty());

        // Undone from the list's menu, the list follows.
        const int field2 = 3;
        QCOMPARE(table->model()->index(0, field2).data().toString(), QStringLiteral("changée"));
        list->EditMenu->actions().first()->trigger();
        const QModelIndexList card = table->model()->match(table->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("10"));
        QCOMPARE(card.size(), 1);
        QCOMPARE(card.first().siblingAtColumn(field2).data().toString(), QString());
    }
};

QTEST_MAIN(UndoTest)
#include "tst_undo.moc"
