/*
 * Opens and reads files while refusing whatever is not a regular file. open_regular_file opens
 * first and then examines the descriptor, and read_regular_file builds on it to load a whole file
 * under a size limit. Both report a failure through why, and close the descriptor before returning
 * it.
 */
#include "platform/regular_file.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const char *kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "not a regular file (a folder)";
    if (S_ISFIFO(mode)) return "not a regular file (a FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file (a device)";
    if (S_ISSOCK(mode)) return "not a regular file (a socket)";
    return "not a regular file";
}

int open_regular_file(const char *path, const char **why) {
    // O_NONBLOCK: opening a FIFO with no writer returns at once instead of waiting for one.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because the lstat below may overwrite errno.
        int error = errno;
        struct stat link;
        bool dangling = error == ENOENT && lstat(path, &link) == 0 && S_ISLNK(link.st_mode);
        *why = dangling ? "a link to a missing file" : strerror(error);
        return -1;
    }
    struct stat st;
    // Asks about the open descriptor, not the path, so the answer holds for the very file that
    // will be read even if the path is replaced meanwhile.
    const char *refused = fstat(fd, &st) != 0 ? strerror(errno) : !S_ISREG(st.st_mode) ? kind_of(st.st_mode) : nullptr;
    if (refused) {
        *why = refused;
        close(fd);
        return -1;
    }
    // Clears only O_NONBLOCK and keeps the other status flags.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool read_regular_file(const char *path, size_t limit, std::vector<unsigned char> *bytes,
                       const char **why) {
    int fd = open_regular_file(path, why);
    if (fd < 0) return false;
    struct stat st;
    fstat(fd, &st);
    if ((unsigned long long)st.st_size > limit) {
        *why = "too large";
        close(fd);
        return false;
    }
    // The size taken at the start fixes how much is read: bytes appended later are ignored, and an
    // early end of file is a failure.
    bytes->resize((size_t)st.st_size);
    size_t filled = 0;
    while (filled < bytes->size()) {
        ssize_t n = read(fd, bytes->data() + filled, bytes->size() - filled);
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *why = n < 0 ? strerror(errno) : "the file became shorter while it was read";
            close(fd);
            return false;
        }
        filled += (size_t)n;
    }
    close(fd);
    return true;
}
