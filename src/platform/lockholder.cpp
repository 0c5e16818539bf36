// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lockholder.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Platform {

namespace {

QByteArray ReadProcFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each line of /proc/locks names the holder's process and the file as
// MAJOR:MINOR:INODE, the device numbers in hexadecimal; a line with "->" is a
// process waiting for the lock, not holding it.
LockHolder FindLockHolder(int fd)
{
    LockHolder holder;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return holder;
    const QString file = QStringLiteral("%1:%2:%3")
                             .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(quint64(st.st_ino));
    static const QRegularExpression line(QStringLiteral("^\\d+: +\\S+ +\\S+ +\\S+ +(\\d+) +(\\S+) "));
    const QStringList lines = QString::fromLatin1(ReadProcFile(QStringLiteral("/proc/locks"))).split(QLatin1Char('\n'));
    for (const QString &text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch() || match.captured(2) != file)
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        holder.ThisProcess = pid == ::getpid();
        holder.Program = QString::fromLocal8Bit(ReadProcFile(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed();
        return holder;
    }
    return holder;
}

} // namespace Platform
