// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/catalogue/cataloguedecode.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Starts the next job not yet started, if any, on Qt's global thread pool; the job and the
// resolution are captured by copy, so the task never touches the queue.
void StartNext(PrintedPhotoQueue &queue)
{
    if (queue.Started >= queue.Jobs.size())
        return;
    const PrintedPhotoJob job = queue.Jobs[queue.Started++];
    const int dotsPerInch = queue.DotsPerInch;
    queue.Ahead.push_back(QtConcurrent::run([job, dotsPerInch] {
        return LoadPrintedPhoto(job.Photo, job.PrintedMm, dotsPerInch);
    }));
}

} // namespace

void StartPrintedPhotos(PrintedPhotoQueue &queue, std::vector<PrintedPhotoJob> jobs, int dotsPerInch)
{
    queue.Jobs = std::move(jobs);
    queue.DotsPerInch = dotsPerInch;
    // Two a core keeps every core busy while the pages take the photos in turn.
    queue.Depth = size_t(2 * qMax(1, QThread::idealThreadCount()));
    // With 4 cores Depth is 8: the first 8 jobs start at once, or all of them when there are
    // fewer.
    while (queue.Ahead.size() < queue.Depth && queue.Started < queue.Jobs.size())
        StartNext(queue);
}

QImage NextPrintedPhoto(PrintedPhotoQueue &queue)
{
    // Ahead is empty only when every job has been handed out or none was started yet; asking past
    // the last job gives a null image.
    if (queue.Ahead.empty())
        StartNext(queue);
    if (queue.Ahead.empty())
        return QImage();
    QFuture<QImage> next = queue.Ahead.front();
    queue.Ahead.pop_front();
    // The next job starts before waiting, keeping Depth decodes running; result() then blocks
    // until this photo is decoded.
    StartNext(queue);
    return next.result();
}
