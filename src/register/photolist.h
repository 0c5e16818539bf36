// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Field 10 of a record: the names of its photos, separated by ",", each a file
// of the photo folder. The window and fichora-outils cut it the same way.

constexpr char PhotoSeparator = ',';

// The names in the order written; an empty text names nothing, while an empty
// element between two "," stays (as an empty name).
QStringList SplitPhotoList(const QString &list);

// Whether `name` names a file of the photo folder itself: not empty, no "/"
// or "\" (so no absolute path), not "." or "..". A name that leads out of
// the folder is never opened, whoever wrote it into the data file.
bool IsPlainPhotoName(const QString &name);

// The path of the photo `name` in `photoFolder` (which ends with "/"): the
// one place a photo name becomes a path. Empty when the name is not plain.
QString PhotoFilePath(const QString &photoFolder, const QString &name);

// `list` with `name` added at its end.
QString AppendPhoto(const QString &list, const QString &name);

// How many characters a name added to `list` may have in a field of
// `fieldLength`, the "," before it counted.
int RoomForPhotoName(const QString &list, int fieldLength);

// A name for a photo copied into the photo folder: `wanted` itself when it
// is not `taken` and fits in `room` characters; otherwise its stem, cut when
// it must be, then "-2", "-3"… before its extension (`chat-2.jpg`). Empty
// when no free name fits.
QString FreePhotoName(const QString &wanted, int room, const std::function<bool(const QString &)> &taken);
