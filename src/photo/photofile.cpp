// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/photofile.h"

#include "register/fileaccess.h"

#include <QColorSpace>
#include <QFile>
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

// The file opened for a reader, or a status that says why not. Opened
// without waiting and only when it is a plain file: a FIFO named as a photo
// must not hold the window, nor a folder or a device be read as one.
PhotoStatus OpenPhoto(const QString &path, QFile &file, QString *reason)
{
    QString why;
    int fd = Platform::OpenLinkedForReading(path, &why);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        Platform::CloseFile(fd);
        if (reason)
            *reason = why;
        return PhotoStatus::NotOpened;
    }
    return PhotoStatus::Decoded;
}

// The picture formats Qt may lack a reader for, known by their first bytes.
QString PictureFormatName(QFile &file)
{
    if (!file.seek(0))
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

// Past what the reader may allocate (8 bytes a pixel at 16 bits a channel)
// a picture cannot be decoded whole; one that cannot be decoded scaled then
// fails, which is its size's fault and not the file's.
bool TooLargeToDecode(QSize stored)
{
    return stored.isValid() && qint64(stored.width()) * stored.height() * 8 > qint64(PhotoAllocationLimitMB) << 20;
}

PhotoStatus Failure(QFile &file, const QImageReader &reader, QSize stored)
{
    if (file.size() == 0)
        return PhotoStatus::Empty;
    if (TooLargeToDecode(stored))
        return PhotoStatus::TooLarge;
    return reader.error() == QImageReader::UnsupportedFormatError && !PictureFormatName(file).isEmpty()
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
    PhotoHeader header;
    QFile file;
    header.Status = OpenPhoto(path, file, nullptr);
    if (header.Status != PhotoStatus::Decoded)
        return header;
    QImageReader reader(&file);
    Prepare(reader);
    const QSize stored = reader.size();
    if (!reader.canRead() || !stored.isValid() || stored.isEmpty()) {
        header.Status = Failure(file, reader, QSize());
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

QImage DecodePhoto(const QString &path, QSize box, bool enlarge, PhotoStatus *status, QString *reason)
{
    QFile file;
    const PhotoStatus opened = OpenPhoto(path, file, reason);
    if (opened != PhotoStatus::Decoded) {
        if (status)
            *status = opened;
        return QImage();
    }
    QImageReader reader(&file);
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
            *status = Failure(file, reader, stored);
        return image;
    }
    if (status)
        *status = PhotoStatus::Decoded;
    return InSrgb(std::move(image));
}

PhotoStatus CheckPhotoFile(const QString &path, QString *detail)
{
    CutShortWarned = false;
    QtHandler = qInstallMessageHandler(WatchDecoderWarnings);
    PhotoStatus status = PhotoStatus::Undecodable;
    DecodePhoto(path, QSize(64, 64), false, &status, detail);
    qInstallMessageHandler(QtHandler);
    if (status == PhotoStatus::Decoded && CutShortWarned)
        return PhotoStatus::CutShort;
    QFile file;
    if (status == PhotoStatus::Unsupported && detail && OpenPhoto(path, file, nullptr) == PhotoStatus::Decoded)
        *detail = PictureFormatName(file);
    return status;
}
