// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/photofile.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// A 24-megapixel photo of 16 bits a channel takes 192 MB whole, more than
// Qt's default of 128 MB; formats that cannot decode scaled (PNG, TIFF) must
// hold it whole for a moment. 1 GB still refuses a file whose header claims
// an absurd size.
constexpr int PhotoAllocationLimitMB = 1024;

void Prepare(QImageReader &reader)
{
    reader.setAllocationLimit(PhotoAllocationLimitMB);
    reader.setAutoTransform(true);
}

// A camera that noted a quarter turn stores its width and height swapped.
QSize Upright(QSize stored, QImageIOHandler::Transformations turn)
{
    return turn.testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}

// The picture formats Qt may lack a reader for, known by their first bytes.
QString PictureFormatName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray head = file.read(16);
    const QByteArray brand = head.mid(4, 8);
    if (brand == "ftypheic" || brand == "ftypheix" || brand == "ftypmif1" || brand == "ftyphevc")
        return QStringLiteral("HEIC");
    if (brand == "ftypavif")
        return QStringLiteral("AVIF");
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return QStringLiteral("WebP");
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return QStringLiteral("TIFF");
    if (head.startsWith(QByteArray("\xff\x0a", 2)) || head.mid(4, 4) == "JXL ")
        return QStringLiteral("JPEG XL");
    return QString();
}

PhotoStatus Failure(const QString &path, const QImageReader &reader)
{
    if (QFileInfo(path).size() == 0)
        return PhotoStatus::Empty;
    return reader.error() == QImageReader::UnsupportedFormatError && !PictureFormatName(path).isEmpty()
               ? PhotoStatus::Unsupported
               : PhotoStatus::Undecodable;
}

// Qt's JPEG reader pads a file cut short with grey and says so only as a
// warning from libjpeg: "Premature end of JPEG file", "premature end of
// data segment". Qt's other warnings about the file are English noise
// beside the caller's French report of it.
bool CutShortWarned = false;
QtMessageHandler QtHandler = nullptr;

void WatchDecoderWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "qt.gui.imageio.jpeg") == 0
        && message.contains(QLatin1String("premature end"), Qt::CaseInsensitive))
        CutShortWarned = true;
    if ((type == QtCriticalMsg || type == QtFatalMsg) && QtHandler)
        QtHandler(type, context, message);
}

QImage InSrgb(QImage image)
{
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

} // namespace

PhotoHeader ReadPhotoHeader(const QString &path)
{
    QImageReader reader(path);
    Prepare(reader);
    PhotoHeader header;
    const QSize stored = reader.size();
    if (!reader.canRead() || !stored.isValid() || stored.isEmpty()) {
        header.Status = Failure(path, reader);
        return header;
    }
    header.Status = PhotoStatus::Decoded;
    header.Upright = Upright(stored, reader.transformation());
    return header;
}

QSize FittedPhotoSize(QSize upright, QSize box, bool enlarge)
{
    if (upright.isEmpty() || box.isEmpty())
        return QSize();
    if (!enlarge && upright.width() <= box.width() && upright.height() <= box.height())
        return upright;
    return upright.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage DecodePhoto(const QString &path, QSize box, bool enlarge, PhotoStatus *status)
{
    // Qt's reader would try a name that is no file again with each picture
    // format's suffix added: a score of opens each time a card without its
    // photo is shown, and a photo found under a name the card does not give.
    if (!QFileInfo::exists(path)) {
        if (status)
            *status = Failure(path, QImageReader());
        return QImage();
    }
    QImageReader reader(path);
    Prepare(reader);
    const QSize stored = reader.size();
    QImage image;
    if (stored.isValid() && !stored.isEmpty()) {
        const QSize upright = Upright(stored, reader.transformation());
        const QSize fitted = FittedPhotoSize(upright, box, enlarge);
        // The reader scales before it turns the picture.
        if (fitted.isValid() && fitted != upright)
            reader.setScaledSize(upright == stored ? fitted : fitted.transposed());
        image = reader.read();
    }
    if (image.isNull()) {
        if (status)
            *status = Failure(path, reader);
        return image;
    }
    if (status)
        *status = PhotoStatus::Decoded;
    return InSrgb(std::move(image));
}

PhotoStatus CheckPhotoFile(const QString &path, QString *format)
{
    CutShortWarned = false;
    QtHandler = qInstallMessageHandler(WatchDecoderWarnings);
    PhotoStatus status = PhotoStatus::Undecodable;
    DecodePhoto(path, QSize(64, 64), false, &status);
    qInstallMessageHandler(QtHandler);
    if (status == PhotoStatus::Decoded && CutShortWarned)
        return PhotoStatus::CutShort;
    if (status == PhotoStatus::Unsupported && format)
        *format = PictureFormatName(path);
    return status;
}
