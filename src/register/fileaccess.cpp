#include "register/fileaccess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

bool Fail(QString *reason, int error)
{
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

int Open(const QString &path, int flags, QString *reason)
{
    const QByteArray name = path.toLocal8Bit();
    int fd;
    do
        fd = ::open(name.constData(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Fail(reason, errno);
    return fd;
}

} // namespace

int OpenReadWrite(const QString &path, QString *reason)
{
    return Open(path, O_RDWR | O_CREAT, reason);
}

int OpenReadOnly(const QString &path, QString *reason)
{
    return Open(path, O_RDONLY, reason);
}

void CloseFile(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool FileSize(int fd, long long *size, QString *reason)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Fail(reason, errno);
    *size = st.st_size;
    return true;
}

bool ReadAt(int fd, long long offset, char *buffer, long long length, long long *got, QString *reason)
{
    long long done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, buffer + done, size_t(length - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(reason, errno);
        }
        if (n == 0)
            break;
        done += n;
    }
    *got = done;
    return true;
}

bool WriteAt(int fd, long long offset, const char *buffer, long long length, QString *reason)
{
    long long done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(fd, buffer + done, size_t(length - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(reason, errno);
        }
        if (n == 0)
            return Fail(reason, ENOSPC);
        done += n;
    }
    return true;
}

bool SyncData(int fd, QString *reason)
{
    int result;
    do
        result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 || Fail(reason, errno);
}

bool TryLockExclusive(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace Platform
