// Opening the demo's own files (the soundtrack, the pictures) only when they are regular files:
// a FIFO would block the open or the first read for ever, a device (/dev/zero, /dev/urandom)
// never ends, and a folder "opens" and then reads as an empty file.
#pragma once
#include <cstddef>
#include <vector>

// A read-only descriptor of path, or -1 with the reason in why: the system's (errno's text),
// "a link to a missing file", or "not a regular file (a folder|a FIFO|a device|...)". The open
// itself never blocks; the descriptor is in blocking mode again when returned.
int open_regular_file(const char *path, const char **why);
// The whole file in bytes (at most limit bytes long), or false with the reason in why.
bool read_regular_file(const char *path, size_t limit, std::vector<unsigned char> *bytes,
                       const char **why);
