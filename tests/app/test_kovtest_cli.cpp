// Tests of the kovtest program as a user runs it from a shell: --help, --version and a bad
// command line answer without a terminal, with these exact outputs and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
        // A file name is taken; then the terminal is asked for, and here there is none.
        {"bank", 1, "kovtest: cannot use the terminal: standard input and output must be a terminal.\n"},
    };
    for (const Case &c : cases) {
        Result r = kovtest(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

TEST_F(KovtestCli, AHelpThatCannotBeWrittenIsAnError) {
    Result r = kovtest("--help", "/dev/full");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "kovtest: cannot write standard output: No space left on device\n");
}

} // namespace
