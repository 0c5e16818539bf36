// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/startup.h"
#include "platform/messages.h"
#include "platform/testhooks.h"
#include "register/constants.h"
#include "register/datafiles.h"
#include "register/fileaccess.h"
#include "register/journal.h"
#include "register/journalfile.h"
#include "register/legacyjournal.h"
#include "register/recovery.h"
#include "testsupport.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

const QString Data = QStringLiteral("VORNIKEL.DON");
const QString Marks = QStringLiteral("VORNIKEL.IMP");
const QString Journal = QStringLiteral("VORNIKEL.JNL");

// How the program dies at the chosen file operation.
enum class Death {
    KeepNone,  // killed before the operation
    KeepHalf,  // killed half-way through a write
    KeepAll,   // killed right after the operation
    PowerCut,  // the machine stops right after it: any part of what no flush
               // has made durable is lost, the earlier commands' writes included
};

// The power-cut model: every write and truncation since its file's last
// flush, with what it replaced, in the order they were made. Kept by path,
// so that it survives the descriptor's close.
struct PendingChange
{
    QByteArray Path;
    long long Offset;
    QByteArray OldBytes;
    long long OldSize;
};
std::vector<PendingChange> Pending;
int OperationsLeft = 1 << 30;
Death HowToDie = Death::KeepNone;
quint32 PowerCutSeed = 0;
bool LoseEverything = false;  // the power cut loses every unflushed change

QByteArray PathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = readlink(link, path, sizeof path);
    return n > 0 ? QByteArray(path, int(n)) : QByteArray();
}

long long SizeOf(int fd)
{
    const off_t size = lseek(fd, 0, SEEK_END);
    return size < 0 ? 0 : (long long)size;
}

void Remember(int fd, long long offset, long long length)
{
    PendingChange change{PathOf(fd), offset, QByteArray(int(length), '\0'), SizeOf(fd)};
    const ssize_t got = length > 0 ? pread(fd, change.OldBytes.data(), size_t(length), offset) : 0;
    change.OldBytes.truncate(got < 0 ? 0 : int(got));
    Pending.push_back(change);
}

// Puts back the old bytes of [from, to) of a change.
void Undo(const PendingChange &change, long long from, long long to)
{
    const int fd = ::open(change.Path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        _exit(4);
    const long long kept = std::min<long long>(to, change.Offset + change.OldBytes.size()) - from;
    if (kept > 0 && pwrite(fd, change.OldBytes.constData() + (from - change.Offset), size_t(kept), from) != kept)
        _exit(4);
    if (to >= change.Offset + change.OldBytes.size() && SizeOf(fd) > change.OldSize && ftruncate(fd, change.OldSize) != 0)
        _exit(4);
    ::close(fd);
}

// Each unflushed change is kept, lost, or split at a 4096-byte block
// boundary with one side lost; the latest is undone first.
void CutThePower()
{
    QRandomGenerator random(PowerCutSeed);
    for (auto change = Pending.rbegin(); change != Pending.rend(); ++change) {
        const long long from = change->Offset, to = change->Offset + std::max<long long>(change->OldBytes.size(), 1);
        const long long firstBoundary = (from / 4096 + 1) * 4096;
        const int way = LoseEverything ? 1 : int(random.bounded(4));
        if (way == 1 || ((way == 2 || way == 3) && firstBoundary >= to)) {
            Undo(*change, from, std::max(to, change->Offset + change->OldBytes.size() + 1));
        } else if (way == 2 || way == 3) {
            const long long boundaries = (to - 1 - firstBoundary) / 4096 + 1;
            const long long at = firstBoundary + 4096 * (long long)random.bounded(quint32(boundaries));
            if (way == 2)
                Undo(*change, at, std::max(to, change->Offset + change->OldBytes.size() + 1));
            else
                Undo(*change, from, at);
        }
    }
    Pending.clear();
}

// The power fails while the window is still open: everything unflushed is lost.
[[noreturn]] void PowerCutNow()
{
    LoseEverything = true;
    CutThePower();
    _exit(3);
}

int Record(Platform::TestHooks::Operation operation, int fd, long long offset, const char *bytes, long long length)
{
    using Platform::TestHooks::Operation;
    const bool last = --OperationsLeft == 0;
    if (operation == Operation::Write)
        Remember(fd, offset, length);
    else if (operation == Operation::Truncate && fd >= 0)
        Remember(fd, offset, std::max(0LL, SizeOf(fd) - offset));
    else if (operation == Operation::Sync) {
        const QByteArray path = PathOf(fd);
        Pending.erase(std::remove_if(Pending.begin(), Pending.end(), [&](const PendingChange &c) { return c.Path == path; }),
                      Pending.end());
    }
    if (!last)
        return 0;
    if (operation == Operation::Write && HowToDie != Death::KeepNone) {
        const long long kept = HowToDie == Death::KeepHalf ? length / 2 : length;
        if (kept > 0 && pwrite(fd, bytes, size_t(kept), offset) != kept)
            _exit(4);
    }
    if (operation == Operation::Truncate && fd >= 0 && HowToDie != Death::KeepNone && ftruncate(fd, offset) != 0)
        _exit(4);
    if (HowToDie == Death::PowerCut)
        CutThePower();
    _exit(0);
}

struct Register
{
    QByteArray Data, Marks;
    bool operator==(const Register &other) const { return Data == other.Data && Marks == other.Marks; }
};

Register ReadRegister(const RegisterFolder &folder)
{
    return {folder.Read(Data), folder.Read(Marks)};
}

// Written in place: a window that has the files open keeps the same ones.
void PutBytes(const RegisterFolder &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.Path(name));
    if (!file.open(QIODevice::ReadWrite) || !file.resize(0) || file.write(bytes) != bytes.size())
        qFatal("cannot put back %s", qPrintable(name));
}

// What the next start does first.
JournalRecovery Recover(const RegisterFolder &folder)
{
    DataFiles files;
    OpenDataFiles(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
    const JournalRecovery found = RecoverDataFiles(files);
    CloseDataFiles(files);
    return found;
}

// Runs `command` in a child process that dies at file operation `stopAt`
// (counted from the command's start); returns false when the command ended
// before it, after the power cut of `death` when it is one.
bool RunAndDie(const std::function<void()> &command, int stopAt, Death death, quint32 seed)
{
    const pid_t child = fork();
    if (child == 0) {
        OperationsLeft = stopAt;
        HowToDie = death;
        PowerCutSeed = seed;
        command();
        if (death == Death::PowerCut)
            CutThePower();
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3))
        qFatal("the child running the command failed (status %d)", status);
    return WEXITSTATUS(status) == 0;
}

QByteArray Filled(int records)
{
    QByteArray data;
    for (int r = 0; r <= RecordCount; ++r) {
        QByteArray record;
        for (int f = 1; f <= FieldsPerRecord; ++f)
            record += SlotFor(r < records ? QByteArray("r") + QByteArray::number(r) + "f" + QByteArray::number(f)
                                          : f == QuantityField ? QByteArray("1") : QByteArray());
        data += record;
    }
    return data;
}

// Ten cards with text, no marks.
void WriteTenCards(const RegisterFolder &folder)
{
    folder.Write(Data, Filled(10));
    folder.Write(Marks, QByteArray(802, '\0'));
}

// The CRC-32 of the zip format, a bit at a time.
quint32 ReferenceCrc(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

int FailSyncOf(Platform::TestHooks::Operation operation, int fd, long long, const char *, long long);
QByteArray FailingPath;
int FailSyncOf(Platform::TestHooks::Operation operation, int fd, long long, const char *, long long)
{
    return operation == Platform::TestHooks::Operation::Sync && PathOf(fd).endsWith(FailingPath) ? EIO : 0;
}

// The n-th flush from now fails with EIO; Failed says that it came.
int SyncsLeft = 0;
bool SyncFailed = false;
int FailNthSync(Platform::TestHooks::Operation operation, int, long long, const char *, long long)
{
    if (operation != Platform::TestHooks::Operation::Sync || --SyncsLeft != 0)
        return 0;
    SyncFailed = true;
    return EIO;
}

void PutLittleEndian(QByteArray &out, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        out += char(value >> (8 * i));
}

// An earlier version's rollback journal of one entry, every checksum right.
QByteArray RollbackJournal(int file, long long offset, long long length, long long sizeBefore, const QByteArray &oldBytes)
{
    const quint64 sequence = 7;
    QByteArray out("FICHJNL1");
    PutLittleEndian(out, sequence, 8);
    PutLittleEndian(out, Crc32(out.constData(), 16), 4);
    PutLittleEndian(out, 0, 4);
    QByteArray entry;
    PutLittleEndian(entry, quint64(file), 4);
    PutLittleEndian(entry, quint64(oldBytes.size()), 4);
    PutLittleEndian(entry, quint64(offset), 8);
    PutLittleEndian(entry, quint64(length), 8);
    PutLittleEndian(entry, quint64(sizeBefore), 8);
    entry += oldBytes;
    QByteArray seq;
    PutLittleEndian(seq, sequence, 8);
    PutLittleEndian(entry, Crc32(entry.constData(), entry.size(), Crc32(seq.constData(), 8)), 4);
    return out + entry;
}

// A card stored by the window, then the power cut before the data file got it.
void StoreThenCutThePower(const QString &text)
{
    Platform::TestHooks::SetFileHook(Record);
    QVERIFY(!RunAndDie([&] {
        auto window = StartWindow();
        TypeInto(window->Text[1], text);
        window->findChild<QPushButton *>(QStringLiteral("Rafrais"))->click();
        PowerCutNow();
    }, 1 << 30, Death::PowerCut, 0));
    Platform::TestHooks::SetFileHook(nullptr);
}

} // namespace

// Whatever instant a writing command dies at, or the power fails, the next
// start finds every byte of both files as before the command or as after it;
// and once a command has returned, a power cut loses none of it.
class JournalTest : public QObject
{
    Q_OBJECT

    int m_crashPoints = 0;

private slots:
    void init()
    {
        Platform::ResetTestHooks();
        Pending.clear();
        OperationsLeft = 1 << 30;
        LoseEverything = false;
    }
    void cleanup() { Platform::ResetTestHooks(); }
    void cleanupTestCase() { qInfo("crash points tried: %d", m_crashPoints); }

    void everyCrashPointLeavesBeforeOrAfter_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *command : {"store by navigating", "clear", "restore", "shift delete", "ImpYN mark change",
                                    "ImpT reset", "first run", "store at shutdown"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }

    void everyCrashPointLeavesBeforeOrAfter()
    {
        QFETCH(QString, command);
        RegisterFolder folder;
        const bool firstRun = command == QLatin1String("first run");
        QByteArray marks(802, '\0');
        for (int r = 0; r < 30; r += 3)
            marks[2 * r] = 1;
        if (!firstRun) {
            folder.Write(Data, Filled(40));
            folder.Write(Marks, marks);
        }
        Platform::TestHooks::SetFileHook(Record);
        std::unique_ptr<Form1> window = firstRun ? nullptr : StartWindow();
        if (window) {
            // A command done before, whose writes the data files have not flushed.
            TypeInto(window->Text[5], QStringLiteral("Commande d'avant"));
            window->findChild<QPushButton *>(QStringLiteral("Rafrais"))->click();
        }
        std::function<void()> run;
        if (command == QLatin1String("store by navigating")) {
            TypeInto(window->Text[1], QStringLiteral("Nouveau nom"));
            run = [&] { window->HScroll1->triggerAction(QScrollBar::SliderSingleStepAdd); };
        } else if (command == QLatin1String("clear")) {
            window->HScroll1->setValue(3);
            run = [&] { window->Efface->click(); };
        } else if (command == QLatin1String("restore")) {
            window->HScroll1->setValue(3);
            window->Efface->click();
            window->HScroll1->setValue(7);
            run = [&] { window->Restore->click(); };
        } else if (command == QLatin1String("shift delete")) {
            window->HScroll1->setValue(5);
            window->Efface1->setChecked(false);
            run = [&] { window->Efface->click(); };
        } else if (command == QLatin1String("ImpYN mark change")) {
            window->HScroll1->setValue(4);
            run = [&] { window->ImpYN->click(); };
        } else if (command == QLatin1String("ImpT reset")) {
            window->ImpT->click();
            run = [&] { window->ImpT->click(); };
        } else if (command == QLatin1String("first run")) {
            run = [&] { StartWindow(); };
        } else {
            TypeInto(window->Text[2], QStringLiteral("Avant fermeture"));
            run = [&] { window->close(); };
        }
        QVERIFY(Platform::RecordedMessages().isEmpty());

        const Register before = ReadRegister(folder);
        const QByteArray journal = folder.Read(Journal);
        const std::vector<PendingChange> pending = Pending;
        auto putBack = [&] {
            PutBytes(folder, Data, before.Data);
            PutBytes(folder, Marks, before.Marks);
            if (folder.Exists(Journal) || !journal.isEmpty())
                PutBytes(folder, Journal, journal);
            Pending = pending;
        };
        QVERIFY(!RunAndDie(run, 1 << 30, Death::KeepNone, 0));
        const Register after = ReadRegister(folder);
        QVERIFY(!(after == before));

        int seed = 0;
        for (Death death : {Death::KeepNone, Death::KeepHalf, Death::KeepAll, Death::PowerCut}) {
            for (int stopAt = 1;; ++stopAt) {
                putBack();
                const bool died = RunAndDie(run, stopAt, death, quint32(++seed));
                ++m_crashPoints;
                Recover(folder);
                const Register recovered = ReadRegister(folder);
                // Done is done: a power cut after the command returned loses none of it.
                QVERIFY2(died ? recovered == before || recovered == after : recovered == after,
                         qPrintable(QStringLiteral("died at file operation %1 of the command, way %2%3")
                                        .arg(stopAt).arg(int(death)).arg(died ? "" : ", after it returned")));
                if (!died)
                    break;
            }
        }
        putBack();
    }

    // Two commands on the same card: the second is committed as durably as
    // the first, whatever the data file kept.
    void everyCommandOfASessionIsDurable()
    {
        RegisterFolder folder;
        WriteTenCards(folder);
        Platform::TestHooks::SetFileHook(Record);
        QVERIFY(!RunAndDie([&] {
            auto window = StartWindow();
            QPushButton *refresh = window->findChild<QPushButton *>(QStringLiteral("Rafrais"));
            for (const char *text : {"Premier", "Second", "Troisième"}) {
                TypeInto(window->Text[1], QString::fromUtf8(text));
                refresh->click();
            }
            PowerCutNow();
        }, 1 << 30, Death::PowerCut, 1));
        Recover(folder);
        auto window = StartWindow();
        QCOMPARE(window->Text[1]->text(), QStringLiteral("Troisième"));
    }

    // A commit whose data writes never reached the disk: the window's next
    // start puts it in the files without a word, and flushes what it wrote
    // before it empties the journal.
    void startFinishesACommittedCommandWithoutAMessage()
    {
        RegisterFolder folder;
        WriteTenCards(folder);
        Platform::TestHooks::SetFileHook(Record);
        QVERIFY(!RunAndDie([] {
            auto window = StartWindow();
            TypeInto(window->Text[1], QStringLiteral("Enregistré"));
            window->ImpYN->click();
            PowerCutNow();
        }, 1 << 30, Death::PowerCut, 0));
        QCOMPARE(folder.Read(Data), Filled(10));
        QVERIFY(JournalHasEntries(folder.Path(Journal)));

        // The start itself dies in a power cut: what it put back must hold.
        QVERIFY(!RunAndDie([] {
            auto window = StartWindow();
            PowerCutNow();
        }, 1 << 30, Death::PowerCut, 0));
        Platform::RecordedMessages().clear();
        auto window = StartWindow();
        QVERIFY(Platform::RecordedMessages().isEmpty());
        QCOMPARE(window->Text[1]->text(), QStringLiteral("Enregistré"));
        QVERIFY(window->ImpYN->isChecked());
        window.reset();
        QVERIFY(!JournalHasEntries(folder.Path(Journal)));
    }

    // Files replaced since the journal was made (a backup copied over them by
    // hand, or removed to start afresh): recovery leaves them alone and sets
    // the journal aside under a name that says so.
    void journalOfOtherFilesIsSetAside_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("backup copied over the files") << false;
        QTest::newRow("files removed") << true;
    }

    void journalOfOtherFilesIsSetAside()
    {
        QFETCH(bool, removed);
        RegisterFolder folder;
        WriteTenCards(folder);
        const QByteArray backup = Filled(3);
        Platform::TestHooks::SetFileHook(Record);
        QVERIFY(!RunAndDie([] {
            auto window = StartWindow();
            TypeInto(window->Text[1], QStringLiteral("Pas dans la sauvegarde"));
            window->findChild<QPushButton *>(QStringLiteral("Rafrais"))->click();
            PowerCutNow();
        }, 1 << 30, Death::PowerCut, 0));
        Platform::TestHooks::SetFileHook(nullptr);
        QVERIFY(JournalHasEntries(folder.Path(Journal)));
        if (removed) {
            QVERIFY(QFile::remove(folder.Path(Data)) && QFile::remove(folder.Path(Marks)));
        } else {
            PutBytes(folder, Data, backup);  // as cp does: the same file, new bytes
        }

        auto window = StartWindow();
        QCOMPARE(SetAsideJournals(folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL")).size(), 1);
        if (removed) {
            QCOMPARE(window->Text[1]->text(), QString());
        } else {
            QCOMPARE(window->Text[1]->text(), QStringLiteral("r0f1"));
            QCOMPARE(folder.Read(Data), backup);
        }
        window.reset();
        QVERIFY(!JournalHasEntries(folder.Path(Journal)));
        QCOMPARE(SetAsideJournals(folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL")).size(), 1);
    }

    // The journal's reset is bound to the bytes the files hold: a file changed
    // by hand after a clean end is no reason to set anything aside.
    void cleanJournalOfChangedFilesIsStartedAfresh()
    {
        RegisterFolder folder;
        WriteTenCards(folder);
        StartWindow()->close();
        PutBytes(folder, Data, Filled(5));
        auto window = StartWindow();
        TypeInto(window->Text[1], QStringLiteral("Après"));
        window->close();
        QVERIFY(SetAsideJournals(folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL")).isEmpty());
        QCOMPARE(folder.Read(Data).mid(2, 6), QByteArray("Apr\xE8s", 5) + char(0));
    }

    // Neither the journal nor a data file is reached through a symbolic link.
    void symbolicLinksAreRefused_data()
    {
        QTest::addColumn<QString>("linked");
        QTest::newRow("journal") << Journal;
        QTest::newRow("data file") << Data;
    }

    void symbolicLinksAreRefused()
    {
        QFETCH(QString, linked);
        RegisterFolder folder;
        WriteTenCards(folder);
        const QByteArray target = linked == Data ? Filled(10) : QByteArray("autre chose");
        folder.Write(QStringLiteral("cible"), target);
        if (linked == Data)
            QFile::remove(folder.Path(Data));
        QVERIFY(QFile::link(folder.Path(QStringLiteral("cible")), folder.Path(linked)));
        auto window = StartWindow();
        TypeInto(window->Text[1], QStringLiteral("Par le lien"));
        window->findChild<QPushButton *>(QStringLiteral("Rafrais"))->click();
        QCOMPARE(Platform::RecordedMessages().size(), 1);
        QVERIFY2(Platform::RecordedMessages().first().contains(linked)
                     && Platform::RecordedMessages().first().contains(QStringLiteral("lien symbolique")),
                 qPrintable(Platform::RecordedMessages().first()));
        QCOMPARE(folder.Read(QStringLiteral("cible")), target);
    }

    // Files are known by their bytes alone: files that have changed inode
    // numbers (a FUSE file system mounted again, a disk under another device
    // number) or a copy of the register's folder still get their journal's
    // commands.
    void journalFollowsTheBytesOfItsFiles_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::newRow("new inode numbers") << false;
        QTest::newRow("folder copied") << true;
    }

    void journalFollowsTheBytesOfItsFiles()
    {
        QFETCH(bool, copied);
        RegisterFolder folder;
        WriteTenCards(folder);
        StoreThenCutThePower(QStringLiteral("Pas perdu"));
        QCOMPARE(folder.Read(Data), Filled(10));
        const std::unique_ptr<RegisterFolder> copy = copied ? std::make_unique<RegisterFolder>() : nullptr;
        const RegisterFolder &target = copied ? *copy : folder;
        for (const QString &name : {Data, Marks, Journal}) {
            // Written beside, then renamed over: another inode, the same bytes.
            const QByteArray bytes = folder.Read(name);
            target.Write(name + QStringLiteral(".neuf"), bytes);
            QVERIFY(copied ? !target.Exists(name) : QFile::remove(target.Path(name)));
            QVERIFY(QFile::rename(target.Path(name + QStringLiteral(".neuf")), target.Path(name)));
        }
        QCOMPARE(Recover(target), JournalRecovery::Finished);
        QCOMPARE(target.Read(Data).left(SlotLength), SlotFor("Pas perdu"));
        QVERIFY(SetAsideJournals(target.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL")).isEmpty());
    }

    // An earlier version's journal is put back only when it fits a register
    // and the files as they are; anything else is set aside untouched.
    void rollbackJournalMustFitTheRegister_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<bool>("putBack");
        QTest::addColumn<QByteArray>("dataAfter");
        const QByteArray cards = Filled(10), blank = Filled(0);
        QByteArray oldSlot = cards;
        oldSlot.replace(SlotLength, SlotLength, SlotFor("Ancien"));
        QTest::newRow("a slot of a card") << cards << RollbackJournal(0, SlotLength, SlotLength, FullDataFileSize, SlotFor("Ancien"))
                                          << true << oldSlot;
        QTest::newRow("an interrupted first start") << blank << RollbackJournal(0, 0, FullDataFileSize, 0, {}) << true
                                                    << QByteArray();
        QTest::newRow("a first start over cards") << cards << RollbackJournal(0, 0, FullDataFileSize, 0, {}) << false << cards;
        QTest::newRow("124 bytes cutting the data file") << cards << RollbackJournal(0, 0, 64, 64, QByteArray(64, 'x'))
                                                         << false << cards;
        QTest::newRow("a range across slots") << cards << RollbackJournal(0, 26, SlotLength, FullDataFileSize, QByteArray(52, 'x'))
                                              << false << cards;
        QTest::newRow("a mark past the file") << cards << RollbackJournal(1, 802, 2, 802, {}) << false << cards;
        QTest::newRow("a file longer than the command made it") << cards
                                                                << RollbackJournal(0, 0, SlotLength, 520, SlotFor("Ancien"))
                                                                << false << cards;
    }

    void rollbackJournalMustFitTheRegister()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, journal);
        QFETCH(bool, putBack);
        QFETCH(QByteArray, dataAfter);
        RegisterFolder folder;
        folder.Write(Data, data);
        folder.Write(Marks, QByteArray(802, '\0'));
        folder.Write(Journal, journal);
        QCOMPARE(Recover(folder), putBack ? JournalRecovery::PutBack : JournalRecovery::SetAside);
        QCOMPARE(folder.Read(Data), dataAfter);
        QCOMPARE(folder.Read(Marks), QByteArray(802, '\0'));
        QCOMPARE(SetAsideJournals(folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL")).size(), putBack ? 0 : 1);
        QVERIFY(!JournalHasEntries(folder.Path(Journal)));
    }

    // Each flush of a command fails in turn, the commit's own included: the
    // command says so, the files are as before it, and nothing of it comes
    // back at the next start; a command that said nothing is stored.
    void everyFailedFlushOfACommandIsReported_data()
    {
        QTest::addColumn<bool>("later");
        QTest::newRow("first command of a session") << false;
        QTest::newRow("a later command") << true;
    }

    void everyFailedFlushOfACommandIsReported()
    {
        QFETCH(bool, later);
        for (int n = 1;; ++n) {
            RegisterFolder folder;
            WriteTenCards(folder);
            Platform::RecordedMessages().clear();
            auto window = StartWindow();
            QPushButton *refresh = window->findChild<QPushButton *>(QStringLiteral("Rafrais"));
            if (later) {
                TypeInto(window->Text[2], QStringLiteral("Avant"));
                refresh->click();
            }
            const Register before = ReadRegister(folder);
            TypeInto(window->Text[1], QStringLiteral("Peut-être"));
            SyncsLeft = n;
            SyncFailed = false;
            Platform::TestHooks::SetFileHook(FailNthSync);
            refresh->click();
            Platform::TestHooks::SetFileHook(nullptr);
            const QString where = QStringLiteral("flush %1").arg(n);
            QVERIFY2(Platform::RecordedMessages().isEmpty() != SyncFailed, qPrintable(where));
            if (!SyncFailed) {
                QCOMPARE(folder.Read(Data).left(SlotLength), SlotFor("Peut-\xEAtre"));
                break;
            }
            QVERIFY2(ReadRegister(folder) == before, qPrintable(where));
            // Nothing left to store at the window's end, then the next start.
            TypeInto(window->Text[1], QStringLiteral("r0f1"));
            window.reset();
            Recover(folder);
            QVERIFY2(ReadRegister(folder) == before, qPrintable(where));
        }
    }

    // A flush that fails is a failure: the command is taken back at once and
    // said; a checkpoint whose data flush fails keeps the journal's commands.
    void failedFlushesAreNeverIgnored()
    {
        RegisterFolder folder;
        WriteTenCards(folder);
        auto window = StartWindow();
        TypeInto(window->Text[1], QStringLiteral("Jamais"));
        FailingPath = "/VORNIKEL.JNL";
        Platform::TestHooks::SetFileHook(FailSyncOf);
        window->findChild<QPushButton *>(QStringLiteral("Rafrais"))->click();
        QCOMPARE(Platform::RecordedMessages().size(), 1);
        QVERIFY(Platform::RecordedMessages().first().contains(QStringLiteral("erreur d'entrée-sortie")));
        QCOMPARE(folder.Read(Data), Filled(10));
        QVERIFY(!JournalHasEntries(folder.Path(Journal)));
        window.reset();

        Platform::TestHooks::SetFileHook(nullptr);
        DataFiles files;
        OpenDataFiles(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
        RecoverDataFiles(files);
        WriteRecord(files, 2, RecordData());
        FlushDataFiles(files);
        FailingPath = "/VORNIKEL.DON";
        Platform::TestHooks::SetFileHook(FailSyncOf);
        QVERIFY_THROWS_EXCEPTION(FileError, CheckpointDataFiles(files));
        QVERIFY(JournalHasEntries(folder.Path(Journal)));
        Platform::TestHooks::SetFileHook(nullptr);
        CloseDataFiles(files);
        QVERIFY(!JournalHasEntries(folder.Path(Journal)));
    }

    // The checksum is the zip format's CRC-32, every byte of it counted.
    void crcKnownAnswers()
    {
        QCOMPARE(Crc32("123456789", 9), 0xCBF43926u);
        QCOMPARE(Crc32("", 0), 0u);
        QCOMPARE(Crc32("a", 1), 0xE8B7BE43u);
        QRandomGenerator random(7);
        for (int length = 0; length <= 40; ++length) {
            QByteArray bytes(length, Qt::Uninitialized);
            for (char &b : bytes)
                b = char(random.bounded(256));
            QCOMPARE(Crc32(bytes.constData(), length), ReferenceCrc(bytes));
            for (int cut = 0; cut <= length; ++cut)
                QCOMPARE(Crc32(bytes.constData() + cut, length - cut, Crc32(bytes.constData(), cut)), ReferenceCrc(bytes));
        }
    }

    // Every byte of a journal is under a checksum: a change to any one of
    // them loses the header or the command, never passes for another.
    void everyByteOfTheJournalIsChecked()
    {
        JournalBinding files[2];
        files[0].Size = 5000;
        files[0].BlockCrcs = {1, 2};
        files[1].Size = 4;
        files[1].BlockCrcs = {3};
        quint32 chain = 0;
        const QByteArray header = EncodeJournalHeader(42, files, &chain);
        JournalCommit commit;
        commit.Writes.push_back({JournalDataFile, 4090, QByteArray("dix octets")});
        commit.Writes.push_back({JournalMarkFile, 2, QByteArray("\x01\x00", 2)});
        commit.Sizes[0] = 5000;
        commit.Sizes[1] = 4;
        commit.Blocks = {{JournalDataFile, 0, 9}, {JournalDataFile, 1, 8}, {JournalMarkFile, 0, 7}};
        std::vector<char> records;
        AppendJournalCommit(records, commit, &chain);
        const QByteArray whole = header + QByteArray(records.data(), qsizetype(records.size()));
        const JournalContent decoded = DecodeJournal(whole);
        QVERIFY(decoded.Valid && !decoded.Tail);
        QCOMPARE(decoded.Commits.size(), size_t(1));
        QCOMPARE(decoded.Commits[0].Writes[0].Bytes, QByteArray("dix octets"));
        QCOMPARE(decoded.Commits[0].Blocks.size(), size_t(3));
        QCOMPARE(decoded.Files[0].BlockCrcs, (std::vector<quint32>{1, 2}));
        for (qsizetype at = 0; at < whole.size(); ++at) {
            QByteArray damaged = whole;
            damaged[at] = char(damaged[at] ^ 0x20);
            const JournalContent read = DecodeJournal(damaged);
            QVERIFY2(at < header.size() ? !read.Valid : read.Valid && read.Commits.empty(), qPrintable(QString::number(at)));
        }
        // Cut anywhere inside the command: no commit, and no part of it.
        for (qsizetype cut = header.size(); cut < whole.size(); ++cut)
            QVERIFY(DecodeJournal(whole.left(cut)).Commits.empty());
        // Records of an earlier salt never pass under a new one.
        quint32 otherChain = 0;
        QVERIFY(DecodeJournal(EncodeJournalHeader(43, files, &otherChain) + whole.mid(header.size())).Commits.empty());
    }
};

QTEST_MAIN(JournalTest)
#include "tst_journal.moc"
