// SPDX-License-Identifier: GPL-3.0-or-later
// The archive of a register through the built fichora-outils, read by the
// unzip program as a user would: every file of the register and of PHOTOS/
// in it, byte for byte, the photos stored as they are; a failure leaves no
// file at all; the commands a journal holds are in it. The archive's own
// check is tried on archives spoiled on purpose.
#include "outilssupport.h"
#include "testsupport.h"

#include "outils/archiver/zipwrite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

using namespace OutilsSupport;
using namespace TestSupport;

namespace {

// Every name in the folder, hidden ones included.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(29);
    for (char &c : bytes)
        c = char(generator.generate());
    return bytes;
}

// The register's files and photos, by their names in the archive.
QMap<QString, QByteArray> RegisterFixture(const RegisterFolder &folder)
{
    MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "2", "12.50", "chaise.jpg"}, 1)},
                          {7, Record({"Table", "", "", "", "", "", "", "1", "80", "été.jpg"})}});
    QDir(folder.Path()).mkpath(QStringLiteral("PHOTOS/vacances"));
    // Larger than the chunks a photo is copied in, and not a whole number of them.
    folder.Write("PHOTOS/chaise.jpg", RandomBytes(3 * (1 << 20) + 12345));
    folder.Write("PHOTOS/été.jpg", PictureBytes(QSize(40, 30), Qt::red, "JPG"));
    folder.Write("PHOTOS/vacances/plage.jpg", PictureBytes(QSize(30, 40), Qt::blue, "JPG"));
    folder.Write("PHOTOS/vide.jpg", QByteArray());
    folder.Write("VORNIKEL.ICO", "icône");
    QMap<QString, QByteArray> files;
    for (const char *name : {"VORNIKEL.CFG", "VORNIKEL.DON", "VORNIKEL.IMP", "VORNIKEL.ICO", "PHOTOS/chaise.jpg",
                                "PHOTOS/vacances/plage.jpg", "PHOTOS/vide.jpg", "PHOTOS/été.jpg"})
        files[QString::fromUtf8(name)] = folder.Read(QString::fromUtf8(name));
    return files;
}

Outcome Unzip(const QStringList &arguments)
{
    return RunProgram(QDir::tempPath(), QStringLiteral("unzip"), arguments);
}

// An archive written by the library itself, to be spoiled.
struct WrittenZip
{
    QTemporaryDir Dir;
    QString Path;
    QList<ArchiveMember> Members;
};

bool WriteSmallZip(WrittenZip *zip)
{
    zip->Path = zip->Dir.filePath(QStringLiteral("essai.zip"));
    for (const auto &[name, stored] : {std::pair<QString, bool>{"VORNIKEL.DON", false}, {"PHOTOS/a.jpg", true}}) {
        ArchiveMember member;
        member.Name = name;
        member.Bytes = RandomBytes(5000) + QByteArray(5000, 'x');
        member.Size = member.Bytes.size();
        member.Modified = QDateTime::currentDateTime();
        member.Stored = stored;
        zip->Members.append(member);
    }
    const int fd = ::open(QFile::encodeName(zip->Path).constData(), O_RDWR | O_CREAT | O_EXCL, 0644);
    QString error;
    const bool ok = fd >= 0 && WriteZip(fd, &zip->Members, nullptr, &error);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

} // namespace

class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void archiveHoldsTheRegister_data()
    {
        QTest::addColumn<bool>("homeFolder");
        QTest::newRow("dossier donné") << false;
        QTest::newRow("dossier personnel par défaut") << true;
    }

    void archiveHoldsTheRegister()
    {
        QFETCH(bool, homeFolder);
        RegisterFolder folder;
        const QMap<QString, QByteArray> files = RegisterFixture(folder);
        QTemporaryDir out;
        const QByteArray home = qgetenv("HOME");
        if (homeFolder)
            qputenv("HOME", QFile::encodeName(out.path()));
        const Outcome outcome = Run(folder, homeFolder ? QStringList{"archiver"} : QStringList{"archiver", out.path()});
        qputenv("HOME", home);
        QCOMPARE(outcome.Status, 0);
        const QStringList made = Entries(out.path());
        QCOMPARE(made.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^Inventaire du matériel-\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.zip$")).match(made.first()).hasMatch(),
                 qPrintable(made.first()));
        const QString zip = out.filePath(made.first());
        QVERIFY2(outcome.Text().contains(QStringLiteral("Archive faite : %1 (3,").arg(zip)), qPrintable(outcome.Text()));

        const Outcome tested = Unzip({"-t", zip});
        QVERIFY2(tested.Status == 0, tested.Out);
        const Outcome listed = Unzip({"-Z1", zip});
        QStringList names = QString::fromUtf8(listed.Out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        names.sort();
        QCOMPARE(names, QStringList(files.keys()));
        for (auto it = files.begin(); it != files.end(); ++it)
            QVERIFY2(Unzip({"-p", zip, it.key()}).Out == it.value(), qPrintable(it.key()));
        // Photos as they are, the register's files compressed.
        const QString verbose = QString::fromUtf8(Unzip({"-v", zip}).Out);
        QVERIFY2(verbose.contains(QRegularExpression(QStringLiteral("Stored .*PHOTOS/chaise\\.jpg"))), qPrintable(verbose));
        QVERIFY2(verbose.contains(QRegularExpression(QStringLiteral("Defl:\\S .*VORNIKEL\\.DON"))), qPrintable(verbose));
    }

    // The title as a name a memory stick for Windows takes.
    void titleMadeSafe()
    {
        RegisterFolder folder(WithLine(2, "Cave/\xe0 vin: 2024*,; titre"));
        MakeRegister(folder, {});
        QTemporaryDir out;
        QCOMPARE(Run(folder, {"archiver", out.path()}).Status, 0);
        const QStringList made = Entries(out.path());
        QCOMPARE(made.size(), 1);
        QVERIFY2(made.first().startsWith(QStringLiteral("Cave-à vin- 2024--20")), qPrintable(made.first()));
    }

    void failureLeavesNoFile_data()
    {
        QTest::addColumn<QByteArray>("failure");
        QTest::addColumn<QString>("says");
        QTest::newRow("disque plein") << QByteArray("write:1:28") << QStringLiteral("le disque est plein");
        QTest::newRow("mise sur le disque") << QByteArray("sync:1:5") << QStringLiteral("entrée-sortie");
    }

    void failureLeavesNoFile()
    {
        QFETCH(QByteArray, failure);
        QFETCH(QString, says);
        RegisterFolder folder;
        RegisterFixture(folder);
        QTemporaryDir out;
        qputenv("FICHORA_TEST_FAIL", failure);
        const Outcome outcome = Run(folder, {"archiver", out.path()});
        qunsetenv("FICHORA_TEST_FAIL");
        QCOMPARE(outcome.Status, 1);
        QVERIFY2(outcome.Err.contains(says.toUtf8()) && outcome.Err.contains("Aucune archive"), outcome.Err);
        QCOMPARE(Entries(out.path()), QStringList());
    }

    // Among the photos it holds, or nowhere: nothing written.
    void folderRefused()
    {
        RegisterFolder folder;
        RegisterFixture(folder);
        for (const QString &target : {folder.Path("PHOTOS/vacances"), folder.Path("absent")}) {
            const QStringList before = Entries(folder.Path("PHOTOS/vacances"));
            const Outcome outcome = Run(folder, {"archiver", target});
            QCOMPARE(outcome.Status, 1);
            QVERIFY2(outcome.Err.contains(target.toUtf8()), outcome.Err);
            QCOMPARE(Entries(folder.Path("PHOTOS/vacances")), before);
        }
    }

    // An import killed after its commit: the archive holds it whole.
    void journalFinishedFirst()
    {
        RegisterFolder folder;
        MakeRegister(folder, {});
        folder.Write("liste.csv", "D\xc3\xa9signation;Marque\r\nUn;1\r\nDeux;1\r\n");
        const QByteArray data = folder.Read("VORNIKEL.DON");
        QProcess importer;
        importer.setWorkingDirectory(folder.Path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FICHORA_TEST_STOP"), QStringLiteral("write:2:0:/VORNIKEL.IMP"));
        importer.setProcessEnvironment(env);
        importer.start(QStringLiteral(FICHORA_OUTILS_PATH), {"importer", "liste.csv", "--remplacer"});
        QVERIFY(importer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(folder.Read("VORNIKEL.DON") != data, 20000);
        ::kill(pid_t(importer.processId()), SIGKILL);
        QVERIFY(importer.waitForFinished(20000));
        QCOMPARE(folder.Read("VORNIKEL.IMP").left(4), QByteArray(4, '\0'));

        QTemporaryDir out;
        QCOMPARE(Run(folder, {"archiver", out.path()}).Status, 0);
        const QByteArray marks = Unzip({"-p", out.filePath(Entries(out.path()).value(0)), "VORNIKEL.IMP"}).Out;
        QCOMPARE(marks.left(4), QByteArray("\1\0\1\0", 4));
    }

    // The check after writing finds a member that differs in any way.
    void checkFindsADifference_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::newRow("octet changé dans une photo") << QStringLiteral("octet");
        QTest::newRow("CRC attendu autre") << QStringLiteral("crc");
        QTest::newRow("taille attendue autre") << QStringLiteral("taille");
        QTest::newRow("membre en moins") << QStringLiteral("moins");
        QTest::newRow("membre en trop") << QStringLiteral("trop");
    }

    void checkFindsADifference()
    {
        QFETCH(QString, spoil);
        WrittenZip zip;
        QVERIFY(WriteSmallZip(&zip));
        QFile file(zip.Path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QString error;
        QVERIFY2(CheckZip(file.handle(), zip.Members, &error), qPrintable(error));
        if (spoil == QLatin1String("octet")) {
            // The stored photo's bytes hold its fixture text uncompressed.
            const QByteArray all = file.readAll();
            const qint64 at = all.lastIndexOf(QByteArray(5000, 'x')) + 100;
            QVERIFY(file.seek(at) && file.write("y", 1) == 1 && file.flush());
        } else if (spoil == QLatin1String("crc")) {
            zip.Members[1].Crc ^= 1;
        } else if (spoil == QLatin1String("taille")) {
            zip.Members[0].Size += 1;
        } else if (spoil == QLatin1String("moins")) {
            zip.Members.append(zip.Members.first());
        } else {
            zip.Members.removeLast();
        }
        QVERIFY(!CheckZip(file.handle(), zip.Members, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestArchive)
#include "tst_archive.moc"
