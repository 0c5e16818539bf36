// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filecopy.h"

#include "register/fileaccess.h"
#include "register/systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd) : Fd(fd) {}
    ~Descriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Fd;
};

int Open(const QString &path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Every write, flush and close of the copy goes through the register's file
// access, where a test can watch or fail it.
bool CopyBytes(int from, int to, QString *reason)
{
    char buffer[1 << 16];
    long long offset = 0;
    for (;;) {
        const ssize_t count = ::read(from, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            *reason = SystemErrorText(errno);
            return false;
        }
        if (count == 0)
            return true;
        if (!WriteAt(to, offset, buffer, count, reason))
            return false;
        offset += count;
    }
}

// A FIFO or a device chosen as the source would hold the copy for ever:
// opened without waiting, and refused unless it is a plain file.
int OpenPlainSource(const QString &source)
{
    const int fd = Open(source, O_RDONLY | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)))
        return fd;
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    return -1;
}

} // namespace

bool CopyFileDurably(const QString &source, const QString &target, QString *reason)
{
    const Descriptor from(OpenPlainSource(source));
    if (from.Fd < 0) {
        *reason = SystemErrorText(errno);
        return false;
    }
    int to = CreateNew(target, reason);
    if (to < 0)
        return false;
    // The new name in the folder survives a power cut only once the folder
    // itself is flushed, and only after the bytes it names.
    QString failure;
    bool done = CopyBytes(from.Fd, to, &failure) && SyncData(to, &failure);
    if (!CloseChecked(to, done ? &failure : nullptr))
        done = false;
    if (done && !SyncFolder(QFileInfo(target).absolutePath(), &failure))
        done = false;
    if (!done) {
        ::unlink(QFile::encodeName(target).constData());
        *reason = failure;
    }
    return done;
}

bool SameFileBytes(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    // Only plain files are opened: a FIFO's open would wait for a writer.
    if (!QFileInfo(first).isFile() || !QFileInfo(second).isFile())
        return false;
    if (a.size() != b.size() || !a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    while (!a.atEnd()) {
        const QByteArray chunk = a.read(1 << 16);
        if (chunk.isEmpty() || chunk != b.read(chunk.size()))
            return false;
    }
    return true;
}

} // namespace Platform
