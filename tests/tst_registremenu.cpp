// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cardlistwindow.h"
#include "outilssupport.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/taskdialogs.h"
#include "platform/testhooks.h"
#include "register/constants.h"
#include "testsupport.h"
#include "window/form1.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
using namespace OutilsSupport;

// The list's menu « Registre »: the tasks of fichora-outils run on the
// window's open files, checked through the menu's actions and the bytes of
// the register, against the command line where both can do the same.
class RegisterMenuTest : public QObject
{
    Q_OBJECT

private:
    // Cards 1 and 2 hold text, the others are empty.
    static void WriteRegister(const RegisterFolder &folder)
    {
        // Only cards 1 and 2 get text, so an import that adds to the empty cards lands in card 3
        // (index 2), which the data rows of the import test expect.
        MakeRegister(folder, {{0, Record({"Vase", "bleu", "", "", "", "", "", "2", "12.50", ""}, 1)},
                              {1, Record({"Lampe", "", "", "", "", "", "", "1", "30", ""})}});
    }

    static std::unique_ptr<Form1> WindowWithList()
    {
        auto window = StartWindow();
        // Triggering CardList creates the CardListWindow child; Trigger finds it with findChild
        // and fails the test without it.
        window->CardList->trigger();
        return window;
    }

    static void Trigger(Form1 &window, const QString &text)
    {
        // The menu lives on the list window, not on Form1, so it is looked up among the window's
        // children.
        auto *list = window.findChild<CardListWindow *>();
        QVERIFY(list);
        // Items are found through the accessibility tree, so the test sees the names a screen
        // reader would read. Child i is taken to be actions().at(i), and the text check below
        // confirms that pairing before anything is triggered.
        QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(list->RegisterMenu);
        QVERIFY(menu);
        for (int i = 0; i < menu->childCount(); ++i) {
            if (menu->child(i)->text(QAccessible::Name) == text) {
                QAction *action = list->RegisterMenu->actions().at(i);
                QCOMPARE(action->text(), text);
                action->trigger();
                return;
            }
        }
        // Reached only when no accessible child has the wanted name.
        QFAIL(qPrintable(QStringLiteral("no item « %1 » in the menu").arg(text)));
    }

    // The header row fichora-outils writes for this register, then `rows`.
    static QByteArray Csv(const RegisterFolder &folder, const QList<QByteArray> &rows)
    {
        // The command line's export with no file name writes to standard output. Its first line,
        // up to and including '\n', is the header; if there is no '\n', indexOf gives -1 and
        // left(0) an empty header. Each row then gets a CRLF ending.
        const Outcome exported = Run(folder, {"exporter"});
        QByteArray csv = exported.Out.left(exported.Out.indexOf('\n') + 1);
        for (const QByteArray &row : rows)
            csv += row + "\r\n";
        return csv;
    }

    static QStringList Backups(const RegisterFolder &folder)
    {
        // Each backup is a subfolder of SAUVEGARDES; a missing folder gives an empty list, which
        // the tests read as no backup.
        return QDir(folder.Path(QStringLiteral("SAUVEGARDES"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // With no message recorded, value(-1) gives an empty string, so the callers' contains() checks
    // fail instead of reading out of range.
    static QString LastMessage() { return Platform::RecordedMessages().value(Platform::RecordedMessages().size() - 1); }

private slots:
    // Queued dialog answers and recorded messages are cleared before each test function, so none
    // leak from one test to the next.
    void init() { Platform::ResetTestHooks(); }

    // The typing on the window is stored first and is in the file, which is
    // byte for byte the command line's.
    void exportGivesTheCommandLinesBytes()
    {
        RegisterFolder folder;
        MakeRegister(folder, AwkwardRecords());
        auto window = WindowWithList();
        TypeInto(window->Text[2], QStringLiteral("tapé ; à garder"));
        // The save dialog is answered by the test hook, so its answer must be queued before the
        // menu item runs.
        Platform::AnswerNextWriteDialog(folder.Path(QStringLiteral("fenetre.csv")));
        Trigger(*window, QStringLiteral("Exporter vers un tableur…"));
        QVERIFY2(LastMessage().contains(QStringLiteral("fenetre.csv")), qPrintable(LastMessage()));
        QCOMPARE(Run(folder, {"exporter", "outils.csv"}).Status, 0);
        QVERIFY(folder.Read(QStringLiteral("fenetre.csv")).contains("\"tapé ; à garder\""));
        QCOMPARE(folder.Read(QStringLiteral("fenetre.csv")), folder.Read(QStringLiteral("outils.csv")));
    }

    void importPreviewedThenAnswered_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<QList<int>>("changed");
        QTest::addColumn<QString>("preview");
        const QList<QByteArray> one{"Chaise;;;;;;;4;25,00;;0"};
        // No to the question: the row fills the first empty card, index 2, and cards 1 and 2 keep
        // their bytes.
        QTest::newRow("ajoutée aux fiches vides") << one << std::optional<bool>(false) << QList<int>{2} << QStringLiteral("1 fiche serait importée dans la fiche 3");
        // Yes replaces everything: card 1 gets Chaise and card 2 is emptied. The others were
        // already empty, so their bytes stay the same.
        QTest::newRow("en remplacement") << one << std::optional<bool>(true) << QList<int>{0, 1} << QStringLiteral("la fiche 1 serait remplacée par 1 ligne, les fiches 2 à 400 vidées");
        // An empty optional leaves the question unanswered. The preview is still shown, but no
        // card and no backup change.
        QTest::newRow("refusée") << one << std::optional<bool>() << QList<int>{} << QStringLiteral("1 fiche serait importée dans la fiche 3");
        // Large enough to be read while a progress dialog repaints.
        QList<QByteArray> full;
        QList<int> all;
        for (int r = 0; r < RecordCount; ++r) {
            // Each row gets three 50-byte fields and a distinct name, so every card's bytes differ
            // from the register's and all indices land in `all`.
            full << "Chaise " + QByteArray::number(r + 1) + ";;;" + QByteArray(50, 'f') + ";" + QByteArray(50, 'e') + ";"
                        + QByteArray(50, 'r') + ";;4;25,00;;0";
            all << r;
        }
        QTest::newRow("grand fichier en remplacement") << full << std::optional<bool>(true) << all << QStringLiteral("les fiches 1 à 400 seraient remplacées par 400 lignes");
    }

    // Only the cards the import changes get new bytes, after a backup of
    // the register as it was; the window keeps the register's lock all along.
    void importPreviewedThenAnswered()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(std::optional<bool>, answer);
        QFETCH(QList<int>, changed);
        QFETCH(QString, preview);
        RegisterFolder folder;
        WriteRegister(folder);
        folder.Write(QStringLiteral("liste.csv"), Csv(folder, lines));
        const QByteArray before = folder.Read(QStringLiteral("VORNIKEL.DON"));
        auto window = WindowWithList();
        Platform::AnswerNextOpenDialog(folder.Path(QStringLiteral("liste.csv")));
        Platform::AnswerNextQuestion(answer);
        Trigger(*window, QStringLiteral("Importer d'un tableur…"));
        QVERIFY2(Platform::RecordedMessages().join('\n').contains(preview), qPrintable(Platform::RecordedMessages().join('\n')));

        const QByteArray after = folder.Read(QStringLiteral("VORNIKEL.DON"));
        // Each card takes FieldsPerRecord slots of SlotLength bytes, so card r starts at r ×
        // recordBytes.
        const int recordBytes = FieldsPerRecord * SlotLength;
        // The loop runs to RecordCount inclusive, so the block past the last card is checked too.
        // No row index reaches it, so it must stay the same.
        for (int r = 0; r <= RecordCount; ++r) {
            const bool same = after.mid(r * recordBytes, recordBytes) == before.mid(r * recordBytes, recordBytes);
            // A card passes only when it changed exactly if it is listed in `changed`.
            QVERIFY2(same != changed.contains(r), qPrintable(QStringLiteral("fiche %1").arg(r + 1)));
        }
        if (answer) {
            // Either answer imports. The shown first field starts with Chaise after a replacement,
            // and keeps Vase when the row went to an empty card.
            QVERIFY(window->Text[1]->text().startsWith(*answer ? QStringLiteral("Chaise") : QStringLiteral("Vase")));
            // An import makes exactly one backup, named with the -avant-import suffix, and it
            // holds the data file as it was before.
            QCOMPARE(Backups(folder).size(), 1);
            QVERIFY(Backups(folder).first().endsWith(QStringLiteral("-avant-import")));
            QCOMPARE(folder.Read(QStringLiteral("SAUVEGARDES/") + Backups(folder).first() + QStringLiteral("/VORNIKEL.DON")), before);
        } else {
            QVERIFY(Backups(folder).isEmpty());
        }
        // The window still holds the register's lock after the import, so the command line refuses
        // with status 1 and says the register is open.
        const Outcome meanwhile = Run(folder, {"importer", "liste.csv"});
        QCOMPARE(meanwhile.Status, 1);
        QVERIFY2(meanwhile.Text().contains(QStringLiteral("ouvert dans Fichora")), qPrintable(meanwhile.Text()));
    }

    // A row the register cannot take: nothing written, no backup, and the
    // message names the file, the row and why.
    void importRefusedWritesNothing()
    {
        RegisterFolder folder;
        WriteRegister(folder);
        folder.Write(QStringLiteral("liste.csv"), Csv(folder, {"Chaise;;;;;;;4;25,00;;0", "Table;;;;;;;1;beaucoup;;0"}));
        const QByteArray before = folder.Read(QStringLiteral("VORNIKEL.DON"));
        auto window = WindowWithList();
        Platform::AnswerNextOpenDialog(folder.Path(QStringLiteral("liste.csv")));
        // A no is queued in case the question comes; the refused row must still leave the data
        // file and the backups untouched.
        Platform::AnswerNextQuestion(false);
        Trigger(*window, QStringLiteral("Importer d'un tableur…"));
        QVERIFY2(LastMessage().contains(QStringLiteral("rien n'a été écrit")) && LastMessage().contains(QStringLiteral("liste.csv"))
                     && LastMessage().contains(QStringLiteral("ligne 3")),
                 qPrintable(LastMessage()));
        QCOMPARE(folder.Read(QStringLiteral("VORNIKEL.DON")), before);
        QVERIFY(Backups(folder).isEmpty());
    }

    void restorePutsTheBytesBack_data()
    {
        QTest::addColumn<bool>("archive");
        // Restoring from a backup the menu makes, then from an archive the command line makes.
        QTest::newRow("sauvegarde") << false;
        QTest::newRow("archive") << true;
    }

    // The cards come back as they were saved, after a backup of the state
    // they replace; the window shows the card restored.
    void restorePutsTheBytesBack()
    {
        QFETCH(bool, archive);
        RegisterFolder folder;
        WriteRegister(folder);
        // The archive is written outside the register folder, so it cannot be mistaken for a
        // backup.
        QTemporaryDir elsewhere;
        if (archive)
            QCOMPARE(Run(folder, {"archiver", elsewhere.path()}).Status, 0);
        const QByteArray saved = folder.Read(QStringLiteral("VORNIKEL.DON"));
        const QByteArray savedMarks = folder.Read(QStringLiteral("VORNIKEL.IMP"));
        auto window = WindowWithList();
        if (!archive) {
            Trigger(*window, QStringLiteral("Sauvegarder maintenant"));
            // The menu's backup is the only one, so choice 0 later picks it.
            QCOMPARE(Backups(folder).size(), 1);
        }
        TypeInto(window->Text[1], QStringLiteral("Vase cassé"));
        // Rafrais stores the typing, so the restore has a changed card to put back.
        window->Rafrais->click();
        const QByteArray typed = folder.Read(QStringLiteral("VORNIKEL.DON"));
        QVERIFY(typed != saved);

        if (archive) {
            Platform::AnswerNextChoice(0);  // no backup yet: « Choisir une archive… » is the only item
            // The first zip in the folder is picked; value(0) gives an empty name if none was
            // written.
            Platform::AnswerNextOpenDialog(elsewhere.filePath(QDir(elsewhere.path()).entryList({"*.zip"}).value(0)));
        } else {
            Platform::AnswerNextChoice(0);  // the newest backup
        }
        Platform::AnswerNextQuestion(false);
        Trigger(*window, QStringLiteral("Restaurer une sauvegarde…"));
        // Only card 1 differs between the saved and typed states, so the summary counts one
        // changed card.
        QVERIFY2(Platform::RecordedMessages().join('\n').contains(QStringLiteral("1 changée")),
                 qPrintable(Platform::RecordedMessages().join('\n')));
        QCOMPARE(folder.Read(QStringLiteral("VORNIKEL.DON")), saved);
        QCOMPARE(folder.Read(QStringLiteral("VORNIKEL.IMP")), savedMarks);
        // After the restore, the window shows card 1's saved text again, not the stored typing.
        QCOMPARE(window->Text[1]->text(), QStringLiteral("Vase"));
        QString beforeRestore;
        // The backup taken before the restore is found by its suffix, and it must hold the typed
        // state the restore replaced.
        for (const QString &name : Backups(folder))
            if (name.endsWith(QStringLiteral("-avant-restauration")))
                beforeRestore = name;
        QVERIFY(!beforeRestore.isEmpty());
        QCOMPARE(folder.Read(QStringLiteral("SAUVEGARDES/") + beforeRestore + QStringLiteral("/VORNIKEL.DON")), typed);
    }

    // The catalogue of the marked cards is written where asked and opened in
    // the viewer; the archive lands in the chosen folder and the message says
    // where and how big.
    void catalogueAndArchive()
    {
        RegisterFolder folder;
        WriteRegister(folder);
        QTemporaryDir elsewhere;
        auto window = WindowWithList();
        Platform::AnswerNextOptions(Platform::TaskOptions{true, 4});
        Platform::AnswerNextWriteDialog(elsewhere.filePath(QStringLiteral("sinistre.pdf")));
        Trigger(*window, QStringLiteral("Catalogue PDF…"));
        // The written PDF is the only document handed to the viewer hook.
        QCOMPARE(Platform::OpenedDocuments(), QStringList{elsewhere.filePath(QStringLiteral("sinistre.pdf"))});
        QFile pdf(elsewhere.filePath(QStringLiteral("sinistre.pdf")));
        // The file must begin with the PDF signature bytes.
        QVERIFY(pdf.open(QIODevice::ReadOnly) && pdf.read(5) == "%PDF-");

        Platform::AnswerNextFolderDialog(elsewhere.path());
        Trigger(*window, QStringLiteral("Archiver le registre…"));
        const QStringList zips = QDir(elsewhere.path()).entryList({"*.zip"});
        // Exactly one zip lands in the chosen folder, and the message must give its name and a
        // size in Mo.
        QCOMPARE(zips.size(), 1);
        QVERIFY2(LastMessage().startsWith(QStringLiteral("Archive faite : ")) && LastMessage().contains(zips.first())
                     && LastMessage().contains(QStringLiteral(" Mo)")),
                 qPrintable(LastMessage()));
        // A trial restore of the new archive reports no changed, emptied or filled cards, so the
        // archive matches the register on disk.
        const Outcome trial = Run(folder, {"restaurer", elsewhere.filePath(zips.first()), "--essai"});
        QCOMPARE(trial.Status, 0);
        QVERIFY2(trial.Text().contains(QStringLiteral("Fiches : 0 changées, 0 vidées, 0 remplies.")), qPrintable(trial.Text()));
    }
};

// QTEST_MAIN makes the application object and runs each private slot as a test, with init before
// each.
QTEST_MAIN(RegisterMenuTest)
#include "tst_registremenu.moc"
