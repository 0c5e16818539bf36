// SPDX-License-Identifier: GPL-3.0-or-later
// What exporter and catalogue write, and the backups fichora-outils keeps,
// through the built program: a target that is the register's own file is
// refused however it is named, a FIFO or a device is never replaced, a file
// is put under its name only once flushed, and the rotation of the backups
// never removes the one just made nor mixes the kinds.
#include "outilssupport.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace OutilsSupport;
using namespace TestSupport;

namespace {

// Every entry under the folder, hidden ones and links included, with its
// bytes (or its link's target, or its kind).
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = info.filePath().mid(folder.size());
        if (info.isSymLink())
            entries[name] = "-> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            entries[name] = "dossier";
        else if (!info.isFile())
            entries[name] = "spécial";
        else {
            QFile file(info.filePath());
            entries[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("illisible");
        }
    }
    return entries;
}

// fichora-outils with a file operation failed or stopped (test builds).
Outcome RunHooked(const RegisterFolder &folder, const QStringList &arguments, const char *variable, const QByteArray &value)
{
    qputenv(variable, value);
    const Outcome outcome = Run(folder, arguments);
    qunsetenv(variable);
    return outcome;
}

bool ProcessStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
}

// All a reader of the FIFO gets until the writer closes it, within a minute.
QByteArray ReadFifo(const QString &path, QProcess &writer)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    QByteArray bytes;
    bool opened = false;  // a writer has been there: an empty read is then its end
    QDeadlineTimer deadline(60000);
    while (fd >= 0 && !deadline.hasExpired()) {
        char buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            opened = true;
        } else if (n == 0 && (opened || writer.state() == QProcess::NotRunning)) {
            break;
        } else {
            writer.waitForFinished(10);
        }
    }
    if (fd >= 0)
        ::close(fd);
    writer.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 0)));
    return bytes;
}

// A PID above the highest the system gives: no process has it.
QString DeadPid()
{
    QFile max(QStringLiteral("/proc/sys/kernel/pid_max"));
    return max.open(QIODevice::ReadOnly) ? QString::number(max.readAll().trimmed().toLongLong() + 1) : QStringLiteral("99999999");
}

QStringList Folders(const RegisterFolder &folder)
{
    return QDir(folder.Path("SAUVEGARDES")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QStringList Dated(const QString &pattern, int first, int count)
{
    QStringList names;
    for (int day = first; day < first + count; ++day)
        names.append(pattern.arg(day, 2, 10, QLatin1Char('0')));
    return names;
}

void MakeFolders(const RegisterFolder &folder, const QStringList &names)
{
    for (const QString &name : names)
        QVERIFY(QDir().mkpath(folder.Path("SAUVEGARDES/" + name)));
}

} // namespace

class OutputsTest : public QObject
{
    Q_OBJECT

private slots:
    // The register's files by any name that leads to them: refused before a
    // byte is written, and nothing in the folder changes.
    void registerFilesAreRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        for (const char *command : {"exporter", "catalogue"}) {
            for (const char *target : {"VORNIKEL.JNL", "./VORNIKEL.DON", "sous/../VORNIKEL.IMP", "vornikel.cfg", "VORNIKEL.ICO",
                                       "miroir/VORNIKEL.DON", "lien-don.csv", "lien-jnl.csv",
                                       "VORNIKEL-journal-ecarte-2026-01-02_030405.JNL", "SAUVEGARDES/2020-01-01_120000/VORNIKEL.DON",
                                       "SAUVEGARDES/nouveau.pdf", "miroir/SAUVEGARDES/nouveau.pdf"})
                QTest::addRow("%s %s", command, target) << QString::fromLatin1(command) << QString::fromLatin1(target);
        }
    }

    void registerFilesAreRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "1", "2"})}});
        folder.Write("VORNIKEL-journal-ecarte-2026-01-02_030405.JNL", "journal mis de côté");
        MakeFolders(folder, {"2020-01-01_120000"});
        folder.Write("SAUVEGARDES/2020-01-01_120000/VORNIKEL.DON", folder.Read("VORNIKEL.DON"));
        QVERIFY(QDir().mkpath(folder.Path("sous")));
        QVERIFY(QFile::link(folder.Path(), folder.Path("miroir")));
        QVERIFY(QFile::link("VORNIKEL.DON", folder.Path("lien-don.csv")));
        QVERIFY(QFile::link("VORNIKEL.JNL", folder.Path("lien-jnl.csv")));  // the journal does not exist yet
        const QMap<QString, QByteArray> before = Snapshot(folder.Path());

        const Outcome outcome = Run(folder, {command, target});
        QCOMPARE(outcome.Status, 2);
        QVERIFY2(outcome.Err.contains("est un fichier du registre"), outcome.Err);
        QCOMPARE(Snapshot(folder.Path()), before);
    }

    // A FIFO is written in place and stays a FIFO; its reader gets what a
    // file would have held.
    void fifoIsWrittenInPlace_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("exporter") << "exporter";
        QTest::newRow("catalogue") << "catalogue";
    }

    void fifoIsWrittenInPlace()
    {
        QFETCH(QString, command);
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "1", "2"})}});
        QCOMPARE(Run(folder, {command, "fichier"}).Status, 0);
        QVERIFY(::mkfifo(QFile::encodeName(folder.Path("tube")).constData(), 0644) == 0);
        const QMap<QString, QByteArray> before = Snapshot(folder.Path());

        QProcess writer;
        writer.setWorkingDirectory(folder.Path());
        writer.start(QStringLiteral(FICHORA_OUTILS_PATH), {command, "tube"});
        const QByteArray bytes = ReadFifo(folder.Path("tube"), writer);
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);
        if (command == QLatin1String("exporter"))
            QCOMPARE(bytes, folder.Read("fichier"));
        else
            QVERIFY2(bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF") && bytes.size() > 1000, bytes.left(100));
        struct stat info;
        QVERIFY(::lstat(QFile::encodeName(folder.Path("tube")).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
        QCOMPARE(Snapshot(folder.Path()), before);
    }

    // Devices and folders: never replaced; a device's own error is said.
    void otherTargets_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        for (const char *command : {"exporter", "catalogue"}) {
            QTest::addRow("%s /dev/full", command) << command << "/dev/full" << 1 << "Impossible d'écrire le fichier /dev/full : le disque est plein.";
            QTest::addRow("%s folder", command) << command << "PHOTOS" << 2 << "Refusé : PHOTOS est un dossier";
            QTest::addRow("%s /dev/null", command) << command << "/dev/null" << 0 << "dans /dev/null";
        }
    }

    void otherTargets()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QString, says);
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "1", "2"})}});
        QVERIFY(QDir().mkpath(folder.Path("PHOTOS")));
        const QMap<QString, QByteArray> before = Snapshot(folder.Path());
        struct stat device;
        QVERIFY(::stat("/dev/full", &device) == 0);

        const Outcome outcome = Run(folder, {command, target});
        QCOMPARE(outcome.Status, status);
        QVERIFY2(outcome.Text().contains(says), qPrintable(outcome.Text()));
        QCOMPARE(Snapshot(folder.Path()), before);
        struct stat after;
        QVERIFY(::stat("/dev/full", &after) == 0 && S_ISCHR(after.st_mode) && after.st_rdev == device.st_rdev);
    }

    // Standard output named as a file: the bytes alone on it, the line that
    // says done on standard error.
    void standardOutputByName()
    {
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "1", "2"})}});
        const Outcome plain = Run(folder, {"exporter"});
        const Outcome named = Run(folder, {"exporter", "/dev/stdout"});
        QCOMPARE(named.Status, 0);
        QCOMPARE(named.Out, plain.Out);
        QVERIFY2(named.Err.contains("400 fiches exportées dans /dev/stdout"), named.Err);
    }

    // An older file is replaced only by a whole, flushed one, its
    // permissions kept; a flush that fails leaves it as it was and nothing
    // beside it; a folder flush that fails is not « done ».
    void replacingIsDurable_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("failure");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("says");
        for (const char *command : {"exporter", "catalogue"}) {
            QTest::addRow("%s", command) << command << QByteArray() << true << "";
            QTest::addRow("%s, file flush fails", command) << command << QByteArray("sync:1:5") << false
                                                        << "Impossible d'écrire le fichier ancien : erreur d'entrée-sortie du disque.";
            QTest::addRow("%s, close fails", command) << command << QByteArray("close:1:5") << false
                                                   << "Impossible d'écrire le fichier ancien : erreur d'entrée-sortie du disque.";
            QTest::addRow("%s, folder flush fails", command) << command << QByteArray("sync:2:5") << true
                                                          << "Impossible d'enregistrer sur le disque le dossier de ancien";
        }
    }

    void replacingIsDurable()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, failure);
        QFETCH(bool, replaced);
        QFETCH(QString, says);
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "1", "2"})}});
        folder.Write("ancien", "l'ancien fichier");
        QVERIFY(QFile::setPermissions(folder.Path("ancien"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QStringList names = QDir(folder.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        const Outcome outcome = RunHooked(folder, {command, "ancien"}, "FICHORA_TEST_FAIL", failure);
        QCOMPARE(outcome.Status, failure.isEmpty() ? 0 : 1);
        QVERIFY2(outcome.Err.contains(says.toUtf8()), outcome.Err);
        QCOMPARE(folder.Read("ancien") != "l'ancien fichier", replaced);
        QCOMPARE(QDir(folder.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), names);
        struct stat info;
        QVERIFY(::stat(QFile::encodeName(folder.Path("ancien")).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
    }

    // Killed when all is written but not yet named: no trace at all.
    void killedBeforeNamingLeavesNothing()
    {
        RegisterFolder folder;
        MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "1", "2"})}});
        const QMap<QString, QByteArray> before = Snapshot(folder.Path());
        qputenv("FICHORA_TEST_STOP", "sync:1");
        QProcess process;
        process.setWorkingDirectory(folder.Path());
        process.start(QStringLiteral(FICHORA_OUTILS_PATH), {"catalogue", "catalogue.pdf"});
        qunsetenv("FICHORA_TEST_STOP");
        QVERIFY(process.waitForStarted());
        QDeadlineTimer deadline(60000);
        while (!ProcessStopped(process.processId()) && process.state() == QProcess::Running && !deadline.hasExpired())
            QThread::msleep(10);
        QVERIFY(ProcessStopped(process.processId()));
        ::kill(pid_t(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(Snapshot(folder.Path()), before);
    }

    // A clock once set ahead left 14 copies dated later than today: the
    // copy just made stays, the oldest of the others goes.
    void dailyRotationKeepsTheNewCopy()
    {
        RegisterFolder folder;
        MakeRegister(folder, {});
        const QStringList ahead = Dated(QStringLiteral("2099-01-%1_120000"), 1, 14);
        MakeFolders(folder, ahead);
        const Outcome outcome = Run(folder, {"sauvegarder", "--quotidienne"});
        QCOMPARE(outcome.Status, 0);
        const QStringList now = Folders(folder);
        QCOMPARE(now.size(), 14);
        QCOMPARE(now.mid(1), ahead.mid(1));
        QVERIFY2(outcome.Out.contains(("SAUVEGARDES/" + now.first()).toUtf8()), outcome.Out);
        QCOMPARE(folder.Read("SAUVEGARDES/" + now.first() + "/VORNIKEL.DON"), folder.Read("VORNIKEL.DON"));
    }

    // Imports and restores keep their own 20 copies, named for them, and
    // never push out the daily ones; restaurer lists and takes them all,
    // old names included.
    void commandBackupsAreCountedApart()
    {
        RegisterFolder folder;
        MakeRegister(folder, {});
        const QStringList daily = Dated(QStringLiteral("2020-01-%1_120000"), 1, 14);
        const QStringList imports = Dated(QStringLiteral("2020-02-%1_120000-avant-import"), 1, 19);
        MakeFolders(folder, daily + imports);
        folder.Write("fiches.csv", "D\xc3\xa9signation\r\nChaise\r\n");
        const Outcome first = Run(folder, {"importer", "fiches.csv"});
        QCOMPARE(first.Status, 0);
        folder.Write("fiches.csv", "D\xc3\xa9signation\r\nTable\r\n");
        const Outcome second = Run(folder, {"importer", "fiches.csv"});
        QCOMPARE(second.Status, 0);
        QStringList now = Folders(folder);
        QCOMPARE(now.mid(0, 14), daily);
        QCOMPARE(now.mid(14, 18), imports.mid(1));
        QCOMPARE(now.size(), 14 + 20);
        const QString beforeTable = QString::fromUtf8(second.Out).section(QStringLiteral("SAUVEGARDES/"), 1).section(QLatin1Char('.'), 0, 0);
        QVERIFY2(beforeTable.endsWith("-avant-import") && now.contains(beforeTable), qPrintable(second.Text()));

        const Outcome listed = Run(folder, {"restaurer"});
        QVERIFY2(listed.Out.contains(beforeTable.toUtf8()) && listed.Out.contains(daily.first().toUtf8()), listed.Out);
        const QByteArray withTable = folder.Read("VORNIKEL.DON");
        const Outcome restored = Run(folder, {"restaurer", beforeTable});
        QVERIFY2(restored.Status == 0, restored.Err);
        QVERIFY(folder.Read("VORNIKEL.DON") != withTable);
        now = Folders(folder);
        QCOMPARE(now.mid(0, 14), daily);
        const QString beforeRestore = QString::fromUtf8(restored.Out).section(QStringLiteral("l'état d'avant est dans SAUVEGARDES/"), 1).section(QLatin1Char('.'), 0, 0);
        QVERIFY2(beforeRestore.endsWith("-avant-restauration") && now.contains(beforeRestore), qPrintable(restored.Text()));
        QCOMPARE(folder.Read("SAUVEGARDES/" + beforeRestore + "/VORNIKEL.DON"), withTable);
        QCOMPARE(now.size(), 14 + 20);
    }

    // A backup cut short left its folder: verifier names it, restaurer does
    // not take it for a backup, the next backup removes it, unless its
    // process still runs.
    void abandonedBackupFolder()
    {
        RegisterFolder folder;
        MakeRegister(folder, {});
        const QString abandoned = ".en-cours-" + DeadPid();
        const QString running = QStringLiteral(".en-cours-%1").arg(QCoreApplication::applicationPid());
        MakeFolders(folder, {abandoned, running});
        folder.Write("SAUVEGARDES/" + abandoned + "/VORNIKEL.DON", "moitié");

        const Outcome verified = Run(folder, {"verifier"});
        QVERIFY2(verified.Out.contains(("SAUVEGARDES/" + abandoned).toUtf8()), verified.Out);
        QVERIFY2(!verified.Out.contains(running.toUtf8()), verified.Out);
        const Outcome refused = Run(folder, {"restaurer", abandoned});
        QCOMPARE(refused.Status, 1);
        QVERIFY2(refused.Err.contains("n'est pas le nom d'une sauvegarde"), refused.Err);
        QCOMPARE(Run(folder, {"restaurer", "SAUVEGARDES/" + abandoned}).Status, 1);

        QCOMPARE(Run(folder, {"sauvegarder"}).Status, 0);
        const QStringList now = Folders(folder);
        QVERIFY2(!now.contains(abandoned) && now.contains(running) && now.size() == 2, qPrintable(now.join(" ")));
    }
};

QTEST_GUILESS_MAIN(OutputsTest)
#include "tst_outputs.moc"
