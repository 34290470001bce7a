// Tests of the progress store: what every store keeps and reads back (in memory and in SQLite),
// where the store lives, and the figures and tables of kovtest --stats.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cmdtest.h"
#include "progress.h"

namespace {

// A plain key that the tests store answers under. answer() fills it in, and tries() and
// total_tries() look under it, so a test names a bank only when it means another one.
const std::string kBank = "/banks/kovdata";

// Sets five fields and leaves the rest at their defaults. A test of an exam answer sets mode, exam
// and position itself afterwards. Answers made without a time all carry 1000, so their order of
// arrival alone tells which came last.
ProgressAnswer answer(int record, uint64_t fingerprint, bool right, int64_t time = 1000) {
    ProgressAnswer a;
    a.bank = kBank;
    a.record = record;
    a.fingerprint = fingerprint;
    a.right = right;
    a.time = time;
    return a;
}

// Each contract test runs on a new store of every kind; the SQLite one in a scratch folder.
struct StoreKind {
    const char *name;
    // Gets the test's scratch folder so that a store kept on disk can put its file there; the
    // memory store ignores it.
    std::function<std::unique_ptr<ProgressStore>(const std::filesystem::path &dir)> make;
};

// Runs each TEST_P below once per StoreKind, so a rule written here binds the memory store and the
// SQLite store alike. A new kind of store is held to the same rules by adding it to the
// instantiation.
class StoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        dir_ = cmdScratchDir("kovprogress");
        ASSERT_FALSE(dir_.empty());
        store_ = GetParam().make(dir_);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use store_
        // without a null check.
        ASSERT_TRUE(store_);
    }
    void TearDown() override {
        // The store goes before its folder, so that its file is closed while it still exists. The
        // error_code form of remove_all keeps a failed cleanup from throwing.
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A failed read is recorded as a test failure but does not stop the caller, which gets
    // whatever was read. Callers therefore assert the size before they index the result.
    std::vector<ProgressTry> tries(const std::string &bank = kBank) {
        std::vector<ProgressTry> out;
        EXPECT_TRUE(store_->tries(bank, out)) << store_->error();
        return out;
    }
    std::filesystem::path dir_;
    std::unique_ptr<ProgressStore> store_;
};

TEST_P(StoreContract, AnswersCountPerQuestionAndFormWithTheLastTryKept) {
    // Record 3 is answered wrong, right, wrong, which must come back as 3 tries, 1 right and a
    // wrong last try. The times are equal, so the last try has to follow the order of adding.
    ASSERT_TRUE(store_->add_answer(answer(3, 0xAAAA, false)));
    ASSERT_TRUE(store_->add_answer(answer(3, 0xAAAA, true)));
    ASSERT_TRUE(store_->add_answer(answer(3, 0xAAAA, false)));
    ASSERT_TRUE(store_->add_answer(answer(7, 0xBBBB, true)));
    // The same record edited: its old answers belong to the old fingerprint only.
    ASSERT_TRUE(store_->add_answer(answer(7, 0xCCCC, false)));
    // Another bank's answers are its own, and a fingerprint with the high bit set survives.
    ProgressAnswer other = answer(3, 0xFFFFFFFFFFFFFFF0ull, true);
    // The other bank uses record 3 too, so a store that grouped by record alone would mix the two.
    // Its fingerprint is -16 when read as a signed 64-bit number, the only integer kind SQLite
    // has, and must come back unsigned and unchanged.
    other.bank = "/elsewhere/kovdata";
    ASSERT_TRUE(store_->add_answer(other));

    std::vector<ProgressTry> got = tries();
    ASSERT_EQ(3u, got.size());
    // Looks up by record and fingerprint together, so the test does not depend on the order of the
    // rows. The pointers lead into got and are good only until got is assigned again below.
    auto find = [&](int record, uint64_t fp) -> const ProgressTry * {
        for (const ProgressTry &t : got)
            if (t.record == record && t.fingerprint == fp) return &t;
        return nullptr;
    };
    const ProgressTry *t3 = find(3, 0xAAAA), *t7 = find(7, 0xBBBB), *t7e = find(7, 0xCCCC);
    ASSERT_TRUE(t3 && t7 && t7e);
    EXPECT_EQ(3, t3->tries);
    EXPECT_EQ(1, t3->rights);
    EXPECT_FALSE(t3->last_right);
    EXPECT_EQ(1, t7->tries);
    EXPECT_TRUE(t7->last_right);
    EXPECT_EQ(1, t7e->tries);
    EXPECT_FALSE(t7e->last_right);

    got = tries("/elsewhere/kovdata");
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(0xFFFFFFFFFFFFFFF0ull, got[0].fingerprint);
    // A bank with no answers is a successful read of nothing, not an error: the helper also
    // expects tries() to return true.
    EXPECT_TRUE(tries("/nowhere").empty());
}

TEST_P(StoreContract, AnExamKeepsItsSettingsScoresAndOneAnswerPerPlace) {
    ProgressExam e;
    e.bank = kBank;
    e.started = 5000;
    // Both the highest and the lowest bit are set, so the seed survives only if all 64 bits are
    // kept; a trip through a double, with its 53 bits, would lose the last one.
    e.seed = 0x8000000000000001ull;
    e.settings.questions = 5;
    e.settings.minutes = 12;
    e.settings.pass_mark = 70;
    e.settings.shuffle = false;
    e.settings.pool = kExamPoolMissed;
    e.settings.subjects = {2, 11};
    e.asked = 5;
    // begin_exam writes the new exam's id into e. The answers below and finish_exam refer to the
    // exam by that id, so this call has to come first.
    ASSERT_TRUE(store_->begin_exam(e)) << store_->error();
    EXPECT_NE(0, e.id);

    ProgressAnswer a = answer(4, 0x1, false, 5010);
    a.mode = kProgressExam;
    a.exam = e.id;
    a.position = 1;
    ASSERT_TRUE(store_->add_answer(a));
    a.right = true; // changed its mind: the later answer at the same place is the one kept
    ASSERT_TRUE(store_->add_answer(a));
    // right is still true from the change above, so record 9 is stored as a right answer at a
    // place of its own.
    a.position = 2;
    a.record = 9;
    ASSERT_TRUE(store_->add_answer(a));

    std::vector<ProgressExam> got;
    ASSERT_TRUE(store_->exams(kBank, 10, got));
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(0, got[0].finished); // left unfinished so far
    // Three answers were added but the first two share place 1, so 2 places are answered.
    EXPECT_EQ(2, got[0].answered);

    e.finished = 5600;
    e.right = 4;
    e.seconds = 600;
    e.passed = false;
    // The parts add up to the whole: 3 + 2 asked and 3 + 1 right. 4 of 5 is 80 percent, above the
    // pass mark of 70, yet passed is false: the store must keep the verdict it is given and not
    // work one out from the total.
    e.scores = {{.subject = 2, .asked = 3, .right = 3, .passed = true},
                {.subject = 11, .asked = 2, .right = 1, .passed = false}};
    ASSERT_TRUE(store_->finish_exam(e)) << store_->error();
    // got still holds the exam from the first read. The size of 1 below shows both that exams()
    // replaces the list instead of adding to it and that finishing updates the exam instead of
    // storing a second one.
    ASSERT_TRUE(store_->exams(kBank, 10, got));
    ASSERT_EQ(1u, got.size());
    const ProgressExam &r = got[0];
    EXPECT_EQ(e.id, r.id);
    EXPECT_EQ(5000, r.started);
    EXPECT_EQ(5600, r.finished);
    EXPECT_EQ(e.seed, r.seed);
    EXPECT_EQ(5, r.settings.questions);
    EXPECT_EQ(12, r.settings.minutes);
    EXPECT_EQ(70, r.settings.pass_mark);
    EXPECT_FALSE(r.settings.shuffle);
    EXPECT_EQ(kExamPoolMissed, r.settings.pool);
    EXPECT_EQ((std::vector<int>{2, 11}), r.settings.subjects);
    EXPECT_EQ(5, r.asked);
    EXPECT_EQ(4, r.right);
    EXPECT_EQ(600, r.seconds);
    EXPECT_FALSE(r.passed);
    ASSERT_EQ(2u, r.scores.size());
    EXPECT_EQ(11, r.scores[1].subject);
    EXPECT_EQ(1, r.scores[1].right);
    EXPECT_FALSE(r.scores[1].passed);
    EXPECT_TRUE(r.scores[0].passed);

    // The answers of the exam count as tries of their questions, the replaced one not.
    std::vector<ProgressTry> t = tries();
    // The indexes below rely on tries() giving the lower record first here. Record 4 shows 1 try
    // and 1 right, because its wrong first answer was replaced, not added to.
    ASSERT_EQ(2u, t.size());
    EXPECT_EQ(4, t[0].record);
    EXPECT_EQ(1, t[0].tries);
    EXPECT_EQ(1, t[0].rights);
    EXPECT_EQ(9, t[1].record);
    EXPECT_EQ(1, t[1].tries);

    ProgressExam unknown = e;
    // An id that was never handed out. In SQL an update that matches no row still succeeds, so a
    // store has to notice this case itself and report it.
    unknown.id = e.id + 100;
    EXPECT_FALSE(store_->finish_exam(unknown));
    EXPECT_FALSE(store_->error().empty());
}

TEST_P(StoreContract, ExamsComeLatestFirstPerBankUpToTheLimit) {
    for (int i = 1; i <= 4; i++) {
        ProgressExam e;
        // kBank gets the exams started at 100, 200 and 400, and "/other" the one at 300. A limit
        // of 2 must therefore give 400 and 200; if the limit were applied before the bank was
        // chosen, 300 would take up one of the two places.
        e.bank = i == 3 ? "/other" : kBank;
        e.started = i * 100;
        e.asked = i;
        ASSERT_TRUE(store_->begin_exam(e));
    }
    std::vector<ProgressExam> got;
    ASSERT_TRUE(store_->exams(kBank, 2, got));
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(400, got[0].started);
    EXPECT_EQ(200, got[1].started);
    ASSERT_TRUE(store_->exams("/other", 10, got));
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(3, got[0].asked);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract,
                         ::testing::Values(StoreKind{"memory", [](const std::filesystem::path &) {
                                                         return progress_memory_store();
                                                     }},
                                           StoreKind{"sqlite",
                                                     [](const std::filesystem::path &dir) {
                                                         // The folders state and kovtest are not made by the
                                                         // fixture, so opening with create set has to make
                                                         // the whole path. If it fails, the empty store
                                                         // returned here stops the test in SetUp.
                                                         ProgressOpened o = progress_sqlite_open(
                                                             (dir / "state/kovtest/progress.db").string(), true);
                                                         EXPECT_EQ("", o.error);
                                                         // The store is a member of o, so it is not moved out
                                                         // by itself on return, and a unique_ptr cannot be
                                                         // copied.
                                                         return std::move(o.store);
                                                     }}),
                         [](const ::testing::TestParamInfo<StoreKind> &kind) { return std::string(kind.param.name); });

// The SQLite store on disk: what other programs, damage and the file system do to it.
class SqliteFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = cmdScratchDir("kovprogressdb");
        ASSERT_FALSE(dir_.empty());
        // The kovtest folder is left unmade on purpose; a test either lets open() create it or
        // makes it itself.
        path_ = (dir_ / "kovtest" / "progress.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Returns null after recording the failure, so callers check the result before using it. Pass
    // false to read without creating the store.
    std::unique_ptr<ProgressStore> open(bool create = true) {
        ProgressOpened o = progress_sqlite_open(path_, create);
        EXPECT_TRUE(o.store) << o.error;
        return std::move(o.store);
    }
    // Opens the file afresh, so it counts what reached the disk and not what a live store
    // remembers. It sums the tries of kBank alone, and -1 cannot be mistaken for a count.
    int total_tries() {
        std::vector<ProgressTry> got;
        std::unique_ptr<ProgressStore> s = open(false);
        if (!s) return -1;
        EXPECT_TRUE(s->tries(kBank, got)) << s->error();
        int n = 0;
        for (const ProgressTry &t : got) n += t.tries;
        return n;
    }
    std::filesystem::path dir_;
    std::string path_;
};

// Two copies of the program, each in a process of its own, answering at the same time from a
// store neither has made yet: every answer of both is kept.
TEST_F(SqliteFile, TwoWritersAtOnceLoseNothing) {
    constexpr int kEach = 150;
    pid_t pids[2];
    for (int w = 0; w < 2; w++) {
        pids[w] = fork();
        ASSERT_GE(pids[w], 0);
        if (pids[w] == 0) {
            // Each child opens its own store after the fork, since an SQLite connection must not
            // be carried across one.
            ProgressOpened o = progress_sqlite_open(path_, true);
            int ok = 0;
            // The writers use records 0 to 149 and 1000 to 1149, so their answers never fall on
            // the same question. ok counts the adds that reported success.
            for (int i = 0; o.store && i < kEach; i++) ok += o.store->add_answer(answer(w * 1000 + i, 7, i % 2 == 0));
            // _exit skips the destructors and the test framework's own ending, so a child neither
            // runs TearDown on the folder its sibling still uses nor reports results twice. The
            // exit status is all the parent learns from it.
            _exit(ok == kEach ? 0 : 1);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer lost an answer";
    }
    EXPECT_EQ(2 * kEach, total_tries());
}

// Two kinds of damage: a file that is no database at all, and a store with a history whose
// pages were overwritten (it opens, and would take answers, but cannot be read back).
TEST_F(SqliteFile, ADamagedFileIsMovedAsideAndANewOneBegun) {
    // Each damage function leaves a broken file at the path it is given. An ASSERT inside one
    // returns from that function only.
    const struct {
        const char *name;
        std::function<void(const std::string &path)> damage;
    } cases[] = {
        {"junk",
         [](const std::string &path) {
             FILE *f = std::fopen(path.c_str(), "wb");
             ASSERT_TRUE(f);
             std::fputs(std::string(8192, 'x').c_str(), f);
             std::fclose(f);
         }},
        {"overwritten pages",
         [this](const std::string &path) {
             {
                 std::unique_ptr<ProgressStore> s = open();
                 ASSERT_TRUE(s);
                 // i serves as the fingerprint, so all 3000 answers are different questions and
                 // none merge into one count. That is what makes the file grow.
                 for (int i = 0; i < 3000; i++) ASSERT_TRUE(s->add_answer(answer(i % 376, i, i % 2 == 0)));
             }
             ASSERT_GT(std::filesystem::file_size(path), 16u * 4096) << "the history fills many pages";
             FILE *f = std::fopen(path.c_str(), "r+b");
             ASSERT_TRUE(f);
             // Overwrites bytes 40960 to 45055. The database header at the start stays whole,
             // which is why the file still looks like a database when opened. The mode "r+b"
             // matters as well: "wb" would empty the file.
             std::fseek(f, 10 * 4096, SEEK_SET);
             std::fputs(std::string(4096, '\xff').c_str(), f);
             std::fclose(f);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's files, or its set-aside copy would be counted in this one.
        std::filesystem::remove_all(dir_ / "kovtest");
        std::filesystem::create_directories(dir_ / "kovtest");
        c.damage(path_);
        const std::string damaged = cmdSlurp(path_);
        // Reading alone (kovtest --stats) says so, at the open or at the first read, and
        // leaves the file as it is.
        {
            ProgressOpened reading = progress_sqlite_open(path_, false);
            std::vector<ProgressTry> got;
            std::string why = reading.error;
            if (reading.store && !reading.store->tries(kBank, got)) why = reading.store->error();
            EXPECT_EQ("the progress file is damaged", why);
        }
        EXPECT_EQ(damaged, cmdSlurp(path_));

        // With create set, the same open that only reported the damage above now moves the file
        // away and starts a new store, telling the user through notice while error is not used.
        ProgressOpened o = progress_sqlite_open(path_, true);
        ASSERT_TRUE(o.store) << o.error;
        EXPECT_NE(std::string::npos, o.notice.find("kept as progress.db.corrupt-")) << o.notice;
        std::vector<std::filesystem::path> aside;
        for (const auto &e : std::filesystem::directory_iterator(dir_ / "kovtest"))
            if (e.path().filename().string().starts_with("progress.db.corrupt-") &&
                !e.path().filename().string().ends_with("-wal"))
                aside.push_back(e.path());
        ASSERT_EQ(1u, aside.size());
        EXPECT_EQ(damaged, cmdSlurp(aside[0])) << "the damaged file is kept as it was";
        EXPECT_TRUE(o.store->add_answer(answer(1, 1, true))) << o.store->error();
        // Closes the store before total_tries() opens the file again. The count of 1 shows that
        // the new store took over nothing from the damaged one.
        o.store.reset();
        EXPECT_EQ(1, total_tries());
    }
}

// A folder that cannot be written (one even root cannot write, and for others a read-only
// home): no store and a reason, nothing made.
TEST_F(SqliteFile, AFolderThatCannotBeWrittenGivesAReasonAndNoStore) {
    std::vector<std::string> paths = {"/proc/kovtest/progress.db"};
    // Root is not held back by permission bits, so the read-only home is a fair case only for
    // other users. The folder can be entered and listed, but nothing can be made in it.
    if (geteuid() != 0) {
        std::filesystem::create_directories(dir_ / "home");
        std::filesystem::permissions(dir_ / "home", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        paths.push_back((dir_ / "home/.local/state/kovtest/progress.db").string());
    }
    for (const std::string &p : paths) {
        ProgressOpened o = progress_sqlite_open(p, true);
        EXPECT_FALSE(o.store) << p;
        EXPECT_NE(std::string::npos, o.error.find("cannot make")) << o.error;
    }
    // When run as root the home folder was never made; ec takes that error so that the call does
    // not throw.
    std::error_code ec; // the scratch folder can be removed again
    std::filesystem::permissions(dir_ / "home", std::filesystem::perms::owner_all, ec);
}

// Another program holding the write lock past the timeout: that write fails with the reason,
// and once the lock is let go the store writes again.
TEST_F(SqliteFile, ALockHeldPastTheTimeoutFailsTheWriteWithItsReason) {
    std::unique_ptr<ProgressStore> store = open();
    ASSERT_TRUE(store);
    sqlite3 *other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path_.c_str(), &other));
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. add_answer
    // below then has to sit out its own timeout before it fails.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    EXPECT_FALSE(store->add_answer(answer(1, 1, true)));
    EXPECT_EQ("the progress file is busy in another program", store->error());
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(other);
    EXPECT_TRUE(store->add_answer(answer(2, 1, true))) << store->error();
    store.reset();
    // Only the second answer is there: the one refused while the file was locked was not written
    // later.
    EXPECT_EQ(1, total_tries());
}

// The disk running out in the middle of writing: the write fails whole with a reason, and
// every answer written before it is still there.
TEST_F(SqliteFile, AWriteThatRunsOutOfRoomFailsWholeAndKeepsTheRest) {
    { ASSERT_TRUE(open()); }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Going over the file size limit raises SIGXFSZ, which by default kills the process. With
        // it ignored the write fails with an error instead, which the store sees much as it would
        // a full disk.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        // 256 KiB per file. The limit is set in the child alone, so the parent can still write,
        // and it cannot be raised again since the hard limit is lowered too.
        limit.rlim_cur = limit.rlim_max = 256 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        ProgressOpened o = progress_sqlite_open(path_, true);
        if (!o.store) _exit(200);
        ProgressAnswer big = answer(0, 1, true);
        big.bank = std::string(2000, 'b') + kBank; // fills the log quickly
        int written = 0;
        for (; written < 199; written++)
            if (!o.store->add_answer(big)) break;
        // An exit status holds only 0 to 255, so it carries the count up to 198, and 200 and 201
        // mark failures. That is why the loop stops at 199, which the parent takes as never having
        // run out. The store is not closed first, so the parent reads what an abrupt end leaves
        // behind.
        _exit(written < 199 && !o.store->error().empty() ? written : 201);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    int written = WEXITSTATUS(status);
    ASSERT_LT(written, 199) << "the writes never ran out of room";
    ASSERT_GT(written, 0);
    std::unique_ptr<ProgressStore> s = open(false);
    ASSERT_TRUE(s);
    std::vector<ProgressTry> got;
    ASSERT_TRUE(s->tries(std::string(2000, 'b') + kBank, got)) << s->error();
    // The child sent the same answer each time, so there is one row whose tries must equal the
    // successful writes. One more would mean the failed write was partly kept, one fewer that an
    // earlier one was lost.
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(written, got[0].tries);
}

TEST(ProgressPlace, TheOverrideThenXdgThenHome) {
    // Arguments in order of precedence. An empty value counts as unset, a relative xdg is passed
    // over for the home, and the word "off" turns the store off and leaves the path empty.
    const struct {
        const char *state, *xdg, *home;
        bool off;
        const char *path;
    } cases[] = {
        {"/t/p.db", "/x", "/h", false, "/t/p.db"},
        {"off", "/x", "/h", true, ""},
        {"", "/x", "/h", false, "/x/kovtest/progress.db"},
        {nullptr, "/x", "/h", false, "/x/kovtest/progress.db"},
        {nullptr, "relative", "/h", false, "/h/.local/state/kovtest/progress.db"},
        {nullptr, "", "/h", false, "/h/.local/state/kovtest/progress.db"},
        {nullptr, nullptr, "/h", false, "/h/.local/state/kovtest/progress.db"},
    };
    for (const auto &c : cases) {
        ProgressPlace p = progress_place(c.state, c.xdg, c.home);
        EXPECT_EQ(c.off, p.off) << (c.state ? c.state : "(null)");
        EXPECT_EQ(c.path, p.path) << (c.state ? c.state : "(null)");
        EXPECT_EQ("", p.error);
    }
    // Having nowhere to put the file differs from being turned off: off stays false and error
    // gives the reason.
    ProgressPlace none = progress_place(nullptr, nullptr, "");
    EXPECT_FALSE(none.off);
    EXPECT_EQ("", none.path);
    EXPECT_FALSE(none.error.empty());
}

TEST(ProgressPlace, ABankIsKnownByItsAbsolutePath) {
    std::filesystem::path dir = cmdScratchDir("kovbankkey");
    ASSERT_FALSE(dir.empty());
    std::filesystem::path cwd = std::filesystem::current_path();
    // A relative name is resolved against the current folder, so the test moves into the scratch
    // folder and goes back before it removes that folder or checks a result.
    std::filesystem::current_path(dir);
    std::string key = progress_bank_key("kovdata");
    std::string dotted = progress_bank_key("./sub/../kovdata");
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
    // The folder is gone by now and canonical needs a path that exists, so only its parent is
    // resolved and the name is put back on. Resolving matters where the temporary folder is
    // reached through a symbolic link.
    EXPECT_EQ((std::filesystem::canonical(dir.parent_path()) / dir.filename() / "kovdata").string(), key);
    EXPECT_EQ(key, dotted);
}

// Subjects 2 and 3; record 4's form in the bank is newer than its tries, record 5 never tried.
const std::vector<ProgressQuestion> kQuestions = {
    {.record = 1, .subject = 2, .fingerprint = 11}, {.record = 2, .subject = 2, .fingerprint = 12},
    {.record = 3, .subject = 3, .fingerprint = 13}, {.record = 4, .subject = 3, .fingerprint = 99},
    {.record = 5, .subject = 3, .fingerprint = 15},
};
const std::vector<ProgressTry> kTries = {
    {.record = 1, .fingerprint = 11, .tries = 3, .rights = 2, .last_right = true},
    {.record = 2, .fingerprint = 12, .tries = 1, .rights = 0, .last_right = false},
    {.record = 3, .fingerprint = 13, .tries = 4, .rights = 1, .last_right = false},
    {.record = 4, .fingerprint = 14, .tries = 5, .rights = 5, .last_right = true}, // an older form
    {.record = 9, .fingerprint = 19, .tries = 2, .rights = 2, .last_right = true}, // gone from the bank
};

TEST(ProgressStats, PerSubjectAndWholeBankCountOnlyTheQuestionsAsTheyAreNow) {
    std::vector<ProgressSubjectStats> s = progress_stats(kQuestions, kTries);
    ASSERT_EQ(3u, s.size());
    // Subject 0 is the whole bank and comes last. Subject 3 counts record 3 alone, 4 tries with 1
    // right: record 4 was tried under fingerprint 14 but now has 99, and record 9 is no longer a
    // question. With subject 2's 3 + 1 tries and 2 right, the bank has 8 tries and 3 right.
    const struct {
        int subject, questions, seen, right_last, missed_last, tries, rights;
    } want[] = {
        {2, 2, 2, 1, 1, 4, 2},
        {3, 3, 1, 0, 1, 4, 1},
        {0, 5, 3, 1, 2, 8, 3},
    };
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(want[i].subject, s[i].subject) << i;
        EXPECT_EQ(want[i].questions, s[i].questions) << i;
        EXPECT_EQ(want[i].seen, s[i].seen) << i;
        EXPECT_EQ(want[i].right_last, s[i].right_last) << i;
        EXPECT_EQ(want[i].missed_last, s[i].missed_last) << i;
        EXPECT_EQ(want[i].tries, s[i].tries) << i;
        EXPECT_EQ(want[i].rights, s[i].rights) << i;
    }
}

} // namespace
