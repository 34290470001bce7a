// Reading and writing whole bank files: "-" for standard input and output, and writes that
// go to a temporary file in the target's directory and are renamed into place when complete.
#include "bank.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "visible.h"

namespace {

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;

std::string show(const std::string &path) { return path == "-" ? "standard input/output" : text_visible(path); }

std::string failure(const char *verb, const std::string &path, int err) {
    return std::string("cannot ") + verb + " " + show(path) + ": " + strerror(err);
}

std::string refusal(const char *verb, const std::string &path, mode_t mode) {
    std::string kind = question_file_kind(mode);
    return std::string("cannot ") + verb + " " + show(path) + ": it is " +
           (kind.starts_with("a ") ? kind + ", not a regular file" : kind);
}

bool read_all(FILE *f, std::string &bytes) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    return !ferror(f);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The file a path names once its symbolic links are followed, whether it exists or not (a
// dangling link names the file it would create). Replacing the link itself would cut it off
// from the file it shares.
bool resolve_links(std::string path, std::string &target, int &err) {
    for (int hops = 0; hops < kMaxLinkHops; hops++) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        char link[PATH_MAX];
        ssize_t n = readlink(path.c_str(), link, sizeof link);
        if (n < 0 || static_cast<size_t>(n) >= sizeof link) {
            err = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        std::string next(link, static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        if (next.front() != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    err = ELOOP;
    return false;
}

// A new file beside `near` holding bytes, written and synced; its name goes to temp.
bool write_temp(const std::string &near, std::string_view bytes, mode_t mode, std::string &temp, int &err) {
    temp = near + "." + std::string(6, 'X'); // mkstemp's template
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        err = errno;
        return false;
    }
    bool ok = fchmod(fd, mode) == 0 && write_all(fd, bytes) && fsync(fd) == 0;
    err = errno;
    if (close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) unlink(temp.c_str());
    return ok;
}

// Makes backup a second name of target's file, replacing any backup before it in one rename.
// A file system without hard links gets a copy instead.
bool keep_backup(const std::string &target, const std::string &backup, mode_t mode, std::string &error) {
    std::string temp = backup + "." + std::string(6, 'X'); // mkstemp's template: a free name
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = failure("keep the previous file as", backup, errno);
        return false;
    }
    close(fd);
    if (unlink(temp.c_str()) != 0 || link(target.c_str(), temp.c_str()) != 0) {
        unlink(temp.c_str());
        std::string bytes;
        int err;
        if (!bank_load(target, bytes, error)) return false;
        if (!write_temp(backup, bytes, mode, temp, err)) {
            error = failure("keep the previous file as", backup, err);
            return false;
        }
    }
    if (rename(temp.c_str(), backup.c_str()) != 0) {
        error = failure("keep the previous file as", backup, errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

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

bool bank_save(const std::string &path, std::string_view bytes, std::string &error, BankBackup backup,
               std::string *kept) {
    if (kept) kept->clear();
    if (path == "-") {
        if (write_all(STDOUT_FILENO, bytes)) return true;
        error = failure("write", path, errno);
        return false;
    }
    std::string target;
    int err = 0;
    if (!resolve_links(path, target, err)) {
        error = failure("write", path, err);
        return false;
    }
    // Renaming over a device node, a FIFO or a socket would replace it for everyone who uses
    // it (run as root over /dev/null, the system's own); those are left alone.
    struct stat st;
    bool exists = lstat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        error = refusal("write", path, st.st_mode);
        return false;
    }
    const std::string backup_name = target + "~";
    bool keep = exists && backup == BankBackup::kKeep;
    struct stat old_backup;
    if (keep && lstat(backup_name.c_str(), &old_backup) == 0 && !S_ISREG(old_backup.st_mode) &&
        !S_ISLNK(old_backup.st_mode)) {
        error = refusal("keep the previous file as", backup_name, old_backup.st_mode);
        return false;
    }
    // The study guide opens kovdata for writing, so a replaced file keeps its permissions
    // and a new one gets the usual ones rather than mkstemp's owner-only mode.
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    std::string temp;
    if (!write_temp(target, bytes, mode, temp, err)) {
        error = failure("write", path, err);
        return false;
    }
    // The backup is made only once the new file is complete, so a failed write leaves both
    // names as they were; until the rename below the old file is still under its own name.
    if (keep && !keep_backup(target, backup_name, mode, error)) {
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        unlink(temp.c_str());
        error = failure("write", path, err);
        return false;
    }
    if (keep && kept) *kept = backup_name;
    return true;
}
