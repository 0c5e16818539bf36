// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// `jpeg` with an EXIF orientation (1 to 8) noted as a camera notes it: an
// APP1 "Exif" segment holding only the Orientation tag, right after the
// start-of-image marker. The pixels are left as they are. The tests and the
// benchmark make their camera photos with it.
QByteArray WithExifOrientation(const QByteArray &jpeg, int orientation);
