// Tests of the kovbank program as a user runs it: exit codes, what goes to standard output
// and error, files left alone on failure, and the four commands on clean and corrupt files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "kovbank_run.h"
#include "question.h"

namespace {

using namespace kovbank_run;

// Fixture for the tests below: each one starts with good.csv and bad.csv in its directory, runs
// the program through kovbank(), and judges the run by the Result's rc, out and err and by the
// files it left. good.csv holds three questions, in records 1, 2 and 5 under subjects 1, 2 and 16,
// and the counts and sizes expected below rest on that. A test that expects a full entries()
// listing has to name these two files as well, so copying another fixture here means changing
// those listings.
class KovbankCli : public KovbankRun {
protected:
    void SetUp() override {
        // This override replaces the base class's SetUp, so the base version runs only because it
        // is called here.
        KovbankRun::SetUp();
        copy_fixture("good.csv");
        copy_fixture("bad.csv");
    }
};

// Both the output and its backup exist beforehand, so a build that moved files before it had
// finished checking the CSV would show up as a changed kovdata or kovdata~. The listing at the end
// also catches a leftover temporary.
TEST_F(KovbankCli, BuildRefusesABadCsvAndLeavesTheOldFileAlone) {
    spit(dir_ / "kovdata", "old contents");
    spit(dir_ / "kovdata~", "older contents");
    Result r = kovbank("build bad.csv kovdata");
    EXPECT_EQ(r.rc, 1);
    // The expected messages are read from the fixture directory itself. bad.expected is not copied
    // into dir_, which keeps it out of the entries() listing below.
    EXPECT_EQ(r.err, slurp(fs::path(KOVBANK_FIXTURES) / "bad.expected"));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(slurp(dir_ / "kovdata"), "old contents");
    EXPECT_EQ(slurp(dir_ / "kovdata~"), "older contents");
    EXPECT_EQ(entries(), (std::set<std::string>{"bad.csv", "good.csv", "kovdata", "kovdata~"}));
}

TEST_F(KovbankCli, BuildReplacesAFileKeepingItsModeAndTheOldOneAsBackup) {
    spit(dir_ / "kovdata", "old contents");
    // 0640 is not what a new file gets under the usual umask of 022 (that is 0644), so finding it
    // again after the build shows that the mode was carried over from the replaced file.
    chmod((dir_ / "kovdata").c_str(), 0640);
    Result r = kovbank("build good.csv kovdata");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "kovdata: 3 questions in 377 records; the previous file is kept as kovdata~\n");
    // A build pads to records 0 to 376 unless told otherwise: 377 * 3004 = 1132508 bytes, although
    // three records hold questions.
    EXPECT_EQ(fs::file_size(dir_ / "kovdata"), 377 * QRECSIZE);
    struct stat st;
    ASSERT_EQ(stat((dir_ / "kovdata").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(slurp(dir_ / "kovdata~"), "old contents");
    // The backup has to keep the mode too, or a file closed to others would become readable under
    // its second name.
    ASSERT_EQ(stat((dir_ / "kovdata~").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // One backup, replaced by each build.
    const std::string first = slurp(dir_ / "kovdata");
    // Without padding the file ends at the last record in use. The highest is 5, and counting from
    // 0 that makes 6 records, 18024 bytes.
    r = kovbank("build --no-pad good.csv kovdata");
    EXPECT_EQ(r.rc, 0) << r.err;
    // The backup is now the padded file of the first build, and "old contents" is gone. The
    // comparison sits inside EXPECT_TRUE because EXPECT_EQ would print both binary images, over a
    // megabyte each, on a failure.
    EXPECT_TRUE(slurp(dir_ / "kovdata~") == first);
    EXPECT_EQ(fs::file_size(dir_ / "kovdata"), 6 * QRECSIZE);

    // A new file is made readable and writable as any new file, not owner-only.
    r = kovbank("build --no-pad good.csv fresh");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "fresh: 3 questions in 6 records\n") << "nothing to keep";
    EXPECT_EQ(fs::file_size(dir_ / "fresh"), 6 * QRECSIZE);
    // umask can be read only by setting it, so it is set to 0 and put straight back. No program is
    // run between the two calls, and so none inherits the 0. With a mask of 022 the expected mode
    // is 0666 & ~022 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(stat((dir_ / "fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
    // There is no fresh~ in the list: a file that did not exist before leaves no backup.
    EXPECT_EQ(entries(), (std::set<std::string>{"bad.csv", "good.csv", "kovdata", "kovdata~", "fresh"}));
}

// A link is followed: the file it names is replaced, in its own directory, with the backup
// beside it; the link stays a link.
TEST_F(KovbankCli, BuildThroughASymbolicLinkReplacesItsTarget) {
    // The directory is a sibling of dir_ under root_. A relative link target is resolved from the
    // directory holding the link, so "../shared/bank" leads from dir_ to this place.
    fs::create_directory(root_ / "shared");
    spit(root_ / "shared" / "bank", "old contents");
    fs::create_symlink("../shared/bank", dir_ / "kovdata");
    Result r = kovbank("build good.csv kovdata");
    EXPECT_EQ(r.rc, 0) << r.err;
    // The message names the output as the user typed it, but the backup by the path where it
    // really lies, built from the link's target.
    EXPECT_EQ(r.out, "kovdata: 3 questions in 377 records; the previous file is kept as ../shared/bank~\n");
    // Renaming a new file onto the link's own name would turn the link into a regular file; this
    // check and the next one catch that.
    EXPECT_TRUE(fs::is_symlink(dir_ / "kovdata"));
    EXPECT_EQ(fs::read_symlink(dir_ / "kovdata"), "../shared/bank");
    EXPECT_EQ(fs::file_size(root_ / "shared" / "bank"), 377 * QRECSIZE);
    EXPECT_EQ(slurp(root_ / "shared" / "bank~"), "old contents");
    std::set<std::string> shared;
    for (const auto &e : fs::directory_iterator(root_ / "shared")) shared.insert(e.path().filename().string());
    // The target's directory is listed as well as dir_, since a temporary for the new file could
    // be left in either one.
    EXPECT_EQ(shared, (std::set<std::string>{"bank", "bank~"}));
    // No kovdata~ appears beside the link; the backup belongs next to the file it was made from.
    EXPECT_EQ(entries(), (std::set<std::string>{"bad.csv", "good.csv", "kovdata"}));
}

// What is not a regular file is refused and left as it was: a FIFO, a socket, a directory,
// a character device (made here only when running as root, with the numbers of the null
// device, so that even a wrong fix harms nothing but this node), and a backup name that is
// one of them.
TEST_F(KovbankCli, BuildRefusesOutputsThatAreNotRegularFiles) {
    // Opening a FIFO for writing normally blocks until a reader comes, so a build that opened its
    // output before looking at the type would hang here instead of failing.
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((dir_ / "dir").c_str(), 0755), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    // The braces zero the whole address, which is then passed to bind at its full size with the
    // path ending at its first NUL.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sock_path = (dir_ / "sock").string();
    // sun_path is a small fixed array, 108 bytes on Linux, and the strcpy below does not check the
    // length. A long temporary directory must stop the test here, hence ASSERT and not EXPECT.
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sock_path.c_str());
    // Binding is what creates the socket's node in the directory. Closing the descriptor at the
    // end of the test does not remove that node.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    struct Case {
        std::string out, message;
    };
    std::vector<Case> cases = {
        {"fifo", "kovbank: cannot write fifo: it is a FIFO, not a regular file\n"},
        {"sock", "kovbank: cannot write sock: it is a socket, not a regular file\n"},
        {"dir", "kovbank: cannot write dir: it is a directory, not a regular file\n"},
    };
    // The test for root comes first, so mknod is not tried by an ordinary user. Where root may not
    // create devices either, as in some containers, mknod fails and the case is simply left out.
    if (geteuid() == 0 && mknod((dir_ / "chr").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        cases.push_back({"chr", "kovbank: cannot write chr: it is a character device, not a regular file\n"});
    // This output is an ordinary file and could be replaced; what stops the build is its backup
    // name, taken by a FIFO. That is why its message speaks of keeping the previous file and not
    // of writing.
    spit(dir_ / "kept", "old contents");
    ASSERT_EQ(mkfifo((dir_ / "kept~").c_str(), 0644), 0);
    cases.push_back({"kept", "kovbank: cannot keep the previous file as kept~: it is a FIFO, not a regular file\n"});

    // Taken once the nodes of all the cases exist. Anything created after this line would make the
    // comparison in the loop fail.
    const std::set<std::string> before = entries();
    for (const Case &c : cases) {
        struct stat st_before, st_after;
        // lstat describes the node itself and would not follow a link put in its place. The type
        // is part of st_mode, and the inode number shows that the node was not swapped for a new
        // one of the same kind.
        ASSERT_EQ(lstat((dir_ / c.out).c_str(), &st_before), 0);
        Result r = kovbank("build good.csv " + c.out);
        EXPECT_EQ(r.rc, 1) << c.out;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
        ASSERT_EQ(lstat((dir_ / c.out).c_str(), &st_after), 0);
        EXPECT_EQ(st_after.st_mode, st_before.st_mode) << c.out;
        EXPECT_EQ(st_after.st_ino, st_before.st_ino) << c.out;
        EXPECT_EQ(entries(), before) << c.out << ": no temporary left";
    }
    // Asked after the loop, since the last case is the one that could have moved this file away
    // before finding that the backup name was taken.
    EXPECT_EQ(slurp(dir_ / "kept"), "old contents");
    close(sock);
}

// One built file goes through the three reading commands. The exact texts are compared, so a
// change of wording, column width or subject order in the program has to be made here too.
TEST_F(KovbankCli, DumpCheckAndStatsOfABuiltFile) {
    ASSERT_EQ(kovbank("build good.csv kovdata").rc, 0);
    Result dump = kovbank("dump kovdata");
    EXPECT_EQ(dump.rc, 0);
    EXPECT_EQ(dump.err, "");
    EXPECT_EQ(kovbank("dump --csv kovdata").out, dump.out); // CSV is the default
    EXPECT_EQ(dump.out.substr(0, dump.out.find('\n')),
              "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation");
    // The dump is built again and must give the same bytes. This holds only if the CSV carries
    // record numbers, answers and texts without loss, including the gap at records 3 and 4.
    spit(dir_ / "dump.csv", dump.out);
    ASSERT_EQ(kovbank("build dump.csv again").rc, 0);
    EXPECT_TRUE(slurp(dir_ / "again") == slurp(dir_ / "kovdata"));

    Result json = kovbank("dump --json kovdata");
    EXPECT_EQ(json.rc, 0);
    EXPECT_NE(json.out.find("\"choice3\": \"About 2°\""), std::string::npos) << json.out;

    Result check = kovbank("check kovdata");
    EXPECT_EQ(check.rc, 0);
    EXPECT_EQ(check.out, "kovdata: 377 records, 3 questions, no problems\n");

    // The count stops at record 375 although the file goes on to 376, so a question in the last
    // record would be missing from the table. Subjects without questions are still listed, with 0.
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

// The same file is damaged twice: first a text loses its terminator with the size still right,
// then the end is cut off as well. Whole records with bad contents are something stats can still
// count, while a broken size is not.
TEST_F(KovbankCli, CorruptFile) {
    // Without padding the file has 6 records, and record 5, which holds a question, is the last.
    // Cutting the end below therefore damages a record that is in use.
    ASSERT_EQ(kovbank("build --no-pad good.csv kovdata").rc, 0);
    std::string image = slurp(dir_ / "kovdata");
    // Four bytes of answer and subject come first, then six texts of 500 bytes. Offset 4 + 3 * 500
    // = 1504 is the fourth text, while choice2 is the third text column of the CSV: the order in
    // the record is not the order of the columns. In the file the write starts at 2 * 3004 + 1504
    // = 7512.
    memset(image.data() + 2 * QRECSIZE + 1504, 'x', QTEXTSIZE); // record 2's choice2 loses its NUL
    spit(dir_ / "kovdata", image);

    Result check = kovbank("check kovdata");
    EXPECT_EQ(check.rc, 1);
    EXPECT_EQ(check.out, "kovdata: record 2: choice2 has no NUL in its 500 bytes\n"
                         "kovdata: 1 problem\n");
    EXPECT_EQ(check.err, "");

    // stats succeeds on the damaged record, because the counts need only the subject and whether
    // the record is used. It points to check on standard error, so the table itself stays free of
    // messages.
    Result stats = kovbank("stats kovdata");
    EXPECT_EQ(stats.rc, 0);
    // With 6 records the last one present is 5, so the missing range begins at 6 and runs to 376.
    EXPECT_NE(stats.out.find("records 6 to 376 are missing: the navigation reports them as not valid\n"),
              std::string::npos);
    EXPECT_EQ(stats.err, "kovbank: kovdata has problems; kovbank check lists them\n");

    // Record 5 cut short: check and stats refuse the size, dump still writes what it can read,
    // for the author to repair.
    image.resize(image.size() - 1000);
    spit(dir_ / "kovdata", image);
    // 18024 - 1000 = 17024 bytes, which is 5 * 3004 = 15020 and 2004 left over.
    const std::string refused = "kovbank: kovdata is not a question file: its size, 17024 bytes, is not a whole "
                                "number of 3004-byte records (kovbank dump reads the whole ones)\n";
    for (const char *command : {"check kovdata", "stats kovdata"}) {
        Result r = kovbank(command);
        EXPECT_EQ(r.rc, 1) << command;
        EXPECT_EQ(r.out, "") << command;
        // The whole of standard error is compared: the missing NUL in record 2 is not mentioned,
        // since the size is refused before any record is looked at.
        EXPECT_EQ(r.err, refused) << command;
    }
    Result dump = kovbank("dump kovdata");
    EXPECT_EQ(dump.rc, 1);
    // A text without a NUL is read to the end of its 500 bytes and no further. The 500 x's
    // followed directly by choice3 show that the reading did not run on into the next text.
    EXPECT_NE(dump.out.find("\n2,2,1,What does the battery switch in OFF do?,Isolates the battery bus," +
                            std::string(QTEXTSIZE, 'x') + ",Starts the APU,"),
              std::string::npos)
        << dump.out;
    // Record 5 holds a question, but its 2004 bytes are not a whole record, so no row is made from
    // the part that is there.
    EXPECT_EQ(dump.out.find("\n5,"), std::string::npos);
    // Both faults are listed, and the second gives the length that remains, 17024 - 15020 = 2004
    // bytes.
    EXPECT_EQ(dump.err,
              "kovbank: kovdata: record 2: choice2 has no NUL in its 500 bytes\n"
              "kovbank: kovdata: size 17024 bytes is not a multiple of 3004: record 5 is cut short after 2004 bytes\n");
}

// A file that is plainly not a question file is named as such, not counted or checked as one.
TEST_F(KovbankCli, StatsAndCheckRefuseWhatIsNotAQuestionFile) {
    // These 12 bytes are not a multiple of 3004 either, so this case also fixes which reason wins:
    // that the file holds text says more than its size does.
    spit(dir_ / "notes.txt", "pilot notes\n");
    // One byte more than a record and nothing but NULs, so neither the CSV nor the text reason
    // applies and the size alone has to give the file away.
    spit(dir_ / "odd", std::string(QRECSIZE + 1, '\0'));
    // Zero is a multiple of 3004, so the size rule lets an empty file through. It is kept out of
    // the table because it has to pass.
    spit(dir_ / "empty", "");
    const std::pair<const char *, const char *> cases[] = {
        {"good.csv", "it is a CSV question list; kovbank build makes a question file from one"},
        {"notes.txt", "it holds text, not question records"},
        {"odd", "its size, 3005 bytes, is not a whole number of 3004-byte records (kovbank dump reads the whole ones)"},
    };
    for (const auto &[file, reason] : cases)
        for (const char *command : {"stats ", "check "}) {
            Result r = kovbank(command + std::string(file));
            EXPECT_EQ(r.rc, 1) << command << file;
            EXPECT_EQ(r.out, "") << command << file;
            EXPECT_EQ(r.err, "kovbank: " + std::string(file) + " is not a question file: " + reason + "\n");
        }
    // No records at all is an empty question file, which the editor can fill.
    EXPECT_EQ(kovbank("check empty").out, "empty: 0 records, 0 questions, no problems\n");
}

// Problems past the first hundred are counted on one line, not listed.
TEST_F(KovbankCli, ReportsStopAtAHundredProblems) {
    std::string csv = slurp(dir_ / "good.csv");
    for (int i = 0; i < 1000; i++) csv += "x,1,1,Q,a,b,c,d,e\n";
    spit(dir_ / "many.csv", csv);
    Result r = kovbank("build many.csv kovdata");
    EXPECT_EQ(r.rc, 1);
    std::vector<std::string> lines;
    std::istringstream in(r.err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // A hundred messages, the line counting the rest, and the closing total make 102. It is an
    // ASSERT because the indexes below would run past the end of a shorter vector.
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines[99].substr(0, lines[99].find(":1")), "kovbank: many.csv");
    EXPECT_EQ(lines[99].substr(lines[99].rfind(": record")), ": record \"x\" is not a number");
    EXPECT_EQ(lines[100], "kovbank: 900 more errors not shown");
    EXPECT_EQ(lines[101], "kovbank: 1000 errors; kovdata not written");

    // 150 records with an answer out of range.
    std::string image(150 * QRECSIZE, '\0');
    // Writing single bytes is enough, since the image starts as zeros: a nonzero subject and one
    // letter of question make a record count as used, and the 9 is then its one problem.
    for (int n = 0; n < 150; n++) {
        image[n * QRECSIZE] = 9;       // answer
        image[n * QRECSIZE + 2] = 1;   // subject
        image[n * QRECSIZE + 4] = 'Q'; // question
    }
    spit(dir_ / "bank", image);
    Result check = kovbank("check bank");
    EXPECT_EQ(check.rc, 1);
    // Standard output has a hundred problems, the line counting the rest and the total, as in the
    // build report above. The warning about record 0 adds no line here, only its number in the
    // total.
    EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 102);
    // Counting starts at 0, so the hundredth problem listed is that of record 99, and 150 - 100 =
    // 50 remain.
    EXPECT_NE(check.out.find("bank: record 99: answer 9 is out of range 1 to 4\n"
                             "bank: 50 more problems not shown\n"
                             "bank: 150 problems; 1 warning\n"), // record 0 is never shown
              std::string::npos)
        << check.out;
    // dump keeps to the same limit, but its reports go to standard error because standard output
    // carries the CSV.
    Result dump = kovbank("dump bank");
    EXPECT_EQ(dump.rc, 1);
    EXPECT_NE(dump.err.find(
                  "kovbank: bank: record 99: answer 9 is out of range 1 to 4\nkovbank: 50 more problems not shown\n"),
              std::string::npos)
        << dump.err;
}

// A file name and a field are as untrusted as the file: every message shows their control
// characters as escapes, so none reaches the terminal raw (here an OSC that sets the window
// title, a clear screen, a C1 CSI).
TEST_F(KovbankCli, MessagesShowControlCharactersAsEscapes) {
    // The name mixes one-byte controls, ESC and BEL, with U+009B, which takes the two bytes C2 9B
    // in UTF-8. A filter that looked only for bytes below 0x20 would miss the second kind.
    const std::string evil = "t\x1b]0;owned\x07\x1b[2J\xC2\x9B";
    const std::string shown = "t\\x1b]0;owned\\x07\\x1b[2J\\u009b";
    spit(dir_ / (evil + ".csv"), slurp(dir_ / "good.csv") + "\x1b]52;c;ZWNobw==\x07,1,1,Q,a,b,c,d,e\n");
    // This file has to exist before the loop, where one case replaces it and so reports a backup
    // name, and others check it and count it. The single quotes keep the semicolons and brackets
    // part of one argument.
    ASSERT_EQ(kovbank("build good.csv '" + evil + "'").rc, 0);
    spit(dir_ / (evil + ".txt"), "text\n");
    const std::pair<std::string, std::string> cases[] = {
        {"build '" + evil + ".csv' kovdata", shown + ".csv:5: record \"\\x1b]52;c;ZWNobw==\\x07\" is not a number"},
        {"build good.csv 'new" + evil + "'", "new" + shown + ": 3 questions in 377 records"},
        {"build good.csv '" + evil + "'", "the previous file is kept as " + shown + "~"},
        {"build good.csv 'nodir/" + evil + "'", "cannot write nodir/" + shown + ": No such file"},
        {"check '" + evil + "'", shown + ": 377 records, 3 questions, no problems"},
        {"stats '" + evil + "'", shown + ": 377 records;"},
        {"stats '" + evil + ".txt'", "kovbank: " + shown + ".txt is not a question file"},
        {"check 'no" + evil + "'", "cannot read no" + shown + ": No such file"},
    };
    for (const auto &[args, expected] : cases) {
        Result r = kovbank(args);
        // Depending on the case the name turns up in a result or in an error, so both streams are
        // joined and searched together.
        const std::string all = r.out + r.err;
        EXPECT_NE(all.find(expected), std::string::npos) << args << "\n" << all;
        // Finding the escaped form is not enough, as the raw name could be printed somewhere else
        // in the same output. This check and the next one rule that out.
        EXPECT_EQ(all.find_first_of("\x1b\x07"), std::string::npos) << args;
        EXPECT_EQ(all.find("\xC2\x9B"), std::string::npos) << args;
    }
}

// A dash stands for standard input or standard output; the second argument of kovbank() names the
// file fed to standard input. Messages then call the source <stdin>.
TEST_F(KovbankCli, StandardInputAndOutput) {
    Result r = kovbank("build - kovdata", "good.csv");
    EXPECT_EQ(r.rc, 0) << r.err;
    r = kovbank("build good.csv -");
    EXPECT_EQ(r.rc, 0);
    // Equality with the built file also shows that the usual summary line is not mixed into the
    // output, where it would add bytes after the last record.
    EXPECT_TRUE(r.out == slurp(dir_ / "kovdata"));
    EXPECT_EQ(kovbank("check -", "kovdata").out, "<stdin>: 377 records, 3 questions, no problems\n");
    r = kovbank("build - kovdata", "bad.csv");
    EXPECT_EQ(r.rc, 1);
    // The first line is enough here; BuildRefusesABadCsvAndLeavesTheOldFileAlone compares the full
    // report for this CSV.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "kovbank: <stdin>:3: subject 17 is out of range 1 to 16");
}

TEST_F(KovbankCli, FilesThatCannotBeReadOrWritten) {
    Result r = kovbank("check nope");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "kovbank: cannot read nope: No such file or directory\n");
    r = kovbank("build good.csv nodir/kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "kovbank: cannot write nodir/kovdata: No such file or directory\n");
    // A directory that exists, as opposed to one that is missing. The wording is not compared,
    // only the failure and, below, that nothing was left behind.
    r = kovbank("build good.csv .");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(entries(), (std::set<std::string>{"bad.csv", "good.csv"}));
}

// A question that does not fit the page and one the navigation never shows: warnings on
// standard error that build and check still pass, and --strict fails.
// What a subcommand says on standard output is its result: when it cannot get out (a full
// disk, here /dev/full), the run fails, even where the file it was asked for is written.
TEST_F(KovbankCli, AnOutputThatCannotBeWrittenIsAFailure) {
    // The file is made with a normal standard output, so the cases that read it can fail for no
    // other reason than /dev/full.
    ASSERT_EQ(kovbank("build good.csv kovdata").rc, 0);
    spit(dir_ / "q.aiken", "Q?\nA. a\nB. b\nANSWER: A\n");
    spit(dir_ / "help.txt", "@TOPIC\nText.\n");
    fs::create_directory(dir_ / "help");
    // The list mixes runs that print only text, runs whose result is the output itself, such as a
    // dump or an image sent to "-", and runs that write files and print one line about them. A new
    // subcommand belongs here too.
    const char *cases[] = {
        "--help",
        "--version",
        "build --help",
        "stats kovdata",
        "check kovdata",
        "dump kovdata",
        "dump --gift kovdata",
        "exam kovdata --subjects 1 --seed 1",
        "help help.txt help",
        "build good.csv built",
        "build good.csv -",
        "import --from aiken --subject 1 q.aiken imported",
    };
    for (const char *args : cases) {
        // On /dev/full a write fails with ENOSPC, the error text expected below. Comparing the
        // whole of standard error shows that the failure is reported once and that nothing else
        // went wrong.
        Result r = kovbank_out_to("/dev/full", args);
        EXPECT_EQ(r.rc, 1) << args;
        EXPECT_EQ(r.err, "kovbank: cannot write standard output: No space left on device\n") << args;
    }
    // The files were written all the same; only the line that says so was lost.
    EXPECT_EQ(kovbank("check built").rc, 0);
    // A find result of 0 means that the text starts there, so this tests the beginning of the
    // output.
    EXPECT_EQ(kovbank("stats imported").out.find("imported: 377 records"), 0u);
    EXPECT_TRUE(fs::exists(dir_ / "help" / "kovhelp.ndx"));
}

// One CSV gives two warnings, and they are followed through build and check, with and without
// --strict. A warning changes the exit code only under --strict, and then build writes no file.
TEST_F(KovbankCli, LayoutWarningsAndStrict) {
    // The question sits in record 0, outside the 1 to 376 the navigation visits, and its first
    // choice is 78 characters long, which runs one column into the second choice.
    spit(dir_ / "wide.csv", "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation\n"
                            "0,1,1,Q," +
                                std::string(78, 'a') + ",b,c,d,e\n");
    // Kept in one place because the plain and the strict build must report the same warnings;
    // --strict adds only the closing line.
    const std::string warnings =
        "kovbank: wide.csv:2: warning: record 0: never shown: the navigation visits records 1 to 376\n"
        "kovbank: wide.csv:2: warning: record 0: choice 2 covers 1 character of choice 1 on row 7\n";
    Result r = kovbank("build wide.csv kovdata");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, warnings);
    EXPECT_EQ(r.out, "kovdata: 1 question in 377 records\n");

    Result check = kovbank("check kovdata");
    EXPECT_EQ(check.rc, 0);
    EXPECT_EQ(check.out, "kovdata: 377 records, 1 question, no problems; 2 warnings\n");
    // The same two warnings as from build, but without a line number, since a question file has
    // records and not lines.
    EXPECT_EQ(check.err, "kovbank: kovdata: warning: record 0: never shown: the navigation visits records 1 to 376\n"
                         "kovbank: kovdata: warning: record 0: choice 2 covers 1 character of choice 1 on row 7\n");
    check = kovbank("check --strict kovdata");
    EXPECT_EQ(check.rc, 1);
    EXPECT_EQ(check.out, "kovdata: 377 records, 1 question, no problems; 2 warnings (--strict)\n");

    r = kovbank("build --strict wide.csv strict");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, warnings + "kovbank: 2 warnings (--strict); strict not written\n");
    // The strict build used a name that did not exist before, so a file written in spite of the
    // warnings would show up here.
    EXPECT_FALSE(fs::exists(dir_ / "strict"));
    // A clean file stays clean under --strict.
    EXPECT_EQ(kovbank("build --strict good.csv strict").rc, 0);
    EXPECT_EQ(kovbank("check --strict strict").rc, 0);
}

// What a spreadsheet saves, read through the options the hints name.
TEST_F(KovbankCli, SpreadsheetOptions) {
    // The question holds two U+2019 apostrophes, a degree sign and a comma. The first is missing
    // from code page 437, the second is in it, and the comma matters only when the text is dumped
    // as CSV again.
    const std::string tab_csv = "record\tsubject\tanswer\tquestion\tchoice1\tchoice2\tchoice3\tchoice4\texplanation\n"
                                "1\t1\t1\tIt\xE2\x80\x99s 20\xC2\xB0, isn\xE2\x80\x99t it?\ta\tb\tc\td\te\n";
    spit(dir_ / "tab.csv", tab_csv);
    Result r = kovbank("build tab.csv kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("it is separated by tabs: give --delimiter tab"), std::string::npos) << r.err;
    // The tabs are now understood, so the next obstacle shows: the U+2019 stands twice in the
    // question and is reported once. The degree sign raises no error.
    r = kovbank("build --delimiter tab tab.csv kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err,
              "kovbank: tab.csv:2: question has a character code page 437 cannot show: U+2019 (write ' instead, or "
              "give --typography)\n"
              "kovbank: 1 error; kovdata not written\n");
    r = kovbank("build --delimiter tab --typography tab.csv kovdata");
    EXPECT_EQ(r.rc, 0) << r.err;
    // The dump separates by commas, so the question comes back in quotes, with both apostrophes
    // made plain.
    EXPECT_NE(kovbank("dump kovdata").out.find("\n1,1,1,\"It's 20\xC2\xB0, isn't it?\",a,b,c,d,e\n"),
              std::string::npos);

    // The byte E9 is é in Windows-1252 but is not valid UTF-8 before a question mark, which is
    // what lets build tell the two apart and suggest the option.
    spit(dir_ / "semi.csv", "record;subject;answer;question;choice1;choice2;choice3;choice4;explanation\r\n"
                            "2;1;2;Caf\xE9?;a;b;c;d;e\r\n");
    r = kovbank("build --delimiter ';' semi.csv kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("reads as Windows-1252: save it as UTF-8, or give --encoding cp1252"), std::string::npos)
        << r.err;
    // The encoding is given in upper case although the hint writes it in lower case: both are
    // accepted.
    r = kovbank("build --delimiter ';' --encoding CP1252 semi.csv kovdata");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(kovbank("dump kovdata").out.find("\n2,1,2,Caf\xC3\xA9?,a,b,c,d,e\n"), std::string::npos);

    // Two characters, the quote character, a letter, and an encoding that is not known. These are
    // faults of the command line and not of the data, so the exit code is 2 and not 1.
    for (const char *bad : {"--delimiter ab", "--delimiter '\"'", "--delimiter x", "--encoding latin9"}) {
        r = kovbank(std::string("build ") + bad + " semi.csv kovdata");
        EXPECT_EQ(r.rc, 2) << bad;
    }
}

// dump gives a spreadsheet its own form back, which build reads with the same options into the
// same bytes; a subject may be named in the CSV as on the command line.
TEST_F(KovbankCli, DumpInTheSpreadsheetsOwnForm) {
    // Fuel is subject 3 and ice/rain subject 10, so names are matched without regard to case. The
    // texts hold semicolons, a line feed and characters that differ between UTF-8 and
    // Windows-1252, which the dump below has to cope with.
    spit(dir_ / "named.csv", "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation\n"
                             "1,Fuel,1,\"Caf\xC3\xA9; 20\xC2\xB0\",a,b,,,\"two\nlines\"\n"
                             "2,ice/rain,2,Q,a;b,c,,,\n");
    Result r = kovbank("build named.csv kovdata");
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::string image = slurp(dir_ / "kovdata");
    r = kovbank("dump --delimiter ';' --encoding cp1252 kovdata");
    EXPECT_EQ(r.rc, 0) << r.err;
    // Quoting follows the delimiter in use: "a;b" needed no quotes in the comma file and gets them
    // here. é and ° are the single bytes E9 and B0.
    EXPECT_EQ(r.out, "record;subject;answer;question;choice1;choice2;choice3;choice4;explanation\n"
                     "1;3;1;\"Caf\xE9; 20\xB0\";a;b;;;\"two\nlines\"\n"
                     "2;10;2;Q;\"a;b\";c;;;\n");
    spit(dir_ / "semi.csv", r.out);
    ASSERT_EQ(kovbank("build --delimiter ';' --encoding cp1252 semi.csv again").rc, 0);
    EXPECT_TRUE(slurp(dir_ / "again") == image);
    r = kovbank("dump --excel --delimiter tab --encoding cp1252 kovdata");
    EXPECT_EQ(r.out.substr(0, 15), "record\tsubject\t"); // no byte order mark in Windows-1252
    // --excel still ends rows with CR LF in this encoding; only the byte order mark is left out.
    EXPECT_NE(r.out.find("lines\"\r\n2\t10"), std::string::npos);

    // A character Windows-1252 lacks would come back as another: nothing is written.
    spit(dir_ / "box.csv", "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation\n"
                           "4,1,1,Q,\xE2\x96\x91,b,,,\xCE\xB1\n");
    // Both characters are in code page 437, so the build accepts them, and the fault arises only
    // when the texts are to leave as Windows-1252.
    ASSERT_EQ(kovbank("build box.csv box").rc, 0);
    r = kovbank("dump --encoding cp1252 box");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "");
    // Both texts are reported in one run, and standard output stays empty, so the dump must be
    // converted completely before its first byte is written.
    EXPECT_EQ(r.err, "kovbank: box: record 4: choice1 has U+2591, which Windows-1252 cannot hold\n"
                     "kovbank: box: record 4: explanation has U+03B1, which Windows-1252 cannot hold\n"
                     "kovbank: 2 texts cannot be written as Windows-1252; nothing written (leave out --encoding)\n");
    // The delimiter and the encoding belong to the CSV form, so combining them with GIFT or JSON
    // is bad usage, as is a value that is not allowed.
    for (const char *bad : {"dump --gift --delimiter ';' kovdata", "dump --json --encoding cp1252 kovdata",
                            "dump --delimiter x kovdata", "dump --encoding latin9 kovdata"})
        EXPECT_EQ(kovbank(bad).rc, 2) << bad;
}

// A line feed the editor stored goes out in the quoted field and comes back the same byte;
// --excel writes the bytes a spreadsheet needs to open it as UTF-8.
TEST_F(KovbankCli, LineFeedsAndExcelDump) {
    // Rows and the breaks inside the quoted fields both end with CR LF, as a spreadsheet on
    // Windows saves them.
    spit(dir_ / "lf.csv", "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation\r\n"
                          "3,1,1,\"First line\r\nsecond line\",a,b,c,d,\"Why:\r\n20\xC2\xB0\"\r\n");
    ASSERT_EQ(kovbank("build lf.csv kovdata").rc, 0);
    std::string image = slurp(dir_ / "kovdata");
    // The question of record 3 starts at 3 * 3004 + 4 = 9016, and making a string from the pointer
    // stops at its NUL. The CR LF of the CSV has become one LF in the record.
    EXPECT_EQ(std::string(image.data() + 3 * QRECSIZE + 4), "First line\nsecond line");
    Result dump = kovbank("dump kovdata");
    EXPECT_EQ(dump.out, "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation\n"
                        "3,1,1,\"First line\nsecond line\",a,b,c,d,\"Why:\n20\xC2\xB0\"\n");
    EXPECT_EQ(kovbank("check kovdata").out, "kovdata: 377 records, 1 question, no problems\n");
    EXPECT_NE(kovbank("dump --json kovdata").out.find("\"question\": \"First line\\nsecond line\""), std::string::npos);

    Result excel = kovbank("dump --excel kovdata");
    EXPECT_EQ(excel.rc, 0);
    // The rows end with CR LF, while the break inside a field stays a plain LF. The three bytes in
    // front are the UTF-8 byte order mark.
    EXPECT_EQ(excel.out, "\xEF\xBB\xBFrecord,subject,answer,question,choice1,choice2,choice3,choice4,explanation\r\n"
                         "3,1,1,\"First line\nsecond line\",a,b,c,d,\"Why:\n20\xC2\xB0\"\r\n");
    // Building from this dump shows that build skips the byte order mark instead of taking it for
    // part of the first column's name.
    spit(dir_ / "excel.csv", excel.out);
    ASSERT_EQ(kovbank("build excel.csv again").rc, 0);
    EXPECT_TRUE(slurp(dir_ / "again") == image);
    EXPECT_EQ(kovbank("dump --json --excel kovdata").rc, 2);
}

// Only the exit code and the streams matter here; the exact wording is tested below. The last case
// is an option of build given without the subcommand, and the first is an empty command line.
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

// A command line kovbank does not understand: one line naming what is wrong, and where
// to read more.
TEST_F(KovbankCli, BadUsageSaysWhatIsWrong) {
    // The list of subcommands appears in several messages, so a new subcommand is added in this
    // one string.
    const std::string names = "build, dump, check, stats, import, exam, help"; // as kovbank --help lists them
    const std::string see = "; kovbank --help shows the usage\n";
    // The third case shows that an unknown subcommand is reported even after --version, and the
    // fifth that control characters from the command line are escaped. Faults inside a known
    // subcommand point to that subcommand's own help.
    const std::pair<const char *, std::string> cases[] = {
        {"", "kovbank: A subcommand is required: " + names + see},
        {"frob", "kovbank: unknown subcommand 'frob'; the subcommands are " + names + see},
        {"--version frob kovdata", "kovbank: unknown subcommand 'frob'; the subcommands are " + names + see},
        {"--bogus build", "kovbank: unknown option '--bogus'" + see},
        {"'\x1b]0;t\x07'", "kovbank: unknown subcommand '\\x1b]0;t\\x07'; the subcommands are " + names + see},
        {"build good.csv", "kovbank: KOVDATA is required; kovbank build --help shows the usage\n"},
        {"stats a b", "kovbank: The following argument was not expected: b; kovbank stats --help shows the usage\n"},
    };
    for (const auto &[args, err] : cases) {
        Result r = kovbank(args);
        EXPECT_EQ(r.rc, 2) << args;
        EXPECT_EQ(r.err, err) << args;
        EXPECT_EQ(r.out, "") << args;
    }
}

// KOV_VERSION is a string literal set at compile time and joins the literals around it. The second
// case gives build without its files, which alone is bad usage, so --version has to be acted on
// before those are demanded.
TEST_F(KovbankCli, VersionIsTheProjects) {
    for (const char *args : {"--version", "--version build"}) {
        Result r = kovbank(args);
        EXPECT_EQ(r.rc, 0) << args;
        EXPECT_EQ(r.out, "kovbank (KOV 55 Study Guide) " KOV_VERSION "\n") << args;
        EXPECT_EQ(r.err, "") << args;
    }
}

// Phrases and not whole help texts are compared, so most rewording is free. A case with a line
// break in it also fixes where the text wraps.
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

// kovbank help writes the pair of help files, or with a fault in the source nothing at all.
TEST_F(KovbankCli, HelpWritesBothHelpFilesOrNeither) {
    // The line before the first topic belongs to none and is dropped, so the text written starts
    // at @FIRST.
    spit(dir_ / "help.txt", "notes\n@FIRST\nOne line.\n@SECOND\nTwo.\n");
    fs::create_directory(dir_ / "run");
    Result r = kovbank("help help.txt run");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "run/kovhelp.txt, run/kovhelp.ndx: 2 topics\n");
    // The text is 7 + 10 + 8 + 5 = 30 bytes, the size in the index header. The offsets in the
    // index point past the topic lines: FIRST begins at 7 and SECOND at 7 + 10 + 8 = 25. The
    // expected index has NULs inside, so its string is given an explicit length of 53; without it
    // the string would end at the first NUL.
    EXPECT_EQ(slurp(dir_ / "run" / "kovhelp.txt"), "@FIRST\nOne line.\n@SECOND\nTwo.\n");
    // The header carries the text's size and CRC-32.
    EXPECT_EQ(slurp(dir_ / "run" / "kovhelp.ndx"),
              std::string("KOV 55 HELP INDEX 30 f7609f42\0 2\nFIRST\0 7\nSECOND\0 25\n", 53));
    std::set<std::string> written;
    for (const auto &e : fs::directory_iterator(dir_ / "run")) written.insert(e.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"kovhelp.ndx", "kovhelp.txt"})) << "no temporary is left";

    // Two independent faults, a lower-case topic and a line one character over the limit of 78,
    // show that the first does not end the checking.
    spit(dir_ / "bad.txt", "@FIRST\nfine\n@lower\n" + std::string(79, 'x') + "\n");
    r = kovbank("help bad.txt run");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err,
              "kovbank: bad.txt:3: topic name \"lower\" has lower-case letters; help looks topics up in upper case\n"
              "kovbank: bad.txt:4: the line is 79 characters long; a help window shows 78\n"
              "kovbank: 2 errors; no help files written\n");
    // The directory still holds the pair from the good run, which the failed run must neither
    // change nor remove.
    EXPECT_EQ(slurp(dir_ / "run" / "kovhelp.txt"), "@FIRST\nOne line.\n@SECOND\nTwo.\n") << "the old files stay";

    r = kovbank("help help.txt nodir");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "kovbank: cannot write into nodir: No such file or directory\n");
    r = kovbank("help nope.txt run");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "kovbank: cannot read nope.txt: No such file or directory\n");
    for (const char *args : {"help", "help help.txt", "help help.txt run extra"})
        EXPECT_EQ(kovbank(args).rc, 2) << args;
    r = kovbank("help --help");
    EXPECT_EQ(r.rc, 0);
    EXPECT_NE(r.out.find("at most 78 characters of printable ASCII"), std::string::npos) << r.out;
}

} // namespace
