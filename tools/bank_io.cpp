// Reading and writing whole bank files: "-" for standard input and output, and writes that
// go to a temporary file in the same directory and are renamed into place when complete.
#include "bank.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static std::string failure(const char *verb, const std::string &path, int err) {
    return std::string("cannot ") + verb + " " + (path == "-" ? "standard input/output" : path) + ": " + strerror(err);
}

static bool read_all(FILE *f, std::string &bytes) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    return !ferror(f);
}

static bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool bank_load(const std::string &path, std::string &bytes, std::string &error) {
    bytes.clear();
    if (path == "-") {
        if (read_all(stdin, bytes)) return true;
        error = failure("read", path, errno);
        return false;
    }
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        error = failure("read", path, errno);
        return false;
    }
    bool ok = read_all(f, bytes);
    int err = errno;
    fclose(f);
    if (!ok) error = failure("read", path, err);
    return ok;
}

bool bank_save(const std::string &path, std::string_view bytes, std::string &error) {
    if (path == "-") {
        if (write_all(STDOUT_FILENO, bytes)) return true;
        error = failure("write", path, errno);
        return false;
    }
    // The study guide opens kovdata for writing, so a replaced file keeps its permissions
    // and a new one gets the usual ones rather than mkstemp's owner-only mode.
    mode_t mode;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    std::string temp = path + "." + std::string(6, 'X'); // mkstemp's template
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = failure("write", path, errno);
        return false;
    }
    bool ok = fchmod(fd, mode) == 0 && write_all(fd, bytes) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        unlink(temp.c_str());
        error = failure("write", path, err);
    }
    return ok;
}
