// The question file "kovdata": the one question buffer every page shares, reading and writing
// a record by number (a failed write undone, a record no page can show refused), and the count.
#include "kovtest.h"

#include "cmdline.h"
#include "visible.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_lock.h"

const char *KOVDATA = "kovdata";
QuestionStructure Question;
int16_t record = 1;
int16_t maximum_question_number = QLASTSHOWN;
uint32_t record_length = 0;
FILE *fp = nullptr;
FILE *qp = nullptr;
int16_t file_error = 0;
int16_t num1 = 1;
TWWIN *win = nullptr;
int TRUE = 1;
int FALSE = 0;

namespace {

// A corrupt file may hold a text without its NUL; every text is cut at its last byte so
// that nothing reads past it into the next member or past the record.
void terminate_texts(QuestionStructure *q) {
    char *texts[] = {q->Question_text, q->Explanation, q->Choice1, q->Choice2, q->Choice3, q->Choice4};
    for (char *t : texts) t[QTEXTSIZE - 1] = '\0';
}

void clear_answers(void) { button1 = button2 = button3 = button4 = 0; }

// Records the count reads at a time (48 KB): one sequential pass through this buffer instead
// of a seek and a read for every record.
constexpr int COUNT_CHUNK = 16;

// The message box wraps its text at its edge, in the middle of a word: a longer message is
// broken at blanks into rows of this width, each following row indented as the first.
constexpr size_t kBoxTextWidth = 30;

// pread and pwrite until all n bytes are through; err says why not, and done counts the bytes
// that were written.
bool read_at(int fd, char *buf, size_t n, off_t at, int &err) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = pread(fd, buf + done, n - done, at + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            err = r < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<size_t>(r);
    }
    return true;
}

bool write_at(int fd, const char *buf, size_t n, off_t at, size_t &done, int &err) {
    done = 0;
    while (done < n) {
        ssize_t w = pwrite(fd, buf + done, n - done, at + static_cast<off_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            err = w < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

// The file as it was before a write: its length and the bytes of the record the write covers.
struct SavedRecord {
    off_t size;
    size_t length; // bytes of the record that existed, QRECSIZE or fewer at the end
    char bytes[QRECSIZE];
};

// Puts back what a failed write may have changed: the old bytes where it wrote, the old length
// where it lengthened the file. False when even that failed.
bool restore_record(int fd, const SavedRecord &old, off_t at, size_t written) {
    size_t done;
    int err;
    bool ok = write_at(fd, old.bytes, std::min(written, old.length), at, done, err);
    if (at + static_cast<off_t>(written) > old.size) ok = ftruncate(fd, old.size) == 0 && ok;
    return fsync(fd) == 0 && ok;
}

// Writes q as the record at byte offset at of a regular file of the given size, or leaves the
// file as it was; err says why not. The write is unbuffered and synced, so a full disk shows
// here and not at some later flush.
bool write_record(int fd, off_t size, const QuestionStructure &q, off_t at, int &err) {
    SavedRecord old;
    old.size = size;
    old.length = at < size ? static_cast<size_t>(std::min<off_t>(QRECSIZE, size - at)) : 0;
    if (!read_at(fd, old.bytes, old.length, at, err)) return false;
    size_t written = 0;
    bool ok = write_at(fd, reinterpret_cast<const char *>(&q), QRECSIZE, at, written, err);
    if (ok && fsync(fd) != 0) {
        ok = false;
        err = errno;
        written = QRECSIZE; // nothing is known of what reached the disk
    }
    if (!ok) restore_record(fd, old, at, written);
    return ok;
}

// Writes the question buffer as the record at byte offset at; false, with the reason, when the
// file is left as it was. Opening does not wait on a FIFO, and what is not a regular file is
// refused before anything is written. The write holds the file's lock, so it lands in the file
// at the path when kovbank has just renamed a new one over the one the program opened.
bool save_record(off_t at, KovSaveFault &fault) {
    struct stat st;
    int err = 0;
    int fd = file_lock_open(KOVDATA, O_RDWR | O_NOCTTY, kFileLockWaitMs, err);
    if (fd < 0) {
        fault = err == EWOULDBLOCK                                   ? KOV_SAVE_LOCKED
                : stat(KOVDATA, &st) == 0 && !S_ISREG(st.st_mode) ? KOV_SAVE_NOT_REGULAR
                                                                     : kovSaveFault(err);
        return false;
    }
    bool ok = false;
    if (fstat(fd, &st) != 0)
        fault = kovSaveFault(errno);
    else if (!S_ISREG(st.st_mode))
        fault = KOV_SAVE_NOT_REGULAR;
    else if (!(ok = write_record(fd, st.st_size, Question, at, err)))
        fault = kovSaveFault(err);
    if (close(fd) != 0 && ok) {
        ok = false;
        fault = kovSaveFault(errno);
    }
    return ok;
}

// Why the open file is plainly no question file, from its kind, its length and its first
// record; "" when it may be one. err is set when its bytes could not be read.
std::string open_file_problem(int fd, int &err) {
    struct stat st;
    err = 0;
    if (fstat(fd, &st) != 0) {
        err = errno;
        return "";
    }
    if (!S_ISREG(st.st_mode)) {
        std::string kind = question_file_kind(st.st_mode);
        return "it is " + (kind.starts_with("a ") ? kind + ", not a question file" : kind);
    }
    char start[QRECSIZE];
    size_t n = static_cast<size_t>(std::min<off_t>(st.st_size, QRECSIZE));
    if (!read_at(fd, start, n, 0, err)) return "";
    return question_file_problem(std::string_view(start, n), static_cast<uint64_t>(st.st_size));
}

// The writer's own guard: what kovRefuseSave refuses never reaches the file, whatever path
// asked for the save. A deleted question goes to the file as the empty record.
bool save_allowed(void) {
    if (kovRefuseSave(Question, record)) return false;
    if (question_is_deleted(Question)) std::memset(&Question, 0, sizeof Question);
    return true;
}

} // namespace

// A file that cannot be opened or is no regular file is left to the write, which names the
// reason; one that plainly holds no questions is never written into.
bool kovRefuseSave(const QuestionStructure &q, int number) {
    std::string problem = question_save_problem(q, number);
    if (problem.empty()) {
        int fd = open(KOVDATA, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        int err;
        if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !open_file_problem(fd, err).empty())
            problem = "kovdata is not a question file";
        if (fd >= 0) close(fd);
    }
    if (problem.empty()) return false;
    twUrgentMsg(kovBoxText("NOT saved: " + problem).c_str());
    return true;
}

std::string kovBoxText(const std::string &text) {
    std::string out;
    std::string_view rest = text;
    while (rest.size() > kBoxTextWidth) {
        size_t cut = rest.substr(0, kBoxTextWidth + 1).rfind(' ');
        if (cut == std::string_view::npos || cut == 0) cut = kBoxTextWidth;
        std::string row(rest.substr(0, cut));
        out += row + std::string(kBoxTextWidth - row.size(), ' ') + " ";
        rest.remove_prefix(cut);
        if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    return out + std::string(rest);
}

KovSaveFault kovSaveFault(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT: return KOV_SAVE_NO_SPACE;
        case EFBIG: return KOV_SAVE_TOO_LARGE;
        case EROFS:
        case EACCES:
        case EPERM: return KOV_SAVE_READ_ONLY;
        case EISDIR: return KOV_SAVE_NOT_REGULAR;
        default: return KOV_SAVE_UNWRITABLE;
    }
}

// The message box calls the question file kovdata whatever path the command line named: its
// lines have room for the reason, not for a path, and there is only the one file in a run.
std::string kovSaveMessage(KovSaveFault fault) {
    switch (fault) {
        case KOV_SAVE_NO_SPACE: return "NOT saved: no space left on the device";
        case KOV_SAVE_TOO_LARGE: return "NOT saved: kovdata would pass the file size limit";
        case KOV_SAVE_READ_ONLY: return "NOT saved: kovdata is read-only";
        case KOV_SAVE_NOT_REGULAR: return "NOT saved: kovdata is not a regular file";
        case KOV_SAVE_LOCKED: return "NOT saved: another program is writing kovdata; try again";
        case KOV_SAVE_UNWRITABLE: break;
    }
    return "NOT saved: kovdata unwritable";
}

std::string kovDataRefusal(const char *path, bool named) {
    int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int err = fd < 0 ? errno : 0;
    std::string problem;
    if (fd >= 0) {
        problem = open_file_problem(fd, err);
        close(fd);
    }
    if (err == ENOENT && !named) return "";
    if (err) problem = std::strerror(err);
    return problem.empty() ? "" : std::string(KOV_PROGNAME) + ": " + text_visible(path) + ": " + problem;
}

FILE *kovOpenData(void) {
    FILE *f = twFOpen(KOVDATA, "r+b");
    if (!f && (errno == EACCES || errno == EPERM || errno == EROFS)) f = twFOpen(KOVDATA, "rb");
    return f;
}

int kovReadRecord(FILE *f, int n, QuestionStructure *q) {
    record_length = static_cast<uint32_t>(n) * QRECSIZE;
    if (n < 0 || std::fseek(f, static_cast<long>(record_length), SEEK_SET) != 0) return 0;
    if (std::fread(q, QRECSIZE, 1, f) != 1) return 0;
    terminate_texts(q);
    return 1;
}

bool kovNoQuestion(void) {
    for (const char *p = Question.Question_text; *p; p++)
        if (*p != ' ') return false;
    return true;
}

int16_t ReadData(void) {
    twWinErase(win, 0);
    fp = kovOpenData();
    if (!fp) {
        twWinAtSay(win, 2, 2, "Data file corrupt or missing...or can't run from CD.");
        twUpdateVIO();
        clear_answers();
        return -1;
    }
    if (kovReadRecord(fp, record, &Question)) {
        twFClose(fp);
        fp = nullptr;
        return 0;
    }
    twWinErase(win, 0);
    twWinAtSay(win, 2, 2, "Not a valid question number!");
    twWinAtSay(win, 3, 2, "Press the appropriate PREV or NEXT pushbutton");
    twAtSay(6, 3, "                         ");
    twUpdateVIO();
    clear_answers();
    std::memset(&Question, 0, sizeof Question);
    twFClose(fp);
    fp = nullptr;
    twAtSay(6, 6, "                  ");
    return -1;
}

int16_t SaveData_B(void) {
    if (!save_allowed()) return -1;
    record_length = static_cast<uint32_t>(record) * QRECSIZE;
    // Past the file size limit SIGXFSZ would end the program in the middle of the record;
    // ignored, the write fails with EFBIG and the old bytes are put back.
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &before);
    KovSaveFault fault = KOV_SAVE_UNWRITABLE;
    bool saved = save_record(static_cast<off_t>(record_length), fault);
    sigaction(SIGXFSZ, &before, nullptr);
    // An author's work must not vanish without a word: a write that did not happen says why.
    if (!saved) twUrgentMsg(kovBoxText(kovSaveMessage(fault)).c_str());
    return saved ? 0 : -1;
}

int16_t kovCountSubject(FILE *f, int16_t subject, int records) {
    std::vector<unsigned char> buf(COUNT_CHUNK * QRECSIZE);
    int16_t count = 0;
    // Positioned like every record read: what cannot be (a FIFO in the file's place) holds no
    // record, and a read from it would wait for ever.
    if (std::fseek(f, 0, SEEK_SET) != 0) records = 0;
    for (int n = 0; n < records;) {
        size_t want = static_cast<size_t>(std::min(COUNT_CHUNK, records - n));
        size_t got = std::fread(buf.data(), QRECSIZE, want, f);
        for (size_t i = 0; i < got; i++) {
            int16_t s;
            std::memcpy(&s, buf.data() + i * QRECSIZE + offsetof(QuestionStructure, subject_number), sizeof s);
            if (s == subject) count++;
        }
        // Fewer whole records than asked for: the file ends here (a torn last record counts
        // as not matching, as every record after it).
        if (got < want) break;
        n += static_cast<int>(got);
    }
    // The offset of the last record of the range, as when each record was positioned to.
    if (records > 0) record_length = static_cast<uint32_t>(records - 1) * QRECSIZE;
    return count;
}

namespace {

// The per-subject count of the last pass over the whole file, and the file's status then. A file
// whose inode, size and change time are the same holds the same records. Only a file whose last
// change is older than any file system's timestamp granularity is remembered: a write landing in
// the same tick as the count could otherwise leave the change time as it was.
struct CountMemo {
    bool valid = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec changed{}, modified{};
    int16_t subject = 0;
    int records = 0;
    int16_t count = 0;
};
CountMemo count_memo;
constexpr time_t COUNT_SETTLED_SECONDS = 2;

bool same_file(const CountMemo &m, const struct stat &st, int16_t subject, int records) {
    return m.valid && m.dev == st.st_dev && m.ino == st.st_ino && m.size == st.st_size &&
           m.changed.tv_sec == st.st_ctim.tv_sec && m.changed.tv_nsec == st.st_ctim.tv_nsec &&
           m.modified.tv_sec == st.st_mtim.tv_sec && m.modified.tv_nsec == st.st_mtim.tv_nsec &&
           m.subject == subject && m.records == records;
}

} // namespace

int16_t kovCountSubjectOnce(FILE *f, int16_t subject, int records, time_t now) {
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        count_memo.valid = false;
        return kovCountSubject(f, subject, records);
    }
    if (same_file(count_memo, st, subject, records)) {
        if (records > 0) record_length = static_cast<uint32_t>(records - 1) * QRECSIZE;
        return count_memo.count;
    }
    int16_t count = kovCountSubject(f, subject, records);
    bool settled = st.st_ctim.tv_sec < now - COUNT_SETTLED_SECONDS && st.st_mtim.tv_sec < now - COUNT_SETTLED_SECONDS;
    count_memo = CountMemo{settled, st.st_dev, st.st_ino, st.st_size, st.st_ctim, st.st_mtim, subject, records, count};
    return count;
}

int16_t Count_Questions(void) {
    int16_t count = 0;
    qp = kovOpenData();
    if (qp) {
        count = kovCountSubjectOnce(qp, num1, maximum_question_number, time(nullptr));
        twFClose(qp);
        qp = nullptr;
    }
    twWinAtSay(win, 6, 51, "This section contains");
    twAtSayNumX(win, 6, 73, &count, "999", TWEF_INT, (tw.bg * tw.blue + tw.bold) | tw.brown, TWOF_DEFAULT, 0);
    RedrawButtons1();
    twWinAtSay(win, 7, 51, "questions!");
    return 0;
}
