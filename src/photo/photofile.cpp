// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/photofile.h"

#include <QColorSpace>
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

PhotoStatus Failure(const QString &path, const QImageReader &reader)
{
    if (QFileInfo(path).size() == 0)
        return PhotoStatus::Empty;
    return reader.error() == QImageReader::UnsupportedFormatError && reader.format().isEmpty()
               ? PhotoStatus::Unsupported
               : PhotoStatus::Undecodable;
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
