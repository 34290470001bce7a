// Tests of the kovbank program as a user runs it: exit codes, what goes to standard output
// and error, files left alone on failure, and the four commands on clean and corrupt files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>

#include "question.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void spit(const fs::path &p, const std::string &s) { std::ofstream(p, std::ios::binary) << s; }

struct Result {
    int rc;
    std::string out, err;
};

class KovbankCli : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = "/tmp/kovbank_cli_" + std::string(6, 'X'); // mkdtemp's template
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        dir_ = root_ / "work";
        fs::create_directory(dir_);
        fs::copy(fs::path(KOVBANK_FIXTURES) / "good.csv", dir_);
        fs::copy(fs::path(KOVBANK_FIXTURES) / "bad.csv", dir_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs kovbank in the work directory; standard input from the named file there.
    Result kovbank(const std::string &args, const std::string &input = "/dev/null") {
        std::string cmd = "cd '" + dir_.string() + "' && '" KOVBANK_PATH "' " + args + " <" + input + " >'" +
                          (root_ / "out").string() + "' 2>'" + (root_ / "err").string() + "'";
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(root_ / "out"), slurp(root_ / "err")};
    }

    std::set<std::string> entries() {
        std::set<std::string> names;
        for (const auto &e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }

    fs::path root_, dir_;
};

TEST_F(KovbankCli, BuildRefusesABadCsvAndLeavesTheOldFileAlone) {
    spit(dir_ / "kovdata", "old contents");
    Result r = kovbank("build bad.csv kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, slurp(fs::path(KOVBANK_FIXTURES) / "bad.expected"));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(slurp(dir_ / "kovdata"), "old contents");
    EXPECT_EQ(entries(), (std::set<std::string>{"bad.csv", "good.csv", "kovdata"}));
}

TEST_F(KovbankCli, BuildReplacesAFileKeepingItsModeAndLeavesNoTemporary) {
    spit(dir_ / "kovdata", "old contents");
    chmod((dir_ / "kovdata").c_str(), 0640);
    Result r = kovbank("build good.csv kovdata");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "kovdata: 3 questions in 377 records\n");
    EXPECT_EQ(fs::file_size(dir_ / "kovdata"), 377 * QRECSIZE);
    struct stat st;
    ASSERT_EQ(stat((dir_ / "kovdata").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A new file is made readable and writable as any new file, not owner-only.
    r = kovbank("build --no-pad good.csv fresh");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(fs::file_size(dir_ / "fresh"), 6 * QRECSIZE);
    mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(stat((dir_ / "fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
    EXPECT_EQ(entries(), (std::set<std::string>{"bad.csv", "good.csv", "kovdata", "fresh"}));
}

TEST_F(KovbankCli, DumpCheckAndStatsOfABuiltFile) {
    ASSERT_EQ(kovbank("build good.csv kovdata").rc, 0);
    Result dump = kovbank("dump kovdata");
    EXPECT_EQ(dump.rc, 0);
    EXPECT_EQ(dump.err, "");
    EXPECT_EQ(kovbank("dump --csv kovdata").out, dump.out); // CSV is the default
    EXPECT_EQ(dump.out.substr(0, dump.out.find('\n')),
              "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation");
    spit(dir_ / "dump.csv", dump.out);
    ASSERT_EQ(kovbank("build dump.csv again").rc, 0);
    EXPECT_TRUE(slurp(dir_ / "again") == slurp(dir_ / "kovdata"));

    Result json = kovbank("dump --json kovdata");
    EXPECT_EQ(json.rc, 0);
    EXPECT_NE(json.out.find("\"choice3\": \"About 2°\""), std::string::npos) << json.out;

    Result check = kovbank("check kovdata");
    EXPECT_EQ(check.rc, 0);
    EXPECT_EQ(check.out, "kovdata: 377 records, 3 questions, no problems\n");

    Result stats = kovbank("stats kovdata");
    EXPECT_EQ(stats.rc, 0);
    EXPECT_EQ(stats.out,
              "kovdata: 377 records; questions per subject in records 0 to 375, as the main page counts them:\n"
              "  1  CCAS                        1\n"
              "  2  ELECTRICAL                  1\n"
              "  3  FUEL                        0\n"
              "  4  POWER PLANT/PROPELLER       0\n"
              "  5  FIRE                        0\n"
              "  6  PNEUMATIC                   0\n"
              "  7  AIR CONDITIONING            0\n"
              "  8  PRESSURIZATION              0\n"
              "  9  VENTILATION                 0\n"
              " 10  ICE/RAIN                    0\n"
              " 11  HYDRAULIC                   0\n"
              " 12  LANDING GEAR                0\n"
              " 13  FLIGHT CONTROLS             0\n"
              " 14  FLIGHT INSTRUMENTS          0\n"
              " 15  NAVIGATION                  0\n"
              " 16  AFCS                        1\n"
              "     total                       3\n");
}

TEST_F(KovbankCli, CorruptFile) {
    ASSERT_EQ(kovbank("build --no-pad good.csv kovdata").rc, 0);
    std::string image = slurp(dir_ / "kovdata");
    memset(image.data() + 2 * QRECSIZE + 1504, 'x', QTEXTSIZE); // record 2's choice2 loses its NUL
    image.resize(image.size() - 1000);                          // record 5 is cut short
    spit(dir_ / "kovdata", image);

    Result check = kovbank("check kovdata");
    EXPECT_EQ(check.rc, 1);
    EXPECT_EQ(check.out, "kovdata: record 2: choice2 has no NUL in its 500 bytes\n"
                         "kovdata: size 17024 bytes is not a multiple of 3004: record 5 is cut short after 2004 bytes\n"
                         "kovdata: 2 problems\n");
    EXPECT_EQ(check.err, "");

    // Dump still writes what it can read, for the author to repair.
    Result dump = kovbank("dump kovdata");
    EXPECT_EQ(dump.rc, 1);
    EXPECT_NE(dump.out.find("\n2,2,1,What does the battery switch in OFF do?,Isolates the battery bus," +
                            std::string(QTEXTSIZE, 'x') + ",Starts the APU,"),
              std::string::npos)
        << dump.out;
    EXPECT_EQ(dump.out.find("\n5,"), std::string::npos);
    EXPECT_EQ(dump.err,
              "kovdata: record 2: choice2 has no NUL in its 500 bytes\n"
              "kovdata: size 17024 bytes is not a multiple of 3004: record 5 is cut short after 2004 bytes\n");

    Result stats = kovbank("stats kovdata");
    EXPECT_EQ(stats.rc, 0);
    EXPECT_NE(stats.out.find("records 5 to 376 are missing: the navigation reports them as not valid\n"),
              std::string::npos);
    EXPECT_EQ(stats.err, "kovbank: kovdata has problems; kovbank check lists them\n");
}

TEST_F(KovbankCli, StandardInputAndOutput) {
    Result r = kovbank("build - kovdata", "good.csv");
    EXPECT_EQ(r.rc, 0) << r.err;
    r = kovbank("build good.csv -");
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.out == slurp(dir_ / "kovdata"));
    EXPECT_EQ(kovbank("check -", "kovdata").out, "<stdin>: 377 records, 3 questions, no problems\n");
    r = kovbank("build - kovdata", "bad.csv");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "<stdin>:3: subject 17 is out of range 1 to 16");
}

TEST_F(KovbankCli, FilesThatCannotBeReadOrWritten) {
    Result r = kovbank("check nope");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "kovbank: cannot read nope: No such file or directory\n");
    r = kovbank("build good.csv nodir/kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "kovbank: cannot write nodir/kovdata: No such file or directory\n");
    r = kovbank("build good.csv .");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(entries(), (std::set<std::string>{"bad.csv", "good.csv"}));
}

// A question that does not fit the page and one the navigation never shows: warnings on
// standard error that build and check still pass, and --strict fails.
TEST_F(KovbankCli, LayoutWarningsAndStrict) {
    spit(dir_ / "wide.csv", "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation\n"
                            "0,1,1,Q," +
                                std::string(78, 'a') + ",b,c,d,e\n");
    const std::string warnings = "wide.csv:2: warning: record 0: never shown: the navigation visits records 1 to 376\n"
                                 "wide.csv:2: warning: record 0: choice 2 covers 1 character of choice 1 on row 7\n";
    Result r = kovbank("build wide.csv kovdata");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, warnings);
    EXPECT_EQ(r.out, "kovdata: 1 question in 377 records\n");

    Result check = kovbank("check kovdata");
    EXPECT_EQ(check.rc, 0);
    EXPECT_EQ(check.out, "kovdata: 377 records, 1 question, no problems; 2 warnings\n");
    EXPECT_EQ(check.err, "kovdata: warning: record 0: never shown: the navigation visits records 1 to 376\n"
                         "kovdata: warning: record 0: choice 2 covers 1 character of choice 1 on row 7\n");
    check = kovbank("check --strict kovdata");
    EXPECT_EQ(check.rc, 1);
    EXPECT_EQ(check.out, "kovdata: 377 records, 1 question, no problems; 2 warnings (--strict)\n");

    r = kovbank("build --strict wide.csv strict");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, warnings + "kovbank: 2 warnings (--strict); strict not written\n");
    EXPECT_FALSE(fs::exists(dir_ / "strict"));
    // A clean file stays clean under --strict.
    EXPECT_EQ(kovbank("build --strict good.csv strict").rc, 0);
    EXPECT_EQ(kovbank("check --strict strict").rc, 0);
}

// What a spreadsheet saves, read through the options the hints name.
TEST_F(KovbankCli, SpreadsheetOptions) {
    const std::string tab_csv = "record\tsubject\tanswer\tquestion\tchoice1\tchoice2\tchoice3\tchoice4\texplanation\n"
                                "1\t1\t1\tIt\xE2\x80\x99s 20\xC2\xB0, isn\xE2\x80\x99t it?\ta\tb\tc\td\te\n";
    spit(dir_ / "tab.csv", tab_csv);
    Result r = kovbank("build tab.csv kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("it is separated by tabs: give --delimiter tab"), std::string::npos) << r.err;
    r = kovbank("build --delimiter tab tab.csv kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "tab.csv:2: question has a character code page 437 cannot show: U+2019 (write ' instead, or "
                     "give --typography)\n"
                     "kovbank: 1 error; kovdata not written\n");
    r = kovbank("build --delimiter tab --typography tab.csv kovdata");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(kovbank("dump kovdata").out.find("\n1,1,1,\"It's 20\xC2\xB0, isn't it?\",a,b,c,d,e\n"),
              std::string::npos);

    spit(dir_ / "semi.csv", "record;subject;answer;question;choice1;choice2;choice3;choice4;explanation\r\n"
                            "2;1;2;Caf\xE9?;a;b;c;d;e\r\n");
    r = kovbank("build --delimiter ';' semi.csv kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("reads as Windows-1252: save it as UTF-8, or give --encoding cp1252"), std::string::npos)
        << r.err;
    r = kovbank("build --delimiter ';' --encoding CP1252 semi.csv kovdata");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(kovbank("dump kovdata").out.find("\n2,1,2,Caf\xC3\xA9?,a,b,c,d,e\n"), std::string::npos);

    for (const char *bad : {"--delimiter ab", "--delimiter '\"'", "--delimiter x", "--encoding latin9"}) {
        r = kovbank(std::string("build ") + bad + " semi.csv kovdata");
        EXPECT_EQ(r.rc, 2) << bad;
    }
}

// A line feed the editor stored goes out in the quoted field and comes back the same byte;
// --excel writes the bytes a spreadsheet needs to open it as UTF-8.
TEST_F(KovbankCli, LineFeedsAndExcelDump) {
    spit(dir_ / "lf.csv", "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation\r\n"
                          "3,1,1,\"First line\r\nsecond line\",a,b,c,d,\"Why:\r\n20\xC2\xB0\"\r\n");
    ASSERT_EQ(kovbank("build lf.csv kovdata").rc, 0);
    std::string image = slurp(dir_ / "kovdata");
    EXPECT_EQ(std::string(image.data() + 3 * QRECSIZE + 4), "First line\nsecond line");
    Result dump = kovbank("dump kovdata");
    EXPECT_EQ(dump.out, "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation\n"
                        "3,1,1,\"First line\nsecond line\",a,b,c,d,\"Why:\n20\xC2\xB0\"\n");
    EXPECT_EQ(kovbank("check kovdata").out, "kovdata: 377 records, 1 question, no problems\n");
    EXPECT_NE(kovbank("dump --json kovdata").out.find("\"question\": \"First line\\nsecond line\""), std::string::npos);

    Result excel = kovbank("dump --excel kovdata");
    EXPECT_EQ(excel.rc, 0);
    EXPECT_EQ(excel.out, "\xEF\xBB\xBFrecord,subject,answer,question,choice1,choice2,choice3,choice4,explanation\r\n"
                         "3,1,1,\"First line\nsecond line\",a,b,c,d,\"Why:\n20\xC2\xB0\"\r\n");
    spit(dir_ / "excel.csv", excel.out);
    ASSERT_EQ(kovbank("build excel.csv again").rc, 0);
    EXPECT_TRUE(slurp(dir_ / "again") == image);
    EXPECT_EQ(kovbank("dump --json --excel kovdata").rc, 2);
}

TEST_F(KovbankCli, BadUsageIsExitCodeTwo) {
    const char *cases[] = {
        "",      "frob",    "build", "build good.csv", "build good.csv a b", "dump --csv --json k", "check --bogus k",
        "stats", "--no-pad"};
    for (const char *args : cases) {
        Result r = kovbank(args);
        EXPECT_EQ(r.rc, 2) << args;
        EXPECT_NE(r.err, "") << args;
        EXPECT_EQ(r.out, "") << args;
    }
}

TEST_F(KovbankCli, HelpForEachCommand) {
    const std::pair<const char *, const char *> cases[] = {
        {"--help", "Exit codes: 0 ok; 1 bad data, or a file that cannot be read or written; 2 bad usage."},
        {"build --help", "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation"},
        {"build --help", "builds 377 zero records for the editor to fill"},
        {"build --help", "--strict makes warnings errors."},
        {"dump --help", "With --excel the CSV starts with a UTF-8 byte order"},
        {"dump --help", "as CSV\n(the default) or as JSON"},
        {"check --help", "Exit code 0 when the file has no problems (and, with --strict, no warnings), 1 otherwise."},
        {"stats --help", "the records 0 to 375"},
    };
    for (const auto &[args, text] : cases) {
        Result r = kovbank(args);
        EXPECT_EQ(r.rc, 0) << args;
        EXPECT_NE(r.out.find(text), std::string::npos) << args << "\n" << r.out;
    }
}

} // namespace
