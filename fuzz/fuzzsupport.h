// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "memoryfiles.h"
#include "register/datafiles.h"

// A broken invariant is a finding: say which and stop, so that libFuzzer keeps
// the input.
#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                            \
        }                                                                            \
    } while (0)

// The ten texts and the mark alike.
inline bool SameRecord(const RecordData &a, const RecordData &b)
{
    for (int f = 0; f < FieldsPerRecord; ++f)
        if (a.Fields[f] != b.Fields[f])
            return false;
    return a.Mark == b.Mark;
}

// A file in memory that the file operations use like one on disk.
inline int MemoryFile(const char *)
{
    return NewMemoryFile();
}

inline void SetMemoryFile(int fd, const char *bytes, size_t length)
{
    MemoryFileBytes(fd).assign(bytes, length);
}

// The whole content, as it stands: valid until the file is next changed.
inline const std::string &MemoryFileContent(int fd)
{
    return MemoryFileBytes(fd);
}

inline bool SameBytes(const std::string &bytes, const char *expected, long long length)
{
    return (long long)bytes.size() == length && std::memcmp(bytes.data(), expected, size_t(length)) == 0;
}

// A file in memory that the system knows, for code that opens files by name
// (through /proc/self/fd/N) rather than through the file operations.
inline int SystemMemoryFile(const char *name)
{
    const int fd = memfd_create(name, 0);
    FUZZ_CHECK(fd >= 0);
    return fd;
}

inline void SetSystemMemoryFile(int fd, const char *bytes, size_t length)
{
    FUZZ_CHECK(ftruncate(fd, 0) == 0);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = pwrite(fd, bytes + done, length - done, off_t(done));
        FUZZ_CHECK(n > 0);
        done += size_t(n);
    }
}
