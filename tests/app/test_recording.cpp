// Whole-program tests of the progress kept between sessions: gradings on the main page
// recorded (right only when exactly the right choice is marked), the store's place, and a
// store that cannot be used said once while studying goes on.
#include "apptest.h"
#include "cmdtest.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

std::string score() { return hlCells(3, 73, 3) + "|" + hlCells(4, 73, 3) + "|" + hlCells(5, 73, 3); }
std::string status_row() { return hlRowText(24); }

// Grades the question shown with these marks, then steps past the verdict (and explanation).
std::vector<AppStep> grading(std::initializer_list<int> marks, bool wrong) {
    std::vector<int> m(marks);
    std::vector<AppStep> steps;
    steps.push_back({[m] {
                         for (int n : m) markChoice(n);
                         pressMain(" Get/Grade Question ");
                     },
                     "", nullptr});
    steps.push_back({[wrong] {
                         if (wrong) keys({PC_KEY_SPACE});
                         keys({PC_KEY_SPACE});
                     },
                     "", nullptr});
    return steps;
}

// The tries the store at path holds for the bank kovdata in the current directory.
std::vector<ProgressTry> stored_tries(const std::string &path) {
    std::vector<ProgressTry> tries;
    ProgressOpened o = progress_sqlite_open(path, false);
    EXPECT_TRUE(o.store) << o.error;
    if (o.store) {
        EXPECT_TRUE(o.store->tries(progress_bank_key("kovdata"), tries)) << o.store->error();
    }
    return tries;
}

uint64_t fingerprint_of(int n) {
    QuestionStructure q;
    FILE *f = std::fopen("kovdata", "rb");
    EXPECT_TRUE(f && kovReadRecord(f, n, &q));
    if (f) std::fclose(f);
    return exam_fingerprint(q);
}

// Sets the environment for one test and puts it back after.
class Env {
public:
    void set(const char *name, const char *value) {
        if (!saved_.count(name)) {
            const char *old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Env() {
        for (auto &[name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(AppTest, EveryGradingIsRecordedWhileTheScreensStayAsTheyWere) {
    // The bank of the grading tests, whose screen is compared here with recording on.
    writeBank({sampleQuestion(1, 1, 2), sampleQuestion(3, 1, 2), sampleQuestion(4, 1, 3), sampleQuestion(6, 1, 1)});
    std::string path = dir + "/state/kovtest/progress.db";
    Env env;
    env.set("KOVTEST_STATE", path.c_str());
    std::vector<AppStep> steps;
    // Two marks, one of them right: half a point in the score, a wrong answer in the history.
    steps.push_back({[] {
                         markChoice(1);
                         markChoice(2);
                         pressMain(" Get/Grade Question ");
                     },
                     {"grade_two_marks", "choices 1 and 2 graded on a question whose answer is 2: the score half "
                                         "right, the prompt for the explanation"},
                     nullptr});
    steps.push_back({[] { keys({PC_KEY_SPACE, PC_KEY_SPACE}); }, "", nullptr});
    for (AppStep &s : grading({2}, false)) steps.push_back(s);
    // Get/Grade with nothing marked shows the question again: nothing is graded or recorded.
    steps.push_back({[] { pressMain(" Get/Grade Question "); }, "", nullptr});
    steps.push_back({[] { pressMain(" NEXT> "); }, "", nullptr});
    for (AppStep &s : grading({1}, true)) steps.push_back(s);
    steps.push_back({nullptr, "", [] { EXPECT_EQ("  4|  2| 50", score()); }});
    run(steps);

    std::vector<ProgressTry> tries = stored_tries(path);
    ASSERT_EQ(2u, tries.size());
    EXPECT_EQ(1, tries[0].record);
    EXPECT_EQ(fingerprint_of(1), tries[0].fingerprint);
    EXPECT_EQ(2, tries[0].tries);
    EXPECT_EQ(1, tries[0].rights);
    EXPECT_TRUE(tries[0].last_right);
    EXPECT_EQ(3, tries[1].record);
    EXPECT_EQ(fingerprint_of(3), tries[1].fingerprint);
    EXPECT_EQ(1, tries[1].tries);
    EXPECT_EQ(0, tries[1].rights);
}

// Whether the store existed when the display got its first frame: the headless services
// with a present that looks at the store's file once the first frame has gone out.
struct FirstFrame {
    std::string store;
    int frames = -1; // presents before the first frame; -1 until it is out
    bool store_made = false;
};
FirstFrame first_frame;
const PCSERVICES *headless = nullptr;

void present_watching_the_store(void) {
    int before = hlPresents();
    headless->vidPresent();
    if (first_frame.frames < 0 && hlPresents() > before) {
        first_frame.frames = before;
        first_frame.store_made = fs::exists(first_frame.store);
    }
}

// The start-up frame goes to the display before the store is made (its folder, its schema and
// their syncs), and the store is made right after it, before any answer asks for it.
TEST_F(AppTest, TheStoreIsMadeOnlyOnceTheFirstFrameIsOut) {
    writeBank({sampleQuestion(1, 1, 2)});
    first_frame = FirstFrame{dir + "/state/kovtest/progress.db"};
    Env env;
    env.set("KOVTEST_STATE", first_frame.store.c_str());
    headless = hlServices();
    PCSERVICES watching = *headless;
    watching.vidPresent = present_watching_the_store;
    pcUse(&watching);
    run({{nullptr, "", [] { EXPECT_TRUE(fs::exists(first_frame.store)) << "not made at the first wait"; }}});
    pcUse(headless);
    EXPECT_EQ(0, first_frame.frames) << "the start-up screen is the first frame";
    EXPECT_FALSE(first_frame.store_made) << "the first frame waited for the store";
}

TEST_F(AppTest, TheStoreIsInTheUsersStateFolderUnlessNamedOrOff) {
    writeBank({sampleQuestion(1, 1, 2)});
    Env env;
    const struct {
        const char *state, *xdg, *file; // file: where the answer is found, "" nowhere
    } cases[] = {
        {nullptr, nullptr, "home/.local/state/kovtest/progress.db"},
        {nullptr, "xdg", "xdg/kovtest/progress.db"},
        {"named.db", "xdg", "named.db"},
        {"off", nullptr, ""},
    };
    for (const auto &c : cases) {
        fs::remove_all(dir + "/home");
        fs::remove_all(dir + "/xdg");
        fs::remove(dir + "/named.db");
        env.set("HOME", (dir + "/home").c_str());
        env.set("XDG_STATE_HOME", c.xdg ? (dir + "/" + c.xdg).c_str() : nullptr);
        env.set("KOVTEST_STATE", c.state ? (c.state[0] == 'o' ? c.state : (dir + "/" + c.state).c_str()) : nullptr);
        resetMainFocus();
        run(grading({2}, false));
        if (*c.file) {
            std::vector<ProgressTry> tries = stored_tries(dir + "/" + c.file);
            ASSERT_EQ(1u, tries.size()) << c.file;
            EXPECT_TRUE(tries[0].last_right) << c.file;
        } else {
            EXPECT_FALSE(fs::exists(dir + "/home/.local")) << "recording off wrote a store";
        }
        EXPECT_FALSE(fs::exists(dir + "/kovdata-wal")) << "nothing is written beside the bank";
    }
}

// A store that cannot be made (a folder even root cannot write) and one locked by another
// program: one line on the status line, the score and studying as ever, no second notice.
TEST_F(AppTest, AStoreThatCannotBeUsedIsSaidOnceAndStudyingGoesOn) {
    writeBank({sampleQuestion(1, 1, 2), sampleQuestion(3, 1, 4)});
    Env env;
    env.set("KOVTEST_STATE", "/proc/kovtest/progress.db");
    std::vector<AppStep> steps;
    steps.push_back({nullptr,
                     {"progress_unrecorded", "the progress store cannot be made: one line on the status line"},
                     [] {
                         EXPECT_NE(std::string::npos, status_row().find("Progress not recorded: cannot make"))
                             << status_row();
                     }});
    for (AppStep &s : grading({2}, false)) steps.push_back(s);
    steps.push_back({[] { pressMain(" NEXT> "); }, "", nullptr});
    for (AppStep &s : grading({4}, false)) steps.push_back(s);
    steps.push_back({nullptr, "", [] {
                         EXPECT_EQ("  2|  2|100", score());
                         EXPECT_EQ(std::string::npos, status_row().find("Progress")) << status_row();
                     }});
    run(steps);
    EXPECT_FALSE(fs::exists("/proc/kovtest"));
}

// A damaged store: moved aside as it was, said once on the status line, and the session's
// answers go into a new store in its place.
TEST_F(AppTest, ADamagedStoreIsKeptAsideAndANewOneRecords) {
    writeBank({sampleQuestion(1, 1, 2)});
    std::string path = dir + "/progress.db";
    const std::string junk(8192, 'x');
    {
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(junk.data(), 1, junk.size(), f);
        std::fclose(f);
    }
    Env env;
    env.set("KOVTEST_STATE", path.c_str());
    std::vector<AppStep> steps;
    steps.push_back({nullptr, "", [] {
                         EXPECT_NE(std::string::npos,
                                   status_row().find("Progress: the progress file was damaged; kept as progress.db.corrupt-"))
                             << status_row();
                     }});
    for (AppStep &s : grading({2}, false)) steps.push_back(s);
    steps.push_back({nullptr, "", [] { EXPECT_EQ(std::string::npos, status_row().find("Progress")) << status_row(); }});
    run(steps);
    std::vector<std::string> aside;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("progress.db.corrupt-")) aside.push_back(e.path());
    ASSERT_EQ(1u, aside.size());
    EXPECT_EQ(junk, cmdSlurp(aside[0]));
    std::vector<ProgressTry> tries = stored_tries(path);
    ASSERT_EQ(1u, tries.size());
    EXPECT_TRUE(tries[0].last_right);
}

// Another copy of the program holds the store's write lock past the timeout during a grading:
// the verdict as ever, the notice once, and no answer written for the rest of the session,
// also once the lock is gone.
TEST_F(AppTest, AWriteThatFailsStopsRecordingForTheSession) {
    writeBank({sampleQuestion(1, 1, 2), sampleQuestion(3, 1, 4)});
    std::string path = dir + "/progress.db";
    Env env;
    env.set("KOVTEST_STATE", path.c_str());
    { ASSERT_TRUE(progress_sqlite_open(path, true).store); }
    sqlite3 *other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    std::vector<AppStep> steps;
    steps.push_back({[] {
                         markChoice(2);
                         pressMain(" Get/Grade Question ");
                     },
                     "",
                     [] {
                         EXPECT_NE(std::string::npos, hlRowText(14).find("Thats it! Great going!"));
                         EXPECT_NE(std::string::npos,
                                   status_row().find("Progress not recorded: the progress file is busy in another program"))
                             << status_row();
                     }});
    steps.push_back({[other] {
                         sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
                         keys({PC_KEY_SPACE});
                     },
                     "", nullptr});
    steps.push_back({[] { pressMain(" NEXT> "); }, "", nullptr});
    for (AppStep &s : grading({4}, false)) steps.push_back(s);
    steps.push_back({nullptr, "", [] {
                         EXPECT_EQ("  2|  2|100", score());
                         EXPECT_EQ(std::string::npos, status_row().find("Progress")) << status_row();
                     }});
    run(steps);
    sqlite3_close(other);
    EXPECT_TRUE(stored_tries(path).empty());
}

} // namespace
