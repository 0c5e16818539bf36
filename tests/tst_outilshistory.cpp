// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/datafiles.h"
#include "register/history.h"
#include "register/recovery.h"
#include "outilssupport.h"
#include "testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace OutilsSupport;
using namespace TestSupport;

namespace {

// Pairs the register's data file with its marks file, so one equality check covers both and a test
// notices a change to either.
struct Bytes
{
    QByteArray Data, Marks;
    bool operator==(const Bytes &other) const { return Data == other.Data && Marks == other.Marks; }
};

// Reads both files fresh from disk on each call; the result does not follow later writes.
Bytes ReadBytes(const RegisterFolder &folder)
{
    return {folder.Read(QStringLiteral("VORNIKEL.DON")), folder.Read(QStringLiteral("VORNIKEL.IMP"))};
}

// One command of the window: the register held alone, the command named
// for its history, written and ended.
void Command(const RegisterFolder &folder, const char *kind, int record, const RecordData &data)
{
    // Steps run in the order the comment above gives: hold, recover, name, write, flush, close.
    // The command is named before the record is written.
    DataFiles files;
    OpenDataFiles(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
    // A lock that cannot be taken ends the whole test process rather than one test row.
    if (!LockDataFiles(files))
        qFatal("register already held");
    RecoverDataFiles(files);
    NameCommand(files, QString::fromUtf8(kind), record);
    WriteRecord(files, record, data);
    FlushDataFiles(files);
    CloseDataFiles(files);
}

// Cards 1 to 3 written before any history; then a typing on card 1.
void MakeStartedRegister(const RegisterFolder &folder)
{
    // Indexes start at 0, while messages and options count cards from 1: index 2 is « fiche 3 ».
    // The extra 1 on the third card makes it show as « (marquée) » in historique.
    MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "2", "12.50"})},
                          {1, Record({"Table", "", "", "", "", "", "", "1", "80"})},
                          {2, Record({"Vase", "", "", "", "", "", "", "1", "5"}, 1)}});
    // This typing is the history's only command, so it is what « annuler » would take.
    Command(folder, CommandKind::Typing, 0, Record({"Chaise bleue", "", "", "", "", "", "", "2", "12.50"}));
}

QStringList Lines(const QByteArray &out)
{
    // Empty lines are dropped, so a trailing newline adds no entry.
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A line of historique without its date and time, which must be there.
QString Undated(const QString &line)
{
    // A line starts with either a date and time or an em dash padded with 18 spaces, followed by
    // two spaces. The dash form is for versions that have no date.
    static const QRegularExpression dated(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d|— {18})  "));
    const QRegularExpressionMatch match = dated.match(line);
    if (!match.hasMatch())
        return QStringLiteral("(no date) ") + line;
    // simplified() collapses the column padding, so the expected strings use single spaces.
    return line.mid(match.capturedLength()).simplified();
}

} // namespace

// annuler, retablir and historique of fichora-outils, run as a user runs
// them, on a register whose history the window's commands wrote.
class OutilsHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    // The last command, and only it, is undone to the bytes before it and
    // redone to the bytes after it, said in the window's own words.
    void undoThenRedoGiveTheBytesBack_data()
    {
        QTest::addColumn<QString>("kind");  // empty: an import by fichora-outils itself
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("undone");
        QTest::addColumn<QString>("redone");
        // Record 2 is reported as « fiche 3 »; the participle agrees with the feminine «
        // suppression ».
        QTest::newRow("deletion") << "suppression" << 2 << "Suppression de la fiche 3 annulée." << "Suppression de la fiche 3 rétablie.";
        QTest::newRow("clearing, masculine") << "effacement" << 1 << "Effacement de la fiche 2 annulé." << "Effacement de la fiche 2 rétabli.";
        // The -1 is never read; an import names no card.
        QTest::newRow("import names no card") << "" << -1 << "Importation annulée." << "Importation rétablie.";
    }

    void undoThenRedoGiveTheBytesBack()
    {
        QFETCH(QString, kind);
        QFETCH(int, record);
        QFETCH(QString, undone);
        QFETCH(QString, redone);
        RegisterFolder folder;
        MakeStartedRegister(folder);
        const Bytes before = ReadBytes(folder);
        // An empty kind means the last command is the tool's own import, not a window command.
        if (kind.isEmpty()) {
            folder.Write(QStringLiteral("fiches.csv"), "Désignation;Quantité;Prix\r\nLampe;1;30\r\nBanc;2;45\r\n");
            const Outcome imported = Run(folder, {"importer", "fiches.csv"});
            QVERIFY2(imported.Status == 0, qPrintable(imported.Text()));
        } else {
            Command(folder, kind.toUtf8().constData(), record, Record({"Autre", "", "", "", "", "", "", "3", "1"}));
        }
        const Bytes after = ReadBytes(folder);
        // Without this check, a command that wrote nothing would make the undo and redo checks
        // below pass vacuously.
        QVERIFY(!(after == before));

        const Outcome undo = Run(folder, {"annuler"});
        QVERIFY2(undo.Status == 0, qPrintable(undo.Text()));
        QCOMPARE(QString::fromUtf8(undo.Out).trimmed(), undone);
        // Undo must restore both files byte for byte, not just equivalent content.
        QVERIFY(ReadBytes(folder) == before);

        const Outcome redo = Run(folder, {"retablir"});
        QVERIFY2(redo.Status == 0, qPrintable(redo.Text()));
        QCOMPARE(QString::fromUtf8(redo.Out).trimmed(), redone);
        QVERIFY(ReadBytes(folder) == after);
    }

    // Refused with a French reason, and nothing written: not the data, not
    // the marks, not the history.
    void refusals_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("says");
        QTest::newRow("nothing to undo") << "no history" << "annuler" << "Rien à annuler";
        QTest::newRow("nothing to redo") << "one command" << "retablir" << "Rien à rétablir";
        QTest::newRow("changed by another way") << "card 1 changed" << "annuler"
                                                << "Impossible d'annuler : la fiche 1 a changé depuis par une autre voie.";
        QTest::newRow("window holds it, undo") << "window" << "annuler" << "ouvert dans Fichora";
        QTest::newRow("window holds it, redo") << "window, one undone" << "retablir" << "ouvert dans Fichora";
    }

    void refusals()
    {
        QFETCH(QString, situation);
        QFETCH(QString, command);
        QFETCH(QString, says);
        RegisterFolder folder;
        // Only this situation skips MakeStartedRegister, so the register has no command to undo.
        if (situation == QLatin1String("no history"))
            MakeRegister(folder, {{0, Record({"Chaise"})}});
        else
            MakeStartedRegister(folder);
        if (situation == QLatin1String("card 1 changed")) {
            QByteArray data = folder.Read(QStringLiteral("VORNIKEL.DON"));
            // One byte of card 1's data is changed without passing through the history. The
            // history's state for card 1 then no longer matches the file, and undoing the typing
            // on card 1 is refused.
            data[3] = 'X';
            folder.Write(QStringLiteral("VORNIKEL.DON"), data);
        }
        // One command is undone first, so « retablir » has something to take. Its refusal can then
        // only come from the window holding the register.
        if (situation.endsWith(QLatin1String("one undone")))
            QCOMPARE(Run(folder, {"annuler"}).Status, 0);
        // Declared outside the branch so that the close at the end runs for every row.
        DataFiles window;
        if (situation.startsWith(QLatin1String("window"))) {
            OpenDataFiles(window, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
            QVERIFY(LockDataFiles(window));
        }
        // Both snapshots are taken after setup, so they check that the refused command itself
        // wrote nothing.
        const Bytes before = ReadBytes(folder);
        const QByteArray history = folder.Read(QStringLiteral("VORNIKEL.HIS"));

        const Outcome refused = Run(folder, {command});
        // Status 1 with empty standard output: the refusal is reported on standard error only.
        QCOMPARE(refused.Status, 1);
        QVERIFY(refused.Out.isEmpty());
        QVERIFY2(QString::fromUtf8(refused.Err).contains(says), refused.Err);
        QVERIFY(ReadBytes(folder) == before);
        QCOMPARE(folder.Read(QStringLiteral("VORNIKEL.HIS")), history);
        CloseDataFiles(window);
    }

    // Newest first, the commands « annuler » and « retablir » would take
    // marked; a card's versions with the command that made each. Read while
    // the window holds the register.
    void historiqueListsCommandsAndVersions()
    {
        RegisterFolder folder;
        MakeStartedRegister(folder);
        // Card 1's history is read once before the history file is removed below.
        QCOMPARE(Lines(Run(folder, {"historique", "--fiche", "1"}).Out).size(), 3);  // the typing on card 1 kept
        QFile::remove(folder.Path(QStringLiteral("VORNIKEL.HIS")));
        const Outcome none = Run(folder, {"historique"});
        QCOMPARE(none.Status, 0);
        QCOMPARE(Lines(none.Out), QStringList{"Aucun historique pour ce registre."});
        // A damaged one is said and left where it is, for the window to set aside.
        folder.Write(QStringLiteral("VORNIKEL.HIS"), "FICHHIS1 pas un historique");
        const Outcome damaged = Run(folder, {"historique", "--fiche", "1"});
        QCOMPARE(damaged.Status, 1);
        QVERIFY2(QString::fromUtf8(damaged.Err).contains(QStringLiteral("endommagé")), damaged.Err);
        // The damaged file is neither renamed nor copied aside: it is still the only .HIS entry.
        QCOMPARE(QDir(folder.Path()).entryList({"*.HIS"}), QStringList{"VORNIKEL.HIS"});
        QFile::remove(folder.Path(QStringLiteral("VORNIKEL.HIS")));

        // The history starts over from here: typing, deletion, print mark, then two undos. The
        // undos take the print mark first and the deletion second, and each is listed as a command
        // of its own.
        Command(folder, CommandKind::Typing, 0, Record({"Chaise rouge", "", "", "", "", "", "", "2", "12.50"}));
        Command(folder, CommandKind::Delete, 2, BlankRecordData());
        Command(folder, CommandKind::PrintMark, 1, Record({"Table", "", "", "", "", "", "", "1", "80"}, 1));
        QCOMPARE(Run(folder, {"annuler"}).Status, 0);
        QCOMPARE(Run(folder, {"annuler"}).Status, 0);

        DataFiles window;
        OpenDataFiles(window, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        // The window's lock is held while historique runs. Reading is expected to succeed anyway,
        // unlike « annuler » and « retablir » in the refusals.
        QVERIFY(LockDataFiles(window));

        const Outcome all = Run(folder, {"historique"});
        QCOMPARE(all.Status, 0);
        QStringList undated;
        for (const QString &line : Lines(all.Out))
            undated.append(Undated(line));
        // The last line is the count, which has no date column, so it is compared as printed.
        undated.last() = Lines(all.Out).last();
        // « retablir » would take the deletion, the last one undone. « annuler » would take the
        // typing, the newest command still in effect.
        QCOMPARE(undated, (QStringList{"annulation (suppression) fiche 3",
                                       "annulation (marque d'impression) fiche 2",
                                       "marque d'impression fiche 2",
                                       "suppression fiche 3 [retablir]",
                                       "saisie fiche 1 [annuler]",
                                       "5 commandes dans l'historique."}));

        const Outcome card = Run(folder, {"historique", "--fiche", "3"});
        QCOMPARE(card.Status, 0);
        undated.clear();
        for (const QString &line : Lines(card.Out))
            undated.append(Undated(line));
        undated.last() = Lines(card.Out).last();
        // Card 3's versions are listed newest first. Undoing the deletion brought back the marked
        // « Vase » row as the current version.
        QCOMPARE(undated, (QStringList{"annulation (suppression) (version actuelle) « Vase | 1 | 5 » (marquée)",
                                       "suppression (fiche vide)",
                                       "avant l'historique « Vase | 1 | 5 » (marquée)",
                                       "3 versions de la fiche 3."}));
        // The third line is the version from before the history, and it starts with the dash form
        // because it has no date.
        QVERIFY2(Lines(card.Out).at(2).startsWith(QStringLiteral("—")), qPrintable(card.Out));
        CloseDataFiles(window);
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(OutilsHistoryTest)
#include "tst_outilshistory.moc"
