// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Positioned reads and writes straight to an open file: no cache and no
// buffered stream that could hold data back. Each call returns false (with the
// system's reason in *reason) on failure.
namespace Platform {

// Opens a file for reading and writing, creating it empty when it is missing.
int OpenReadWrite(const QString &path, QString *reason);
// Opens an existing file for reading only; never creates one.
int OpenReadOnly(const QString &path, QString *reason);
void CloseFile(int &fd);
bool FileSize(int fd, long long *size, QString *reason);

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

// An exclusive lock that the system drops by itself when the process ends.
// Returns false when another process holds it.
bool TryLockExclusive(int fd);

// For tests that stop the program at a chosen write: called before every
// write, truncation and sync above, with the bytes a write is about to put
// (none for the others). Null by default; a test sets it and clears it again.
namespace TestHooks {
enum class Operation { Write, Truncate, Sync };
using FileHook = void (*)(Operation operation, int fd, long long offset, const char *bytes, long long length);
void SetFileHook(FileHook hook);
} // namespace TestHooks

} // namespace Platform
