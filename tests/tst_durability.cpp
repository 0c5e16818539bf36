// SPDX-License-Identifier: GPL-3.0-or-later
// fichora-outils' writing commands, with their file operations failed or
// stopped through the environment of a test build: a backup is whole or
// absent, an import or a restore is all or nothing at once, and a reader
// never sees half a command.
#include "outilssupport.h"
#include "register/datafiles.h"
#include "register/recovery.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace OutilsSupport;
using namespace TestSupport;

namespace {

// fichora-outils run in `folder` with `environment` added.
Outcome RunWith(const RegisterFolder &folder, const QStringList &arguments, const QStringList &environment)
{
    QProcess process;
    process.setWorkingDirectory(folder.Path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : environment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(FICHORA_OUTILS_PATH), arguments);
    Outcome outcome;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.Status = process.exitCode();
    outcome.Out = process.readAllStandardOutput();
    outcome.Err = process.readAllStandardError();
    return outcome;
}

QStringList AllFolders(const RegisterFolder &folder)
{
    return QDir(folder.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

const QString Reason = QStringLiteral("erreur d'entrée-sortie du disque");  // EIO, 5

} // namespace

class DurabilityTest : public QObject
{
    Q_OBJECT

private slots:
    // Whichever flush, close or rename of a backup fails: the French reason,
    // no new backup, no half-made folder left, no old backup removed.
    void backupIsWholeOrAbsent_data()
    {
        QTest::addColumn<QString>("failure");
        for (int n = 1; n <= 5; ++n)
            QTest::addRow("flush %d", n) << QStringLiteral("sync:%1:5").arg(n);
        for (int n = 1; n <= 3; ++n)
            QTest::addRow("close %d", n) << QStringLiteral("close:%1:5").arg(n);
        QTest::newRow("rename") << QStringLiteral("rename:1:5");
        QTest::newRow("write") << QStringLiteral("write:2:5");
    }

    void backupIsWholeOrAbsent()
    {
        QFETCH(QString, failure);
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Chaise"})}});
        QStringList old;
        for (int day = 1; day <= 14; ++day) {
            old.append(QStringLiteral("2020-01-%1_120000").arg(day, 2, 10, QLatin1Char('0')));
            QVERIFY(QDir().mkpath(folder.Path("SAUVEGARDES/" + old.last())));
        }
        const Outcome outcome = RunWith(folder, {"sauvegarder", "--quotidienne"}, {"FICHORA_TEST_FAIL=" + failure});
        QCOMPARE(outcome.Status, 1);
        QVERIFY2(outcome.Err.contains(Reason.toUtf8()) && outcome.Err.contains("Aucune sauvegarde"), outcome.Err);
        QCOMPARE(AllFolders(folder), old);

        const Outcome fine = RunWith(folder, {"sauvegarder", "--quotidienne"}, {});
        QCOMPARE(fine.Status, 0);
        const QStringList now = AllFolders(folder);
        QCOMPARE(now.size(), 14);
        QCOMPARE(folder.Read("SAUVEGARDES/" + now.last() + "/VORNIKEL.DON"), folder.Read("VORNIKEL.DON"));
    }

    // A write that fails anywhere in an import: the register is as before at
    // once, or (a failure after the commit, in the journal's reset) the
    // import is whole.
    void importIsAllOrNothingAtOnce_data()
    {
        QTest::addColumn<int>("failingWrite");
        for (int n = 1; n <= 9; ++n)
            QTest::addRow("write %d", n) << n;
    }

    void importIsAllOrNothingAtOnce()
    {
        QFETCH(int, failingWrite);
        const QByteArray csv = "D\xc3\xa9signation;Marque\r\nUn;1\r\nDeux;0\r\nTrois;1\r\n";
        RegisterFolder expected;
        MakeRegister(expected, {{3, Record({"Loin"})}, {250, Record({"Plus loin"})}});
        expected.Write("liste.csv", csv);
        QCOMPARE(Run(expected, {"importer", "liste.csv", "--remplacer"}).Status, 0);

        RegisterFolder folder;
        MakeRegister(folder, {{3, Record({"Loin"})}, {250, Record({"Plus loin"})}});
        folder.Write("liste.csv", csv);
        const QByteArray data = folder.Read("VORNIKEL.DON"), marks = folder.Read("VORNIKEL.IMP");
        const Outcome outcome = RunWith(folder, {"importer", "liste.csv", "--remplacer"},
                                        {QStringLiteral("FICHORA_TEST_FAIL=write:%1:5").arg(failingWrite)});
        if (outcome.Status == 0) {
            QCOMPARE(folder.Read("VORNIKEL.DON"), expected.Read("VORNIKEL.DON"));
            QCOMPARE(folder.Read("VORNIKEL.IMP"), expected.Read("VORNIKEL.IMP"));
        } else {
            QVERIFY2(outcome.Err.contains(Reason.toUtf8()), outcome.Err);
            QCOMPARE(folder.Read("VORNIKEL.DON"), data);
            QCOMPARE(folder.Read("VORNIKEL.IMP"), marks);
        }
        // A failed import leaves nothing for a later start to finish.
        const Outcome check = Run(folder, {"verifier"});
        QVERIFY2(outcome.Status == 0 || !check.Text().contains("VORNIKEL.JNL"), qPrintable(check.Text()));
        if (outcome.Status == 0)
            QCOMPARE(folder.Read("VORNIKEL.DON"), expected.Read("VORNIKEL.DON"));
    }

    // An import stopped between its data file's write and its print-mark
    // file's: exporter and verifier wait for it, never reading half of it.
    void readersNeverSeeHalfACommand()
    {
        RegisterFolder folder;
        MakeRegister(folder, {});
        folder.Write("liste.csv", "D\xc3\xa9signation;Marque\r\nUn;1\r\nDeux;1\r\n");
        const QByteArray data = folder.Read("VORNIKEL.DON");
        QProcess importer;
        importer.setWorkingDirectory(folder.Path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Its backup's copy, then the register's print-mark file: stop before it.
        env.insert(QStringLiteral("FICHORA_TEST_STOP"), QStringLiteral("write:2:0:/VORNIKEL.IMP"));
        importer.setProcessEnvironment(env);
        importer.start(QStringLiteral(FICHORA_OUTILS_PATH), {"importer", "liste.csv", "--remplacer"});
        QVERIFY(importer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(folder.Read("VORNIKEL.DON") != data, 20000);
        QCOMPARE(folder.Read("VORNIKEL.IMP").left(4), QByteArray(4, '\0'));

        const Outcome exported = Run(folder, {"exporter", "pendant.csv"});
        QCOMPARE(exported.Status, 1);
        QVERIFY2(exported.Err.contains("verrouillé"), exported.Err);
        QVERIFY(!folder.Exists("pendant.csv"));

        ::kill(pid_t(importer.processId()), SIGCONT);
        QVERIFY(importer.waitForFinished(20000));
        QCOMPARE(importer.exitCode(), 0);
        const Outcome after = Run(folder, {"exporter"});
        QCOMPARE(after.Status, 0);
        const QList<QByteArray> rows = after.Out.split('\n');
        QVERIFY2(rows.value(1).trimmed().endsWith(";1") && rows.value(2).trimmed().endsWith(";1"), after.Out);
    }

    // A journal set aside at a start of the window is named by verifier.
    void verifierNamesAJournalSetAside()
    {
        RegisterFolder folder;
        MakeRegister(folder, {});
        folder.Write("VORNIKEL-journal-ecarte-2026-01-02_030405.JNL", "ancien");
        const Outcome outcome = Run(folder, {"verifier"});
        QCOMPARE(outcome.Status, 1);
        QVERIFY2(outcome.Out.contains("VORNIKEL-journal-ecarte-2026-01-02_030405.JNL") && outcome.Out.contains("mis de côté"),
                 outcome.Out);
    }

    // A journal the files no longer match is set aside and kept, and verifier
    // names the way to apply it; restaurer --journal writes its commands in,
    // all or nothing, over what changed since, after a backup that then
    // keeps the journal.
    void setAsideJournalIsAppliedOnRequest()
    {
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Ancien"})}});
        const QByteArray data = folder.Read("VORNIKEL.DON"), marks = folder.Read("VORNIKEL.IMP");
        DataFiles files;
        OpenDataFiles(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        QVERIFY(LockDataFiles(files));
        RecoverDataFiles(files);
        WriteRecord(files, 3, Record({QStringLiteral("Sauvé")}, 1));
        FlushDataFiles(files);
        const QByteArray journal = folder.Read("VORNIKEL.JNL");
        CloseDataFiles(files);
        // The files lost the command, and a card was changed by hand elsewhere.
        QByteArray byHand = data;
        byHand.replace(qsizetype(SlotOffset(300 * FieldsPerRecord + 1)), SlotLength, SlotFor("Main"));
        folder.Write("VORNIKEL.DON", byHand);
        folder.Write("VORNIKEL.IMP", marks);
        folder.Write("VORNIKEL.JNL", journal);

        const Outcome verified = Run(folder, {"verifier"});
        const QStringList aside = QDir(folder.Path()).entryList({QStringLiteral("VORNIKEL-journal-ecarte-*.JNL")});
        QCOMPARE(aside.size(), 1);
        QVERIFY2(verified.Out.contains("fichora-outils restaurer --journal " + aside.first().toUtf8()), verified.Out);
        QCOMPARE(folder.Read("VORNIKEL.DON"), byHand);

        for (int n = 1;; ++n) {
            const Outcome outcome = RunWith(folder, {"restaurer", "--journal", aside.first()},
                                            {QStringLiteral("FICHORA_TEST_FAIL=write:%1:5").arg(n)});
            if (outcome.Status == 0)
                break;
            QVERIFY2(outcome.Err.contains(Reason.toUtf8()), qPrintable(QString::number(n) + outcome.Text()));
            QCOMPARE(folder.Read("VORNIKEL.DON"), byHand);
            QCOMPARE(folder.Read("VORNIKEL.IMP"), marks);
            QVERIFY(folder.Exists(aside.first()));
        }
        const QByteArray now = folder.Read("VORNIKEL.DON");
        QCOMPARE(now.mid(qsizetype(SlotOffset(3 * FieldsPerRecord + 1)), SlotLength), SlotFor("Sauv\xE9"));
        QCOMPARE(now.mid(qsizetype(SlotOffset(300 * FieldsPerRecord + 1)), SlotLength), SlotFor("Main"));
        QCOMPARE(now.mid(0, SlotLength), SlotFor("Ancien"));
        QCOMPARE(folder.Read("VORNIKEL.IMP").at(3 * MarkSlotLength), char(1));
        QVERIFY(!folder.Exists(aside.first()));
        bool kept = false;
        for (const QString &backup : AllFolders(folder))
            kept = kept || (folder.Read("SAUVEGARDES/" + backup + "/VORNIKEL.DON") == byHand
                            && folder.Read("SAUVEGARDES/" + backup + "/" + aside.first()) == journal);
        QVERIFY(kept);
        QVERIFY(!Run(folder, {"verifier"}).Out.contains("mis de côté"));
    }

    // restaurer lists the backups newest first, refuses beside the window,
    // backs up the present state, and puts the chosen backup in place all or
    // nothing.
    void restaurerPutsABackupBack()
    {
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Ancien"}, 1)}});
        QCOMPARE(Run(folder, {"sauvegarder"}).Status, 0);
        const QString chosen = QDir(folder.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).first();
        const QByteArray oldData = folder.Read("VORNIKEL.DON"), oldMarks = folder.Read("VORNIKEL.IMP");
        QVERIFY(QDir().mkpath(folder.Path("SAUVEGARDES/2020-01-01_000000")));
        MakeRegister(folder, {{0, Record({"Nouveau"})}, {5, Record({"Ajouté"})}});
        const QByteArray newData = folder.Read("VORNIKEL.DON"), newMarks = folder.Read("VORNIKEL.IMP");

        const Outcome listed = Run(folder, {"restaurer"});
        QCOMPARE(listed.Status, 0);
        QVERIFY2(listed.Out.indexOf(chosen.toUtf8()) < listed.Out.indexOf("2020-01-01_000000"), listed.Out);

        {
            DataFiles window;
            OpenDataFiles(window, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
            QVERIFY(LockDataFiles(window));
            const Outcome refused = Run(folder, {"restaurer", chosen});
            QCOMPARE(refused.Status, 1);
            QVERIFY2(refused.Err.contains("ouvert dans Fichora"), refused.Err);
            CloseDataFiles(window);
        }
        QCOMPARE(folder.Read("VORNIKEL.DON"), newData);

        // A write failing at any point: as before, or wholly restored.
        for (int n = 1; n <= 8; ++n) {
            const Outcome outcome = RunWith(folder, {"restaurer", chosen}, {QStringLiteral("FICHORA_TEST_FAIL=write:%1:5").arg(n)});
            const QByteArray data = folder.Read("VORNIKEL.DON"), marks = folder.Read("VORNIKEL.IMP");
            QVERIFY2(outcome.Status == 0 ? data == oldData && marks == oldMarks : data == newData && marks == newMarks,
                     qPrintable(QString::number(n) + outcome.Text()));
            if (outcome.Status == 0)
                break;
            QVERIFY2(outcome.Err.contains(Reason.toUtf8()), outcome.Err);
        }
        if (folder.Read("VORNIKEL.DON") != oldData)
            QCOMPARE(Run(folder, {"restaurer", chosen}).Status, 0);
        QCOMPARE(folder.Read("VORNIKEL.DON"), oldData);
        QCOMPARE(folder.Read("VORNIKEL.IMP"), oldMarks);
        // The state before the restore is a backup of its own.
        bool kept = false;
        for (const QString &name : QDir(folder.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            kept = kept || folder.Read("SAUVEGARDES/" + name + "/VORNIKEL.DON") == newData;
        QVERIFY(kept);
    }
};

QTEST_GUILESS_MAIN(DurabilityTest)
#include "tst_durability.moc"
