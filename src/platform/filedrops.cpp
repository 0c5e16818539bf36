// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filedrops.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace Platform {

namespace {

// Qt hands drags to widgets through events only: a filter on the window and
// on each control, so that a box that takes dropped text does not take the
// files too.
class FileDropFilter : public QObject
{
public:
    FileDropFilter(QObject *parent, std::function<bool(const QString &)> accepts,
                   std::function<void(const QStringList &)> dropped)
        : QObject(parent), Accepts(std::move(accepts)), Dropped(std::move(dropped))
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData() || !drop->mimeData()->hasUrls())
            return false;
        // A drag moving over the window asks again at each step: the files'
        // headers are read once a drag.
        if (type == QEvent::DragEnter || drop->mimeData() != LastMime) {
            LastMime = drop->mimeData();
            LastTaken = Taken(*drop->mimeData());
        }
        const QStringList files = LastTaken;
        if (type == QEvent::Drop)
            LastMime = nullptr;
        if (files.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (type == QEvent::Drop)
            Dropped(files);
        return true;
    }

private:
    QStringList Taken(const QMimeData &mime) const
    {
        QStringList files;
        for (const QUrl &url : mime.urls()) {
            if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile() && Accepts(url.toLocalFile()))
                files.append(url.toLocalFile());
        }
        return files;
    }

    std::function<bool(const QString &)> Accepts;
    std::function<void(const QStringList &)> Dropped;
    const QMimeData *LastMime = nullptr;
    QStringList LastTaken;
};

} // namespace

void AcceptFileDrops(QWidget *window, const std::function<bool(const QString &)> &accepts,
                     const std::function<void(const QStringList &)> &dropped)
{
    auto *filter = new FileDropFilter(window, accepts, dropped);
    window->setAcceptDrops(true);
    window->installEventFilter(filter);
    for (QWidget *control : window->findChildren<QWidget *>())
        control->installEventFilter(filter);
}

bool IsPictureFile(const QString &path)
{
    return !QImageReader::imageFormat(path).isEmpty();
}

} // namespace Platform
