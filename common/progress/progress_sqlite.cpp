// The progress store in one SQLite file per user: its folder and schema made on first use, WAL
// and a busy timeout so that two copies of the program never lose each other's answers, one
// transaction per write, every value bound as a parameter, and a damaged file moved aside.
#include "progress.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <sys/stat.h>

namespace {

constexpr int kSchemaVersion = 1;

// The schema of version 1. An answer of a mock exam names its exam and its place there, once.
constexpr const char *kSchema[] = {
    "CREATE TABLE IF NOT EXISTS exams ("
    " id INTEGER PRIMARY KEY, bank TEXT NOT NULL, started INTEGER NOT NULL, finished INTEGER,"
    " seed INTEGER NOT NULL, questions INTEGER NOT NULL, minutes INTEGER NOT NULL, pass_mark INTEGER NOT NULL,"
    " shuffle INTEGER NOT NULL, pool INTEGER NOT NULL, subjects TEXT NOT NULL, asked INTEGER NOT NULL,"
    " correct INTEGER NOT NULL DEFAULT 0, seconds INTEGER NOT NULL DEFAULT 0, passed INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS exam_scores ("
    " exam INTEGER NOT NULL REFERENCES exams(id), subject INTEGER NOT NULL, asked INTEGER NOT NULL,"
    " correct INTEGER NOT NULL, passed INTEGER NOT NULL, PRIMARY KEY (exam, subject))",
    "CREATE TABLE IF NOT EXISTS answers ("
    " id INTEGER PRIMARY KEY, bank TEXT NOT NULL, record INTEGER NOT NULL, fingerprint INTEGER NOT NULL,"
    " correct INTEGER NOT NULL, time INTEGER NOT NULL, mode TEXT NOT NULL CHECK (mode IN ('study', 'exam')),"
    " exam INTEGER REFERENCES exams(id), position INTEGER)",
    "CREATE INDEX IF NOT EXISTS answers_by_question ON answers (bank, record, fingerprint)",
    "CREATE UNIQUE INDEX IF NOT EXISTS answers_by_exam ON answers (exam, position) WHERE exam IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS exams_by_bank ON exams (bank, id)",
};

// One prepared statement, finalized at the end of its scope.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    // Binding stops at the first failure, whose code step then gives.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    int rc() const { return rc_; }
    Statement &bind(int i, int64_t v) {
        if (bindable()) rc_ = sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement &bind(int i, const std::string &v) {
        if (bindable()) rc_ = sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error; after an error, that error again.
    int step() {
        if (!stmt_ || (rc_ != SQLITE_OK && rc_ != SQLITE_ROW)) return rc_ == SQLITE_OK ? SQLITE_ERROR : rc_;
        rc_ = sqlite3_step(stmt_);
        return rc_;
    }
    int64_t integer(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) {
        const unsigned char *t = sqlite3_column_text(stmt_, col);
        return t ? reinterpret_cast<const char *>(t) : "";
    }

private:
    bool bindable() const { return stmt_ && rc_ == SQLITE_OK; }
    sqlite3_stmt *stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// A 64-bit fingerprint in SQLite's signed integer and back.
int64_t as_stored(uint64_t v) {
    int64_t s;
    std::memcpy(&s, &v, sizeof s);
    return s;
}
uint64_t from_stored(int64_t s) {
    uint64_t v;
    std::memcpy(&v, &s, sizeof v);
    return v;
}

std::string subjects_text(const std::vector<int> &subjects) {
    std::string out;
    for (int s : subjects) out += (out.empty() ? "" : ",") + std::to_string(s);
    return out;
}

std::vector<int> subjects_from(const std::string &text) {
    std::vector<int> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        int s = std::atoi(text.substr(at, end - at).c_str());
        if (s >= 1 && s <= QSUBJECTS) out.push_back(s);
        at = end + 1;
    }
    return out;
}

bool damaged(int rc) { return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB; }

// The reason an SQLite call failed, in words for the status line.
std::string why(sqlite3 *db, int rc) {
    switch (rc) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "the progress file is busy in another program";
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_READONLY: return "the progress file is read-only";
        case SQLITE_CANTOPEN: return "the progress file cannot be opened";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return "the progress file is damaged";
        case SQLITE_IOERR: return "the disk reports an error";
        default: return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
}

class SqliteStore : public ProgressStore {
public:
    explicit SqliteStore(sqlite3 *db) : db_(db) {}
    ~SqliteStore() override { sqlite3_close_v2(db_); }

    bool add_answer(const ProgressAnswer &a) override {
        return write([&] {
            if (a.exam) {
                Statement del(db_, "DELETE FROM answers WHERE exam = ?1 AND position = ?2");
                del.bind(1, a.exam).bind(2, a.position);
                if (del.step() != SQLITE_DONE) return del.rc();
            }
            Statement ins(db_, "INSERT INTO answers (bank, record, fingerprint, correct, time, mode, exam, position)"
                               " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
            ins.bind(1, a.bank).bind(2, a.record).bind(3, as_stored(a.fingerprint)).bind(4, a.right ? 1 : 0);
            ins.bind(5, a.time).bind(6, std::string(a.mode == kProgressExam ? "exam" : "study"));
            if (a.exam) ins.bind(7, a.exam).bind(8, a.position);
            int rc = ins.step();
            return rc == SQLITE_DONE ? SQLITE_OK : rc;
        });
    }

    bool begin_exam(ProgressExam &e) override {
        return write([&] {
            Statement ins(db_, "INSERT INTO exams (bank, started, seed, questions, minutes, pass_mark, shuffle, pool,"
                               " subjects, asked) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
            ins.bind(1, e.bank).bind(2, e.started).bind(3, as_stored(e.seed)).bind(4, e.settings.questions);
            ins.bind(5, e.settings.minutes).bind(6, e.settings.pass_mark).bind(7, e.settings.shuffle ? 1 : 0);
            ins.bind(8, e.settings.pool).bind(9, subjects_text(e.settings.subjects)).bind(10, e.asked);
            int rc = ins.step();
            if (rc != SQLITE_DONE) return rc;
            e.id = sqlite3_last_insert_rowid(db_);
            return SQLITE_OK;
        });
    }

    bool finish_exam(const ProgressExam &e) override {
        return write([&] {
            Statement up(db_, "UPDATE exams SET finished = ?2, correct = ?3, seconds = ?4, passed = ?5 WHERE id = ?1");
            up.bind(1, e.id).bind(2, e.finished).bind(3, e.right).bind(4, e.seconds).bind(5, e.passed ? 1 : 0);
            int rc = up.step();
            if (rc != SQLITE_DONE) return rc;
            if (sqlite3_changes(db_) != 1) return SQLITE_NOTFOUND;
            for (const ExamSubjectScore &s : e.scores) {
                Statement ins(db_, "INSERT OR REPLACE INTO exam_scores (exam, subject, asked, correct, passed)"
                                   " VALUES (?1, ?2, ?3, ?4, ?5)");
                ins.bind(1, e.id).bind(2, s.subject).bind(3, s.asked).bind(4, s.right).bind(5, s.passed ? 1 : 0);
                if ((rc = ins.step()) != SQLITE_DONE) return rc;
            }
            return SQLITE_OK;
        });
    }

    bool tries(const std::string &bank, std::vector<ProgressTry> &out) override {
        out.clear();
        // The last try of a question in a form is its answer of the highest id: ids grow with
        // every insert, whichever copy of the program made it.
        Statement q(db_, "SELECT record, fingerprint, COUNT(*), SUM(correct),"
                         " (SELECT l.correct FROM answers l WHERE l.bank = a.bank AND l.record = a.record"
                         "  AND l.fingerprint = a.fingerprint ORDER BY l.id DESC LIMIT 1)"
                         " FROM answers a WHERE bank = ?1 GROUP BY record, fingerprint ORDER BY record");
        q.bind(1, bank);
        int rc;
        while ((rc = q.step()) == SQLITE_ROW)
            out.push_back({.record = static_cast<int>(q.integer(0)),
                           .fingerprint = from_stored(q.integer(1)),
                           .tries = static_cast<int>(q.integer(2)),
                           .rights = static_cast<int>(q.integer(3)),
                           .last_right = q.integer(4) != 0});
        return done(rc);
    }

    bool exams(const std::string &bank, size_t limit, std::vector<ProgressExam> &out) override {
        out.clear();
        Statement q(db_, "SELECT id, started, COALESCE(finished, 0), seed, questions, minutes, pass_mark, shuffle,"
                         " pool, subjects, asked, correct, seconds, passed,"
                         " (SELECT COUNT(*) FROM answers WHERE answers.exam = exams.id)"
                         " FROM exams WHERE bank = ?1 ORDER BY id DESC LIMIT ?2");
        q.bind(1, bank).bind(2, static_cast<int64_t>(limit));
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) {
            ProgressExam e;
            e.id = q.integer(0);
            e.bank = bank;
            e.started = q.integer(1);
            e.finished = q.integer(2);
            e.seed = from_stored(q.integer(3));
            e.settings.questions = static_cast<int>(q.integer(4));
            e.settings.minutes = static_cast<int>(q.integer(5));
            e.settings.pass_mark = static_cast<int>(q.integer(6));
            e.settings.shuffle = q.integer(7) != 0;
            e.settings.pool = static_cast<ExamPool>(q.integer(8));
            e.settings.subjects = subjects_from(q.text(9));
            e.asked = static_cast<int>(q.integer(10));
            e.right = static_cast<int>(q.integer(11));
            e.seconds = static_cast<int>(q.integer(12));
            e.passed = q.integer(13) != 0;
            e.answered = static_cast<int>(q.integer(14));
            out.push_back(e);
        }
        if (!done(rc)) return false;
        for (ProgressExam &e : out) {
            Statement s(db_, "SELECT subject, asked, correct, passed FROM exam_scores WHERE exam = ?1 ORDER BY subject");
            s.bind(1, e.id);
            while ((rc = s.step()) == SQLITE_ROW)
                e.scores.push_back({.subject = static_cast<int>(s.integer(0)),
                                    .asked = static_cast<int>(s.integer(1)),
                                    .right = static_cast<int>(s.integer(2)),
                                    .passed = s.integer(3) != 0});
            if (!done(rc)) return false;
        }
        return true;
    }

private:
    // One write in one transaction: all of it or none. BEGIN IMMEDIATE takes the write lock at
    // once (waiting out another copy's write), so that no read inside can turn into a deadlock.
    template <typename F> bool write(F body) {
        int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = body();
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        error_ = why(db_, rc);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    bool done(int rc) {
        if (rc == SQLITE_DONE) return true;
        error_ = why(db_, rc);
        return false;
    }
    sqlite3 *db_;
};

// Folders down to the store's, made for the user alone.
bool make_folder(const std::filesystem::path &dir, std::string &error) {
    if (dir.empty()) return true;
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    if (!make_folder(dir.parent_path(), error)) return false;
    if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    error = "cannot make " + dir.string() + ": " + std::strerror(errno);
    return false;
}

// The name a damaged file is kept under: progress.db.corrupt-20240501-140312, with a number
// after it when that name is taken.
std::string aside_name(const std::string &path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    char date[32] = "unknown";
    if (localtime_r(&now, &tm)) std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".corrupt-" + date, name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(name, ec) || std::filesystem::exists(name + "-wal", ec); n++)
        name = base + "-" + std::to_string(n);
    return name;
}

// Moves a damaged store aside with its write-ahead log (which must never be replayed into the
// new file); the shared-memory index holds nothing of the user's and goes.
bool move_aside(const std::string &path, std::string &kept, std::string &error) {
    kept = aside_name(path);
    if (std::rename(path.c_str(), kept.c_str()) != 0) {
        error = "the progress file is damaged and cannot be moved aside: " + std::string(std::strerror(errno));
        return false;
    }
    std::rename((path + "-wal").c_str(), (kept + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    return true;
}

int exec_all(sqlite3 *db, std::initializer_list<const char *> sql) {
    for (const char *s : sql)
        if (int rc = sqlite3_exec(db, s, nullptr, nullptr, nullptr); rc != SQLITE_OK) return rc;
    return SQLITE_OK;
}

// A store damaged inside (a page overwritten, a block of the disk lost) opens, and even takes
// new answers, but its history cannot be read back: the pages are checked once a session,
// while the first frame is already shown (a year of answers costs a few milliseconds).
int check_pages(sqlite3 *db) {
    Statement check(db, "PRAGMA quick_check(1)");
    int rc = check.step();
    if (rc != SQLITE_ROW) return rc;
    return check.text(0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

// Brings an open store to the schema; the first failure's code.
int prepare(sqlite3 *db, bool create, std::string &error) {
    sqlite3_busy_timeout(db, kProgressBusyMs);
    int version = 0;
    {
        Statement v(db, "PRAGMA user_version");
        int rc = v.step();
        if (rc != SQLITE_ROW) return rc;
        version = static_cast<int>(v.integer(0));
    }
    if (version > kSchemaVersion) {
        error = "the progress file was written by a newer kovtest";
        return SQLITE_ERROR;
    }
    if (!create) return SQLITE_OK;
    if (version == kSchemaVersion)
        if (int rc = check_pages(db); rc != SQLITE_OK) return rc;
    // WAL lets a reader and a writer work at once; NORMAL syncs at checkpoints, not at every
    // commit, which a power cut may cost the last answers of but never the file.
    int rc = exec_all(db, {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"});
    if (rc != SQLITE_OK || version == kSchemaVersion) return rc;
    if ((rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
    for (const char *s : kSchema)
        if ((rc = sqlite3_exec(db, s, nullptr, nullptr, nullptr)) != SQLITE_OK) break;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

int open_db(const std::string &path, bool create, sqlite3 *&db) {
    int flags = create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    return rc;
}

} // namespace

ProgressOpened progress_sqlite_open(const std::string &path, bool create) {
    ProgressOpened out;
    std::error_code ec;
    if (!create && !std::filesystem::exists(path, ec)) {
        out.store = progress_memory_store();
        return out;
    }
    if (create && !make_folder(std::filesystem::path(path).parent_path(), out.error)) return out;
    // SQLite answers busy at once, without its own wait, where waiting could deadlock: another
    // copy making the file or switching it to WAL at this moment. The open is tried again until
    // the busy timeout has passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgressBusyMs);
    for (int attempt = 0; attempt < 2;) {
        sqlite3 *db = nullptr;
        int rc = open_db(path, create, db);
        std::string error;
        if (rc == SQLITE_OK) rc = prepare(db, create, error);
        if (rc == SQLITE_OK) {
            out.store = std::make_unique<SqliteStore>(db);
            return out;
        }
        if (error.empty()) error = why(db, rc);
        sqlite3_close_v2(db);
        if (((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        attempt++;
        // A damaged file is kept for whoever wants to look into it, and a new one begun.
        if (create && attempt == 1 && damaged(rc)) {
            std::string kept;
            if (!move_aside(path, kept, out.error)) return out;
            out.notice = "the progress file was damaged; kept as " + std::filesystem::path(kept).filename().string();
            continue;
        }
        out.error = error;
        return out;
    }
    return out;
}
