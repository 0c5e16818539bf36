// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/thumbnailcache.h"

#include "photo/photofile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace {

const QString UriKey = QStringLiteral("Thumb::URI");
const QString MTimeKey = QStringLiteral("Thumb::MTime");

// The cache is private to its user: folders 700, files 600.
bool MakePrivateFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The keys may stand after the pixels in the file: the small image is read whole.
QImage FreshEntry(const QString &cachePath, const QString &uri, qint64 mtime)
{
    QImage image;
    if (!image.load(cachePath, "png") || image.text(UriKey) != uri || image.text(MTimeKey) != QString::number(mtime))
        return QImage();
    return image;
}

// Decoded straight to a thumbnail's size (a JPEG some ten times cheaper
// than whole), and opened as the window opens a photo: never a FIFO or a
// folder, which would hold the loader's thread.
QImage Decode(const QString &path)
{
    return DecodePhoto(path, QSize(ThumbnailSize, ThumbnailSize), false);
}

// Written beside its final name and renamed over it, so that a reader never
// sees half a file.
void Store(QImage image, const QString &cachePath, const QString &uri, qint64 mtime)
{
    if (!MakePrivateFolder(QFileInfo(cachePath).absolutePath()))
        return;
    image.setText(UriKey, uri);
    image.setText(MTimeKey, QString::number(mtime));
    image.setText(QStringLiteral("Software"), QStringLiteral("Fichora"));
    QSaveFile file(cachePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QImageWriter writer(&file, "png");
    if (writer.write(image))
        file.commit();
    else
        file.cancelWriting();
}

} // namespace

QString ThumbnailFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/thumbnails/normal");
}

// Escaped as GLib escapes a file URI, since the file managers' entries are
// named after their URIs: the path's bytes, with letters, digits and
// "-._~!$&'()*+,/:=@" left as they are and every other byte as %XX.
QString ThumbnailUri(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("!$&'()*+,/:=@"));
}

QString ThumbnailPath(const QString &path)
{
    const QByteArray md5 = QCryptographicHash::hash(ThumbnailUri(path).toUtf8(), QCryptographicHash::Md5);
    return ThumbnailFolder() + QLatin1Char('/') + QString::fromLatin1(md5.toHex()) + QStringLiteral(".png");
}

QImage Thumbnail(const QString &path)
{
    const QFileInfo picture(path);
    if (!picture.isFile())
        return QImage();
    const QString uri = ThumbnailUri(path);
    const QString cachePath = ThumbnailPath(path);
    const qint64 mtime = picture.lastModified().toSecsSinceEpoch();
    QImage image = FreshEntry(cachePath, uri, mtime);
    if (!image.isNull())
        return image;
    image = Decode(path);
    if (!image.isNull())
        Store(image, cachePath, uri, mtime);
    return image;
}
