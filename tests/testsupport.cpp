// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"

#include "app/connectevents.h"
#include "features/startup.h"
#include "photo/exifnote.h"
#include "platform/messages.h"
#include "register/constants.h"
#include "window/form1.h"

#include <QApplication>
#include <QBuffer>
#include <QColorSpace>
#include <QPainter>
#include <QTransform>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QTest>

namespace TestSupport {

QByteArray ExampleConfiguration()
{
    // One configuration line per entry: the text before the comma or semicolon is what the window
    // uses, and what follows it is a note. Accented letters are single bytes, not UTF-8. A literal
    // is split after an escape such as \xe9 when a hex digit comes next, so that the escape does
    // not take in that letter.
    const char *lines[] = {
        "$,; texte devant le total",
        "Inventaire du mat\xe9riel,; titre",
        "D\xe9signation,; champ 1",
        "R\xe9" "f\xe9rence,; champ 2",
        "Date d'achat,; champ 3",
        "Fournisseur,; champ 4",
        "Emplacement,; champ 5",
        "\xc9tat,; champ 6",
        "Remarques,; champ 7",
        "Quantit\xe9,; champ 8 (cach\xe9)",
        "Prix,; champ 9",
        "Photos,; champ 10",
        "Effacer,; bouton en mode sauvegarde",
        "Supprimer; bouton en mode d\xe9" "calage",
        "Fiche #,; num\xe9ro",
        "Total,; total",
        "Calcul/Rafraichissement,; bouton",
        "Photos en Temps r\xe9" "el,; case",
        "Imprime,; bouton",
        "Restaurer,; bouton",
        "Rechercher,; bouton",
        "Imprime Oui/Non,; case",
        "Imprime tous,; case",
        "&Edition; menu",
    };
    QByteArray bytes;
    // Each line gets CR LF, the last one included, so the bytes end on a line end.
    for (const char *line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes;
}

QList<QByteArray> ExampleLines()
{
    // Splitting on LF leaves one empty piece after the final line end, and a CR at the end of
    // every line.
    QList<QByteArray> lines = ExampleConfiguration().split('\n');
    lines.removeLast();  // after the last line end
    for (QByteArray &line : lines)
        line.chop(1);    // its CR
    return lines;
}

QByteArray Joined(const QList<QByteArray> &lines, const QByteArray &lineEnd)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + lineEnd;
    return bytes;
}

QByteArray WithLine(int n, const QByteArray &line)
{
    QList<QByteArray> lines = ExampleLines();
    // n counts from 1, as the lines of the file do, so it runs from 1 to the number of example
    // lines.
    lines[n - 1] = line;
    return Joined(lines);
}

RegisterFolder::RegisterFolder(const QByteArray &configuration)
    : m_previous(QDir::currentPath())
{
    // PHOTOS exists in every test register, even when no configuration is written.
    QDir(m_dir.path()).mkdir(QStringLiteral("PHOTOS"));
    // A null array writes no configuration file at all, while an empty but non-null one writes an
    // empty file.
    if (!configuration.isNull())
        Write(QStringLiteral("VORNIKEL.CFG"), configuration);
    // The register becomes the current folder, so code that opens files by relative name finds
    // them here; the destructor puts back the folder that was current before.
    QDir::setCurrent(m_dir.path());
}

RegisterFolder::~RegisterFolder()
{
    QDir::setCurrent(m_previous);
}

QString RegisterFolder::Path(const QString &name) const
{
    // An empty name gives the folder itself.
    return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
}

void RegisterFolder::Write(const QString &name, const QByteArray &bytes) const
{
    QFile file(Path(name));
    // An open failure or a short write stops the test run at once, rather than letting a test go
    // on with a wrong file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(name));
}

QByteArray RegisterFolder::Read(const QString &name) const
{
    QFile file(Path(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool RegisterFolder::Exists(const QString &name) const
{
    return QFile::exists(Path(name));
}

void TypeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // Key code 0 with only a text lets the box insert the character as typed, whatever the
        // keyboard layout; each press is sent and handled before the next.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

void TypeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    // Selecting everything makes the typed text replace the box's content. Typing nothing would
    // leave the selection in place, so an empty text is done with Delete.
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    TypeText(box, text);
}

std::unique_ptr<Form1> StartWindow()
{
    // Set before the window is built, so that messages from startup are recorded too.
    Platform::RecordInsteadOfShowing(true);
    auto window = std::make_unique<Form1>();
    ConnectEvents(*window);
    // Startup's result is dropped: a test looks at the window's state itself.
    Startup(*window);
    return window;
}

std::unique_ptr<Form1> ShownWindow()
{
    auto window = StartWindow();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qFatal("the window never became active");
    return window;
}

void WritePhotos(const RegisterFolder &folder, const QList<PhotoFixture> &photos)
{
    for (const PhotoFixture &photo : photos) {
        // A small picture of one flat colour, so ShownPhoto can tell the photos apart by colour
        // alone.
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(photo.Colour);
        if (!image.save(folder.Path(QStringLiteral("PHOTOS/") + photo.Name), "JPG"))
            qFatal("cannot write test photo %s", qPrintable(photo.Name));
    }
}

QString ShownPhoto(const Form1 &window, const QList<PhotoFixture> &photos)
{
    // A null pixmap gives an empty name.
    const QImage shown = window.Image1->pixmap().toImage();
    if (shown.isNull())
        return QString();
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    auto distance = [&](const QColor &c) {
        return qAbs(c.red() - centre.red()) + qAbs(c.green() - centre.green()) + qAbs(c.blue() - centre.blue());
    };
    QString nearest;
    // The largest possible distance is 3 × 255, so the first fixture always beats this start. On a
    // tie the earlier fixture is kept. The nearest colour is taken, not an exact match, because
    // JPEG shifts colours slightly.
    int best = 3 * 255 + 1;
    for (const PhotoFixture &photo : photos) {
        if (distance(photo.Colour) < best) {
            best = distance(photo.Colour);
            nearest = photo.Name;
        }
    }
    return nearest;
}

namespace {

// The stored pixels of a photo noted with `orientation`, from what it shows.
QImage StoredAs(const QImage &upright, int orientation)
{
    // Orientations follow EXIF: 2 and 4 are plain mirrors, and 5 and 7 mirror across a diagonal.
    const bool mirrored = orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7;
    // Indexed by orientation, so orientation must lie from 0 to 8. For example, 6 means the stored
    // pixels are the shown ones turned 270° clockwise.
    const int clockwise[] = {0, 0, 0, 180, 0, 0, 270, 0, 90};  // the turn from shown to stored
    QImage stored = upright;
    if (orientation == 5 || orientation == 7) {
        // Transpose and transverse: turned clockwise, then mirrored.
        stored = stored.transformed(QTransform().rotate(90));
        return orientation == 5 ? stored.mirrored(true, false) : stored.mirrored(false, true);
    }
    if (mirrored)
        stored = stored.mirrored(orientation == 2, orientation == 4);
    return stored.transformed(QTransform().rotate(clockwise[orientation]));
}

} // namespace

QByteArray CameraJpeg(const QImage &upright, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!StoredAs(upright, orientation).save(&buffer, "JPG", 95))
        qFatal("cannot write a test JPEG");
    // The pixels are stored turned and mirrored as a camera would store them, and the orientation
    // note is then written into the JPEG so that a reader can put them back upright.
    return WithExifOrientation(jpeg, orientation);
}

QColor QuadrantColour(int quadrant)
{
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // quadrant runs from 0 to 3, in the order Quadrants paints them: top left, top right, bottom
    // left, bottom right.
    return colours[quadrant];
}

QImage Quadrants(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // With an odd size the right and bottom quadrants take the extra pixel: a width of 5 gives 2
    // on the left and 3 on the right.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QuadrantColour(0));
    painter.fillRect(w, 0, size.width() - w, h, QuadrantColour(1));
    painter.fillRect(0, h, w, size.height() - h, QuadrantColour(2));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QuadrantColour(3));
    return image;
}

QByteArray PictureBytes(QSize size, const QColor &colour, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot write a test picture");
    return bytes;
}

void WriteSixteenBitPng(const QString &path, QSize size)
{
    // RGBX64 keeps 16 bits per channel, so the PNG is written with 16-bit samples.
    if (!Quadrants(size).convertToFormat(QImage::Format_RGBX64).save(path, "PNG", 80))
        qFatal("cannot write a test PNG");
}

QByteArray AdobeRgbJpeg(const QColor &adobe, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(adobe);
    // The pixel values are those of the Adobe RGB colour, tagged with that colour space, so that a
    // reader must convert them. Quality 100 keeps them close to the values given.
    image.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 100))
        qFatal("cannot write a test JPEG");
    return jpeg;
}

QColor AdobeRgbInSrgb(const QColor &adobe)
{
    // The sRGB colour a correct conversion of that Adobe RGB colour should show.
    return QColorSpace(QColorSpace::AdobeRgb).transformationToColorSpace(QColorSpace::SRgb).map(adobe);
}

QByteArray Slot(const QByteArray &dataFile, int slot)
{
    // Slots count from 1, so slot n starts at (n − 1) × SlotLength. The qsizetype cast keeps the
    // product from overflowing int.
    return dataFile.mid(qsizetype(slot - 1) * SlotLength, SlotLength);
}

QByteArray RecordBytes(const QByteArray &dataFile, int record)
{
    // Records count from 0, at record × RecordLength.
    return dataFile.mid(qsizetype(record) * RecordLength, RecordLength);
}

QByteArray BlankRecordBytes()
{
    QByteArray bytes(RecordLength, '\0');
    // The blank record is all zeros except slot 8, which holds the one-character text "1", laid
    // out as SlotFor lays it out: a length of 1 in byte 0 and '1' at byte 2.
    bytes[7 * SlotLength] = 1;
    bytes[7 * SlotLength + 2] = '1';
    return bytes;
}

QByteArray SlotFor(const QByteArray &textCp1252)
{
    QByteArray slot(SlotLength, '\0');
    // Byte 0 holds the length and the text starts at byte 2, so the text must fit in SlotLength −
    // 2 bytes.
    slot[0] = char(textCp1252.size());
    slot.replace(2, textCp1252.size(), textCp1252);
    return slot;
}

QByteArray BlankDataFile()
{
    // RecordCount + 1 blank records, numbered 0 to RecordCount.
    return BlankRecordBytes().repeated(RecordCount + 1);
}

void PutField(QByteArray &dataFile, int record, int field, const QByteArray &textCp1252)
{
    // Fields count from 1 and records from 0: field 2 of record 3 starts at 3 × RecordLength +
    // SlotLength.
    dataFile.replace(qsizetype(record) * RecordLength + (field - 1) * SlotLength, SlotLength, SlotFor(textCp1252));
}

} // namespace TestSupport
