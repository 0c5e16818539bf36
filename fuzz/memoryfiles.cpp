// SPDX-License-Identifier: GPL-3.0-or-later
#include "memoryfiles.h"

#include "register/fileaccess.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

// Descriptors start here, so a memory file's number is its index in Files plus this; any number
// below it is never a memory file.
constexpr int FirstFd = 1000;
// A deque, so adding a file moves no other and references from MemoryFileBytes stay valid as more
// files are made.
std::deque<std::string> Files;

// Gives null for a number below FirstFd or past the last file made; with three files, fd 1002
// gives Files[2] and 1003 gives null.
std::string *Find(int fd)
{
    const size_t index = size_t(fd - FirstFd);
    return fd >= FirstFd && index < Files.size() ? &Files[index] : nullptr;
}

bool NoSuchFile(QString *reason)
{
    if (reason)
        *reason = QStringLiteral("Bad file descriptor");
    return false;
}

} // namespace

// Files are never removed, so each call gives the next number: the first call 1000, the second
// 1001.
int NewMemoryFile()
{
    Files.emplace_back();
    return FirstFd + int(Files.size()) - 1;
}

// OpenForReading accepts this name as a path and turns it back into the same descriptor.
QString MemoryFileName(int fd)
{
    return QStringLiteral("memoire:%1").arg(fd);
}

// Expects a descriptor that NewMemoryFile returned.
std::string &MemoryFileBytes(int fd)
{
    return *Find(fd);
}

namespace Platform {

// Opening or creating by path always fails with the bad-descriptor reason, so the files are
// reached only through descriptors set up beforehand.
int OpenReadWrite(const QString &, QString *reason, bool *created)
{
    if (created)
        *created = false;
    NoSuchFile(reason);
    return -1;
}

// "memoire:1001" gives 1001 if that file exists; any other path is reported missing.
int OpenForReading(const QString &path, bool *missing, QString *, bool)
{
    const QString prefix = QStringLiteral("memoire:");
    const int fd = path.startsWith(prefix) ? path.mid(prefix.size()).toInt() : -1;
    *missing = !Find(fd);
    return *missing ? -1 : fd;
}

// Closing only forgets the number; the bytes stay, since Files never shrinks.
bool CloseChecked(int &fd, QString *)
{
    fd = -1;
    return true;
}

// Device 0 and the descriptor as inode, so two different memory files never share an identity.
bool FileIdentity(int fd, quint64 *device, quint64 *inode, QString *reason)
{
    if (!Find(fd))
        return NoSuchFile(reason);
    *device = 0;
    *inode = quint64(fd);
    return true;
}

int OpenReadOnly(const QString &, QString *reason)
{
    NoSuchFile(reason);
    return -1;
}

void CloseFile(int &fd)
{
    fd = -1;
}

bool FileSize(int fd, long long *size, QString *reason)
{
    const std::string *file = Find(fd);
    if (!file)
        return NoSuchFile(reason);
    *size = (long long)file->size();
    return true;
}

// got is what lies between offset and the end, capped at length: a 10-byte file read at 8 for 5
// gives 2, and at 12 gives 0.
bool ReadAt(int fd, long long offset, char *buffer, long long length, long long *got, QString *reason)
{
    const std::string *file = Find(fd);
    if (!file)
        return NoSuchFile(reason);
    const long long size = (long long)file->size();
    *got = std::clamp(size - offset, 0LL, length);
    if (*got)
        std::memcpy(buffer, file->data() + offset, size_t(*got));
    return true;
}

// A write past the end first grows the file with NUL bytes.
bool WriteAt(int fd, long long offset, const char *buffer, long long length, QString *reason)
{
    std::string *file = Find(fd);
    if (!file)
        return NoSuchFile(reason);
    if ((long long)file->size() < offset + length)
        file->resize(size_t(offset + length), '\0');
    if (length)
        std::memcpy(file->data() + offset, buffer, size_t(length));
    return true;
}

// Succeeds for any existing memory file.
bool SyncData(int fd, QString *reason)
{
    return Find(fd) || NoSuchFile(reason);
}

// failed gets the index in fds of the first descriptor that is no memory file.
bool SyncDataTogether(const int *fds, int count, int *failed, QString *reason)
{
    for (int i = 0; i < count; ++i)
        if (!SyncData(fds[i], reason)) {
            *failed = i;
            return false;
        }
    return true;
}

bool Truncate(int fd, long long size, QString *reason)
{
    std::string *file = Find(fd);
    if (!file)
        return NoSuchFile(reason);
    file->resize(size_t(size), '\0');
    return true;
}

int OpenExisting(const QString &, bool *missing, QString *)
{
    *missing = true;
    return -1;
}

int CreateNew(const QString &, QString *reason)
{
    NoSuchFile(reason);
    return -1;
}

// Folder, rename, remove, lock and hook operations do nothing and report success.
bool SyncFolder(const QString &, QString *)
{
    return true;
}

bool RemoveFile(const QString &, QString *)
{
    return true;
}

bool RenameNew(const QString &, const QString &, QString *)
{
    return true;
}

bool RenameOver(const QString &, const QString &, QString *)
{
    return true;
}

bool MakeFolder(const QString &, QString *)
{
    return true;
}

bool TryLockExclusive(int)
{
    return true;
}

bool LockCommand(int, bool, QString *)
{
    return true;
}

void UnlockCommand(int)
{
}

namespace TestHooks {
void SetFileHook(FileHook)
{
}
} // namespace TestHooks

} // namespace Platform
