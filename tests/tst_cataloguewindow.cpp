// SPDX-License-Identifier: GPL-3.0-or-later
#include "cataloguewindow.h"
#include "outilssupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace OutilsSupport;
using namespace TestSupport;

// The window of the menu's « Catalogue PDF »: it shows how far the catalogue
// has got, and its « Annuler » stops it without leaving a file.
class CatalogueWindowTest : public QObject
{
    Q_OBJECT

private:
    // A register of `count` records, each with a camera photo.
    static void MakePhotoRegister(const RegisterFolder &folder, int count)
    {
        folder.Write("PHOTOS/photo.jpg", CameraJpeg(Quadrants(QSize(2000, 1500)), 6));
        QMap<int, RecordData> records;
        for (int r = 0; r < count; ++r)
            records.insert(r, Record({QStringLiteral("Objet %1").arg(r + 1), "", "", "", "", "", "", "1", "1", "photo.jpg"}));
        MakeRegister(folder, records);
    }

    static QProgressDialog *ShownDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

private slots:
    void progressIsShownUntilTheCatalogueIsWritten()
    {
        RegisterFolder folder;
        MakePhotoRegister(folder, 12);
        int highest = 0;
        QStringList labels;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QProgressDialog *dialog = ShownDialog()) {
                highest = qMax(highest, dialog->value());
                labels.append(dialog->labelText());
            }
        });
        watch.start(1);
        const int status = MakeCatalogueInWindow(FICHORA_OUTILS_PATH, folder.Path("menu.pdf"));
        QCOMPARE(status, 0);
        QVERIFY(folder.Exists("menu.pdf"));
        QVERIFY2(highest >= 1 && labels.filter("Catalogue : fiche ").size() >= 1, qPrintable(labels.join('\n')));
        QVERIFY2(labels.filter(" sur 12").size() >= 1, qPrintable(labels.join('\n')));
    }

    void cancelStopsTheCatalogueAndWritesNothing()
    {
        RegisterFolder folder;
        MakePhotoRegister(folder, 400);
        const QStringList before = QDir(folder.Path()).entryList(QDir::Files);
        QString cancelledAt;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QProgressDialog *dialog = ShownDialog();
            if (!dialog || dialog->value() < 1 || !cancelledAt.isEmpty())
                return;
            cancelledAt = dialog->labelText();
            dialog->findChild<QPushButton *>()->click();
        });
        watch.start(1);
        const int status = MakeCatalogueInWindow(FICHORA_OUTILS_PATH, folder.Path("annule.pdf"));
        QCOMPARE(status, CatalogueCancelled);
        QVERIFY2(cancelledAt.startsWith("Catalogue : fiche "), qPrintable(cancelledAt));
        QCOMPARE(QDir(folder.Path()).entryList(QDir::Files), before);
    }
};

QTEST_MAIN(CatalogueWindowTest)
#include "tst_cataloguewindow.moc"
