// Taking the question file's lock: flock on the open file with a bounded wait, and the check
// that the file locked is the one at the path, reopening after a rename over it.
#include "file_lock.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

void sleep_ms(long ms) {
    timespec t{.tv_sec = ms / 1000, .tv_nsec = ms % 1000 * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {}
}

// Whether fd's file is the one path names now; false also when nothing is there any more.
bool still_at_path(int fd, const char *path) {
    struct stat open_st, path_st;
    if (fstat(fd, &open_st) != 0 || stat(path, &path_st) != 0) return false;
    return open_st.st_dev == path_st.st_dev && open_st.st_ino == path_st.st_ino;
}

// The lock, tried until the deadline with waits growing from 1 to 50 ms: the other writer holds
// it for milliseconds, and a waiting writer must not spin.
bool lock_until(int fd, long deadline, int &err) {
    for (long wait = 1;; wait = std::min(wait * 2, 50L)) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true; // no locks here (ENOLCK, EINVAL): write unlocked
        // The clock is cut to whole milliseconds: the deadline is past only once the clock has
        // gone beyond it, so that the wait is never shorter than the one asked for.
        long left = deadline - now_ms();
        if (left < 0) {
            err = EWOULDBLOCK;
            return false;
        }
        sleep_ms(std::min(wait, left + 1));
    }
}

} // namespace

int file_lock_open(const char *path, int flags, int wait_ms, int &err) {
    const long deadline = now_ms() + wait_ms;
    for (;;) {
        int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            err = errno;
            return -1;
        }
        if (!lock_until(fd, deadline, err)) {
            close(fd);
            return -1;
        }
        if (still_at_path(fd, path)) return fd;
        // Replaced (or removed) while this writer waited: what it locked is no longer the file.
        close(fd);
        if (now_ms() > deadline) {
            err = EWOULDBLOCK;
            return -1;
        }
    }
}
