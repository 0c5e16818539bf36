// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Field 10 of a record: the names of its photos, separated by ",", each a file
// of the photo folder. The window and fichora-outils cut it the same way.

constexpr char PhotoSeparator = ',';

// The names in the order written; an empty text names nothing, while an empty
// element between two "," stays (as an empty name).
QStringList SplitPhotoList(const QString &list);

// `list` with `name` added at its end.
QString AppendPhoto(const QString &list, const QString &name);
