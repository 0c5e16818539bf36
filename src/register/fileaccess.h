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

// An exclusive lock that the system drops by itself when the process ends.
// Returns false when another process holds it.
bool TryLockExclusive(int fd);

} // namespace Platform
