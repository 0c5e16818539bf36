// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

class QString;

// A photo file read as the camera meant it: turned upright as its EXIF
// orientation says, decoded straight to the size it is shown at (a JPEG is
// then decoded at a fraction of its size), and its colours converted from
// its embedded profile to sRGB.

enum class PhotoStatus {
    Decoded,
    Empty,         // a file of no bytes
    Unsupported,   // a picture format no reader on this machine knows (HEIC, or WebP without the plugins)
    Undecodable,   // a damaged file, or no picture at all
    CutShort,      // a JPEG that ends before its last pixels
    TooLarge,      // more pixels than may be decoded at once (a 30000 × 30000 PNG)
    NotOpened,     // missing, refused, or no plain file: a folder, a FIFO, a device
};

struct PhotoHeader
{
    PhotoStatus Status = PhotoStatus::Undecodable;
    QSize Upright;  // the picture's size once turned upright
};

// What the file's header says, without decoding its pixels.
PhotoHeader ReadPhotoHeader(const QString &path);

// How large a photo of `upright` pixels is shown in `box`: whole, in its own
// proportions; never larger than itself unless `enlarge`.
QSize FittedPhotoSize(QSize upright, QSize box, bool enlarge);

// The photo upright, fitted into `box` as FittedPhotoSize says, in sRGB;
// 32 bits a pixel, with its transparency when it has any. A null image when
// it cannot be decoded; `status` (optional) says why, and `reason` (optional)
// in French why a file that was NotOpened could not be.
QImage DecodePhoto(const QString &path, QSize box, bool enlarge, PhotoStatus *status = nullptr, QString *reason = nullptr);

// Decodes the whole file, small, and says whether it is a sound picture:
// unlike DecodePhoto, it tells a JPEG cut short (which Qt shows with grey
// at its end) from a sound one. Not to be run on two threads at once.
// `detail` is given the name of a picture format this machine cannot read
// (Unsupported), or why the file could not be opened (NotOpened).
PhotoStatus CheckPhotoFile(const QString &path, QString *detail);
