// SPDX-License-Identifier: GPL-3.0-or-later
#include "cataloguewindow.h"
#include "outilssupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace OutilsSupport;
using namespace TestSupport;

// The windows of the menu's « Catalogue PDF » and « Archiver le registre… »:
// they show how far the task has got and pass on what it says, and
// « Annuler » stops it without leaving a file.
class CatalogueWindowTest : public QObject
{
    Q_OBJECT

private:
    // A register of `count` records, each with a camera photo.
    static void MakePhotoRegister(const RegisterFolder &folder, int count)
    {
        // The photo is written once and every record below names it, so all records share one
        // photo file.
        folder.Write("PHOTOS/photo.jpg", CameraJpeg(Quadrants(QSize(2000, 1500)), 6));
        QMap<int, RecordData> records;
        for (int r = 0; r < count; ++r)
            records.insert(r, Record({QStringLiteral("Objet %1").arg(r + 1), "", "", "", "", "", "", "1", "1", "photo.jpg"}));
        MakeRegister(folder, records);
    }

    // Runs `task` with this process's standard output going to a file, and
    // gives what it wrote there.
    static QByteArray StandardOutputOf(const std::function<void()> &task)
    {
        QTemporaryFile capture;
        // If the temporary file cannot be opened, this marker text is returned instead, so the
        // caller's checks on the output fail.
        if (!capture.open())
            return "cannot capture";
        // Flushing before the swap keeps text already buffered from landing in the capture file.
        // The flush after the task pushes the task's own buffered text into the capture before the
        // real output is put back.
        std::fflush(stdout);
        // The duplicate of the original descriptor is what lets standard output be restored once
        // the task returns.
        const int saved = ::dup(STDOUT_FILENO);
        ::dup2(capture.handle(), STDOUT_FILENO);
        task();
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        // Reading starts from the beginning of the file, where the task's output was written.
        capture.seek(0);
        return capture.readAll();
    }

    // Gives the first visible progress dialog among the top-level windows, or null while none is
    // shown.
    static QProgressDialog *ShownDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

private slots:
    // Each row sets the task and two label fragments. "step" must appear in some sampled label and
    // "last" in at least one, which for 12 records means the label "… sur 12" was seen.
    void progressIsShownUntilTheTaskIsDone_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("last");
        QTest::newRow("catalogue") << false << "Catalogue : fiche " << " sur 12";
        // 6 MB of photos: a line a megabyte.
        QTest::newRow("archive") << true << "Archive : " << " Mo sur 7 Mo";
    }

    void progressIsShownUntilTheTaskIsDone()
    {
        QFETCH(bool, archive);
        QFETCH(QString, step);
        QFETCH(QString, last);
        RegisterFolder folder;
        MakePhotoRegister(folder, 12);
        QByteArray large(6000000, Qt::Uninitialized);
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char(i * 7919 % 251);
        // The large file is only added for the archive row, so that the archive has enough
        // megabytes to report.
        if (archive)
            folder.Write("PHOTOS/grande.jpg", large);
        // The archive is written into this folder; the catalogue goes to menu.pdf instead.
        QDir().mkdir(folder.Path("cle"));
        int highest = 0;
        QStringList labels;
        // A 1 ms timer samples the shown dialog's value and label. Qt timers fire only while
        // events are processed, so samples are taken only if the task's call processes events
        // while it runs.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QProgressDialog *dialog = ShownDialog()) {
                highest = qMax(highest, dialog->value());
                labels.append(dialog->labelText());
            }
        });
        watch.start(1);
        int status = -1;
        const QByteArray said = StandardOutputOf([&] {
            status = archive ? MakeArchiveInWindow(FICHORA_OUTILS_PATH, folder.Path("cle"))
                             : MakeCatalogueInWindow(FICHORA_OUTILS_PATH, folder.Path("menu.pdf"));
        });
        QCOMPARE(status, 0);
        if (archive) {
            const QStringList made = QDir(folder.Path("cle")).entryList(QDir::Files);
            QCOMPARE(made.size(), 1);
            // The archive's name is found by listing the folder, which must hold exactly one file.
            // The task's output must begin with "Archive faite : " followed by that file's full
            // path.
            QVERIFY2(said.startsWith("Archive faite : " + folder.Path("cle/" + made[0]).toUtf8()), said.constData());
        } else {
            QVERIFY(folder.Exists("menu.pdf"));
        }
        QVERIFY2(!said.contains("progression"), said.constData());
        // A highest value of 1 or more proves the dialog advanced past zero while it was visible.
        QVERIFY2(highest >= 1 && labels.filter(step).size() >= 1, qPrintable(labels.join('\n')));
        QVERIFY2(labels.filter(last).size() >= 1, qPrintable(labels.join('\n')));
    }

    void cancelStopsTheTaskAndWritesNothing_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("step");
        QTest::newRow("catalogue") << false << "Catalogue : fiche ";
        QTest::newRow("archive") << true << "Archive : ";
    }

    void cancelStopsTheTaskAndWritesNothing()
    {
        QFETCH(bool, archive);
        QFETCH(QString, step);
        RegisterFolder folder;
        // Here the catalogue has 400 records, against 12 in the progress test.
        MakePhotoRegister(folder, 400);
        // For the archive, 400 MB of photos: 64 names of one file of 6 MB.
        if (archive)
            folder.Write("PHOTOS/grande.jpg", QByteArray(6000000, 'x'));
        // Hard links give 64 more names to the same 6 MB of data without writing it again; link
        // returns 0 on success.
        for (int n = 0; archive && n < 64; ++n)
            QVERIFY(::link(QFile::encodeName(folder.Path("PHOTOS/grande.jpg")).constData(),
                           QFile::encodeName(folder.Path(QStringLiteral("PHOTOS/g%1.jpg").arg(n))).constData()) == 0);
        QDir().mkdir(folder.Path("cle"));
        // Snapshot of the register folder's files, compared after the cancelled task to prove
        // nothing was added or removed.
        const QStringList before = QDir(folder.Path()).entryList(QDir::Files);
        QString cancelledAt;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QProgressDialog *dialog = ShownDialog();
            // Cancels only once the dialog has reached value 1, so a step has been shown. The
            // non-empty cancelledAt stops a second click on later ticks.
            if (!dialog || dialog->value() < 1 || !cancelledAt.isEmpty())
                return;
            cancelledAt = dialog->labelText();
            // Clicks the first push button found under the dialog.
            dialog->findChild<QPushButton *>()->click();
        });
        watch.start(1);
        const int status = archive ? MakeArchiveInWindow(FICHORA_OUTILS_PATH, folder.Path("cle"))
                                   : MakeCatalogueInWindow(FICHORA_OUTILS_PATH, folder.Path("annule.pdf"));
        QCOMPARE(status, CatalogueCancelled);
        QVERIFY2(cancelledAt.startsWith(step), qPrintable(cancelledAt));
        QCOMPARE(QDir(folder.Path()).entryList(QDir::Files), before);
        // The target folder must stay empty, so a cancelled archive leaves no partial file.
        QCOMPARE(QDir(folder.Path("cle")).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(CatalogueWindowTest)
#include "tst_cataloguewindow.moc"
