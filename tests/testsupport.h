// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QColor>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class Form1;
class QLineEdit;
class QWidget;

namespace TestSupport {

// The 24 lines of an inventory register's configuration, Windows-1252, CR LF.
QByteArray ExampleConfiguration();
// Its lines without their line ends; lines joined with `lineEnd` after each;
// the example file with line n (from 1) replaced.
QList<QByteArray> ExampleLines();
QByteArray Joined(const QList<QByteArray> &lines, const QByteArray &lineEnd = "\r\n");
QByteArray WithLine(int n, const QByteArray &line);

// A register folder of its own for one test, made the current directory (the
// program finds its files there) until the object is gone.
class RegisterFolder
{
public:
    explicit RegisterFolder(const QByteArray &configuration = ExampleConfiguration());
    ~RegisterFolder();
    QString Path(const QString &name = QString()) const;
    void Write(const QString &name, const QByteArray &bytes) const;
    QByteArray Read(const QString &name) const;
    bool Exists(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Types `text` into the widget as key presses, any character included.
void TypeText(QWidget *widget, const QString &text);
// Selects all of a box and types over it.
void TypeInto(QLineEdit *box, const QString &text);

// Builds the window, wires its events as the program does and starts it in
// the current directory, messages recorded, not shown.
std::unique_ptr<Form1> StartWindow();
// The same, shown and active, so that its shortcuts work as a user's keys do.
std::unique_ptr<Form1> ShownWindow();

// Small single-colour JPEGs in the photo folder, whatever their names end with,
// so that a test can tell by colour which one Image1 shows.
struct PhotoFixture
{
    QString Name;
    QColor Colour;
};
void WritePhotos(const RegisterFolder &folder, const QList<PhotoFixture> &photos);
// The photo whose colour Image1 shows at its centre; empty when it shows no picture.
QString ShownPhoto(const Form1 &window, const QList<PhotoFixture> &photos);

// A JPEG as a camera writes it: the pixels of `upright` stored turned as
// EXIF orientation `orientation` (1 to 8) says, with that orientation noted,
// so that a reader honouring it shows `upright` again.
QByteArray CameraJpeg(const QImage &upright, int orientation);
// A picture of four flat quadrants, red, green, blue and yellow from the top
// left in reading order, whose turns and mirrors all look different.
QImage Quadrants(QSize size);
QColor QuadrantColour(int quadrant);
// A picture of one colour encoded as `format` ("JPG", "PNG").
QByteArray PictureBytes(QSize size, const QColor &colour, const char *format);
// What a RAW converter exports: Quadrants of `size` at 16 bits a channel, as PNG.
void WriteSixteenBitPng(const QString &path, QSize size);
// A JPEG of one colour given in Adobe RGB, with that profile embedded; and
// what that colour is in sRGB.
QByteArray AdobeRgbJpeg(const QColor &adobe, QSize size);
QColor AdobeRgbInSrgb(const QColor &adobe);

// Bytes of the data file: one 52-byte slot, a record's 520, a blank record's.
QByteArray Slot(const QByteArray &dataFile, int slot);
QByteArray RecordBytes(const QByteArray &dataFile, int record);
QByteArray BlankRecordBytes();
QByteArray SlotFor(const QByteArray &textCp1252);
// A data file of 401 blank records, and field f of record r set in one.
QByteArray BlankDataFile();
void PutField(QByteArray &dataFile, int record, int field, const QByteArray &textCp1252);

} // namespace TestSupport
