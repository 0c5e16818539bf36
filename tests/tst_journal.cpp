// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/fileaccess.h"
#include "platform/messages.h"
#include "register/constants.h"
#include "register/datafiles.h"
#include "register/journal.h"
#include "register/recovery.h"
#include "testsupport.h"
#include "window/form1.h"
#include "features/startup.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

const QString Data = QStringLiteral("VORNIKEL.DON");
const QString Marks = QStringLiteral("VORNIKEL.IMP");
const QString Journal = QStringLiteral("VORNIKEL.JNL");

// How the program dies at the chosen file operation.
enum class Death {
    KeepNone,  // killed before the write or sync
    KeepHalf,  // killed half-way through a write
    KeepAll,   // killed right after the write
    PowerCut,  // the machine stops: a random part of what was written since
               // each file's last flush is lost
};

// The state of the stopping hook, in the child process that runs a command.
int OperationsLeft = 0;
Death HowToDie = Death::KeepNone;
quint32 PowerCutSeed = 0;
struct PendingWrite
{
    int Fd;
    long long Offset;
    QByteArray OldBytes;
    long long OldSize;
};
std::vector<PendingWrite> Pending;  // written since the file's last flush

long long SizeOf(int fd)
{
    const off_t size = lseek(fd, 0, SEEK_END);
    return size < 0 ? 0 : (long long)size;
}

// Undoes a random part of the writes no flush has made durable, latest first.
void CutThePower()
{
    QRandomGenerator random(PowerCutSeed);
    for (auto write = Pending.rbegin(); write != Pending.rend(); ++write) {
        if (random.bounded(2) == 0)
            continue;
        if (pwrite(write->Fd, write->OldBytes.constData(), size_t(write->OldBytes.size()), write->Offset) < 0
            || (SizeOf(write->Fd) > write->OldSize && ftruncate(write->Fd, write->OldSize) != 0))
            _exit(4);
    }
}

void StopDead(Platform::TestHooks::Operation operation, int fd, long long offset, const char *bytes, long long length)
{
    using Platform::TestHooks::Operation;
    const bool last = --OperationsLeft == 0;
    if (operation == Operation::Write && (last || HowToDie == Death::PowerCut)) {
        PendingWrite pending{fd, offset, QByteArray(int(length), '\0'), SizeOf(fd)};
        const ssize_t got = pread(fd, pending.OldBytes.data(), size_t(length), offset);
        pending.OldBytes.truncate(got < 0 ? 0 : int(got));
        Pending.push_back(pending);
    }
    if (operation == Operation::Sync)
        Pending.erase(std::remove_if(Pending.begin(), Pending.end(), [&](const PendingWrite &w) { return w.Fd == fd; }),
                      Pending.end());
    if (!last)
        return;
    if (operation == Operation::Write && HowToDie != Death::KeepNone) {
        const long long kept = HowToDie == Death::KeepHalf ? length / 2 : length;
        if (kept > 0 && pwrite(fd, bytes, size_t(kept), offset) != kept)
            _exit(4);
    }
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

void PutRegister(const RegisterFolder &folder, const Register &state, const QByteArray &journal, bool withJournal)
{
    folder.Write(Data, state.Data);
    folder.Write(Marks, state.Marks);
    // Written in place: a window that has the journal open keeps the same file.
    if (withJournal)
        folder.Write(Journal, journal);
    else
        QFile::remove(folder.Path(Journal));
}

// What the next start does first: puts back what the journal holds.
void Recover(const RegisterFolder &folder)
{
    DataFiles files;
    OpenDataFiles(files, folder.Path() + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
    RecoverDataFiles(files);
    CloseDataFiles(files);
}

// Runs `command` in a child process that dies at file operation `stopAt`;
// returns false when the command ended before it.
bool RunAndDie(const std::function<void()> &command, int stopAt, Death death, quint32 seed)
{
    const pid_t child = fork();
    if (child == 0) {
        OperationsLeft = stopAt;
        HowToDie = death;
        PowerCutSeed = seed;
        Platform::TestHooks::SetFileHook(StopDead);
        command();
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

} // namespace

// Whatever instant a writing command dies at, or the power fails, the next
// start finds every byte of both files as before the command or as after it.
class JournalTest : public QObject
{
    Q_OBJECT

    int m_crashPoints = 0;

private slots:
    void init() { Platform::TestHooks::SetFileHook(nullptr); }
    void cleanup() { Platform::TestHooks::SetFileHook(nullptr); }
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
        std::unique_ptr<Form1> window = firstRun ? nullptr : StartWindow();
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
        const QByteArray journalBefore = folder.Read(Journal);
        QVERIFY(!RunAndDie(run, 1 << 30, Death::KeepNone, 0));
        const Register after = ReadRegister(folder);
        QVERIFY(!(after == before));
        const QByteArray leftOver = folder.Read(Journal);  // an ended journal, its entries stale

        int seed = 0;
        for (bool withJournal : {false, true}) {
            for (Death death : {Death::KeepNone, Death::KeepHalf, Death::KeepAll, Death::PowerCut}) {
                for (int stopAt = 1;; ++stopAt) {
                    PutRegister(folder, before, withJournal ? leftOver : journalBefore, withJournal || !journalBefore.isEmpty());
                    if (!RunAndDie(run, stopAt, death, quint32(++seed)))
                        break;
                    ++m_crashPoints;
                    Recover(folder);
                    const Register recovered = ReadRegister(folder);
                    QVERIFY2(recovered == before || recovered == after,
                             qPrintable(QStringLiteral("died at file operation %1, way %2, journal left over %3")
                                            .arg(stopAt).arg(int(death)).arg(withJournal)));
                }
            }
        }
        PutRegister(folder, before, journalBefore, !journalBefore.isEmpty());
    }

    // A store cut short between its two data writes: the window's next start
    // shows the record as it was, without a word, and the journal is ended.
    void startPutsBackWithoutAMessage()
    {
        RegisterFolder folder;
        folder.Write(Data, Filled(10));
        folder.Write(Marks, QByteArray(802, '\0'));
        const Register before = ReadRegister(folder);
        // The journal's write, its flush, the folder's, then the data file's write.
        QVERIFY(RunAndDie([] {
            auto window = StartWindow();
            TypeInto(window->Text[1], QStringLiteral("Jamais enregistré"));
            window->ImpYN->click();
        }, 4, Death::KeepAll, 0));
        QVERIFY(ReadRegister(folder).Data != before.Data);
        QVERIFY(JournalHasEntries(folder.Path(Journal)));

        Platform::RecordedMessages().clear();
        auto window = StartWindow();
        QVERIFY(Platform::RecordedMessages().isEmpty());
        QCOMPARE(window->Text[1]->text(), QStringLiteral("r0f1"));
        QVERIFY(!window->ImpYN->isChecked());
        QVERIFY(ReadRegister(folder) == before);
        QVERIFY(!JournalHasEntries(folder.Path(Journal)));
    }
};

QTEST_MAIN(JournalTest)
#include "tst_journal.moc"
