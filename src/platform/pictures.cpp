// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pictures.h"

#include "photo/photofile.h"

#include <QPainter>

namespace Platform {

QPixmap LoadPixmap(const QString &path)
{
    const QImage image = DecodePhoto(path, QSize(), false);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QPixmap LoadPhotoForBox(const QString &path, const QSize &box)
{
    const QImage photo = DecodePhoto(path, box, true);
    // A photo that cannot be read gives a null pixmap, never an empty ground.
    if (photo.isNull())
        return QPixmap();
    // A photo of the box's shape fills it: drawn as it is, not on a ground.
    if (box.isEmpty() || (photo.size() == box && !photo.hasAlphaChannel()))
        return QPixmap::fromImage(photo);
    // A transparent ground of the box's size: a 200×150 box with a 200×100 photo draws it at (0,
    // 25), leaving 25-pixel strips above and below; an odd gap of 51 puts 25 above and 26 below.
    QImage ground(box, QImage::Format_ARGB32_Premultiplied);
    ground.fill(Qt::transparent);
    QPainter painter(&ground);
    painter.drawImage((box.width() - photo.width()) / 2, (box.height() - photo.height()) / 2, photo);
    painter.end();
    return QPixmap::fromImage(ground);
}

QIcon LoadIcon(const QString &path)
{
    const QPixmap pixmap = LoadPixmap(path);
    // A null pixmap gives a null icon, not an icon around an empty picture.
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace Platform
