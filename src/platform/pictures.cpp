// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pictures.h"

#include <QImageReader>

namespace Platform {

QPixmap LoadPixmap(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    if (size.isValid())
        reader.setScaledSize(size);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QIcon LoadIcon(const QString &path)
{
    const QPixmap pixmap = LoadPixmap(path);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace Platform
