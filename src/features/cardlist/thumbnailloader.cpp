// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/thumbnailloader.h"

#include "features/cardlist/thumbnailcache.h"

#include <QMetaObject>

ThumbnailLoader::ThumbnailLoader(QObject *parent)
    : QObject(parent)
{
    // One core is left to the window wherever there are two.
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
}

ThumbnailLoader::~ThumbnailLoader()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void ThumbnailLoader::Request(const QString &path)
{
    if (m_requested.contains(path))
        return;
    m_requested.insert(path);
    // The rows last scrolled into sight come first: a later request runs
    // before the earlier ones still waiting.
    m_pool.start([this, path] {
        const QImage image = Thumbnail(path);
        // Queued to this object: dropped if it is gone by then.
        QMetaObject::invokeMethod(this, [this, path, image] { emit ThumbnailReady(path, image); },
                                  Qt::QueuedConnection);
    }, ++m_requests);
}

void ThumbnailLoader::Forget()
{
    m_pool.clear();
    m_requested.clear();
}
