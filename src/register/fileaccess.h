// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Positioned reads and writes straight to an open file: no cache and no
// buffered stream that could hold data back. Each call returns false (with the
// system's reason in *reason) on failure.
namespace Platform {

// None of the opens follows a symbolic link: a register's file that is a
// link is refused, with the table's reason for ELOOP. None waits either: a
// FIFO, a device or a folder in a file's place is refused at once, with the
// reason naming what it is.

// Opens a file for reading and writing, creating it empty when it is missing.
// *created (when given) says whether it did.
int OpenReadWrite(const QString &path, QString *reason, bool *created = nullptr);
// Opens an existing file for reading only; never creates one.
int OpenReadOnly(const QString &path, QString *reason);
// The same, following a symbolic link: for a photo, which its user may
// keep elsewhere and link into the photo folder.
int OpenLinkedForReading(const QString &path, QString *reason);
// The same as OpenReadOnly, -1 with *missing set when there is no such file.
// `followLink` for a file that is only read and may be shared by a link (the configuration).
int OpenForReading(const QString &path, bool *missing, QString *reason, bool followLink = false);
void CloseFile(int &fd);
// Closes and says whether the close succeeded (a write can fail only there).
bool CloseChecked(int &fd, QString *reason);
bool FileSize(int fd, long long *size, QString *reason);
// The device and inode of an open file: which file it is, whatever its name.
bool FileIdentity(int fd, quint64 *device, quint64 *inode, QString *reason);

// Reads up to `length` bytes at `offset`; *got is less than length only at the
// end of the file.
bool ReadAt(int fd, long long offset, char *buffer, long long length, long long *got, QString *reason);

// Writes all `length` bytes at `offset`, looping on partial writes; a write
// that cannot complete is a failure, never a silent short write.
bool WriteAt(int fd, long long offset, const char *buffer, long long length, QString *reason);

// Makes what was written durable on the disk.
bool SyncData(int fd, QString *reason);
// The same for several files at once, their flushes running side by side
// where the system can (one after the other where it cannot). On failure
// *failed is the index of a file that could not be flushed.
bool SyncDataTogether(const int *fds, int count, int *failed, QString *reason);

// Cuts the file to `size` bytes.
bool Truncate(int fd, long long size, QString *reason);

// Opens a file for reading and writing only when it exists; -1 with *missing
// set when it does not, -1 with a reason on any other failure.
int OpenExisting(const QString &path, bool *missing, QString *reason);
// Creates a file that must not exist yet, for reading and writing.
int CreateNew(const QString &path, QString *reason);
// Makes the folder's list of names durable: a new file then survives a power
// cut under its name.
bool SyncFolder(const QString &folder, QString *reason);
bool RemoveFile(const QString &path, QString *reason);
// Renames, replacing nothing: false with EEXIST when `to` exists. In one step
// where the file system can; where it cannot, a plain rename after seeing
// that `to` is absent, which only the register's lock keeps safe.
bool RenameNew(const QString &from, const QString &to, QString *reason);
// Renames in one step, replacing `to` when it exists: a file rewritten
// whole under a new name takes the old one's place.
bool RenameOver(const QString &from, const QString &to, QString *reason);
// Creates a folder that must not exist yet.
bool MakeFolder(const QString &path, QString *reason);

// An exclusive lock that the system drops by itself when the process ends.
// Returns false when another process holds it.
bool TryLockExclusive(int fd);

// The lock of one command, on the print-mark file: a writer holds it alone
// while it puts a command into the files, readers share it while they read,
// so that no reader sees half a command. Each waits a few seconds at most
// for the other (false, with the reason, when it is still held).
bool LockCommand(int fd, bool exclusive, QString *reason);
void UnlockCommand(int fd);

// For tests that stop the program at a chosen operation or make it fail:
// called before every write, truncation, sync, checked close and rename
// above, with the bytes a write is about to put (none for the others; a
// truncation gives its new size as the offset). A hook that returns a
// system error number makes the operation fail with it, untried; 0 lets it
// run. Null by default; a test sets it and clears it again.
namespace TestHooks {
enum class Operation { Write, Truncate, Sync, Close, Rename };
using FileHook = int (*)(Operation operation, int fd, long long offset, const char *bytes, long long length);
void SetFileHook(FileHook hook);
} // namespace TestHooks

} // namespace Platform
