// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the pictures of the two example registers (their default photo, window
// background and record photos) and the program's icon, into the source tree
// given as argument (the current directory by default):
//
//   drawexamples [source-folder]
//
// Everything is drawn here; the output is kept in the repository, so this is
// run only when a drawing changes.
#include "drawings.h"
#include "painting.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

namespace {

bool WriteRegister(const QDir &source, const QString &folder, const std::vector<Picture> &pictures)
{
    const QString photos = source.filePath(QStringLiteral("examples/%1/PHOTOS").arg(folder));
    if (!QDir().mkpath(photos))
        return false;
    for (const Picture &picture : pictures) {
        const QString path = photos + QLatin1Char('/') + picture.name;
        if (!SaveJpeg(picture.image, path))
            return false;
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(source.relativeFilePath(path))));
    }
    return true;
}

bool WriteIcon(const QDir &source, const QString &name, int size)
{
    const QString path = source.filePath(QStringLiteral("resources/") + name);
    QImageWriter writer(path, "png");
    if (!writer.write(CardFileIcon(size)))
        return false;
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(source.relativeFilePath(path))));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    const QDir source(arguments.size() > 1 ? arguments.at(1) : QDir::currentPath());
    if (!QFileInfo::exists(source.filePath(QStringLiteral("resources/fichora.qrc")))) {
        std::fprintf(stderr, "drawexamples: %s n'est pas le dossier des sources de Fichora\n",
                     qPrintable(QDir::toNativeSeparators(source.absolutePath())));
        return 2;
    }
    const bool written = WriteRegister(source, QStringLiteral("inventaire"), InventoryPictures())
        && WriteRegister(source, QStringLiteral("collection"), CellarPictures())
        && WriteIcon(source, QStringLiteral("fichora.png"), 32)
        && WriteIcon(source, QStringLiteral("fichora-256.png"), 256);
    if (!written) {
        std::fprintf(stderr, "drawexamples: une image n'a pas pu être écrite\n");
        return 1;
    }
    return 0;
}
