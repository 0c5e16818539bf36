// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "register/constants.h"
#include "register/cp1252.h"
#include "testsupport.h"

#include "platform/testhooks.h"
#include "register/fileaccess.h"
#include "window/form1.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace TestSupport;

// The photos of a record in Image1 and HScroll2, the photo list, adding a photo
// through the Open dialog, and the window's decorations.
class PhotosTest : public QObject
{
    Q_OBJECT

private:
    // Each photo a colour of its own; "b" and "cat" have no extension.
    const QList<PhotoFixture> Photos = {
        {"PHOTO.JPG", Qt::white}, {"a.jpg", Qt::red},     {"b.jpg", Qt::green},  {"c.jpg", Qt::blue},
        {" b.jpg", Qt::yellow},   {"a", Qt::gray},        {"b", Qt::magenta},    {"cat", Qt::cyan},
        {"dog.jpg", Qt::black},
    };

    QString Shown(const Form1 &window) const { return ShownPhoto(window, Photos); }

    // A register whose record 0 holds `list0` and record 1 `list1` in field 10.
    void WriteLists(const RegisterFolder &folder, const QByteArray &list0, const QByteArray &list1 = QByteArray())
    {
        QByteArray data = BlankRecordBytes().repeated(RecordCount + 1);
        data.replace((PhotoField - 1) * SlotLength, SlotLength, SlotFor(list0));
        data.replace(RecordLength + (PhotoField - 1) * SlotLength, SlotLength, SlotFor(list1));
        folder.Write("VORNIKEL.DON", data);
    }

    // Types a photo list into Text10 and clicks the picture, which shows the list's photos.
    static void ShowList(Form1 &window, const QString &list)
    {
        TypeInto(window.Text[PhotoField], list);
        QTest::mouseClick(window.Image1, Qt::LeftButton);
    }

    static QByteArray JpegBytes()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

private slots:
    void init() { Platform::ResetTestHooks(); }

    void listShowsItsFirstPhotoAndStepsThroughTheRest_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("elements");

        QTest::newRow("empty") << "" << "PHOTO.JPG" << QStringList();
        QTest::newRow("one name without a dot") << "cat" << "PHOTO.JPG" << QStringList{"cat"};
        QTest::newRow("two names without a dot") << "a,b" << "PHOTO.JPG" << QStringList{"a", "b"};
        QTest::newRow("one photo") << "a.jpg" << "a.jpg" << QStringList{"a.jpg"};
        QTest::newRow("three photos") << "a.jpg,b.jpg,c.jpg" << "a.jpg" << QStringList{"a.jpg", "b.jpg", "c.jpg"};
        QTest::newRow("blank after the comma") << "a.jpg, b.jpg" << "a.jpg" << QStringList{"a.jpg", " b.jpg"};
        QTest::newRow("dot in a later name") << "cat,b.jpg" << "cat" << QStringList{"cat", "b.jpg"};
        QTest::newRow("trailing comma") << "a.jpg," << "a.jpg" << QStringList{"a.jpg", ""};
    }

    void listShowsItsFirstPhotoAndStepsThroughTheRest()
    {
        QFETCH(QString, list);
        QFETCH(QString, first);
        QFETCH(QStringList, elements);
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        auto window = StartWindow();
        QScrollBar *bar = window->HScroll2;

        ShowList(*window, list);
        QCOMPARE(Shown(*window), first);
        QCOMPARE(window->Image1->pixmap().size(), window->Image1->contentsRect().size());
        QCOMPARE(window->PhotoList, elements);
        QCOMPARE(bar->isVisible(), elements.size() >= 2);
        QCOMPARE(bar->value(), 0);
        if (elements.size() < 2)
            return;
        QCOMPARE(bar->maximum(), elements.size() - 1);
        auto photoOf = [&](const QString &name) {
            return std::any_of(Photos.begin(), Photos.end(), [&](const PhotoFixture &p) { return p.Name == name; })
                       ? name : QString();
        };
        for (int i = int(elements.size()) - 1; i >= 0; --i) {
            bar->setValue(i);
            QCOMPARE(Shown(*window), photoOf(elements[i]));
        }
        // A click on the picture from another photo comes back to the first element.
        bar->setValue(1);
        QTest::mouseClick(window->Image1, Qt::LeftButton);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(Shown(*window), photoOf(elements[0]));
    }

    void scrollBarReturningToZeroShowsTheNewList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a name without a dot replaces the default photo") << "cat" << "cat";
        QTest::newRow("an empty list keeps the default photo") << "" << "PHOTO.JPG";
    }

    void scrollBarReturningToZeroShowsTheNewList()
    {
        QFETCH(QString, list);
        QFETCH(QString, shown);
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        auto window = StartWindow();
        ShowList(*window, "a.jpg,b.jpg");
        window->HScroll2->setValue(1);
        QCOMPARE(Shown(*window), QStringLiteral("b.jpg"));

        TypeInto(window->Text[PhotoField], list);
        QCOMPARE(Shown(*window), QStringLiteral("b.jpg"));  // an edit alone shows nothing
        QCOMPARE(window->PhotoList, QStringList({"a.jpg", "b.jpg"}));
        QTest::mouseClick(window->Image1, Qt::LeftButton);
        QCOMPARE(Shown(*window), shown);
        QCOMPARE(window->HScroll2->value(), 0);
        QVERIFY(!window->HScroll2->isVisible());
    }

    void unreadablePhotoShowsNoPicture_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("missing file") << "missing.jpg";
        QTest::newRow("not a picture") << "corrupt.jpg";
        QTest::newRow("a folder") << "folder.jpg";
        QTest::newRow("empty first name") << ",a.jpg";
        QTest::newRow("default photo missing") << "";
    }

    void unreadablePhotoShowsNoPicture()
    {
        QFETCH(QString, list);
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        folder.Write("PHOTOS/corrupt.jpg", QByteArray("\xff\xd8\xff\xe0 not really a JPEG", 22));
        QDir(folder.Path("PHOTOS")).mkdir("folder.jpg");
        auto window = StartWindow();
        ShowList(*window, "a.jpg");
        QCOMPARE(Shown(*window), QStringLiteral("a.jpg"));
        if (list.isEmpty())
            QFile::remove(folder.Path("PHOTOS/PHOTO.JPG"));

        ShowList(*window, list);
        QCOMPARE(Shown(*window), QString());
        QVERIFY(Platform::RecordedMessages().isEmpty());
        QCOMPARE(Platform::RecordedExitCode(), -1);
        ShowList(*window, "b.jpg");
        QCOMPARE(Shown(*window), QStringLiteral("b.jpg"));
    }

    void check1DecidesWhetherMovingShowsPhotos()
    {
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        WriteLists(folder, "a.jpg,b.jpg", "c.jpg");
        auto window = StartWindow();
        QScrollBar *photos = window->HScroll2;
        QCOMPARE(Shown(*window), QStringLiteral("a.jpg"));
        QVERIFY(photos->isVisible());

        // Unchecking shows the record's photos once; moving then hides the bar
        // and comes back to the first photo of the list still held.
        photos->setValue(1);
        QTest::mouseClick(window->Check1, Qt::LeftButton);
        QCOMPARE(photos->value(), 0);
        QCOMPARE(Shown(*window), QStringLiteral("a.jpg"));
        photos->setValue(1);
        window->HScroll1->setValue(1);
        QVERIFY(!photos->isVisible());
        QCOMPARE(photos->value(), 0);
        QCOMPARE(Shown(*window), QStringLiteral("a.jpg"));
        QCOMPARE(window->PhotoList, QStringList({"a.jpg", "b.jpg"}));
        QTest::mouseClick(window->Rafrais, Qt::LeftButton);
        QCOMPARE(Shown(*window), QStringLiteral("c.jpg"));

        // Checked, moving shows the new record's photos at once.
        QTest::mouseClick(window->Check1, Qt::LeftButton);
        window->HScroll1->setValue(0);
        QCOMPARE(Shown(*window), QStringLiteral("a.jpg"));
        QVERIFY(photos->isVisible());
        window->HScroll1->setValue(1);
        QCOMPARE(Shown(*window), QStringLiteral("c.jpg"));
        QCOMPARE(window->PhotoList, QStringList({"c.jpg"}));
    }

    void addPhotoAppendsTheNameAndStores_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("chosen");  // relative: in the photo folder
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("shown");

        const QString thirty = "abcdefghijklmnopqrstuvwxyz.jpg";
        const QString fortyFour = "x.jpg," + QString(38, 'y');
        QTest::newRow("to a list, from elsewhere") << "a.jpg" << "/ailleurs/images/dog.jpg" << "a.jpg,dog.jpg" << "a.jpg";
        QTest::newRow("to an empty list") << "" << "dog.jpg" << "dog.jpg" << "dog.jpg";
        QTest::newRow("cut to 45") << thirty << "0123456789abcdef.jpg" << thirty + ",0123456789abcd" << "";
        QTest::newRow("44 characters") << fortyFour << "dog.jpg" << fortyFour + "," << "";
        QTest::newRow("45 characters") << fortyFour + "z" << "dog.jpg" << fortyFour + "z" << "";
    }

    void addPhotoAppendsTheNameAndStores()
    {
        QFETCH(QString, list);
        QFETCH(QString, chosen);
        QFETCH(QString, after);
        QFETCH(QString, shown);
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        auto window = StartWindow();
        TypeInto(window->Text[1], "pas encore enregistré");
        TypeInto(window->Text[PhotoField], list);

        Platform::AnswerNextOpenDialog(QDir::isAbsolutePath(chosen) ? chosen : folder.Path("PHOTOS/" + chosen));
        QTest::mouseClick(window->OpenFile, Qt::LeftButton);
        QCOMPARE(Platform::AnsweredOpenDialogFolders(), QStringList{window->PhotoFolder});
        QCOMPARE(window->Text[PhotoField]->text(), after);
        const QByteArray data = folder.Read("VORNIKEL.DON");
        QCOMPARE(Slot(data, PhotoField), SlotFor(after.toLatin1()));
        QCOMPARE(Slot(data, 1), SlotFor("pas encore enregistr\xe9"));
        QCOMPARE(Shown(*window), shown);
    }

    // A photo name the data file's code page cannot hold is refused with a
    // message naming the file: nothing shown, nothing stored. Whatever a box
    // holds, it takes no such character.
    void namesOutsideTheCodePage_data()
    {
        QTest::addColumn<QString>("held");    // put into Text10 by the program
        QTest::addColumn<QString>("typed");   // then typed at its end
        QTest::addColumn<QString>("chosen");  // then added; empty: no photo added
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("shown");
        QTest::newRow("photo name refused") << "a.jpg" << "" << "/ailleurs/photo\u4e2d.jpg" << "a.jpg" << "PHOTO.JPG";
        QTest::newRow("photo name of the code page") << "a.jpg" << "" << "/ailleurs/\u00e9t\u00e9\u20ac.jpg"
                                                     << "a.jpg,\u00e9t\u00e9\u20ac.jpg" << "a.jpg";
        QTest::newRow("box holding such a name") << "b\u4e2d.jpg" << "x\u4e2dy" << "" << "b.jpgxy" << "PHOTO.JPG";
        QTest::newRow("refused, then typing") << "a.jpg" << "\u4e2d" << "/ailleurs/\u4e2d.jpg" << "a.jpg" << "PHOTO.JPG";
    }
    void namesOutsideTheCodePage()
    {
        QFETCH(QString, held);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(QString, after);
        QFETCH(QString, shown);
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        auto window = StartWindow();
        const QByteArray before = folder.Read("VORNIKEL.DON");
        QLineEdit *box = window->Text[PhotoField];
        box->setText(held);
        box->end(false);
        TypeText(box, typed);
        if (!chosen.isEmpty()) {
            Platform::AnswerNextOpenDialog(chosen);
            QTest::mouseClick(window->OpenFile, Qt::LeftButton);
        }
        QCOMPARE(box->text(), after);
        QCOMPARE(Shown(*window), shown);
        const bool refused = chosen.contains(QChar(0x4e2d));
        QCOMPARE(Platform::RecordedMessages().size(), refused ? 1 : 0);
        if (refused) {
            QVERIFY(Platform::RecordedMessages().first().contains(QFileInfo(chosen).fileName()));
            QVERIFY(Platform::RecordedMessages().first().contains("Renommez"));
        }
        if (chosen.isEmpty() || refused)
            QCOMPARE(folder.Read("VORNIKEL.DON"), before);
        else
            QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), PhotoField), SlotFor(EncodeCp1252(after)));
    }

    void cancelledOpenDialogChangesNothing()
    {
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        auto window = StartWindow();
        const QByteArray data = folder.Read("VORNIKEL.DON");
        TypeInto(window->Text[PhotoField], "a.jpg");
        Platform::AnswerNextOpenDialog(std::nullopt);
        QTest::mouseClick(window->OpenFile, Qt::LeftButton);
        QCOMPARE(Platform::AnsweredOpenDialogFolders().size(), 1);
        QCOMPARE(window->Text[PhotoField]->text(), QStringLiteral("a.jpg"));
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
        QCOMPARE(Shown(*window), QStringLiteral("PHOTO.JPG"));
    }

    // A store that fails ends the command with the message, its writes taken
    // back at once: no feature swallows a file error.
    void failedStoreEndsAddPhotoWithItsMessage()
    {
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        auto window = StartWindow();
        const QByteArray data = folder.Read("VORNIKEL.DON");
        static int dataFd = -1;
        dataFd = window->Files.DataFd;
        Platform::TestHooks::SetFileHook([](Platform::TestHooks::Operation operation, int fd, long long, const char *, long long) {
            return operation == Platform::TestHooks::Operation::Write && fd == dataFd ? ENOSPC : 0;
        });

        Platform::AnswerNextOpenDialog(folder.Path("PHOTOS/dog.jpg"));
        QTest::mouseClick(window->OpenFile, Qt::LeftButton);
        QCOMPARE(Platform::RecordedMessages().size(), 1);
        QVERIFY(Platform::RecordedMessages().first().contains(QStringLiteral("le disque est plein")));
        QCOMPARE(Platform::RecordedExitCode(), 1);
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
    }

    void unreadableDecorationsAreLeftOut_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("background");
        QTest::newRow("background") << "PHOTOS/FOND.JPG" << JpegBytes() << true;
        QTest::newRow("background not a picture") << "PHOTOS/FOND.JPG" << QByteArray("\xff\xd8 broken") << false;
        QTest::newRow("empty icon") << "VORNIKEL.ICO" << QByteArray("") << false;
    }

    void unreadableDecorationsAreLeftOut()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, background);
        RegisterFolder folder;
        folder.Write(file, bytes);
        auto window = StartWindow();
        QVERIFY(Platform::RecordedMessages().isEmpty());
        QCOMPARE(Platform::RecordedExitCode(), -1);
        QVERIFY(window->isVisible());
        QCOMPARE(window->Record->text(), QStringLiteral("1"));
        QCOMPARE(!window->Background.isNull(), background);
        QVERIFY(!window->windowIcon().isNull());
    }
};

QTEST_MAIN(PhotosTest)
#include "tst_photos.moc"
