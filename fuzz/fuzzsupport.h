#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "memoryfiles.h"

// A broken invariant is a finding: say which and stop, so that libFuzzer keeps
// the input.
#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                            \
        }                                                                            \
    } while (0)

// A file in memory that the file operations use like one on disk.
inline int MemoryFile(const char *)
{
    return NewMemoryFile();
}

inline void SetMemoryFile(int fd, const char *bytes, size_t length)
{
    MemoryFileBytes(fd).assign(bytes, length);
}

// The whole content, into a buffer kept from one run to the next.
inline const std::string &MemoryFileContent(int fd, std::string &bytes)
{
    bytes = MemoryFileBytes(fd);
    return bytes;
}
