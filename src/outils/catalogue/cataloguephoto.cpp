// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/catalogue/cataloguephoto.h"

#include "register/constants.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace {

// A camera that noted a quarter turn has its width and height swapped.
QSize Upright(QSize pixels, QImageIOHandler::Transformations turn)
{
    return turn.testFlag(QImageIOHandler::TransformationRotate90) ? pixels.transposed() : pixels;
}

} // namespace

CataloguePhoto FirstPhoto(const QString &photoFolder, const QString &photoList)
{
    CataloguePhoto photo;
    // The window takes the list from its box, which holds 45 characters.
    const QString list = photoList.left(FieldMaxLength[PhotoField - 1]);
    if (!list.contains(QLatin1Char('.')))
        return photo;
    photo.Name = list.section(QLatin1Char(','), 0, 0);
    photo.Path = photoFolder + photo.Name;
    if (photo.Name.isEmpty() || !QFileInfo(photo.Path).isFile()) {
        photo.State = PhotoState::Missing;
        return photo;
    }
    QImageReader reader(photo.Path);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
        photo.State = PhotoState::Unreadable;
        return photo;
    }
    photo.State = PhotoState::Found;
    photo.Pixels = Upright(size, reader.transformation());
    return photo;
}

QSizeF FittedSize(QSize pixels, QSizeF box)
{
    if (pixels.isEmpty())
        return QSizeF();
    return QSizeF(pixels).scaled(box, Qt::KeepAspectRatio);
}

QImage LoadPrintedPhoto(const CataloguePhoto &photo, QSizeF printedMm, int dotsPerInch)
{
    QImageReader reader(photo.Path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return QImage();
    const QSize upright = Upright(stored, reader.transformation());
    const QSize wanted(int(std::ceil(printedMm.width() / 25.4 * dotsPerInch)),
                       int(std::ceil(printedMm.height() / 25.4 * dotsPerInch)));
    if (wanted.width() < upright.width() || wanted.height() < upright.height()) {
        // The reader scales before it turns the picture.
        const QSize scaled = upright.scaled(wanted, Qt::KeepAspectRatio);
        reader.setScaledSize(upright == stored ? scaled : scaled.transposed());
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // Opaque colour pixels: the PDF holds them as a JPEG, not as raw pixels.
    return image.convertToFormat(QImage::Format_RGB32);
}
