// Tests of the kovtest program as a user runs it from a shell: --help, --version, --stats and
// a bad command line answer without a terminal, with these exact outputs and exit codes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "cmdtest.h"
#include "progress.h"

namespace fs = std::filesystem;

namespace {

using Result = CmdResult;

// Each test gets its own scratch directory, fills it with question files, runs the built program
// there through a shell, and compares the exit code and both output streams with fixed text. The
// stats tests also write a progress store through the library itself and point the child process
// at it with environment variables. Those variables belong to the test process and are inherited
// by the child, so they must be set before a run and cleared after the test. Files and stores have
// to be closed before the program is started, since it reads them from disk.
class KovtestCli : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so no command runs with an empty directory
        // name in its cd.
        dir_ = cmdScratchDir("kovtest_cli");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        fs::remove_all(dir_);
        // Without this the next test in the same process would inherit a store path inside a
        // directory that has just been removed.
        unsetenv("KOVTEST_STATE");
        unsetenv("TZ");
    }

    // Runs kovtest with standard input and output that are no terminal: whatever answers
    // here answered without touching one. `out` may name another standard output.
    Result kovtest(const std::string &args, const std::string &out = "") {
        fs::path to = out.empty() ? dir_ / "out" : fs::path(out);
        // The cd makes relative names in `args` and in KOVTEST_STATE resolve inside the scratch
        // directory. `args` goes in unquoted so that the shell splits it: "a b" becomes two
        // arguments, and a caller who needs an empty argument or odd bytes in one must bring its
        // own single quotes.
        return cmdRun("cd '" + dir_.string() + "' && '" KOVTEST_PATH "' " + args + " </dev/null", to, dir_ / "err",
                      out.empty());
    }

    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // a run follows. A std::string keeps the NUL bytes that the zeroed records consist of.
    void write(const char *name, const std::string &bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }

    fs::path dir_;
};

TEST_F(KovtestCli, HelpAndVersionPrintAndExitZero) {
    const std::string help = cmdSlurp(fs::path(KOVTEST_FIXTURES) / "help.expected");
    // An empty expected text would match a program that prints nothing, so the test stops here.
    ASSERT_NE(help, "");
    // No file named bank exists in this test, so the third form also shows that --help wins before
    // the question file is looked at.
    for (const char *args : {"--help", "-h", "bank --help"}) {
        Result r = kovtest(args);
        EXPECT_EQ(r.rc, 0) << args;
        EXPECT_EQ(r.out, help) << args;
        EXPECT_EQ(r.err, "") << args;
    }
    Result v = kovtest("--version");
    EXPECT_EQ(v.rc, 0);
    EXPECT_EQ(v.out, "kovtest (KOV 55 Study Guide) " KOV_VERSION "\n");
    EXPECT_EQ(v.err, "");
}

TEST_F(KovtestCli, ErrorsAreOneLineWithTheProgramsName) {
    struct Case {
        const char *args;
        int rc;
        const char *err;
    } cases[] = {
        {"--bogus", 2, "kovtest: unknown option '--bogus'; kovtest --help shows the usage\n"},
        {"-x bank", 2, "kovtest: unknown option '-x'; kovtest --help shows the usage\n"},
        {"a b", 2, "kovtest: one question file at most, and 'b' is a second; kovtest --help shows the usage\n"},
        {"''", 2, "kovtest: the question file's name is empty; kovtest --help shows the usage\n"},
        {"'-\x1b[2J'", 2, "kovtest: unknown option '-\\x1b[2J'; kovtest --help shows the usage\n"},
        // A question file is taken; then the terminal is asked for, and here there is none.
        {"bank", 1, "kovtest: cannot use the terminal: standard input and output must be a terminal.\n"},
        // So is the default kovdata when it is missing: the main page says so.
        {"", 1, "kovtest: cannot use the terminal: standard input and output must be a terminal.\n"},
    };
    // Two whole records, 6008 zero bytes, are enough for the file to be accepted, so the "bank"
    // case gets as far as the terminal check and exits 1, not the 2 of a bad command line.
    write("bank", std::string(2 * 3004, '\0'));
    for (const Case &c : cases) {
        Result r = kovtest(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

// A file named on the command line that a save would damage is refused in one line before the
// terminal is looked at, and is left as it was.
TEST_F(KovtestCli, WhatIsNoQuestionFileIsRefusedUntouched) {
    const std::string csv = "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation\n"
                            "1,1,2,\"Q?\",A,B,C,D,E\n";
    write("questions.csv", csv);
    write("notes.txt", "Fuel system notes.\n");
    // One byte short of three records: 9012 - 1 = 9011, the size the message must quote.
    write("short.kov", std::string(3 * 3004 - 1, '\0'));
    fs::create_directory(dir_ / "adir");
    const struct {
        const char *name;
        const char *err;
    } cases[] = {
        {"questions.csv", "kovtest: questions.csv: it is a CSV question list; kovbank build makes a question file "
                          "from one\n"},
        {"notes.txt", "kovtest: notes.txt: it holds text, not question records\n"},
        {"short.kov", "kovtest: short.kov: its size, 9011 bytes, is not a whole number of 3004-byte records "
                      "(kovbank dump reads the whole ones)\n"},
        {"missing.kov", "kovtest: missing.kov: No such file or directory\n"},
        {"adir", "kovtest: adir: it is a directory, not a question file\n"},
        {"'bad\x1b[2Jname'", "kovtest: bad\\x1b[2Jname: No such file or directory\n"},
    };
    // The name serves both as a shell argument and as a path under the scratch directory. With its
    // quotes the last one names no file for the path, which suits a case whose file must not
    // exist.
    for (const auto &c : cases) {
        std::string before = cmdSlurp(dir_ / c.name);
        Result r = kovtest(c.name);
        EXPECT_EQ(r.rc, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(cmdSlurp(dir_ / c.name), before) << c.name;
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing.kov")) << "a missing file is not created";
    // Unreadable: only without the rights to read anything.
    write("locked.kov", std::string(3004, '\0'));
    // Removing the permission bits does not stop root from reading, so access() decides whether
    // the refusal can be tested; as root this part is skipped.
    fs::permissions(dir_ / "locked.kov", fs::perms::none);
    if (access((dir_ / "locked.kov").c_str(), R_OK) != 0) {
        Result r = kovtest("locked.kov");
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err, "kovtest: locked.kov: Permission denied\n");
    }
}

// A bank of three questions in subjects 2 and 5, record 2 of them edited after its answers.
std::vector<QuestionStructure> stats_bank() {
    // Records are found by their number, so three questions need four slots, and record 0 stays
    // zeroed.
    std::vector<QuestionStructure> recs(4);
    // Zeroing leaves the unset texts, Choice3 among them, as empty strings and makes the bytes
    // written to disk the same in every run.
    std::memset(recs.data(), 0, recs.size() * sizeof(QuestionStructure));
    const struct {
        int record, subject;
        const char *text;
    } qs[] = {{1, 2, "Which bus?"}, {2, 2, "Which relay?"}, {3, 5, "Which bottle?"}};
    for (const auto &q : qs) {
        QuestionStructure &r = recs[static_cast<size_t>(q.record)];
        r.answer = 1;
        r.subject_number = static_cast<int16_t>(q.subject);
        std::strcpy(r.Question_text, q.text);
        std::strcpy(r.Choice1, "A. yes");
        std::strcpy(r.Choice2, "B. no");
    }
    return recs;
}

TEST_F(KovtestCli, StatsPrintTheFiguresAndTheLastExamsAsTextAndCsv) {
    std::vector<QuestionStructure> recs = stats_bank();
    {
        FILE *f = std::fopen((dir_ / "kovdata").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(recs.data(), sizeof(QuestionStructure), recs.size(), f);
        std::fclose(f);
    }
    // The program prints the same key when it is given the relative name kovdata, so answers
    // stored under this key are the ones it finds.
    const std::string db = (dir_ / "state.db").string(), bank = progress_bank_key((dir_ / "kovdata").string());
    {
        // The enclosing block ends the life of `o` before kovtest opens the same store.
        ProgressOpened o = progress_sqlite_open(db, true);
        ASSERT_TRUE(o.store) << o.error;
        // The ASSERT inside leaves only the lambda, so after a failed insert the test goes on,
        // already marked as failed.
        auto add = [&](int record, uint64_t fp, bool right) {
            ProgressAnswer a;
            a.bank = bank;
            a.record = record;
            a.fingerprint = fp;
            a.right = right;
            ASSERT_TRUE(o.store->add_answer(a));
        };
        // Record 1 is answered wrong, right, wrong: its last answer is a miss and 1 of 3 is right,
        // hence ELECTRICAL's 33 %.
        add(1, exam_fingerprint(recs[1]), false);
        add(1, exam_fingerprint(recs[1]), true);
        add(1, exam_fingerprint(recs[1]), false);
        // A fingerprint that no longer matches the question takes the answer out of the figures:
        // ELECTRICAL shows 1 seen of 2, and this right answer does not raise its percentage.
        add(2, exam_fingerprint(recs[2]) + 1, true); // the question as it was before its edit
        add(3, exam_fingerprint(recs[3]), true);
        ProgressExam done;
        done.bank = bank;
        done.started = 1767225600; // 2026-01-01 00:00 UTC
        done.seed = 42;
        done.settings.minutes = 25;
        done.asked = 10;
        // The exam must be begun before finish_exam can complete it; 8 right of 10 then gives the
        // 80 % in the report.
        ASSERT_TRUE(o.store->begin_exam(done));
        done.finished = done.started + 600;
        done.right = 8;
        done.seconds = 600;
        done.passed = true;
        ASSERT_TRUE(o.store->finish_exam(done));
        // The copy still carries 8 right and 600 seconds, yet the CSV shows 0 for both in the
        // unfinished exam, with an empty score.
        ProgressExam left = done;
        left.started += 3600;
        left.finished = 0;
        left.asked = 5;
        // `left.id` may be read only after this call; until then it holds what was copied from
        // `done`.
        ASSERT_TRUE(o.store->begin_exam(left));
        // `right` is left unset and counts as a miss. Being record 3's later answer, it turns FIRE
        // to 0 right last and 1 of 2, 50 %; over all subjects 2 of 5 are right, 40 %.
        ProgressAnswer a;
        a.bank = bank;
        a.record = 3;
        a.fingerprint = exam_fingerprint(recs[3]);
        a.mode = kProgressExam;
        a.exam = left.id;
        a.position = 1;
        ASSERT_TRUE(o.store->add_answer(a));
    }
    // Exam dates are printed in local time, so the zone is fixed to make 1767225600 read as
    // 2026-01-01 00:00 on every machine.
    setenv("TZ", "UTC", 1);
    setenv("KOVTEST_STATE", db.c_str(), 1);
    // No file is named, so the default kovdata in the scratch directory is read; the CSV run below
    // names it and must give the same figures.
    Result text = kovtest("--stats");
    EXPECT_EQ(0, text.rc) << text.err;
    EXPECT_EQ("", text.err);
    EXPECT_EQ("Progress in " + bank +
                  "\n\n"
                  "Subject                 Questions   Seen  Right last  Right overall  Missed last\n"
                  "ELECTRICAL                      2      1           0           33 %            1\n"
                  "FIRE                            1      1           0           50 %            1\n"
                  "All subjects                    3      2           0           40 %            2\n"
                  "\n"
                  "Last mock exams\n"
                  "Date              Questions  Score  Result\n"
                  "2026-01-01 01:00          5      -  unfinished (1 answered)\n"
                  "2026-01-01 00:00         10   80 %  PASS\n",
              text.out);
    Result csv = kovtest("--stats --csv kovdata");
    EXPECT_EQ(0, csv.rc) << csv.err;
    EXPECT_EQ("subject,questions,seen,right_last,right_overall_percent,missed_last\n"
              "ELECTRICAL,2,1,0,33,1\n"
              "FIRE,1,1,0,50,1\n"
              "All subjects,3,2,0,40,2\n"
              "\n"
              "exam_date,questions,answered,right,score_percent,pass_mark,minutes,seconds_used,seed,result\n"
              "2026-01-01 01:00,5,1,0,,75,25,0,42,unfinished\n"
              "2026-01-01 00:00,10,0,8,80,75,25,600,42,PASS\n",
              csv.out);
}

// --stats reads and never writes: a store not made yet reads as empty and is not made; a
// damaged one, or a missing bank, is one line and exit 1.
TEST_F(KovtestCli, StatsNeverWriteAndSayWhatCannotBeRead) {
    std::vector<QuestionStructure> recs = stats_bank();
    FILE *f = std::fopen((dir_ / "kovdata").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(recs.data(), sizeof(QuestionStructure), recs.size(), f);
    std::fclose(f);
    // The directory "new" does not exist either, so checking for it afterwards catches even a
    // store that was only partly created.
    setenv("KOVTEST_STATE", "new/progress.db", 1);
    Result none = kovtest("--stats --csv");
    EXPECT_EQ(0, none.rc) << none.err;
    // Three questions, none seen: the percentage is an empty field, not 0, because there are no
    // answers to divide by.
    EXPECT_NE(std::string::npos, none.out.find("All subjects,3,0,0,,0\n")) << none.out;
    EXPECT_FALSE(fs::exists(dir_ / "new")) << "--stats made the store";

    {
        FILE *junk = std::fopen((dir_ / "bad.db").c_str(), "wb");
        ASSERT_TRUE(junk);
        std::fputs(std::string(4096, 'x').c_str(), junk);
        std::fclose(junk);
    }
    setenv("KOVTEST_STATE", "bad.db", 1);
    Result bad = kovtest("--stats");
    EXPECT_EQ(1, bad.rc);
    EXPECT_EQ("", bad.out);
    EXPECT_EQ("kovtest: cannot read the progress file bad.db: the progress file is damaged\n", bad.err);
    // Same name and same bytes: the damaged file was neither set aside nor replaced by a fresh
    // store.
    EXPECT_EQ(std::string(4096, 'x'), cmdSlurp(dir_ / "bad.db")) << "--stats moved or changed the damaged file";

    // The setting moves off bad.db, so the one line expected next is about the bank alone.
    setenv("KOVTEST_STATE", "off", 1);
    Result nobank = kovtest("--stats missing");
    EXPECT_EQ(1, nobank.rc);
    EXPECT_EQ("kovtest: cannot read missing: No such file or directory\n", nobank.err);
}

TEST_F(KovtestCli, AHelpThatCannotBeWrittenIsAnError) {
    // On Linux every write to /dev/full fails with "no space left". Buffered output may meet that
    // error only when it is flushed, so the program has to check the flush as well before it exits
    // 0.
    Result r = kovtest("--help", "/dev/full");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "kovtest: cannot write standard output: No space left on device\n");
}

} // namespace
