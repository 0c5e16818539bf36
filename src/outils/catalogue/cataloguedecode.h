// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/catalogue/cataloguephoto.h"

#include <QFuture>
#include <QImage>
#include <QSizeF>

#include <deque>
#include <vector>

// The printed photos of a catalogue decoded ahead of the pages on every
// core, and handed to the pages one by one in their order: decoding camera
// photos, not writing the pages, is what takes a catalogue its time. Only a
// few are held decoded at once.

struct PrintedPhotoJob
{
    CataloguePhoto Photo;
    QSizeF PrintedMm;
};

struct PrintedPhotoQueue
{
    std::vector<PrintedPhotoJob> Jobs;
    int DotsPerInch = 0;
    size_t Started = 0;
    std::deque<QFuture<QImage>> Ahead;
    size_t Depth = 1;
};

// Starts decoding the first photos of `jobs` at once.
void StartPrintedPhotos(PrintedPhotoQueue &queue, std::vector<PrintedPhotoJob> jobs, int dotsPerInch);
// The next photo in the order of the jobs (a null image when it cannot be
// decoded); starts decoding another one in its place.
QImage NextPrintedPhoto(PrintedPhotoQueue &queue);
