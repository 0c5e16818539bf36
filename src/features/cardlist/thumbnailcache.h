// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The desktop's shared thumbnail cache (the freedesktop.org thumbnail
// standard, "normal" size): one PNG per picture, named by the MD5 of the
// picture's file URI, holding that URI and the picture's modification time
// (Thumb::URI, Thumb::MTime). File managers and Fichora read and fill the
// same cache, so a picture is decoded once for all of them.

constexpr int ThumbnailSize = 128;  // the longer side of a "normal" thumbnail

// $XDG_CACHE_HOME/thumbnails/normal, ~/.cache when XDG_CACHE_HOME is unset or relative.
QString ThumbnailFolder();
// file:///... of the absolute path, percent-encoded as the desktop does it.
QString ThumbnailUri(const QString &path);
QString ThumbnailPath(const QString &path);

// The picture at `path` no larger than 128 pixels each way, upright by its
// EXIF orientation: from the cache while the entry is fresh (same URI, same
// modification time), otherwise decoded and written to the cache. A null
// image when the picture is missing or unreadable; a cache that cannot be
// written is passed over.
QImage Thumbnail(const QString &path);
