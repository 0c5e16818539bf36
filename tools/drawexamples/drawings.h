// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <vector>

struct Picture
{
    QString name;
    QImage image;
};

// Each register's photo folder: the default photo, the window background and
// the photos of its records.
std::vector<Picture> InventoryPictures();
std::vector<Picture> CellarPictures();

// The card-file icon, 32 pixels crisp or any larger size smooth.
QImage CardFileIcon(int size);
