// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/fileaccess.h"

#include "register/systemerror.h"

#include <QByteArrayList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/aio_abi.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

TestHooks::FileHook Hook = nullptr;

#ifdef FICHORA_TEST_HOOKS
// Test builds only: tests that run fichora-outils or the window as programs
// say through the environment which operation to fail or to stop at:
// FICHORA_TEST_FAIL="sync:2:5" fails the second flush with EIO (5);
// FICHORA_TEST_STOP="write:3" stops the process (SIGSTOP) before its third
// write, for a test that cuts the power under it. Kinds: write, truncate,
// sync, close, rename. A fourth part counts only the operations on files
// whose path ends with it: "write:2:0:/VORNIKEL.IMP".
struct EnvironmentHook
{
    int Kind = -1;
    int Left = 0;
    int Error = 0;
    QByteArray PathEnd;
};

EnvironmentHook ReadEnvironmentHook(const char *name)
{
    EnvironmentHook hook;
    const QList<QByteArray> parts = qgetenv(name).split(':');
    const char *kinds[] = {"write", "truncate", "sync", "close", "rename"};
    for (int k = 0; k < 5 && parts.size() >= 2; ++k)
        if (parts[0] == kinds[k]) {
            hook.Kind = k;
            hook.Left = parts[1].toInt();
            hook.Error = parts.value(2).toInt();
            hook.PathEnd = parts.value(3);
        }
    return hook;
}

bool Counts(const EnvironmentHook &hook, TestHooks::Operation operation, int fd)
{
    if (int(operation) != hook.Kind)
        return false;
    if (hook.PathEnd.isEmpty())
        return true;
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = fd >= 0 ? ::readlink(link, path, sizeof path) : -1;
    return length > 0 && QByteArray(path, int(length)).endsWith(hook.PathEnd);
}

int EnvironmentHookCall(TestHooks::Operation operation, int fd)
{
    static EnvironmentHook fail = ReadEnvironmentHook("FICHORA_TEST_FAIL");
    static EnvironmentHook stop = ReadEnvironmentHook("FICHORA_TEST_STOP");
    if (Counts(stop, operation, fd) && --stop.Left == 0)
        ::raise(SIGSTOP);
    if (Counts(fail, operation, fd) && --fail.Left == 0)
        return fail.Error;
    return 0;
}
#endif

// The error a test hook makes the operation fail with, or 0.
int CallHook(TestHooks::Operation operation, int fd, long long offset, const char *bytes, long long length)
{
#ifdef FICHORA_TEST_HOOKS
    if (const int error = EnvironmentHookCall(operation, fd))
        return error;
#endif
    return Hook ? Hook(operation, fd, offset, bytes, length) : 0;
}

bool Fail(QString *reason, int error)
{
    if (reason)
        *reason = SystemErrorText(error);
    return false;
}

// O_NONBLOCK so that a FIFO put in a file's place cannot hold the open until
// a writer comes; whatever is not a plain file (FIFO, device, folder, socket)
// is then refused before a byte is read, errno left at EISDIR or ENXIO. On a
// plain file the flag changes nothing.
int Open(const QString &path, int flags, QString *reason, bool followLink = false)
{
    const QByteArray name = path.toLocal8Bit();
    int fd;
    do
        fd = ::open(name.constData(), flags | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW) | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    // errno is kept for the callers that tell a missing file by it.
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        fd = -1;
        errno = error;
    }
    if (fd < 0) {
        const int error = errno;
        Fail(reason, error);
        errno = error;
        return -1;
    }
    const bool wanted = (flags & O_DIRECTORY) ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    if (!wanted) {
        ::close(fd);
        if (reason)
            *reason = NotAPlainFileText(st.st_mode);
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        return -1;
    }
    return fd;
}

} // namespace

int OpenReadWrite(const QString &path, QString *reason, bool *created)
{
    // Created or not is told by trying the existing file first.
    int fd = Open(path, O_RDWR, reason);
    if (created)
        *created = false;
    if (fd >= 0 || errno != ENOENT)
        return fd;
    fd = Open(path, O_RDWR | O_CREAT | O_EXCL, reason);
    if (fd >= 0 && created)
        *created = true;
    if (fd < 0 && errno == EEXIST)
        fd = Open(path, O_RDWR, reason);
    return fd;
}

int OpenReadOnly(const QString &path, QString *reason)
{
    return Open(path, O_RDONLY, reason);
}

int OpenLinkedForReading(const QString &path, QString *reason)
{
    return Open(path, O_RDONLY, reason, true);
}

int OpenForReading(const QString &path, bool *missing, QString *reason, bool followLink)
{
    const int fd = Open(path, O_RDONLY, reason, followLink);
    *missing = fd < 0 && errno == ENOENT;
    return fd;
}

void CloseFile(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool CloseChecked(int &fd, QString *reason)
{
    if (fd < 0)
        return true;
    const int hooked = CallHook(TestHooks::Operation::Close, fd, 0, nullptr, 0);
    // The descriptor is gone after close() whatever it returns: never retried.
    const int result = ::close(fd);
    const int error = hooked ? hooked : errno;
    fd = -1;
    return (result == 0 && !hooked) || Fail(reason, error);
}

bool FileIdentity(int fd, quint64 *device, quint64 *inode, QString *reason)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Fail(reason, errno);
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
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
    if (const int error = CallHook(TestHooks::Operation::Write, fd, offset, buffer, length))
        return Fail(reason, error);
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
    if (const int error = CallHook(TestHooks::Operation::Sync, fd, 0, nullptr, 0))
        return Fail(reason, error);
    int result;
    do
        result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 || Fail(reason, errno);
}

namespace {

bool SyncOne(int fd, QString *reason)
{
    int result;
    do
        result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 || Fail(reason, errno);
}

bool SyncOneByOne(const int *fds, int count, int *failed, QString *reason)
{
    for (int i = 0; i < count; ++i) {
        if (!SyncOne(fds[i], reason)) {
            *failed = i;
            return false;
        }
    }
    return true;
}

} // namespace

// Linux's asynchronous flush requests: both are under way before either
// is waited for, so two flushes cost about one. The request queue is made
// once and kept until the process ends: taking one down waits for the
// kernel's next grace period, far longer than the flushes themselves.
bool SyncDataTogether(const int *fds, int count, int *failed, QString *reason)
{
    constexpr int Most = 4;
    for (int i = 0; i < count; ++i) {
        if (const int error = CallHook(TestHooks::Operation::Sync, fds[i], 0, nullptr, 0)) {
            *failed = i;
            return Fail(reason, error);
        }
    }
    static aio_context_t context = 0;
    static bool available = ::syscall(SYS_io_setup, Most, &context) == 0;
    if (count < 2 || count > Most || !available)
        return SyncOneByOne(fds, count, failed, reason);
    iocb requests[Most] = {};
    iocb *pointers[Most];
    for (int i = 0; i < count; ++i) {
        requests[i].aio_fildes = quint32(fds[i]);
        requests[i].aio_lio_opcode = IOCB_CMD_FDSYNC;
        requests[i].aio_data = quint64(i);
        pointers[i] = &requests[i];
    }
    const long submitted = ::syscall(SYS_io_submit, context, long(count), pointers);
    long done = 0;
    io_event events[Most];
    bool ok = true;
    while (submitted > 0 && done < submitted) {
        const long got = ::syscall(SYS_io_getevents, context, submitted - done, submitted - done, events + done, nullptr);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            qFatal("io_getevents failed: %s", std::strerror(errno));
        done += got;
    }
    for (long e = 0; e < done && ok; ++e) {
        if (events[e].res < 0) {
            *failed = int(events[e].data);
            ok = Fail(reason, int(-events[e].res));
        }
    }
    // Requests the system did not take are flushed one by one.
    const int rest = submitted < 0 ? 0 : int(submitted);
    if (ok && rest < count && !SyncOneByOne(fds + rest, count - rest, failed, reason)) {
        *failed += rest;
        return false;
    }
    return ok;
}

bool Truncate(int fd, long long size, QString *reason)
{
    if (const int error = CallHook(TestHooks::Operation::Truncate, fd, size, nullptr, 0))
        return Fail(reason, error);
    int result;
    do
        result = ::ftruncate(fd, off_t(size));
    while (result != 0 && errno == EINTR);
    return result == 0 || Fail(reason, errno);
}

int OpenExisting(const QString &path, bool *missing, QString *reason)
{
    const int fd = Open(path, O_RDWR, reason);
    *missing = fd < 0 && errno == ENOENT;
    return fd;
}

int CreateNew(const QString &path, QString *reason)
{
    return Open(path, O_RDWR | O_CREAT | O_EXCL, reason);
}

bool SyncFolder(const QString &folder, QString *reason)
{
    const int fd = Open(folder, O_RDONLY | O_DIRECTORY, reason);
    if (fd < 0)
        return false;
    const int hooked = CallHook(TestHooks::Operation::Sync, fd, 0, nullptr, 0);
    int result = -1;
    do
        result = hooked ? -1 : ::fsync(fd);
    while (!hooked && result != 0 && errno == EINTR);
    const int error = hooked ? hooked : errno;
    ::close(fd);
    return result == 0 || Fail(reason, error);
}

bool RemoveFile(const QString &path, QString *reason)
{
    if (const int error = CallHook(TestHooks::Operation::Truncate, -1, 0, nullptr, 0))
        return Fail(reason, error);
    return ::unlink(path.toLocal8Bit().constData()) == 0 || Fail(reason, errno);
}

bool RenameOver(const QString &from, const QString &to, QString *reason)
{
    if (const int error = CallHook(TestHooks::Operation::Rename, -1, 0, nullptr, 0))
        return Fail(reason, error);
    return ::rename(from.toLocal8Bit().constData(), to.toLocal8Bit().constData()) == 0 || Fail(reason, errno);
}

bool RenameNew(const QString &from, const QString &to, QString *reason)
{
    if (const int error = CallHook(TestHooks::Operation::Rename, -1, 0, nullptr, 0))
        return Fail(reason, error);
    const QByteArray source = from.toLocal8Bit(), target = to.toLocal8Bit();
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Fail(reason, errno);
    // A file system without the flag: a hard link refuses a name that exists.
    if (::link(source.constData(), target.constData()) == 0)
        return ::unlink(source.constData()) == 0 || Fail(reason, errno);
    if (errno == EEXIST || errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ENOSPC
        || errno == EROFS)
        return Fail(reason, errno);
    // Nor hard links (FAT, exFAT, most FUSE and network file systems, and a
    // folder anywhere): a plain rename once the name is seen to be free. The
    // callers hold the register's lock, so no other Fichora takes the name
    // in between.
    struct stat existing;
    if (::lstat(target.constData(), &existing) == 0)
        return Fail(reason, EEXIST);
    if (errno != ENOENT)
        return Fail(reason, errno);
    return ::rename(source.constData(), target.constData()) == 0 || Fail(reason, errno);
}

bool MakeFolder(const QString &path, QString *reason)
{
    return ::mkdir(path.toLocal8Bit().constData(), 0777) == 0 || Fail(reason, errno);
}

bool TryLockExclusive(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool LockCommand(int fd, bool exclusive, QString *reason)
{
    // A command's writes take milliseconds; five seconds is a holder that hangs.
    for (int tries = 0; tries < 500; ++tries) {
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Fail(reason, errno);
        ::usleep(10000);
    }
    return Fail(reason, EAGAIN);
}

void UnlockCommand(int fd)
{
    ::flock(fd, LOCK_UN);
}

namespace TestHooks {
void SetFileHook(FileHook hook)
{
    Hook = hook;
}
} // namespace TestHooks

} // namespace Platform
