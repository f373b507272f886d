// The fuzz targets hand each input to code that opens a path: the bytes go into one
// in-memory file, reached through /proc/self/fd.
#pragma once
#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

inline const char *input_file(const uint8_t *data, size_t size) {
    static int fd = memfd_create("fuzz-input", 0);
    static char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != (ssize_t)size) {
        perror("fuzz input");
        _exit(1);
    }
    return path;
}
