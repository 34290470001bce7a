// Tests of the kovtest program as a user runs it from a shell: --help, --version and a bad
// command line answer without a terminal, with these exact outputs and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "cmdtest.h"

namespace fs = std::filesystem;

namespace {

using Result = CmdResult;

class KovtestCli : public testing::Test {
protected:
    void SetUp() override {
        dir_ = cmdScratchDir("kovtest_cli");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs kovtest with standard input and output that are no terminal: whatever answers
    // here answered without touching one. `out` may name another standard output.
    Result kovtest(const std::string &args, const std::string &out = "") {
        fs::path to = out.empty() ? dir_ / "out" : fs::path(out);
        return cmdRun("cd '" + dir_.string() + "' && '" KOVTEST_PATH "' " + args + " </dev/null", to, dir_ / "err",
                      out.empty());
    }

    void write(const char *name, const std::string &bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }

    fs::path dir_;
};

TEST_F(KovtestCli, HelpAndVersionPrintAndExitZero) {
    const std::string help = cmdSlurp(fs::path(KOVTEST_FIXTURES) / "help.expected");
    ASSERT_NE(help, "");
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
    fs::permissions(dir_ / "locked.kov", fs::perms::none);
    if (access((dir_ / "locked.kov").c_str(), R_OK) != 0) {
        Result r = kovtest("locked.kov");
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err, "kovtest: locked.kov: Permission denied\n");
    }
}

TEST_F(KovtestCli, AHelpThatCannotBeWrittenIsAnError) {
    Result r = kovtest("--help", "/dev/full");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "kovtest: cannot write standard output: No space left on device\n");
}

} // namespace
