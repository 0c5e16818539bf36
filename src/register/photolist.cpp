// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/photolist.h"

QStringList SplitPhotoList(const QString &list)
{
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(PhotoSeparator));
}

QString AppendPhoto(const QString &list, const QString &name)
{
    return list.isEmpty() ? name : list + QLatin1Char(PhotoSeparator) + name;
}
