// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

// Makes thumbnails away from the window's thread, so that typing and scrolling
// never wait for a picture; each arrives as a signal in the window's thread.
class ThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    explicit ThumbnailLoader(QObject *parent = nullptr);
    // Waits for the thumbnails under way; those not begun are dropped.
    ~ThumbnailLoader() override;

    // Asks once for the picture at `path`; asking again does nothing until
    // Forget.
    void Request(const QString &path);
    // The pictures asked for may be asked for again (their files may have
    // changed); those not begun yet are dropped.
    void Forget();

signals:
    // A null image when the picture is missing or cannot be read.
    void ThumbnailReady(const QString &path, const QImage &image);

private:
    QThreadPool m_pool;
    QSet<QString> m_requested;
    int m_requests = 0;
};
