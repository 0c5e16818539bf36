// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <vector>

// The photos of a record, named as the window names them, and read at the
// size the dossier prints them.

enum class PhotoState {
    None,        // the record names no photo of its own
    Found,       // the file's header reads as a picture
    Missing,     // no such file in PHOTOS
    Unreadable,  // a file that is no picture, or a damaged one, or no plain file
    OutsideFolder,  // a name that would lead out of PHOTOS: never opened
};

struct CataloguePhoto
{
    QString Name;
    QString Path;
    PhotoState State = PhotoState::None;
    QSize Pixels;  // the picture's size, turned upright as its camera noted
};

// Every photo the list names, in its order; looks at each file's header
// only: cheap enough for every record. A photo list without a "." names no
// file (the window shows its default picture then, which is not the
// record's own).
std::vector<CataloguePhoto> RecordPhotos(const QString &photoFolder, const QString &photoList);

// The size, in millimetres, of a picture of `pixels` fitted into `box`,
// keeping its proportions.
QSizeF FittedSize(QSize pixels, QSizeF box);

// The picture decoded straight to what `printedMm` needs at `dotsPerInch`
// (never enlarged), so that a 12-megapixel photo is never held whole. A null
// image when decoding fails.
QImage LoadPrintedPhoto(const CataloguePhoto &photo, QSizeF printedMm, int dotsPerInch);
