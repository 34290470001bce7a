// Reading and writing whole bank files: "-" for standard input and output, writes staged in a
// new file of the target's folder and renamed into place when complete, and the file's lock.
#include "bank.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_lock.h"
#include "visible.h"

namespace {

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;

// A path of "-" is standard input to a read and standard output to a write.
std::string failure(const char *verb, const std::string &path, int err) {
    std::string name = path != "-"                        ? text_visible(path)
                       : std::string_view(verb) == "read" ? std::string("standard input")
                                                          : std::string("standard output");
    return std::string("cannot ") + verb + " " + name + ": " + strerror(err);
}

std::string refusal(const char *verb, const std::string &path, mode_t mode) {
    std::string kind = question_file_kind(mode);
    return std::string("cannot ") + verb + " " + text_visible(path) + ": it is " +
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

// The folder a path is in, for creating beside it and for messages.
std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether what is at path, owned by owner, sits in a sticky folder (/tmp, a class folder) and
// is neither this user's nor the folder owner's: another user's, in a folder all may share.
// `writable_by_all` asks for a folder everyone may add names to as well.
bool others_in_sticky_folder(const std::string &path, uid_t owner, bool writable_by_all) {
    struct stat folder;
    if (stat(folder_of(path).c_str(), &folder) != 0 || !(folder.st_mode & S_ISVTX)) return false;
    if (writable_by_all && !(folder.st_mode & S_IWOTH)) return false;
    return owner != geteuid() && owner != folder.st_uid;
}

// Whether the link at path, with its own stat, was made by another user in a shared folder,
// where anyone may plant a link to a file of the user's under a name the user is about to
// write. As the kernel's protected_symlinks does for open, only a link of this user or of the
// folder's owner is followed there.
bool planted_link(const std::string &path, const struct stat &link) {
    return others_in_sticky_folder(path, link.st_uid, true);
}

// Whether the file at path may not be renamed over by this user: a sticky folder lets only the
// file's owner and its own owner do that (and root).
bool others_file_kept_by_folder(const std::string &path, const struct stat &st) {
    return geteuid() != 0 && others_in_sticky_folder(path, st.st_uid, false);
}

std::string others_file(const char *verb, const std::string &path) {
    std::string folder = folder_of(path);
    return std::string("cannot ") + verb + " " + text_visible(path) +
           ": it is another user's file in the shared folder " + text_visible(folder) +
           ", which only its owner may replace";
}

// The file a path names once its symbolic links are followed, whether it exists or not (a
// dangling link names the file it would create). Replacing the link itself would cut it off
// from the file it shares. A link planted in a shared folder is not followed: error says so.
bool resolve_links(std::string path, std::string &target, std::string &error) {
    const std::string named = path;
    for (int hops = 0; hops < kMaxLinkHops; hops++) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        if (planted_link(path, st)) {
            error = "cannot write " + text_visible(named) + ": " +
                    (path == named ? std::string("it is") : text_visible(path) + " is") +
                    " a link another user made in a shared folder, not followed";
            return false;
        }
        char link[PATH_MAX];
        ssize_t n = readlink(path.c_str(), link, sizeof link);
        if (n < 0 || static_cast<size_t>(n) >= sizeof link) {
            error = failure("write", named, n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        std::string next(link, static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        if (next.front() != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    error = failure("write", named, ELOOP);
    return false;
}

// The staged files of this run, each removed by the handler of an ending signal (SIGINT,
// SIGTERM, SIGHUP) before the program ends, so that an interrupted write leaves no temporary
// behind. A save has two at a time (the new file and its backup's link), help two (its pair).
constexpr int kStagedSlots = 4;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
char staged_names[kStagedSlots][PATH_MAX];
volatile sig_atomic_t staged_used[kStagedSlots];

extern "C" void remove_staged_and_end(int sig) {
    int saved = errno;
    for (int i = 0; i < kStagedSlots; i++)
        if (staged_used[i]) unlink(staged_names[i]);
    errno = saved;
    // Ended as the signal ends a program, for whoever waits on it: the signal is blocked while
    // this handler runs and is delivered, with its default action now, when it returns.
    signal(sig, SIG_DFL);
    raise(sig);
}

// Installs the handler where a signal still has its default action; one ignored (nohup)
// stays ignored, and one the program handles itself is left to it.
void catch_ending_signals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int sig : kEndingSignals) {
        struct sigaction before {};
        if (sigaction(sig, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
        struct sigaction on_end {};
        on_end.sa_handler = remove_staged_and_end;
        sigfillset(&on_end.sa_mask);
        sigaction(sig, &on_end, nullptr);
    }
}

// The ending signals held off while a staged file is created or renamed and its slot changes,
// so that the handler never sees a file without its slot or a slot whose file was renamed.
struct HoldEndingSignals {
    sigset_t before;
    HoldEndingSignals() {
        sigset_t ending;
        sigemptyset(&ending);
        for (int sig : kEndingSignals) sigaddset(&ending, sig);
        sigprocmask(SIG_BLOCK, &ending, &before);
    }
    ~HoldEndingSignals() { sigprocmask(SIG_SETMASK, &before, nullptr); }
};

void forget_staged(const std::string &temp) {
    for (int i = 0; i < kStagedSlots; i++)
        if (staged_used[i] && temp == staged_names[i]) staged_used[i] = 0;
}

// A file that cannot be created names the folder that refuses it: the file may not exist yet.
std::string cannot_create(const std::string &path, const std::string &target, int err) {
    std::string folder = folder_of(target);
    return "cannot write " + text_visible(path) + ": cannot create a file in " +
           (folder == "." ? std::string("the current folder") : "the folder " + text_visible(folder)) + ": " +
           strerror(err);
}

// A file created new and exclusively beside `near` (mkstemp: O_EXCL under a random name, so
// nothing planted in a shared folder is opened or followed), its name in temp and in a slot
// the ending signals' handler removes. Returns the descriptor, or -1 with err.
int create_staged(const std::string &near, std::string &temp, int &err) {
    catch_ending_signals();
    temp = near + "." + std::string(6, 'X'); // mkstemp's template
    if (temp.size() >= PATH_MAX) {
        err = ENAMETOOLONG;
        return -1;
    }
    HoldEndingSignals hold;
    int slot = 0;
    while (slot < kStagedSlots && staged_used[slot]) slot++;
    if (slot == kStagedSlots) {
        err = EMFILE;
        return -1;
    }
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    memcpy(staged_names[slot], temp.c_str(), temp.size() + 1);
    staged_used[slot] = 1;
    return fd;
}

// A staged file's name is given up: removed, or renamed into place.
void drop_staged(const std::string &temp) {
    HoldEndingSignals hold;
    unlink(temp.c_str());
    forget_staged(temp);
}

bool rename_staged(const std::string &temp, const std::string &final, int &err) {
    HoldEndingSignals hold;
    if (rename(temp.c_str(), final.c_str()) != 0) {
        err = errno;
        unlink(temp.c_str());
        forget_staged(temp);
        return false;
    }
    forget_staged(temp);
    return true;
}

// The folder's own entries on the disk: after a rename, so that a power loss cannot bring the
// old name back once success was reported. File systems that cannot sync a folder say EINVAL.
bool sync_folder(const std::string &path, int &err) {
    int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    bool ok = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    err = errno;
    close(fd);
    return ok;
}

// A new file beside `near` holding bytes, written and synced; its name goes to temp.
bool write_temp(const std::string &near, std::string_view bytes, mode_t mode, std::string &temp, int &err) {
    int fd = create_staged(near, temp, err);
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0 && write_all(fd, bytes) && fsync(fd) == 0;
    err = errno;
    if (close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) drop_staged(temp);
    return ok;
}

bool same_file(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Makes backup a second name of target's file, replacing any backup before it in one rename.
// A file system without hard links gets a copy instead.
bool keep_backup(const std::string &target, const std::string &backup, mode_t mode, std::string &error) {
    // Already a second name of the file (a hard link made by hand): it is the backup as it is,
    // and a rename of one name of a file over another would do nothing and leave the first.
    struct stat target_st, backup_st;
    if (stat(target.c_str(), &target_st) == 0 && lstat(backup.c_str(), &backup_st) == 0 &&
        same_file(target_st, backup_st))
        return true;
    std::string temp;
    int err = 0;
    int fd = create_staged(backup, temp, err); // a free name, taken exclusively
    if (fd < 0) {
        error = err == EACCES || err == EPERM || err == EROFS ? cannot_create(backup, backup, err)
                                                              : failure("keep the previous file as", backup, err);
        return false;
    }
    close(fd);
    // link never follows or replaces what is at its new name: a name planted in between fails it.
    bool linked = unlink(temp.c_str()) == 0 && link(target.c_str(), temp.c_str()) == 0;
    if (!linked) {
        {
            HoldEndingSignals hold;
            forget_staged(temp); // what is at the name now is not this run's
        }
        std::string bytes;
        if (!bank_load(target, bytes, error)) return false;
        if (!write_temp(backup, bytes, mode, temp, err)) {
            error = failure("keep the previous file as", backup, err);
            return false;
        }
    }
    if (!rename_staged(temp, backup, err)) {
        error = failure("keep the previous file as", backup, err);
        return false;
    }
    return true;
}

// Whether this user may not write the file: its mode gives no one write access (root may
// write it all the same, which is what is being guarded against), or not this user.
bool read_only(const std::string &path, const struct stat &st) {
    if ((st.st_mode & 0222) == 0) return true;
    return access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

// Stages bytes beside target; messages name the path as given (a link, say).
bool stage_file(const std::string &target, const std::string &named, std::string_view bytes, mode_t mode,
                std::string &temp, std::string &error) {
    int err = 0;
    if (write_temp(target, bytes, mode, temp, err)) return true;
    error = err == EACCES || err == EPERM || err == EROFS ? cannot_create(named, target, err)
                                                          : failure("write", named, err);
    return false;
}

bool commit_file(const std::string &temp, const std::string &target, const std::string &named, std::string &error) {
    int err = 0;
    if (rename_staged(temp, target, err) && sync_folder(target, err)) return true;
    error = failure("write", named, err);
    return false;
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
               std::string *kept, bool force) {
    if (kept) kept->clear();
    if (path == "-") {
        if (write_all(STDOUT_FILENO, bytes)) return true;
        error = failure("write", path, errno);
        return false;
    }
    std::string target;
    if (!resolve_links(path, target, error)) return false;
    // Renaming over a device node, a FIFO or a socket would replace it for everyone who uses
    // it (run as root over /dev/null, the system's own); those are left alone.
    struct stat st;
    bool exists = lstat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        error = refusal("write", path, st.st_mode);
        return false;
    }
    // A folder that takes no new file is named as what refuses the write; --force cannot help.
    if (access(folder_of(target).c_str(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        error = cannot_create(path, target, errno);
        return false;
    }
    // Another user's file in a shared folder cannot be renamed over, --force or not: said
    // before the backup is touched, rather than as the rename's bare EPERM at the end.
    if (exists && others_file_kept_by_folder(target, st)) {
        error = others_file("write", path);
        return false;
    }
    // The folder lets the file be replaced, but its owner made it read-only, as the study guide
    // finds it when it refuses to save: replacing it is asked for by name.
    if (exists && !force && read_only(target, st)) {
        char mode[8];
        snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        error = "cannot write " + text_visible(path) + ": it is read-only (mode " + mode + "); --force replaces it";
        return false;
    }
    const std::string backup_name = target + "~";
    bool keep = exists && backup == BankBackup::kKeep;
    struct stat old_backup;
    bool had_backup = keep && lstat(backup_name.c_str(), &old_backup) == 0;
    if (had_backup && !S_ISREG(old_backup.st_mode) && !S_ISLNK(old_backup.st_mode)) {
        error = refusal("keep the previous file as", backup_name, old_backup.st_mode);
        return false;
    }
    if (had_backup && others_file_kept_by_folder(backup_name, old_backup)) {
        error = others_file("keep the previous file as", backup_name);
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
    if (!stage_file(target, path, bytes, mode, temp, error)) return false;
    // The backup is made only once the new file is complete, so a failed write leaves both
    // names as they were; until the rename below the old file is still under its own name.
    if (keep && !keep_backup(target, backup_name, mode, error)) {
        bank_unstage(temp);
        return false;
    }
    if (!commit_file(temp, target, path, error)) return false;
    if (keep && kept) *kept = backup_name;
    return true;
}

bool bank_stage(const std::string &final, std::string_view bytes, mode_t mode, std::string &temp, std::string &error) {
    return stage_file(final, final, bytes, mode, temp, error);
}

void bank_unstage(const std::string &temp) { drop_staged(temp); }

bool bank_commit(const std::string &temp, const std::string &final, std::string &error) {
    return commit_file(temp, final, final, error);
}

BankLock::~BankLock() {
    if (fd >= 0) close(fd);
}

bool bank_lock(const std::string &path, BankLock &lock, std::string &error) {
    if (path == "-") return true;
    int err = 0;
    lock.fd = file_lock_open(path.c_str(), O_RDONLY | O_NOCTTY, kFileLockWaitMs, err);
    if (lock.fd >= 0 || err != EWOULDBLOCK) return true;
    error = "cannot write " + text_visible(path) + ": another program is writing it (its lock was not free within " +
            std::to_string(kFileLockWaitMs / 1000) + " seconds); try again when it is done";
    return false;
}
