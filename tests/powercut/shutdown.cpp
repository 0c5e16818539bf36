// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts the power under an ext4 file system: the kernel stops it at once
// without writing its log or any cached data (EXT4_IOC_SHUTDOWN with
// EXT4_GOING_FLAGS_NOLOGFLUSH). Usage: shutdown MOUNTPOINT

#include <cstdio>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <linux/types.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifndef EXT4_IOC_SHUTDOWN
#define EXT4_IOC_SHUTDOWN _IOR('X', 125, __u32)
#endif
#ifndef EXT4_GOING_FLAGS_NOLOGFLUSH
#define EXT4_GOING_FLAGS_NOLOGFLUSH 0x2
#endif

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MOUNTPOINT\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY | O_DIRECTORY);
    __u32 flags = EXT4_GOING_FLAGS_NOLOGFLUSH;
    if (fd < 0 || ioctl(fd, EXT4_IOC_SHUTDOWN, &flags) != 0) {
        std::fprintf(stderr, "shutdown of %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    close(fd);
    return 0;
}
