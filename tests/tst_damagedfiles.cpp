// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/cp1252.h"
#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/total.h"
#include "register/recovery.h"
#include "testsupport.h"

#include "platform/testhooks.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace TestSupport;

namespace {

const QString Data = QStringLiteral("VORNIKEL.DON");
const QString Marks = QStringLiteral("VORNIKEL.IMP");

// Random bytes where a third of the length words hold a real length and the
// rest anything up to 65535; the same bytes on every run.
QByteArray DamagedBytes(qsizetype size, quint32 seed, bool slotted = true)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(random.bounded(256));
    for (qsizetype at = 0; slotted && at + 1 < size; at += SlotLength)
        if (random.bounded(3) == 0) {
            bytes[at] = char(random.bounded(FieldLength + 1));
            bytes[at + 1] = 0;
        }
    return bytes;
}

DataFiles OpenIn(const QString &folder)
{
    DataFiles files;
    OpenDataFiles(files, folder + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
    return files;
}

// A record as the window stores it: a full field, characters of the code page
// beyond ASCII, empty fields, a mark.
RecordData TypedRecord()
{
    RecordData data;
    data.Fields[0] = QString(FieldLength, QLatin1Char('A'));
    data.Fields[1] = QStringLiteral("Perceuse à percussion €");
    data.Fields[7] = QStringLiteral("1");
    data.Fields[8] = QStringLiteral("12.50");
    data.Fields[9] = QStringLiteral("PERCEUSE.JPG,DETAIL.JPG");
    data.Mark = 1;
    return data;
}

// The 520 bytes a record must occupy: each slot its length word, its text and
// zero filler.
QByteArray StoredBytes(const RecordData &data)
{
    QByteArray bytes;
    for (const QString &field : data.Fields)
        bytes += SlotFor(EncodeCp1252(field));
    return bytes;
}

// `before` with `bytes` written at `offset`; a gap past the old end is zeros.
QByteArray Overwritten(QByteArray before, qsizetype offset, const QByteArray &bytes)
{
    if (before.size() < offset + bytes.size())
        before.resize(offset + bytes.size(), '\0');
    return before.replace(offset, bytes.size(), bytes);
}

QByteArray MarkBytes(int mark)
{
    return QByteArray(1, char(mark)) + '\0';
}

// What stands in the way of a write, set up in a child process.
enum Obstacle { FileSizeLimit, FullDisk, ReadOnlyFolder, UnprivilegedUser };

struct ChildReport
{
    char Outcome = 'X';     // 'S' no error, 'E' a FileError, 'U' obstacle not available here, 'X' died
    QString Text;           // the FileError's message, or why the obstacle is not available
    QByteArray Data, Marks; // the two files afterwards, as the child sees them
};

QString SystemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

QString PrivateMountNamespace()
{
    if (unshare(CLONE_NEWNS) != 0)
        return SystemError("unshare(CLONE_NEWNS)");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return SystemError("mount --make-rprivate /");
    return QString();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    if (bytes.isNull())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        _exit(3);
}

// Puts the obstacle in place in this process; the reason when this machine
// cannot. The full disk is a small tmpfs over `folder`, holding the files.
QString PlaceObstacle(Obstacle obstacle, const QString &folder, qint64 limit, const QByteArray &data, const QByteArray &marks)
{
    const QByteArray path = QFile::encodeName(folder);
    switch (obstacle) {
    case FileSizeLimit: {
        std::signal(SIGXFSZ, SIG_IGN);  // a short write, then EFBIG, instead of the signal
        const rlimit fileSize{rlim_t(limit), RLIM_INFINITY};
        return setrlimit(RLIMIT_FSIZE, &fileSize) == 0 ? QString() : SystemError("setrlimit(RLIMIT_FSIZE)");
    }
    case FullDisk: {
        QString reason = PrivateMountNamespace();
        if (!reason.isEmpty())
            return reason;
        const QByteArray options = "size=" + QByteArray::number(limit);
        if (mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) != 0)
            return SystemError("mount -t tmpfs");
        WriteFile(folder + QLatin1Char('/') + Data, data);
        WriteFile(folder + QLatin1Char('/') + Marks, marks);
        return QString();
    }
    case ReadOnlyFolder: {
        QString reason = PrivateMountNamespace();
        if (!reason.isEmpty())
            return reason;
        if (mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0
            || mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return SystemError("mount --bind -o ro");
        return QString();
    }
    case UnprivilegedUser:
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            return SystemError("setuid(65534)");
        return QString();
    }
    return QStringLiteral("unknown obstacle");
}

QByteArray ReadIfThere(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// In a child process: the obstacle, then opening the files and either storing
// `record` or (record -1) the first-run initialisation. The report comes back
// through a pipe.
ChildReport TryInChild(Obstacle obstacle, const QString &folder, qint64 limit, int record,
                       const QByteArray &data = QByteArray(), const QByteArray &marks = QByteArray())
{
    int channel[2];
    if (pipe(channel) != 0)
        qFatal("pipe: %s", std::strerror(errno));
    const pid_t child = fork();
    if (child < 0)
        qFatal("fork: %s", std::strerror(errno));
    if (child == 0) {
        close(channel[0]);
        ChildReport report;
        report.Text = PlaceObstacle(obstacle, folder, limit, data, marks);
        if (!report.Text.isEmpty()) {
            report.Outcome = 'U';
        } else {
            try {
                DataFiles files = OpenIn(folder);
                if (record < 0)
                    InitialiseDataFiles(files);
                else
                    WriteRecord(files, record, TypedRecord());
                // The end of the command, where its writes go to the disk.
                FlushDataFiles(files);
                CloseDataFiles(files);
                report.Outcome = 'S';
            } catch (const FileError &error) {
                report.Outcome = 'E';
                report.Text = error.Message;
                // The files are as before at once, and the next start, without
                // the size limit, finds nothing of the failed command either.
                report.Data = ReadIfThere(folder + QLatin1Char('/') + Data);
                report.Marks = ReadIfThere(folder + QLatin1Char('/') + Marks);
                const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};  // the hard limit was left open
                setrlimit(RLIMIT_FSIZE, &unlimited);
                if (QFileInfo::exists(folder + QStringLiteral("/VORNIKEL.JNL"))) try {
                    DataFiles again = OpenIn(folder);
                    RecoverDataFiles(again);
                    CloseDataFiles(again);
                } catch (const FileError &failure) {
                    report.Outcome = 'R';
                    report.Text = failure.Message;
                }
                if (report.Data != ReadIfThere(folder + QLatin1Char('/') + Data)
                    || report.Marks != ReadIfThere(folder + QLatin1Char('/') + Marks))
                    report.Outcome = 'N';
            }
            if (report.Outcome != 'E') {
                report.Data = ReadIfThere(folder + QLatin1Char('/') + Data);
                report.Marks = ReadIfThere(folder + QLatin1Char('/') + Marks);
            }
        }
        QByteArray message;
        QDataStream(&message, QIODevice::WriteOnly) << report.Outcome << report.Text << report.Data << report.Marks;
        for (qsizetype done = 0; done < message.size();) {
            const ssize_t n = write(channel[1], message.constData() + done, size_t(message.size() - done));
            if (n <= 0)
                _exit(2);
            done += n;
        }
        _exit(0);
    }
    close(channel[1]);
    QByteArray message;
    char chunk[65536];
    for (ssize_t n; (n = read(channel[0], chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        message.append(chunk, n);
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ChildReport report;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        QDataStream(message) >> report.Outcome >> report.Text >> report.Data >> report.Marks;
    return report;
}

} // namespace

Q_DECLARE_METATYPE(Obstacle)

// Data files that are cut short, hold nonsense or sit on a disk that refuses a
// write: every record still reads, and a store touches its own record alone.
class DamagedFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { Platform::ResetTestHooks(); }

    // The file cut at every byte of its first two records and of its last
    // ones, and every 97 bytes in between (which meets every offset within a
    // slot): what lies before the cut reads as before, a slot cut in its text
    // reads what is left of it, and beyond the cut everything is empty.
    void cutAnywhereReadsWhatIsLeft()
    {
        RegisterFolder folder;
        const QByteArray whole = DamagedBytes(FullDataFileSize + 300, 7);
        const QByteArray marks = DamagedBytes(2 * (RecordCount + 1), 8, false);
        folder.Write(Data, whole);
        folder.Write(Marks, marks);
        DataFiles files = OpenIn(folder.Path());
        std::vector<RecordData> full(RecordCount + 1);
        for (int r = 0; r <= RecordCount; ++r)
            full[r] = ReadRecord(files, r);

        QList<qsizetype> lengths;
        for (qsizetype n = whole.size(); n >= 0; --n)
            if (n < 2 * RecordLength + 60 || n > FullDataFileSize - 2 * RecordLength || n % 97 == 0)
                lengths << n;
        const QByteArray path = QFile::encodeName(folder.Path(Data));
        for (const qsizetype length : lengths) {
            QVERIFY(::truncate(path.constData(), off_t(length)) == 0);
            const int cut = int(length / RecordLength);
            for (const int r : {0, cut - 1, cut, cut + 1, RecordCount}) {
                if (r < 0 || r > RecordCount)
                    continue;
                const RecordData record = ReadRecord(files, r);
                QCOMPARE(record.Mark, int(static_cast<unsigned char>(marks[2 * r])));
                for (int f = 0; f < FieldsPerRecord; ++f) {
                    const qsizetype start = qsizetype(r) * RecordLength + qsizetype(f) * SlotLength;
                    const QString &text = record.Fields[f];
                    const qsizetype left = std::max<qsizetype>(0, length - start - 2);
                    if (text.size() != std::min(full[r].Fields[f].size(), left) || !full[r].Fields[f].startsWith(text))
                        QFAIL(qPrintable(QStringLiteral("cut at %1: record %2, field %3 reads \"%4\"")
                                             .arg(length).arg(r).arg(f + 1).arg(text)));
                }
            }
            const QString total = TotalText(RunningTotal(files));
            QVERIFY2(total.contains(QLatin1Char('.')) || total == QStringLiteral(" hors limites"), qPrintable(total));
        }
        CloseDataFiles(files);
    }

    void storeWritesItsRecordAlone_data()
    {
        QTest::addColumn<int>("dataLength");
        QTest::addColumn<int>("marksLength");
        QTest::addColumn<int>("record");
        QTest::addColumn<bool>("storeWhatWasRead");
        const int full = int(FullDataFileSize);
        QTest::newRow("typed record into nonsense") << full + 300 << 802 << 7 << false;
        QTest::newRow("nonsense read and stored back") << full + 300 << 802 << 7 << true;
        QTest::newRow("record cut in a text") << 7 * RecordLength + 3 * SlotLength + 20 << 802 << 7 << false;
        QTest::newRow("record cut in a length word, stored back") << 7 * RecordLength + 3 * SlotLength + 1 << 802 << 7 << true;
        QTest::newRow("record past the end of the file") << 3000 << 802 << 200 << false;
        QTest::newRow("empty files") << 0 << 0 << 0 << false;
        QTest::newRow("last user record") << full << 802 << RecordCount - 1 << true;
        QTest::newRow("spare record") << full << 802 << RecordCount << false;
        QTest::newRow("print-mark file of odd length") << full << 15 << 7 << true;
        QTest::newRow("print-mark file ending before the record") << full << 3 << 7 << false;
    }

    void storeWritesItsRecordAlone()
    {
        QFETCH(int, dataLength);
        QFETCH(int, marksLength);
        QFETCH(int, record);
        QFETCH(bool, storeWhatWasRead);
        RegisterFolder folder;
        const QByteArray dataBefore = DamagedBytes(dataLength, 11);
        const QByteArray marksBefore = DamagedBytes(marksLength, 12, false);
        folder.Write(Data, dataBefore);
        folder.Write(Marks, marksBefore);
        DataFiles files = OpenIn(folder.Path());
        const RecordData stored = storeWhatWasRead ? ReadRecord(files, record) : TypedRecord();
        WriteRecord(files, record, stored);
        const RecordData readBack = ReadRecord(files, record);
        CloseDataFiles(files);

        QCOMPARE(folder.Read(Data), Overwritten(dataBefore, qsizetype(record) * RecordLength, StoredBytes(stored)));
        QCOMPARE(folder.Read(Marks), Overwritten(marksBefore, qsizetype(record) * 2, MarkBytes(stored.Mark)));
        for (int f = 0; f < FieldsPerRecord; ++f)
            QCOMPARE(readBack.Fields[f], stored.Fields[f]);
        QCOMPARE(readBack.Mark, stored.Mark);
    }

    void damagedPrintMarkFile_data()
    {
        QTest::addColumn<QByteArray>("marks");
        QTest::newRow("odd length, marks of every byte value") << DamagedBytes(801, 13, false);
        QTest::newRow("three bytes") << QByteArray("\x07\x00\xff", 3);
        QTest::newRow("longer than 401 slots") << DamagedBytes(1001, 14, false);
    }

    // A mark is the first byte of its slot, whatever its value; a slot cut by
    // the end of the file still has its first byte; past the end it is 0.
    void damagedPrintMarkFile()
    {
        QFETCH(QByteArray, marks);
        RegisterFolder folder;
        folder.Write(Data, DamagedBytes(FullDataFileSize, 15));
        folder.Write(Marks, marks);
        DataFiles files = OpenIn(folder.Path());
        for (int r = 0; r <= RecordCount; ++r) {
            const int expected = 2 * r < marks.size() ? static_cast<unsigned char>(marks[2 * r]) : 0;
            QCOMPARE(ReadRecord(files, r).Mark, expected);
        }
        CloseDataFiles(files);
        QCOMPARE(folder.Read(Marks), marks);
    }

    void writeRefused_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::addColumn<bool>("filesPresent");
        QTest::addColumn<QString>("messageStart");
        const QString cannotOpen = QStringLiteral("Impossible d'ouvrir ou de créer le fichier");
        QTest::newRow("read-only folder, files present (EROFS)") << ReadOnlyFolder << true << cannotOpen;
        QTest::newRow("read-only folder, no files yet (EROFS)") << ReadOnlyFolder << false << cannotOpen;
        QTest::newRow("unprivileged user, files present (EACCES)") << UnprivilegedUser << true << cannotOpen;
        QTest::newRow("unprivileged user, no files yet (EACCES)") << UnprivilegedUser << false << cannotOpen;
    }

    // Files that cannot be opened for writing or created: an error that names
    // the file, and nothing on disk changes.
    void writeRefused()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(bool, filesPresent);
        QFETCH(QString, messageStart);
        RegisterFolder folder;
        QFile::setPermissions(folder.Path(), QFile::permissions(folder.Path()) | QFile::ReadOther | QFile::ExeOther);
        const QByteArray data = DamagedBytes(FullDataFileSize, 16);
        const QByteArray marks = DamagedBytes(802, 17, false);
        if (filesPresent) {
            folder.Write(Data, data);
            folder.Write(Marks, marks);
        }
        const ChildReport report = TryInChild(obstacle, folder.Path(), 0, 7);
        if (report.Outcome == 'U')
            QSKIP(qPrintable(QStringLiteral("not available on this machine: ") + report.Text));
        QCOMPARE(report.Outcome, 'E');
        QVERIFY2(report.Text.startsWith(messageStart) && report.Text.contains(Marks), qPrintable(report.Text));
        QCOMPARE(folder.Exists(Data), filesPresent);
        QCOMPARE(folder.Exists(Marks), filesPresent);
        if (filesPresent) {
            QCOMPARE(folder.Read(Data), data);
            QCOMPARE(folder.Read(Marks), marks);
        }
    }

    void writeCutShort_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::addColumn<int>("record");
        QTest::addColumn<QByteArray>("dataBefore");
        QTest::addColumn<QByteArray>("marksBefore");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("accepted");
        const int record = 7;
        QTest::newRow("file size limit (EFBIG)") << FileSizeLimit << record << DamagedBytes(FullDataFileSize, 18)
                                                 << DamagedBytes(802, 19, false) << qint64(record * RecordLength + 300) << 300;
        // A tmpfs of four pages: three hold the data file, ending inside the
        // record, one the print-mark file. The write fills the third page.
        const int page = int(sysconf(_SC_PAGESIZE));
        const int onFullDisk = 3 * page / RecordLength;
        QTest::newRow("full disk (ENOSPC)") << FullDisk << onFullDisk << DamagedBytes(onFullDisk * RecordLength + 40, 20)
                                            << DamagedBytes(10, 21, false) << qint64(4 * page) << 3 * page - onFullDisk * RecordLength;
    }

    // A disk that takes only part of a record's write, or none of its journal:
    // an error naming the file, not success; once the register is opened again
    // every byte of both files is as it was.
    void writeCutShort()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(int, record);
        QFETCH(QByteArray, dataBefore);
        QFETCH(QByteArray, marksBefore);
        QFETCH(qint64, limit);
        QFETCH(int, accepted);
        RegisterFolder folder;
        if (obstacle == FileSizeLimit) {
            folder.Write(Data, dataBefore);
            folder.Write(Marks, marksBefore);
        }
        const ChildReport report = TryInChild(obstacle, folder.Path(), limit, record, dataBefore, marksBefore);
        if (report.Outcome == 'U')
            QSKIP(qPrintable(QStringLiteral("not available on this machine: ") + report.Text));
        QVERIFY2(report.Outcome == 'E', qPrintable(report.Text));
        QVERIFY2(report.Text.startsWith(QStringLiteral("Impossible d'écrire dans le fichier"))
                     && (report.Text.contains(Data) || report.Text.contains(QStringLiteral("VORNIKEL.JNL"))),
                 qPrintable(report.Text));
        QVERIFY(accepted > 0 && accepted < RecordLength);
        QCOMPARE(report.Data, dataBefore);
        QCOMPARE(report.Marks, marksBefore);
    }

    // A first run on a disk with room for the print-mark file but not for the
    // data file: an error, not a register that seems to be there.
    void firstRunOnFullDisk()
    {
        RegisterFolder folder;
        const ChildReport report = TryInChild(FullDisk, folder.Path(), 8 * sysconf(_SC_PAGESIZE), -1);
        if (report.Outcome == 'U')
            QSKIP(qPrintable(QStringLiteral("not available on this machine: ") + report.Text));
        QCOMPARE(report.Outcome, 'E');
        QVERIFY2(report.Text.startsWith(QStringLiteral("Impossible d'écrire dans le fichier"))
                     && (report.Text.contains(Data) || report.Text.contains(QStringLiteral("VORNIKEL.JNL"))),
                 qPrintable(report.Text));
        QVERIFY(report.Data.isEmpty());
    }
};

QTEST_GUILESS_MAIN(DamagedFilesTest)
#include "tst_damagedfiles.moc"
