// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

class QString;

namespace Platform {

// A picture file as a pixmap; a null pixmap when it is missing or cannot be
// read. With a size, the decoder works at that size (a large JPEG then costs
// far less time and memory).
QPixmap LoadPixmap(const QString &path, const QSize &size = QSize());
QIcon LoadIcon(const QString &path);

} // namespace Platform
