// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/testhooks.h"
#include "register/constants.h"
#include "register/fileaccess.h"
#include "testsupport.h"
#include "window/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>

using namespace TestSupport;
using Platform::TestHooks::Operation;

namespace {

// The disk refuses one kind of operation on one file, after letting the
// first `Skip` through: each write of more than four bytes while armed (a
// full disk still lets a few bytes be overwritten in place, which is how a
// failed commit is voided), or the next `Left` flushes.
struct Refusal
{
    Operation Kind = Operation::Write;
    int Fd = -1;
    int Left = 0;
    int Skip = 0;
};
Refusal Refused;

int RefuseHook(Operation operation, int fd, long long, const char *, long long length)
{
    if (Refused.Left <= 0 || operation != Refused.Kind || fd != Refused.Fd || (operation == Operation::Write && length <= 4))
        return 0;
    if (Refused.Skip > 0) {
        --Refused.Skip;
        return 0;
    }
    if (operation == Operation::Sync)
        --Refused.Left;
    return ENOSPC;
}

void Refuse(Operation kind, int fd, int left, int skip = 0)
{
    Refused = {kind, fd, left, skip};
    Platform::TestHooks::SetFileHook(RefuseHook);
}

void Lift()
{
    Refused.Left = 0;
}

// Answers each message box the window shows, through its own buttons, with
// `answer` (which returns a button's object name); a box without that button
// is closed and the answer noted as missing. The questions are kept.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(std::function<QString(int)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
        m_timer.start(10);
    }
    QStringList Questions;
    bool MissingButton = false;

private:
    void Answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        Questions.append(box->text());
        auto *button = box->findChild<QPushButton *>(m_answer(int(Questions.size())));
        if (!button) {
            MissingButton = true;
            box->reject();
            return;
        }
        button->click();
    }
    std::function<QString(int)> m_answer;
    QTimer m_timer;
};

} // namespace

// A disk that refuses the window's writes: the window stays open on the
// record with what was typed, says that nothing was stored and why, and
// stores it at the next command once the disk takes writes again.
class StoreFailureTest : public QObject
{
    Q_OBJECT

private:
    // Cards 0 to 5 with a name each, no marks; the window shown on card 2
    // (number 3), « tapé » typed into its first field.
    std::unique_ptr<Form1> StartOnCard2(const RegisterFolder &folder, bool storeFirst)
    {
        QByteArray data = BlankDataFile();
        for (int r = 0; r <= 5; ++r)
            PutField(data, r, 1, "carte " + QByteArray::number(r));
        folder.Write("VORNIKEL.DON", data);
        folder.Write("VORNIKEL.IMP", QByteArray(802, '\0'));
        auto window = StartWindow();
        if (storeFirst) {
            // A command of before: the journal is then under way.
            TypeInto(window->Text[2], QStringLiteral("avant"));
            window->Rafrais->click();
        }
        window->HScroll1->setValue(2);
        TypeInto(window->Text[1], QStringLiteral("tapé"));
        return window;
    }

private slots:
    void init() { Platform::ResetTestHooks(); }
    void cleanup() { Platform::ResetTestHooks(); }

    void failedCommandKeepsTheTyping_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refused");
        for (const char *command : {"move", "refresh", "search", "mark", "photo", "print all off", "clear", "delete"})
            for (const char *refused : {"journal write", "journal flush", "data file write"})
                QTest::addRow("%s, %s", command, refused) << command << refused;
        // The first command of a session starts the journal afresh: the
        // disk refuses its header, or takes the header and refuses the command.
        QTest::newRow("move, new journal write") << "move" << "new journal write";
        QTest::newRow("move, new journal, command write") << "move" << "new journal, command write";
    }

    void failedCommandKeepsTheTyping()
    {
        QFETCH(QString, command);
        QFETCH(QString, refused);
        RegisterFolder folder;
        WritePhotos(folder, {{"PHOTO.JPG", Qt::white}, {"chat.jpg", Qt::red}});
        const bool newJournal = refused.startsWith(QLatin1String("new journal"));
        auto window = StartOnCard2(folder, !newJournal);
        const QByteArray data = folder.Read("VORNIKEL.DON");
        const QByteArray marks = folder.Read("VORNIKEL.IMP");
        const QString total = window->Total->text();
        const int journal = window->Files.Journal.Fd;
        const bool printAll = command == QLatin1String("print all off");
        if (printAll)
            QTest::mouseClick(window->ImpT, Qt::LeftButton);
        const bool deletes = command == QLatin1String("clear") || command == QLatin1String("delete");
        if (deletes)
            window->Efface1->setChecked(command == QLatin1String("clear"));
        if (refused == QLatin1String("journal flush"))
            Refuse(Operation::Sync, journal, 1);
        else
            Refuse(Operation::Write, refused == QLatin1String("data file write") ? window->Files.DataFd : journal, 1,
                   refused == QLatin1String("new journal, command write") ? 1 : 0);

        if (command == QLatin1String("move"))
            window->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (command == QLatin1String("refresh"))
            QTest::mouseClick(window->Rafrais, Qt::LeftButton);
        else if (command == QLatin1String("search"))
            QTest::mouseClick(window->Rech, Qt::LeftButton);
        else if (command == QLatin1String("mark"))
            QTest::mouseClick(window->ImpYN, Qt::LeftButton);
        else if (printAll)
            QTest::mouseClick(window->ImpT, Qt::LeftButton);
        else if (deletes)
            QTest::mouseClick(window->Efface, Qt::LeftButton);
        else {
            Platform::AnswerNextOpenDialog(folder.Path("PHOTOS/chat.jpg"));
            QTest::mouseClick(window->OpenFile, Qt::LeftButton);
        }
        const bool marked = command == QLatin1String("mark");

        QCOMPARE(Platform::RecordedExitCode(), -1);
        QVERIFY(window->isVisible());
        QCOMPARE(Platform::RecordedMessages().size(), 1);
        const QString message = Platform::RecordedMessages().first();
        QVERIFY2(message.startsWith(QStringLiteral("Rien n'a été enregistré")) && message.contains(QStringLiteral("le disque est plein")),
                 qPrintable(message));
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
        QCOMPARE(folder.Read("VORNIKEL.IMP"), marks);
        QCOMPARE(window->HScroll1->value(), 2);
        QCOMPARE(window->Record->text(), QStringLiteral("3"));
        QCOMPARE(window->Text[1]->text(), QStringLiteral("tapé"));
        QCOMPARE(window->Text[PhotoField]->text(), QString());
        QCOMPARE(window->ImpYN->isChecked(), marked);
        // Leaving print-all mode, which clears every mark, did not happen.
        QCOMPARE(window->ImpT->isChecked(), printAll);
        QCOMPARE(window->ImpYN->isEnabled(), !printAll);
        QCOMPARE(window->Total->text(), total);

        // Space is free again: the next move stores the card as it is shown.
        Lift();
        window->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(Platform::RecordedMessages().size(), 1);
        QCOMPARE(window->Record->text(), QStringLiteral("4"));
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 2 * FieldsPerRecord + 1), SlotFor("tap\xe9"));
        QCOMPARE(folder.Read("VORNIKEL.IMP").at(2 * MarkSlotLength), char(marked ? 1 : 0));
    }

    void closingAsksBeforeDroppingTheTyping_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("stored");
        QTest::newRow("keep the window open") << QStringList{"KeepOpen"} << false << false;
        QTest::newRow("close without storing") << QStringList{"CloseWithoutStoring"} << true << false;
        // The disk still full at the first try, free at the second.
        QTest::newRow("try again until stored") << QStringList{"TryAgain", "TryAgain"} << true << true;
    }

    void closingAsksBeforeDroppingTheTyping()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, closed);
        QFETCH(bool, stored);
        RegisterFolder folder;
        auto window = StartOnCard2(folder, true);
        const QByteArray data = folder.Read("VORNIKEL.DON");
        Refuse(Operation::Write, window->Files.Journal.Fd, 1);

        BoxAnswerer answerer([&](int question) {
            if (question == int(answers.size()))
                Lift();
            return answers.value(question - 1);
        });
        window->close();

        QVERIFY(!answerer.MissingButton);
        QCOMPARE(answerer.Questions.size(), answers.size());
        for (const QString &question : answerer.Questions)
            QVERIFY2(question.startsWith(QStringLiteral("Fermer sans enregistrer ?")) && question.contains(QStringLiteral("le disque est plein")),
                     qPrintable(question));
        QVERIFY(Platform::RecordedMessages().isEmpty());
        QCOMPARE(window->isVisible(), !closed);
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 2 * FieldsPerRecord + 1), stored ? SlotFor("tap\xe9") : Slot(data, 21));
        if (!closed) {
            QCOMPARE(window->Text[1]->text(), QStringLiteral("tapé"));
            Lift();
            window->close();
            QVERIFY(!window->isVisible());
            QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), 2 * FieldsPerRecord + 1), SlotFor("tap\xe9"));
        }
    }

    // A journal that could not even void the failed commit may hand it to the
    // next start: the window cannot go on as if nothing had been stored.
    void aJournalLeftUndecidedEndsTheProgram()
    {
        RegisterFolder folder;
        auto window = StartOnCard2(folder, true);
        Refuse(Operation::Sync, window->Files.Journal.Fd, 2);
        QTest::mouseClick(window->Rafrais, Qt::LeftButton);
        QCOMPARE(Platform::RecordedExitCode(), 1);
        QCOMPARE(Platform::RecordedMessages().size(), 1);
        QVERIFY2(Platform::RecordedMessages().first().contains(QStringLiteral("prochain démarrage")),
                 qPrintable(Platform::RecordedMessages().first()));
    }
};

QTEST_MAIN(StoreFailureTest)
#include "tst_storefailure.moc"
