// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/constants.h"
#include "register/cp1252.h"
#include "testsupport.h"

#include <QProcess>
#include <QTest>

using namespace TestSupport;

// The session ends, or the system asks the program to stop, while one of its
// dialogs is open: the shown record is stored, the dialog closes, the command
// goes no further, nothing more is said and the program ends with 0.
class SessionEndTest : public QObject
{
    Q_OBJECT

private slots:
    void stopRequestDuringADialog_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("messages");  // shown before the request came
        QTest::newRow("between commands") << "entre-commandes" << 0;
        QTest::newRow("Open dialog") << "ouvrir" << 0;
        QTest::newRow("Print dialog") << "imprimer" << 0;
        QTest::newRow("message of a refused photo name") << "nom-refuse" << 1;
        QTest::newRow("message of a missing editor") << "editeur-absent" << 1;
    }
    void stopRequestDuringADialog()
    {
        QFETCH(QString, command);
        QFETCH(int, messages);
        RegisterFolder folder;
        QProcess program;
        program.setWorkingDirectory(folder.Path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(FICHORA_SESSIONEND_HELPER), {command});
        QVERIFY(program.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(errors.count("Fichora : "), messages);

        QByteArray expected = BlankRecordBytes().repeated(RecordCount + 1);
        expected.replace(0, SlotLength, SlotFor(EncodeCp1252(QStringLiteral("tapé avant la fin"))));
        QCOMPARE(folder.Read("VORNIKEL.DON"), expected);
        QCOMPARE(folder.Read("VORNIKEL.IMP"), QByteArray(2 * (RecordCount + 1), '\0'));
    }
};

QTEST_MAIN(SessionEndTest)
#include "tst_sessionend.moc"
