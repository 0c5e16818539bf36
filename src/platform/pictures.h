// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

class QString;

namespace Platform {

// A picture file as a pixmap at its own size, upright as its camera noted,
// in sRGB; a null pixmap when it is missing or cannot be read.
QPixmap LoadPixmap(const QString &path);
// A photo for a picture box of `box` pixels: upright, whole, in its own
// proportions and centred, on a transparent ground of the box's size (what
// lies behind the box shows around it); decoded straight to that size. A
// null pixmap when it cannot be read.
QPixmap LoadPhotoForBox(const QString &path, const QSize &box);
QIcon LoadIcon(const QString &path);

} // namespace Platform
