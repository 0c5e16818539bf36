// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/photolist.h"

QStringList SplitPhotoList(const QString &list)
{
    // An empty text gives no names, but "," alone gives two empty ones and "a,,b" gives three, the
    // middle one empty.
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(PhotoSeparator));
}

bool IsPlainPhotoName(const QString &name)
{
    // Only the exact names "." and ".." are refused, so "..jpg" or ".photo" pass as plain.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString PhotoFilePath(const QString &photoFolder, const QString &name)
{
    // A plain concatenation: "/x/photos/" and "chat.jpg" give "/x/photos/chat.jpg", so the folder
    // must already end with "/".
    return IsPlainPhotoName(name) ? photoFolder + name : QString();
}

QString AppendPhoto(const QString &list, const QString &name)
{
    return list.isEmpty() ? name : list + QLatin1Char(PhotoSeparator) + name;
}

// Example: list "a.jpg" (5 characters) in a field of 50 leaves 50 - 5 - 1 = 44; an empty list
// leaves all 50. The result goes negative once the list is longer than the field.
int RoomForPhotoName(const QString &list, int fieldLength)
{
    return fieldLength - int(list.size()) - (list.isEmpty() ? 0 : 1);
}

namespace {

// A stem cut to `length`, without the blanks a cut may leave at its end.
QString CutStem(const QString &stem, qsizetype length)
{
    QString cut = stem.left(length);
    while (cut.endsWith(QLatin1Char(' ')))
        cut.chop(1);
    return cut;
}

} // namespace

QString FreePhotoName(const QString &wanted, int room, const std::function<bool(const QString &)> &taken)
{
    if (wanted.size() <= room && !taken(wanted))
        return wanted;
    // `dot > 0` keeps a name that starts with its only dot, such as ".photo", whole as a stem;
    // "a.tar.gz" splits into "a.tar" and ".gz".
    const qsizetype dot = wanted.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? wanted.left(dot) : wanted;
    const QString extension = dot > 0 ? wanted.mid(dot) : QString();
    // The name cut to fit, when it was only too long; then numbered.
    if (wanted.size() > room && room > extension.size()) {
        const QString cut = CutStem(stem, room - extension.size());
        if (!cut.isEmpty() && !taken(cut + extension))
            return cut + extension;
    }
    // Example: "chat.jpg" taken with room 50 gives stemRoom 50 - 4 - 2 = 44 and tries
    // "chat-2.jpg", then "chat-3.jpg" and so on up to "-9999".
    for (int n = 2; n < 10000; ++n) {
        const QString number = QLatin1Char('-') + QString::number(n);
        const qsizetype stemRoom = room - extension.size() - number.size();
        // The number only grows longer, so once no stem character fits, no later number fits
        // either.
        if (stemRoom < 1)
            return QString();
        const QString cut = CutStem(stem, stemRoom);
        if (cut.isEmpty())
            return QString();
        const QString name = cut + number + extension;
        if (!taken(name))
            return name;
    }
    // Every number from 2 to 9999 was taken.
    return QString();
}
