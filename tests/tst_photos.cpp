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
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <fcntl.h>
#include <vector>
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

    // Names the fixture photo the window now displays, matched against Photos by ShownPhoto. Tests
    // expect an empty string when the picture is none of these fixtures, or no picture at all.
    QString Shown(const Form1 &window) const { return ShownPhoto(window, Photos); }

    // A register whose record 0 holds `list0` and record 1 `list1` in field 10.
    void WriteLists(const RegisterFolder &folder, const QByteArray &list0, const QByteArray &list1 = QByteArray())
    {
        // Fields are numbered from 1, so field PhotoField starts (PhotoField - 1) slots into a
        // record. Record 1 starts RecordLength bytes later, after a whole blank record 0.
        QByteArray data = BlankRecordBytes().repeated(RecordCount + 1);
        data.replace((PhotoField - 1) * SlotLength, SlotLength, SlotFor(list0));
        // With list1 left at its default, record 1 holds the slot SlotFor makes of an empty list.
        data.replace(RecordLength + (PhotoField - 1) * SlotLength, SlotLength, SlotFor(list1));
        // Written before StartWindow, so the window opens on these records.
        folder.Write("VORNIKEL.DON", data);
    }

    // Types a photo list into Text10 and clicks the picture, which shows the list's photos.
    static void ShowList(Form1 &window, const QString &list)
    {
        // Typing alone shows nothing. Only the click on Image1 makes the window read the list and
        // show its first photo.
        TypeInto(window.Text[PhotoField], list);
        QTest::mouseClick(window.Image1, Qt::LeftButton);
    }

    // An 8×8 dark-blue picture, encoded as JPEG in memory, gives a readable background file for
    // the decorations test.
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

    // The window's pixels over the photo box, as the screen shows them.
    static QImage BoxOnScreen(Form1 &window)
    {
        // The tests index this image with points from Image1->contentsRect(), which relies on the
        // grabbed region starting at the box's top-left corner.
        return window.grab(window.Image1->geometry()).toImage();
    }

    // Sum of the absolute channel differences, under 60. For example, (255,0,0) against
    // (230,20,10) gives 25+20+10 = 55, which is near. This slack absorbs JPEG loss and resampling.
    static bool Near(const QColor &a, const QColor &b)
    {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 60;
    }

    // The four quadrants of an upright picture of `upright` pixels, whole and
    // centred in the box; the window's background around it.
    static void CheckUprightInBox(Form1 &window, QSize upright)
    {
        const QImage screen = BoxOnScreen(window);
        const QRect content = window.Image1->contentsRect();
        // For a 300×200 content box and a 640×480 photo, KeepAspectRatio gives 266×200
        // (200·640/480, rounded down). The photo then starts (300−266)/2 = 17 pixels in, centred.
        const QSize fitted = upright.scaled(content.size(), Qt::KeepAspectRatio);
        const QRect photo(content.x() + (content.width() - fitted.width()) / 2,
                          content.y() + (content.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        for (int q = 0; q < 4; ++q) {
            // Quadrant q lies in column q % 2 and row q / 2. Each is sampled at its own centre, a
            // quarter or three quarters across. For q = 3 that is (3w/4, 3h/4), away from the
            // blurred borders between colours.
            const QPoint at = photo.topLeft()
                              + QPoint((q % 2 * 2 + 1) * photo.width() / 4, (q / 2 * 2 + 1) * photo.height() / 4);
            QVERIFY2(Near(screen.pixelColor(at), QuadrantColour(q)),
                     qPrintable(QStringLiteral("quadrant %1 at %2,%3 shows %4").arg(q).arg(at.x()).arg(at.y())
                                    .arg(screen.pixelColor(at).name())));
        }
        const QColor ground = window.palette().color(QPalette::Window);
        // A photo narrower than the box leaves background bands on the left and right. Otherwise
        // the bands lie above and below, so the edge probes go there.
        const bool sideways = photo.width() < content.width();
        // Two pixels outside each edge must be exactly the background. Two pixels inside must
        // clearly differ from it. Together these show the photo is neither cropped nor shrunk past
        // its fitted size.
        const QPoint beforeEdge = sideways ? QPoint(photo.left() - 2, photo.center().y())
                                           : QPoint(photo.center().x(), photo.top() - 2);
        const QPoint afterEdge = sideways ? QPoint(photo.right() + 2, photo.center().y())
                                          : QPoint(photo.center().x(), photo.bottom() + 2);
        const QPoint inside = sideways ? QPoint(photo.left() + 2, photo.center().y())
                                       : QPoint(photo.center().x(), photo.top() + 2);
        // Exact comparisons hold here because the margins are plain palette colour, never
        // resampled.
        QCOMPARE(screen.pixelColor(beforeEdge), ground);
        QCOMPARE(screen.pixelColor(afterEdge), ground);
        QVERIFY(!Near(screen.pixelColor(inside), ground));
    }

private slots:
    // QTest calls init before each test function and each data row. Every test therefore starts
    // from Platform::ResetTestHooks() before it reads messages, exit code or dialog answers.
    void init() { Platform::ResetTestHooks(); }

    // A camera's photo stored turned, with the EXIF orientation that turns it
    // back: upright in the box, shown whole in its own proportions and
    // centred on the window's background, through the list and the bar alike.
    void photosShowUprightAndWhole_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("upright");
        // The eight EXIF orientation values, each with a landscape and a portrait shape, give 16
        // rows. `upright` is the size as seen once turned back.
        for (int orientation = 1; orientation <= 8; ++orientation) {
            QTest::addRow("landscape 4:3, orientation %d", orientation) << orientation << QSize(640, 480);
            QTest::addRow("portrait 3:4, orientation %d", orientation) << orientation << QSize(480, 640);
        }
    }

    void photosShowUprightAndWhole()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, upright);
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        // CameraJpeg stores the upright quadrant picture turned, tagged with `orientation`.
        folder.Write("PHOTOS/camera.jpg", CameraJpeg(Quadrants(upright), orientation));
        auto window = StartWindow();

        ShowList(*window, "camera.jpg");
        CheckUprightInBox(*window, upright);
        // With a two-element list, bar value 1 reaches the camera photo as the second element.
        // This checks the scroll-bar path, not only the first photo of a list.
        ShowList(*window, "a.jpg,camera.jpg");
        window->HScroll2->setValue(1);
        CheckUprightInBox(*window, upright);
    }

    // What cameras and RAW converters write: a 24-megapixel PNG of 16 bits
    // a channel (192 MB decoded, beyond Qt's default limit) shows, upright.
    void largeSixteenBitPhotoShows()
    {
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        // 6000 × 4000 pixels at 8 bytes each (four 16-bit channels) is the 192,000,000 bytes to
        // decode.
        const QSize size(6000, 4000);
        WriteSixteenBitPng(folder.Path("PHOTOS/raw.png"), size);
        auto window = StartWindow();
        ShowList(*window, "raw.png");
        CheckUprightInBox(*window, size);
    }

    // A JPEG with an embedded colour profile shows in sRGB: an Adobe RGB
    // green is not shown as the same numbers in sRGB.
    void profiledPhotoShowsInSrgb()
    {
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        const QColor adobe(90, 160, 70);
        folder.Write("PHOTOS/adobe.jpg", AdobeRgbJpeg(adobe, QSize(64, 48)));
        const QColor expected = AdobeRgbInSrgb(adobe);
        // Guards the test itself: were the converted green still near the Adobe numbers, a display
        // ignoring the profile would pass too.
        QVERIFY(!Near(expected, adobe));
        auto window = StartWindow();
        ShowList(*window, "adobe.jpg");
        const QImage screen = BoxOnScreen(*window);
        // The 64×48 photo is 4:3, so the box's centre falls inside the picture however it is
        // fitted. A tolerance of 2 per channel allows for rounding in the conversion.
        const QColor shown = screen.pixelColor(window->Image1->contentsRect().center());
        QVERIFY2(qAbs(shown.red() - expected.red()) <= 2 && qAbs(shown.green() - expected.green()) <= 2
                     && qAbs(shown.blue() - expected.blue()) <= 2,
                 qPrintable(shown.name() + " " + expected.name()));
    }

    // What is transparent in a photo shows the window's background, as the
    // box's margins do.
    void transparentPhotoShowsTheBackground()
    {
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        QImage clear(400, 300, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        // A blue 200×150 square centred in a 400×300 transparent picture: a quarter of each side
        // stays clear around it.
        QPainter(&clear).fillRect(100, 75, 200, 150, Qt::blue);
        QVERIFY(clear.save(folder.Path("PHOTOS/clear.png"), "PNG"));
        auto window = StartWindow();
        ShowList(*window, "clear.png");
        const QImage screen = BoxOnScreen(*window);
        const QRect content = window->Image1->contentsRect();
        QCOMPARE(screen.pixelColor(content.center()), QColor(Qt::blue));
        // Inside the photo, outside its blue square.
        const QPoint transparent(content.left() + content.width() / 10, content.center().y());
        QCOMPARE(screen.pixelColor(transparent), window->palette().color(QPalette::Window));
    }

    // A photo of the box's own shape fills the box exactly as it always did.
    void photoOfTheBoxShapeFillsIt()
    {
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        auto window = StartWindow();
        const QSize box = window->Image1->contentsRect().size();
        // Exactly twice the box in each direction, so fitting it leaves no margins. The gradient
        // and XOR texture make any different resampling show up in the pixels.
        QImage photo(box * 2, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x * 255 / photo.width(), y * 255 / photo.height(), (x ^ y) & 0xff));
        QVERIFY(photo.save(folder.Path("PHOTOS/box.jpg"), "JPG", 90));

        ShowList(*window, "box.jpg");
        // The reference is the same file decoded by QImageReader scaled straight to the box. The
        // window's pixmap must match it pixel for pixel once both are RGB32.
        QImageReader reader(folder.Path("PHOTOS/box.jpg"));
        reader.setScaledSize(box);
        QCOMPARE(window->Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                 reader.read().convertToFormat(QImage::Format_RGB32));
    }

    void listShowsItsFirstPhotoAndStepsThroughTheRest_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("elements");

        // Rows show the rules. A list with no dot in any name shows the default PHOTO.JPG.
        // Elements split on commas untrimmed, so " b.jpg" keeps its blank and a trailing comma
        // adds an empty name. An empty list gives no elements at all.
        QTest::newRow("empty") << "" << "PHOTO.JPG" << QStringList();
        QTest::newRow("one name without a dot") << "cat" << "PHOTO.JPG" << QStringList{"cat"};
        QTest::newRow("two names without a dot") << "a,b" << "PHOTO.JPG" << QStringList{"a", "b"};
        QTest::newRow("one photo") << "a.jpg" << "a.jpg" << QStringList{"a.jpg"};
        QTest::newRow("three photos") << "a.jpg,b.jpg,c.jpg" << "a.jpg" << QStringList{"a.jpg", "b.jpg", "c.jpg"};
        QTest::newRow("blank after the comma") << "a.jpg, b.jpg" << "a.jpg" << QStringList{"a.jpg", " b.jpg"};
        // One dot anywhere is enough for the first element to be shown, even "cat".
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
        // Whatever the fixture's size, the pixmap set on Image1 has the box's content size.
        QCOMPARE(window->Image1->pixmap().size(), window->Image1->contentsRect().size());
        QCOMPARE(window->PhotoList, elements);
        // The bar appears only for two or more elements and always starts at 0.
        QCOMPARE(bar->isVisible(), elements.size() >= 2);
        QCOMPARE(bar->value(), 0);
        if (elements.size() < 2)
            return;
        // One step per element: a list of three gives a maximum of 2.
        QCOMPARE(bar->maximum(), elements.size() - 1);
        // Maps an element to the fixture it should show, or to an empty string when no fixture has
        // that name, such as the empty element after a trailing comma.
        auto photoOf = [&](const QString &name) {
            return std::any_of(Photos.begin(), Photos.end(), [&](const PhotoFixture &p) { return p.Name == name; })
                       ? name : QString();
        };
        // Stepping down from the last element makes each setValue a real change, since the bar
        // starts at 0. Calling setValue(0) first would change nothing.
        for (int i = int(elements.size()) - 1; i >= 0; --i) {
            bar->setValue(i);
            QCOMPARE(Shown(*window), photoOf(elements[i]));
        }
        // A click on the picture from another photo comes back to the first element.
        bar->setValue(1);
        // A click rereads the list and goes back to element 0, even from another photo.
        QTest::mouseClick(window->Image1, Qt::LeftButton);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(Shown(*window), photoOf(elements[0]));
    }

    void scrollBarReturningToZeroShowsTheNewList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("shown");
        // A list without a dot shows the default. A dotless name in a non-empty list still
        // replaces it, as the click rereads the new text.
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
        // The window still holds the old list until the click.
        QCOMPARE(window->PhotoList, QStringList({"a.jpg", "b.jpg"}));
        QTest::mouseClick(window->Image1, Qt::LeftButton);
        QCOMPARE(Shown(*window), shown);
        // The new list has fewer than two elements, so the bar resets and hides.
        QCOMPARE(window->HScroll2->value(), 0);
        QVERIFY(!window->HScroll2->isVisible());
    }

    void unreadablePhotoShowsNoPicture_data()
    {
        QTest::addColumn<QString>("list");
        // Each row makes the first photo unreadable. "empty first name" has a dot later, so its
        // empty first element is shown as nothing. The empty list falls back to PHOTO.JPG, removed
        // below.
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
        // A folder whose name looks like a photo.
        QDir(folder.Path("PHOTOS")).mkdir("folder.jpg");
        auto window = StartWindow();
        // Starting from a shown photo makes the check below prove the picture is cleared, not
        // merely never set.
        ShowList(*window, "a.jpg");
        QCOMPARE(Shown(*window), QStringLiteral("a.jpg"));
        // Removed after the window started, so only the later click meets the missing default.
        if (list.isEmpty())
            QFile::remove(folder.Path("PHOTOS/PHOTO.JPG"));

        ShowList(*window, list);
        QCOMPARE(Shown(*window), QString());
        // No message and no recorded exit: an unreadable photo ends nothing. This is the same -1
        // the decorations test expects of a window that started normally.
        QVERIFY(Platform::RecordedMessages().isEmpty());
        QCOMPARE(Platform::RecordedExitCode(), -1);
        // A good list afterwards still shows, so a failed load leaves no lasting state.
        ShowList(*window, "b.jpg");
        QCOMPARE(Shown(*window), QStringLiteral("b.jpg"));
    }

    void check1DecidesWhetherMovingShowsPhotos()
    {
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        // Record 0 lists two photos and record 1 one. The window opens on record 0 with the bar
        // showing.
        WriteLists(folder, "a.jpg,b.jpg", "c.jpg");
        auto window = StartWindow();
        QScrollBar *photos = window->HScroll2;
        QCOMPARE(Shown(*window), QStringLiteral("a.jpg"));
        QVERIFY(photos->isVisible());

        // Unchecking shows the record's photos once; moving then hides the bar
        // and comes back to the first photo of the list still held.
        photos->setValue(1);
        // Unchecking Check1 rereads the current record once, which puts the photo bar back to 0.
        QTest::mouseClick(window->Check1, Qt::LeftButton);
        QCOMPARE(photos->value(), 0);
        QCOMPARE(Shown(*window), QStringLiteral("a.jpg"));
        photos->setValue(1);
        // Moving to record 1 while unchecked leaves record 0's list and first photo in place and
        // hides the photo bar.
        window->HScroll1->setValue(1);
        QVERIFY(!photos->isVisible());
        QCOMPARE(photos->value(), 0);
        QCOMPARE(Shown(*window), QStringLiteral("a.jpg"));
        QCOMPARE(window->PhotoList, QStringList({"a.jpg", "b.jpg"}));
        // Rafrais shows the photos of the record now current.
        QTest::mouseClick(window->Rafrais, Qt::LeftButton);
        QCOMPARE(Shown(*window), QStringLiteral("c.jpg"));

        // Checked, moving shows the new record's photos at once.
        QTest::mouseClick(window->Check1, Qt::LeftButton);
        // Once Check1 is checked again, each move shows that record's photos at once, including
        // the one-element list of record 1.
        window->HScroll1->setValue(0);
        QCOMPARE(Shown(*window), QStringLiteral("a.jpg"));
        QVERIFY(photos->isVisible());
        window->HScroll1->setValue(1);
        QCOMPARE(Shown(*window), QStringLiteral("c.jpg"));
        QCOMPARE(window->PhotoList, QStringList({"c.jpg"}));
    }

    // "..." lists a photo of the photo folder by its name; a photo from
    // elsewhere is first copied in, byte for byte, under a free name that
    // fits. A name is never stored cut: it is refused with a message naming
    // it, and then the record is left as it was.
    void addPhotoAppendsTheNameAndStores_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("chosen");   // relative to the register folder
        QTest::addColumn<QString>("after");    // the list as it was: refused
        QTest::addColumn<QString>("copied");   // the photo folder's name of the chosen bytes
        QTest::addColumn<QString>("message");  // a part of the refusal
        QTest::addColumn<QString>("shown");    // "*": the copy

        // `thirty` has 30 characters; `fortyFour` has 5 + 1 + 38 = 44.
        const QString thirty = "abcdefghijklmnopqrstuvwxyz.jpg";
        const QString fortyFour = "x.jpg," + QString(38, 'y');
        const QString whatsApp = "WhatsApp Image 2026-12-13 at 14.35.12 (1).jpeg";
        QTest::newRow("in the photo folder, to an empty list")
            << "" << "PHOTOS/dog.jpg" << "dog.jpg" << "dog.jpg" << "" << "dog.jpg";
        QTest::newRow("from elsewhere, copied in")
            << "a.jpg" << "ailleurs/chat.jpg" << "a.jpg,chat.jpg" << "chat.jpg" << "" << "a.jpg";
        QTest::newRow("another file of the same name stays")
            << "a.jpg" << "ailleurs/dog.jpg" << "a.jpg,dog-2.jpg" << "dog-2.jpg" << "" << "a.jpg";
        QTest::newRow("the same bytes already there are taken")
            << "" << "ailleurs/b.jpg" << "b.jpg" << "b.jpg" << "" << "b.jpg";
        // Appending the 20-character name to the 30-character list would make 51 characters. The
        // copy gets the 14-character name "0123456789.jpg", making 45.
        QTest::newRow("copied in under a cut name that fits")
            << thirty << "ailleurs/0123456789abcdef.jpg" << thirty + ",0123456789.jpg" << "0123456789.jpg" << "" << "";
        // The chosen name is one character longer than the row's 46. The stored copy drops the
        // last character before its extension.
        QTest::newRow("46 characters copied in")
            << "" << "ailleurs/" + whatsApp << "WhatsApp Image 2026-12-13 at 14.35.12 (1.jpeg"
            << "WhatsApp Image 2026-12-13 at 14.35.12 (1.jpeg" << "" << "*";
        // A file already in the photo folder is listed by its own name, so it cannot be shortened
        // and is refused instead.
        QTest::newRow("in the photo folder, too long")
            << thirty << "PHOTOS/0123456789abcdef.jpg" << thirty << "" << "plus court" << "PHOTO.JPG";
        QTest::newRow("44 characters") << fortyFour << "PHOTOS/dog.jpg" << fortyFour << "" << "plus de place" << "PHOTO.JPG";
        QTest::newRow("45 characters, from elsewhere")
            << fortyFour + "z" << "ailleurs/chat.jpg" << fortyFour + "z" << "" << "plus de place" << "PHOTO.JPG";
        QTest::newRow("a comma in the name") << "a.jpg" << "ailleurs/chat,noir.jpg" << "a.jpg" << "" << "virgule"
                                             << "PHOTO.JPG";
        QTest::newRow("a file gone before it is copied")
            << "a.jpg" << "ailleurs/parti.jpg" << "a.jpg" << "" << "le fichier ou le dossier n'existe pas"
            << "PHOTO.JPG";
    }

    void addPhotoAppendsTheNameAndStores()
    {
        QFETCH(QString, list);
        QFETCH(QString, chosen);
        QFETCH(QString, after);
        QFETCH(QString, copied);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        WritePhotos(folder, {{"0123456789abcdef.jpg", Qt::darkRed}});
        QDir(folder.Path()).mkdir("ailleurs");
        // The b.jpg rows reuse the fixture's own bytes. All other rows get a turned camera JPEG
        // that differs from every fixture.
        const QByteArray bytes = chosen.endsWith("b.jpg") ? folder.Read("PHOTOS/b.jpg")
                                                           : CameraJpeg(Quadrants(QSize(40, 30)), 6);
        // The "parti" file is never written, so the copy meets a missing file.
        if (chosen.startsWith("ailleurs/") && !chosen.contains("parti"))  // "parti": gone
            folder.Write(chosen, bytes);
        // Names and contents of the photo folder before the add, to prove below that nothing there
        // was written over.
        const QStringList before = QDir(folder.Path("PHOTOS")).entryList(QDir::Files);
        QByteArray photosBefore;
        for (const QString &name : before)
            photosBefore += folder.Read("PHOTOS/" + name);
        auto window = StartWindow();
        // This edit is not yet stored. A successful add must store it with the photo list, as the
        // slot 1 check below shows.
        TypeInto(window->Text[1], "pas encore enregistré");
        TypeInto(window->Text[PhotoField], list);
        // Taken after typing and before the add, so every refusal must leave the data file byte
        // for byte as it is now.
        const QByteArray data = folder.Read("VORNIKEL.DON");

        // The answer is set before the click. The dialog must have been opened once, in the
        // window's PhotoFolder.
        Platform::AnswerNextOpenDialog(folder.Path(chosen));
        QTest::mouseClick(window->OpenFile, Qt::LeftButton);
        QCOMPARE(Platform::AnsweredOpenDialogFolders(), QStringList{window->PhotoFolder});
        QCOMPARE(window->Text[PhotoField]->text(), after);
        // The 46-character copy is no fixture, so only a non-null pixmap is checked.
        if (shown == "*")
            QVERIFY(!window->Image1->pixmap().isNull());
        else
            QCOMPARE(Shown(*window), shown);
        if (!message.isEmpty()) {
            QCOMPARE(Platform::RecordedMessages().size(), 1);
            // The refusal names the chosen file and contains the row's phrase. There is exactly
            // one message.
            QVERIFY2(Platform::RecordedMessages().first().contains(QFileInfo(chosen).fileName()),
                     qPrintable(Platform::RecordedMessages().first()));
            QVERIFY2(Platform::RecordedMessages().first().contains(message), qPrintable(Platform::RecordedMessages().first()));
            QCOMPARE(folder.Read("VORNIKEL.DON"), data);
        } else {
            QVERIFY(Platform::RecordedMessages().isEmpty());
            const QByteArray stored = folder.Read("VORNIKEL.DON");
            QCOMPARE(Slot(stored, PhotoField), SlotFor(after.toLatin1()));
            // The typed é is stored as the single byte 0xE9 of the file's code page.
            QCOMPARE(Slot(stored, 1), SlotFor("pas encore enregistr\xe9"));
            // The photo-folder file under `copied` holds the chosen bytes. For a file already in
            // PHOTOS, it is that file.
            QCOMPARE(folder.Read("PHOTOS/" + copied), chosen.startsWith("PHOTOS/") ? folder.Read(chosen) : bytes);
        }
        // Nothing in the photo folder was written over; only the copy was added.
        QByteArray photosAfter;
        for (const QString &name : before)
            photosAfter += folder.Read("PHOTOS/" + name);
        QCOMPARE(photosAfter, photosBefore);
        QStringList added = QDir(folder.Path("PHOTOS")).entryList(QDir::Files);
        for (const QString &name : before)
            added.removeOne(name);
        // Exactly one new file, the copy, unless nothing was copied: a refusal, or a name already
        // in the folder such as b.jpg or dog.jpg.
        QCOMPARE(added, copied.isEmpty() || before.contains(copied) ? QStringList() : QStringList{copied});
    }

    // Files dragged from a file manager and dropped anywhere on the window:
    // the pictures among them are added as "..." adds them, the record is
    // stored; a drop without a picture is refused and changes nothing.
    void droppedPicturesAreAdded_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("dropped");  // relative to the register folder, or an address
        QTest::addColumn<QString>("after");
        // One picture already in the photo folder, one text file and one picture from elsewhere.
        // The text file is skipped, b.jpg is listed by name and chat.jpg is copied in.
        const QStringList mixed = {"PHOTOS/b.jpg", "ailleurs/notes.txt", "ailleurs/chat.jpg"};
        QTest::newRow("onto the photo box") << "Image1" << mixed << "a.jpg,b.jpg,chat.jpg";
        QTest::newRow("onto a field box") << "Text1" << mixed << "a.jpg,b.jpg,chat.jpg";
        QTest::newRow("onto the window") << "Form1" << mixed << "a.jpg,b.jpg,chat.jpg";
        QTest::newRow("no picture") << "Text1" << QStringList{"ailleurs/notes.txt"} << "a.jpg";
        // A non-local URL is no file to add, so it is refused like a drop without pictures.
        QTest::newRow("a web address") << "Image1" << QStringList{"https://example.org/chat.jpg"} << "a.jpg";
    }

    void droppedPicturesAreAdded()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, dropped);
        QFETCH(QString, after);
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        QDir(folder.Path()).mkdir("ailleurs");
        folder.Write("ailleurs/notes.txt", "pas une photo\n");
        const QByteArray chat = CameraJpeg(Quadrants(QSize(40, 30)), 8);
        folder.Write("ailleurs/chat.jpg", chat);
        WriteLists(folder, "a.jpg");
        auto window = StartWindow();
        TypeInto(window->Text[1], "Chat");
        const QByteArray data = folder.Read("VORNIKEL.DON");
        // "Form1" stands for the window itself. Other targets are found by object name.
        QWidget *widget = target == "Form1" ? static_cast<QWidget *>(window.get())
                                            : window->findChild<QWidget *>(target);
        QVERIFY(widget);

        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &file : dropped)
            urls.append(file.contains(':') ? QUrl(file) : QUrl::fromLocalFile(folder.Path(file)));
        mime.setUrls(urls);
        const QPoint at = widget->rect().center();
        // The enter event decides the drop: it is accepted only when some dropped item is a local
        // picture, and only then is the drop sent.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        const bool taken = after != "a.jpg";
        QCOMPARE(enter.isAccepted(), taken);
        if (taken) {
            QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &drop);
            QVERIFY(drop.isAccepted());
            QCOMPARE(drop.dropAction(), Qt::CopyAction);  // the file manager keeps its file
        }
        QCOMPARE(window->Text[PhotoField]->text(), after);
        // The unsaved Text1 edit stays in its box through the drop.
        QCOMPARE(window->Text[1]->text(), QStringLiteral("Chat"));
        QVERIFY(Platform::RecordedMessages().isEmpty());
        if (!taken) {
            QCOMPARE(folder.Read("VORNIKEL.DON"), data);
            return;
        }
        QCOMPARE(Slot(folder.Read("VORNIKEL.DON"), PhotoField), SlotFor(after.toLatin1()));
        QCOMPARE(folder.Read("PHOTOS/chat.jpg"), chat);
        // The file elsewhere stays where it was, and notes.txt is not copied.
        QVERIFY(folder.Exists("ailleurs/chat.jpg"));
        QVERIFY(!folder.Exists("PHOTOS/notes.txt"));
        // Adding does not move the display off the list's first photo.
        QCOMPARE(Shown(*window), QStringLiteral("a.jpg"));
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
        // U+4E2D lies outside Windows-1252, while é and € are within it. Only names with U+4E2D
        // are refused.
        QTest::newRow("photo name refused") << "a.jpg" << "" << "ailleurs/photo\u4e2d.jpg" << "a.jpg" << "PHOTO.JPG";
        QTest::newRow("photo name of the code page") << "a.jpg" << "" << "ailleurs/\u00e9t\u00e9\u20ac.jpg"
                                                     << "a.jpg,\u00e9t\u00e9\u20ac.jpg" << "a.jpg";
        // The box drops U+4E2D whether set by the program or typed: "b" + ".jpg" + "x" + "y".
        QTest::newRow("box holding such a name") << "b\u4e2d.jpg" << "x\u4e2dy" << "" << "b.jpgxy" << "PHOTO.JPG";
        // The typed U+4E2D is dropped, so the box stays "a.jpg" before the refused add.
        QTest::newRow("refused, then typing") << "a.jpg" << "\u4e2d" << "ailleurs/\u4e2d.jpg" << "a.jpg" << "PHOTO.JPG";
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
        // TypeText then types at the end of the held text.
        box->end(false);
        TypeText(box, typed);
        if (!chosen.isEmpty()) {
            QDir(folder.Path()).mkdir("ailleurs");
            // WritePhotos writes beneath the photo folder, so "../" puts this picture in ailleurs.
            WritePhotos(folder, {{"../" + chosen, Qt::darkGreen}});
            Platform::AnswerNextOpenDialog(folder.Path(chosen));
            QTest::mouseClick(window->OpenFile, Qt::LeftButton);
        }
        QCOMPARE(box->text(), after);
        QCOMPARE(Shown(*window), shown);
        // Whether this row is refused depends only on U+4E2D in the chosen name.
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

    // A photo copied in is on the disk before its name is: its bytes are
    // flushed before its file is closed, and the folder after that, before the
    // record that lists it is stored. Otherwise a power cut can leave the name
    // with an empty file. A photo folder made for it is itself named durably
    // first.
    void copiedPhotoIsFlushedBeforeItIsListed_data()
    {
        QTest::addColumn<bool>("photoFolder");
        QTest::newRow("into the photo folder") << true;
        QTest::newRow("into a photo folder made for it") << false;
    }

    void copiedPhotoIsFlushedBeforeItIsListed()
    {
        QFETCH(bool, photoFolder);
        struct Step
        {
            Platform::TestHooks::Operation Kind;
            int Fd;
            long long PhotoBytes;  // of a write: how many of them are the photo's, at their place
        };
        // The hook lambda captures nothing, so what it records lives in statics, cleared for each
        // row.
        static std::vector<Step> steps;
        static QByteArray photo;
        steps.clear();
        photo = CameraJpeg(Quadrants(QSize(400, 300)), 1);
        RegisterFolder folder;
        if (photoFolder)
            WritePhotos(folder, Photos);
        else
            QDir(folder.Path()).rmdir("PHOTOS");
        QDir(folder.Path()).mkdir("ailleurs");
        folder.Write("ailleurs/loin.jpg", photo);
        auto window = StartWindow();
        // Records every file operation in order. Returning 0 injects no error, unlike the ENOSPC
        // of the failed-store test.
        Platform::TestHooks::SetFileHook([](Platform::TestHooks::Operation kind, int fd, long long offset, const char *bytes, long long length) {
            // A write counts as photo bytes when its buffer equals the photo at that offset. Other
            // writes, such as the record's, count 0.
            const bool photoBytes = kind == Platform::TestHooks::Operation::Write && length > 0
                                    && photo.mid(qsizetype(offset), qsizetype(length)) == QByteArray(bytes, qsizetype(length));
            steps.push_back({kind, fd, photoBytes ? length : 0});
            return 0;
        });
        Platform::AnswerNextOpenDialog(folder.Path("ailleurs/loin.jpg"));
        QTest::mouseClick(window->OpenFile, Qt::LeftButton);
        // The hook is removed before the checks, so the reads below are not recorded.
        Platform::TestHooks::SetFileHook(nullptr);

        QCOMPARE(window->Text[PhotoField]->text(), QStringLiteral("loin.jpg"));
        QCOMPARE(folder.Read("PHOTOS/loin.jpg"), photo);
        using Kind = Platform::TestHooks::Operation;
        size_t at = 0;
        // Finds the first write carrying photo bytes: the start of the copy.
        while (at < steps.size() && steps[at].PhotoBytes == 0)
            ++at;
        QVERIFY(at < steps.size());
        // Just before the copy's data, a Sync means the newly made folder was flushed first. This
        // is required only when the folder was created.
        const bool namedFirst = at > 0 && steps[at - 1].Kind == Kind::Sync;
        QVERIFY2(namedFirst || photoFolder, "the new photo folder is not flushed into the register's folder");
        const int copy = steps[at].Fd;
        long long written = 0;
        // All photo bytes must come in one unbroken run of writes to the copy's descriptor,
        // totalling the photo's size.
        for (; at < steps.size() && steps[at].Kind == Kind::Write && steps[at].Fd == copy; ++at)
            written += steps[at].PhotoBytes;
        QCOMPARE(written, (long long)photo.size());
        // Right after that run there must be three steps: a flush of the copy, its close, then a
        // further flush, of the folder.
        QVERIFY(at + 2 < steps.size());
        QVERIFY2(steps[at].Kind == Kind::Sync && steps[at].Fd == copy, "the copy is not flushed after its last write");
        QVERIFY2(steps[at + 1].Kind == Kind::Close && steps[at + 1].Fd == copy, "the copy is not closed, checked, after its flush");
        QVERIFY2(steps[at + 2].Kind == Kind::Sync, "the folder is not flushed after the copy, before the record is stored");
    }

    void cancelledOpenDialogChangesNothing()
    {
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        auto window = StartWindow();
        const QByteArray data = folder.Read("VORNIKEL.DON");
        TypeInto(window->Text[PhotoField], "a.jpg");
        // An empty answer cancels the dialog. It must still have been opened exactly once.
        Platform::AnswerNextOpenDialog(std::nullopt);
        QTest::mouseClick(window->OpenFile, Qt::LeftButton);
        QCOMPARE(Platform::AnsweredOpenDialogFolders().size(), 1);
        QCOMPARE(window->Text[PhotoField]->text(), QStringLiteral("a.jpg"));
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
        // The typed list is neither stored nor shown, since typing alone shows nothing.
        QCOMPARE(Shown(*window), QStringLiteral("PHOTO.JPG"));
    }

    // A store that fails ends the command with the message, its writes taken
    // back at once: no feature swallows a file error. The record stays as it
    // was before the command, and the window stays open.
    void failedStoreEndsAddPhotoWithItsMessage()
    {
        RegisterFolder folder;
        WritePhotos(folder, Photos);
        auto window = StartWindow();
        TypeInto(window->Text[1], QStringLiteral("tapé"));
        const QByteArray data = folder.Read("VORNIKEL.DON");
        // Static, so the captureless hook can see the data file's descriptor.
        static int dataFd = -1;
        dataFd = window->Files.DataFd;
        // Every write to the data file fails as if the disk were full. Other files are untouched.
        Platform::TestHooks::SetFileHook([](Platform::TestHooks::Operation operation, int fd, long long, const char *, long long) {
            return operation == Platform::TestHooks::Operation::Write && fd == dataFd ? ENOSPC : 0;
        });

        Platform::AnswerNextOpenDialog(folder.Path("PHOTOS/dog.jpg"));
        QTest::mouseClick(window->OpenFile, Qt::LeftButton);
        QCOMPARE(Platform::RecordedMessages().size(), 1);
        QVERIFY(Platform::RecordedMessages().first().contains(QStringLiteral("le disque est plein")));
        // The message is shown, but the window does not exit.
        QCOMPARE(Platform::RecordedExitCode(), -1);
        QCOMPARE(folder.Read("VORNIKEL.DON"), data);
        QCOMPARE(window->Text[1]->text(), QStringLiteral("tapé"));
        // The added name is not left in the box; the record is as before the command.
        QCOMPARE(window->Text[PhotoField]->text(), QString());
        QCOMPARE(Shown(*window), QStringLiteral("PHOTO.JPG"));
    }

    void unreadableDecorationsAreLeftOut_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("background");
        // A readable background is kept. A broken one or an empty icon is left out without a
        // message.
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
        // Background is set only for a readable FOND.JPG.
        QCOMPARE(!window->Background.isNull(), background);
        // Even with an empty icon file, the window still has an icon.
        QVERIFY(!window->windowIcon().isNull());
    }
};

// QTEST_MAIN makes the application object and runs each private slot. The .moc include is needed
// because this Q_OBJECT class is declared in the .cpp.
QTEST_MAIN(PhotosTest)
#include "tst_photos.moc"
