// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/catalogue/cataloguephoto.h"

#include "register/constants.h"
#include "register/photolist.h"

#include "photo/photofile.h"

#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace {

// Checks in a fixed order and stops at the first that fails: an empty path for a non-empty name,
// then a path that is empty or does not exist, then a header that does not decode. Only a photo
// that passes all three gets its size. An empty name with an empty path counts as Missing, not
// OutsideFolder.
CataloguePhoto NamedPhoto(const QString &photoFolder, const QString &name)
{
    CataloguePhoto photo;
    photo.Name = name;
    photo.Path = PhotoFilePath(photoFolder, photo.Name);
    if (photo.Path.isEmpty() && !photo.Name.isEmpty()) {
        photo.State = PhotoState::OutsideFolder;
        return photo;
    }
    if (photo.Path.isEmpty() || !QFileInfo::exists(photo.Path)) {
        photo.State = PhotoState::Missing;
        return photo;
    }
    // Only the header is read here, so this stays cheap for every record. The pixels themselves
    // are decoded later by LoadPrintedPhoto.
    const PhotoHeader header = ReadPhotoHeader(photo.Path);
    if (header.Status != PhotoStatus::Decoded) {
        photo.State = PhotoState::Unreadable;
        return photo;
    }
    photo.State = PhotoState::Found;
    photo.Pixels = header.Upright;
    return photo;
}

} // namespace

std::vector<CataloguePhoto> RecordPhotos(const QString &photoFolder, const QString &photoList)
{
    std::vector<CataloguePhoto> photos;
    // The window takes the list from its box, which holds 45 characters.
    const QString list = photoList.left(FieldMaxLength[PhotoField - 1]);
    // With no "." the vector stays empty, so the record has no photo entries of its own at all.
    if (!list.contains(QLatin1Char('.')))
        return photos;
    for (const QString &name : SplitPhotoList(list)) {
        // Blank names between separators are skipped. Names that are kept go on untrimmed, as the
        // list gives them.
        if (!name.trimmed().isEmpty())
            photos.push_back(NamedPhoto(photoFolder, name));
    }
    return photos;
}

QSizeF FittedSize(QSize pixels, QSizeF box)
{
    // A size with a zero side gives a null size rather than a scaled one. For example, 4000×3000
    // fitted into an 80×80 mm box gives 80×60.
    if (pixels.isEmpty())
        return QSizeF();
    return QSizeF(pixels).scaled(box, Qt::KeepAspectRatio);
}

QImage LoadPrintedPhoto(const CataloguePhoto &photo, QSizeF printedMm, int dotsPerInch)
{
    // Millimetres become inches, then dots, each side rounded up. For example, 80 mm at 200 dpi is
    // 80/25.4×200 = 629.9, which becomes 630 pixels.
    const QSize wanted(int(std::ceil(printedMm.width() / 25.4 * dotsPerInch)),
                       int(std::ceil(printedMm.height() / 25.4 * dotsPerInch)));
    const QImage image = DecodePhoto(photo.Path, wanted, false);
    // A null image goes back as it is, so the caller sees the failure. An opaque image needs no
    // copy.
    if (image.isNull() || !image.hasAlphaChannel())
        return image;
    // Paper is white: what is transparent in the photo prints as paper. The
    // PDF then holds opaque pixels, as a JPEG.
    QImage onPaper(image.size(), QImage::Format_RGB32);
    onPaper.fill(Qt::white);
    QPainter painter(&onPaper);
    painter.drawImage(0, 0, image);
    // The painter is ended before the image is returned, so the drawing is finished first.
    painter.end();
    return onPaper;
}
