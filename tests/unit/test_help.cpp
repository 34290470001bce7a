// Tests of context help: the help index and help text files with their oversized and broken
// forms, the line lists, and the modal help window driven by keys and the mouse.
#include "twtest.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tests assert byte offsets into the files found here, such as 101 for DATA_ENTRY and 1308 for
// LAST, so an edit to help.txt has to be matched in help.ndx and in those numbers.
std::string fixture(const char *name) { return std::string(KOV_SOURCE_DIR) + "/tests/fixtures/help/" + name; }

// An index record as the files hold it: the name, its zero byte, the offset and a line end.
std::string rec(const std::string &name, long offset) {
    // The zero byte is added as a counted string, because "\0" as a plain literal would add
    // nothing. rec("A", 1) gives the seven bytes A, zero, space, 1, CR and LF less one: six in
    // all, with the number as decimal text.
    return name + std::string(1, '\0') + " " + std::to_string(offset) + "\r\n";
}

// The list has no count and ends at the item whose str is null. A null list gives an empty vector,
// so a caller that must tell the two apart checks the pointer itself, as load does.
std::vector<std::string> lines_of(const TWLBOXITEM *list) {
    std::vector<std::string> v;
    for (; list && list->str; list++) v.push_back(list->str);
    return v;
}

// Loads a topic, copies its lines into strings and then unloads the list, so the result stays
// valid after the unload. The list must be non-null even for a topic without lines: an empty topic
// is a list holding just its terminator, which comes back as an empty vector.
std::vector<std::string> load(const char *key) {
    TWLBOXITEM *list = twHelpTextLoad(key);
    EXPECT_NE(list, nullptr);
    std::vector<std::string> v = lines_of(list);
    twHelpTextUnload(list);
    return v;
}

// A key that finds no topic still gives a list, with this as its single line, so tests compare
// against it rather than against null.
const std::vector<std::string> kNoHelp = {"NO HELP FOUND"};
// The topics of the fixture index in file order, which is also the order the topic list shows. The
// count, 5, is what twHelpOpen returns for the fixture.
const std::vector<std::string> kTopics = {"DATA_ENTRY", "SCORE", "PAGING", "WIDE", "LAST"};

// The idle hook runs the next step each time the help window waits for input; a step
// looks at the screen and scripts the next keys or mouse events.
struct Steps {
    // Each entry runs once, in order; next is the index of the entry to run and equals the list's
    // size when all have run, which HelpTest::run checks.
    std::vector<std::function<void()>> list;
    size_t next = 0;
};

// The index moves on before the step is called, so a wait for input inside a step would go on to
// the following step instead of repeating this one. With the list used up the hook does nothing.
void run_step(void *arg) {
    Steps *s = static_cast<Steps *>(arg);
    if (s->next < s->list.size()) s->list[s->next++]();
}

// Each test starts with the help file closed and ends with the toolkit's global key and help
// settings put back, so a test may change twkey, twHelpWin and twmctl freely. Most window tests
// follow one pattern: open_fixture, perhaps open_page, then run with a list of steps.
class HelpTest : public TwTest {
protected:
    void SetUp() override {
        TwTest::SetUp();
        // These globals are copied after the base class has set up the toolkit, so that TearDown
        // puts back the values a test began with.
        keys = twkey;
        settings = twHelpWin;
        twHelpClose();
    }
    void TearDown() override {
        // The hook goes first, so that nothing done later in the teardown can call into a test's
        // local variables.
        hlSetIdleHook(nullptr, nullptr);
        // The close must come before twHelpWin is overwritten: the open file's handle is a member
        // of that struct and would be lost with the old contents.
        twHelpClose();
        twkey = keys;
        twHelpWin = settings;
        twmctl = nullptr;
        // A name used several times in one test is listed several times; the first remove deletes
        // the file and the others just fail, which is ignored.
        for (const std::string &path : temps) std::remove(path.c_str());
        TwTest::TearDown();
    }
    // Writes bytes to a file of the temporary directory and returns its path; the name carries
    // the test's name and the process, as tests run side by side. TearDown removes it.
    std::string temp_file(const std::string &name, const std::string &bytes) {
        std::string path = ::testing::TempDir() + "kovhelp_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(getpid()) + "_" + name;
        // The stream is a temporary that is destroyed at the end of this statement, so the bytes
        // are flushed and the file closed before the path is returned. Binary mode keeps zero
        // bytes and CR LF pairs as given. A second call with the same name replaces the contents.
        std::ofstream(path, std::ios::binary) << bytes;
        temps.push_back(path);
        return path;
    }
    // The result of a good open is the number of topics. A failed ASSERT in a helper returns from
    // the helper alone, and the calling test goes on.
    void open_fixture() { ASSERT_EQ(twHelpOpen(fixture("help.txt").c_str(), fixture("help.ndx").c_str()), 5); }

    // A page behind the help window: a framed window with two buttons on a running form.
    void open_page() {
        // The frame takes one cell on each side, so the controls' row 0 and column 0 lie at screen
        // row 5 and column 21. Tests that aim the mouse at a button add these to its position.
        page = twWinOpenX(4, 20, 22, 75, " Page ", 0, 0, 0, twBorderFromID(1), nullptr);
        ASSERT_NE(page, nullptr);
        // The help key is in lower case on purpose: it has to find the topic DATA_ENTRY. The
        // second button's key has no topic, so help on it shows the NO HELP FOUND line.
        first = twPushBtnX(page, 10, 30, " NEXT> ", nullptr, TWOBJ_MOUSERELEASE | TWOBJ_GROUP, nullptr, nullptr,
                           "data_entry", nullptr);
        second = twPushBtnX(page, 12, 30, " Quit  ", nullptr, TWOBJ_MOUSERELEASE | TWOBJ_GROUP, nullptr, nullptr,
                            "NOT_A_TOPIC", nullptr);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        twtStartForm(page, first);
    }
    // Runs the help window opened by `open` through the steps; every step must have run.
    void run(const std::function<void()> &open, std::vector<std::function<void()>> list) {
        // The steps live on this stack frame while open() blocks in the modal window, so the hook
        // has to be removed before the frame ends. The last step must queue input that closes the
        // window, since open() returns only then.
        Steps s;
        s.list = std::move(list);
        hlSetIdleHook(run_step, &s);
        open();
        hlSetIdleHook(nullptr, nullptr);
        // A window that closes too early leaves steps unrun, and their expectations with them;
        // without this check such a test would pass with nothing looked at.
        EXPECT_EQ(s.next, s.list.size()) << "the help window closed before every step ran";
    }

    // The help window's controls while it runs: the topic list, then the four buttons.
    static TWOBJ *help_control(int n) {
        // Walks n links along the current window's form, so 0 is the list and 1 to 4 are the
        // buttons. It gives null when there is no form or the chain is shorter. It looks at
        // whatever window is current, so it is meant for use inside a step.
        if (!wcurrent || !wcurrent->form) return nullptr;
        LLINK *l = wcurrent->form->objs.head;
        for (int i = 0; l && i < n; i++) l = l->next;
        // The cast holds only while the link is the first member of TWOBJ.
        return reinterpret_cast<TWOBJ *>(l);
    }
    // The cast of sys is right for control 0 alone, the list box; the buttons must not be read
    // this way.
    static TWLBOX *help_box() {
        TWOBJ *lb = help_control(0);
        return lb ? static_cast<TWLBOX *>(lb->sys) : nullptr;
    }
    // Screen text of the topic list's visible line r (screen row r + 1, columns 1 .. 48).
    static std::string list_row(int r) { return hlCells(r + 1, 1, 48); }
    // Rows read from the screen are padded with spaces to the full 48 columns, so they are trimmed
    // before they are compared with a topic's text.
    static std::string trimmed(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    // Copies of the globals taken in SetUp and written back in TearDown.
    TWKEYS keys = {};
    TWHELPWIN settings = {};
    std::vector<std::string> temps;
    TWWIN *page = nullptr;
    TWOBJ *first = nullptr, *second = nullptr;
};

// ---------------------------------------------------------------------------------------
// Files, index and line lists
// ---------------------------------------------------------------------------------------

TEST_F(HelpTest, OpenReportsEachMissingFileAndLoadsTheIndex) {
    // The calls build on each other: each one checks what the open or close before it left behind,
    // so their order matters.
    std::string txt = fixture("help.txt"), ndx = fixture("help.ndx");
    EXPECT_EQ(twHelpOpen("no/such/help.txt", ndx.c_str()), -1);
    EXPECT_EQ(twHelpWin.file, nullptr);
    EXPECT_EQ(twHelpOpen(txt.c_str(), "no/such/help.ndx"), -2);
    EXPECT_NE(twHelpWin.file, nullptr) << "the text file stays open without its index";
    EXPECT_EQ(load("DATA_ENTRY"), kNoHelp) << "no index: no topic";
    EXPECT_EQ(twHelpOpen(txt.c_str(), ndx.c_str()), 5);
    // Entry 0 is the header, and its offset field holds the number of topics loaded; the topics
    // themselves start at entry 1.
    EXPECT_EQ(twHelpNdx[0].offset, 5);
    EXPECT_STREQ(twHelpNdx[1].name, "DATA_ENTRY");
    EXPECT_EQ(twHelpNdx[1].offset, 101);
    EXPECT_STREQ(twHelpNdx[5].name, "LAST");
    EXPECT_EQ(twHelpNdx[5].offset, 1308);
    EXPECT_EQ(twHelpClose(), 0);
    EXPECT_EQ(twHelpWin.file, nullptr);
    EXPECT_EQ(load(twHelpIndexText), kTopics) << "the index stays loaded after a close";
    EXPECT_EQ(load("DATA_ENTRY"), kNoHelp) << "but no topic can be read";
    EXPECT_EQ(twHelpClose(), 0);
    // The text file is missing here although the index is present, which shows that the old index
    // is dropped even when the open stops at its first file.
    EXPECT_EQ(twHelpOpen("no/such/help.txt", ndx.c_str()), -1);
    EXPECT_EQ(load(twHelpIndexText), std::vector<std::string>{}) << "the next open forgets the index";
}

// What is not a regular file is never opened as help: a FIFO would wait for a writer before the
// first frame and a link to /dev/zero would be read for ever. Each counts as a missing file.
TEST_F(HelpTest, FilesThatAreNotRegularAreNotOpened) {
    std::string txt = fixture("help.txt"), ndx = fixture("help.ndx");
    // temp_file is called just for the unique path and its entry in the removal list. The plain
    // file is then deleted so that mkfifo, and symlink below, can create their own object under
    // that name. Removing the link in TearDown deletes the link, not /dev/zero.
    std::string fifo = temp_file("fifo", "");
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string zero = temp_file("zero", "");
    std::remove(zero.c_str());
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    const struct {
        const char *what;
        std::string text, index;
        int16_t result;
    } cases[] = {
        {"a FIFO as the text", fifo, ndx, -1},
        {"a FIFO as the index", txt, fifo, -2},
        {"a link to /dev/zero as the text", zero, ndx, -1},
        {"a link to /dev/zero as the index", txt, zero, -2},
        {"a directory as the text", ::testing::TempDir(), ndx, -1},
    };
    // A bad text file gives -1 and a bad index -2, the same results as for files that do not
    // exist. In both cases the topic list must be empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(twHelpOpen(c.text.c_str(), c.index.c_str()), c.result);
        EXPECT_EQ(load(twHelpIndexText), std::vector<std::string>{}) << "no index loaded";
        EXPECT_EQ(load("DATA_ENTRY"), kNoHelp);
    }
    // After five refused opens a good pair must load in full, so a refusal may leave nothing
    // behind that blocks the next open.
    EXPECT_EQ(twHelpOpen(txt.c_str(), ndx.c_str()), 5) << "regular files still open";
    EXPECT_NE(load("SCORE"), kNoHelp);
}

// Unlike twHelpClose, which keeps the index loaded, the end of the toolkit also clears the table:
// the count in entry 0 is zero and the first name is empty.
TEST_F(HelpTest, TheEndOfTheToolkitClosesTheFileAndForgetsTheIndex) {
    open_fixture();
    end();
    EXPECT_EQ(twHelpWin.file, nullptr);
    EXPECT_EQ(twHelpNdx[0].offset, 0);
    EXPECT_STREQ(twHelpNdx[1].name, "");
}

// The study guide's help as kovbank wrote it in the build, read back by the help reader: every
// topic of the index, line for line as its source has it (blank lines at a topic's end aside).
TEST_F(HelpTest, TheShippedHelpReadsBackAsItsSourceHasIt) {
    std::string dir = KOV_HELP_DIR;
    // The number of topics is left open, as the help text may grow; the comparison of the topic
    // list with the source names below checks that none is lost.
    ASSERT_GE(twHelpOpen((dir + "/kovhelp.txt").c_str(), (dir + "/kovhelp.ndx").c_str()), 1);
    std::ifstream in(std::string(KOV_SOURCE_DIR) + "/data/help.txt");
    std::vector<std::pair<std::string, std::vector<std::string>>> source;
    // The source is parsed independently of the help reader: a line starting with @ opens a topic
    // named by the rest of the line, other lines belong to the last topic opened, and lines before
    // the first @ are ignored.
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l[0] == '@')
            source.push_back({l.substr(1), {}});
        else if (!source.empty())
            source.back().second.push_back(l);
    }
    std::vector<std::string> names;
    for (auto &[name, lines] : source) {
        names.push_back(name);
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        // The reader keeps at most 78 characters of a line, so a longer line in the source makes
        // this comparison fail.
        EXPECT_EQ(load(name.c_str()), lines) << name;
    }
    EXPECT_EQ(load(twHelpIndexText), names) << "the topic list in the order of the source";
    EXPECT_EQ(names.front(), "DATA_ENTRY") << "the topic every control of the study guide asks for";
}

TEST_F(HelpTest, TopicsReadUpToTheNextAtLineOrTheEndOfTheFile) {
    open_fixture();
    std::vector<std::string> paging;
    for (int i = 1; i <= 30; i++)
        paging.push_back("Paging line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + " of thirty.");
    struct Case {
        const char *key;
        std::vector<std::string> lines;
    };
    // The keys mix upper and lower case because the lookup ignores it. An empty, null or overlong
    // key is answered like an unknown one, and the reserved name TWHELPTEXTINDEX gives the topic
    // names instead of a topic's text.
    const Case cases[] = {
        {"DATA_ENTRY",
         {"Pick a subject in the list, then step through", "its questions with PREV and NEXT, or jump to",
          "the first and last one with BOF and EOF.", "Mark one or more answers and press GRADE."}},
        {"score", {"The score panel counts the choices graded, the", "choices found correct and their percentage."}},
        {"Paging", paging},
        // A wide line keeps 78 characters; its tail is not a line of its own.
        {"WIDE", {std::string(60, 'W') + std::string(18, '-'), "The line after the wide one."}},
        // The last topic ends with the file, whose last line has no line feed.
        {"LAST", {"The last topic ends with the file.", "Final line of the help text."}},
        {"NOT_A_TOPIC", kNoHelp},
        {"", kNoHelp},
        {nullptr, kNoHelp},
        {"A_KEY_FAR_LONGER_THAN_ANY_NAME_THE_INDEX_CAN_HOLD", kNoHelp},
        {"TWHELPTEXTINDEX", kTopics},
    };
    for (const Case &c : cases) EXPECT_EQ(load(c.key), c.lines) << (c.key ? c.key : "(null)");
}

TEST_F(HelpTest, FindMatchesAnyCaseWithoutWritingTheKey) {
    open_fixture();
    // A writable array, so that a lookup that changed the key's case in place would be seen by the
    // comparison below.
    char key[] = "Score";
    EXPECT_EQ(twHelpFind(key), 1);
    EXPECT_STREQ(key, "Score");
    // A successful find leaves the file at the topic's first line, from where its text can be read
    // on.
    EXPECT_EQ(std::ftell(twHelpWin.file), 282) << "the text file stands at the topic";
    // SCORE is only the start of this key; names must match over their whole length.
    EXPECT_EQ(twHelpFind("SCORES"), 0);
    EXPECT_EQ(twHelpFind(nullptr), 0);
}

TEST_F(HelpTest, NoHelpFileGivesNoHelpFoundAndAnEmptyTopicList) {
    EXPECT_EQ(load("DATA_ENTRY"), kNoHelp);
    EXPECT_EQ(load(twHelpIndexText), std::vector<std::string>{});
}

TEST_F(HelpTest, IndexRecordsBeyondTheTableAreRefused) {
    struct Case {
        const char *what;
        std::string bytes;
        int16_t result;
        // The count read back from entry 0, kept apart from the result because they differ for an
        // empty file: the result is -1 and the count 0.
        int32_t count;
        std::vector<std::string> names; // entries 1 .. count
        std::vector<int32_t> offsets;
    };
    // These names stand on either side of the limit: a name field of 40 bytes holds 39 characters
    // and the closing zero byte.
    std::string name39(39, 'N'), name40(40, 'X');
    std::string many = rec("HEADER", 120);
    for (int i = 1; i <= 120; i++) many += rec("T" + std::to_string(i), i);
    // Each file starts with a header record whose number announces the topics, but the table
    // stores those really read: a header of 9 followed by two records gives 2. A refused record
    // leaves no gap either, so in the 40-character case C moves up to entry 2. The last case
    // passes its length, 25, because the zero bytes inside the literal would otherwise end it.
    const Case cases[] = {
        {.what = "empty file", .bytes = "", .result = -1, .count = 0, .names = {}, .offsets = {}},
        {.what = "header counts more topics than follow",
         .bytes = rec("H", 9) + rec("A", 1) + rec("B", 2),
         .result = 2,
         .count = 2,
         .names = {"A", "B"},
         .offsets = {1, 2}},
        {.what = "a name of 40 characters is refused with its record",
         .bytes = rec("H", 3) + rec("A", 1) + rec(name40, 2) + rec("C", 3),
         .result = 2,
         .count = 2,
         .names = {"A", "C"},
         .offsets = {1, 3}},
        {.what = "a name of 39 characters fits",
         .bytes = rec("H", 1) + rec(name39, 7),
         .result = 1,
         .count = 1,
         .names = {name39},
         .offsets = {7}},
        {.what = "a header name too long is cut",
         .bytes = rec(std::string(60, 'H'), 1) + rec("A", 4),
         .result = 1,
         .count = 1,
         .names = {"A"},
         .offsets = {4}},
        {.what = "a newline ends a name and stays in it",
         .bytes = "H\n1\nA\n5\n",
         .result = 1,
         .count = 1,
         .names = {"A\n"},
         .offsets = {5}},
        {.what = "a last record without its number is dropped",
         .bytes = rec("H", 2) + rec("A", 1) + "B" + std::string(1, '\0'),
         .result = 1,
         .count = 1,
         .names = {"A"},
         .offsets = {1}},
        {.what = "text between name and number is skipped",
         .bytes = std::string("H\0 count=1\r\nA\0offset:12\r\n", 25),
         .result = 1,
         .count = 1,
         .names = {"A"},
         .offsets = {12}},
    };
    for (const Case &c : cases) {
        std::string path = temp_file("index", c.bytes);
        FILE *f = std::fopen(path.c_str(), "r");
        ASSERT_NE(f, nullptr);
        // The loader reads from a file the caller has opened and does not own it, so the test
        // closes it. The same global table is filled again for each case.
        EXPECT_EQ(twHelpLoad(f, twHelpNdx), c.result) << c.what;
        std::fclose(f);
        EXPECT_EQ(twHelpNdx[0].offset, c.count) << c.what;
        // Entry 0 is the header, so the expected topic i is compared with entry i + 1.
        for (size_t i = 0; i < c.names.size(); i++) {
            EXPECT_EQ(twHelpNdx[i + 1].name, c.names[i]) << c.what;
            EXPECT_EQ(twHelpNdx[i + 1].offset, c.offsets[i]) << c.what;
        }
    }
    // The table holds the header and 100 topics; further records are not read.
    std::string path = temp_file("index", many);
    FILE *f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    // The header announces 120 and 120 records follow; loading stops with T100 in entry 100, and
    // both the result and the stored count are 100.
    EXPECT_EQ(twHelpLoad(f, twHelpNdx), 100);
    std::fclose(f);
    EXPECT_EQ(twHelpNdx[0].offset, 100);
    EXPECT_STREQ(twHelpNdx[100].name, "T100");
    // Offsets too large for 32 bits.
    path = temp_file("index", rec("H", 1) + "A" + std::string(1, '\0') + " 99999999999999999999\n");
    f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(twHelpLoad(f, twHelpNdx), 1);
    std::fclose(f);
    // Twenty nines do not fit in 64 bits either; the offset is held at the largest 32-bit value
    // instead of wrapping round to a small or negative one.
    EXPECT_EQ(twHelpNdx[1].offset, INT32_MAX);
}

TEST_F(HelpTest, BrokenTextFilesGiveClearTopics) {
    // The second line of TAIL is split by the 78-character limit exactly before its @. If the rest
    // were read as a new line it would look like the next topic and end this one, and "after"
    // would be missing.
    std::string text = "intro\n@EMPTY\n@CRLF\r\nfirst\r\nsecond\r\n@TAIL\n" + std::string(78, 'a') +
                       "@tail of a long line, not a topic end\nafter\n@END\n";
    // Gives the offset just behind a topic's @ line, where its text starts. For EMPTY that is 13,
    // the 6 bytes of "intro\n" and the 7 of "@EMPTY\n", and the @ of the CRLF topic stands right
    // there.
    auto after = [&](const char *line) { return static_cast<long>(text.find(line) + std::strlen(line)); };
    long empty = after("@EMPTY\n"), crlf = after("@CRLF\r\n"), tail = after("@TAIL\n");
    std::string index = rec("H", 6) + rec("EMPTY", empty) + rec("CRLF", crlf) + rec("TAIL", tail) +
                        rec("SHORT", static_cast<long>(text.size())) + rec("HUGE", 99999999999L) + rec("NEWLINE\n", 0);
    // All six records are accepted, including those with useless offsets or names; a bad record
    // shows its effect only when its topic is asked for.
    ASSERT_EQ(twHelpOpen(temp_file("text", text).c_str(), temp_file("index", index).c_str()), 6);
    EXPECT_EQ(load("EMPTY"), std::vector<std::string>{}) << "a topic followed at once by an @ line has no lines";
    // The carriage returns are gone from the lines: the file has "first\r\n" and the list "first".
    EXPECT_EQ(load("CRLF"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(load("TAIL"), (std::vector<std::string>{std::string(78, 'a'), "after"}));
    EXPECT_EQ(load("SHORT"), kNoHelp) << "an offset at the end of the text";
    EXPECT_EQ(load("HUGE"), kNoHelp) << "an offset past the end of the text";
    EXPECT_EQ(load("NEWLINE"), kNoHelp) << "a name ended by a newline matches no key";
}

TEST_F(HelpTest, LongTopicsGrowTheListUpToWhatTheListBoxCounts) {
    // THOUSANDS: lines 30000 .. 34999 ended by an @ line; ALL: 40000 lines to the end of the file.
    std::string thousands, all;
    // Each of these lines has 11 bytes, so the block is 55000 bytes long and, with the closing
    // "@\n", the topic ALL starts at offset 55002.
    for (int i = 30000; i < 35000; i++) thousands += "line " + std::to_string(i) + "\n";
    thousands += "@\n";
    for (int i = 0; i < 40000; i++) all += "line " + std::to_string(i) + "\n";
    std::string index = rec("H", 2) + rec("THOUSANDS", 0) + rec("ALL", static_cast<long>(thousands.size()));
    ASSERT_EQ(twHelpOpen(temp_file("text", thousands + all).c_str(), temp_file("index", index).c_str()), 2);
    std::vector<std::string> v = load("THOUSANDS");
    ASSERT_EQ(v.size(), 5000u) << "lines 30000 .. 34999 up to the @ line";
    EXPECT_EQ(v.front(), "line 30000");
    EXPECT_EQ(v.back(), "line 34999");
    v = load("ALL");
    // The list is cut at 32000 of the 40000 lines, and as the numbering starts at 0 the last one
    // kept is 31999.
    ASSERT_EQ(v.size(), 32000u) << "a topic longer than the list box can count ends early";
    EXPECT_EQ(v.back(), "line 31999");
    run([] { twHelpWord("ALL"); }, {[] {
                                        // The last field is an index, one less than the number of
                                        // lines. The list shows 11 rows, so the three Page Down
                                        // keys move its top to 3 * 11 = 33.
                                        EXPECT_EQ(help_box()->last, 31999);
                                        for (int i = 0; i < 3; i++) hlPushKey(PC_KEY_PGDN);
                                    },
                                    [] {
                                        EXPECT_EQ(help_box()->top, 33);
                                        EXPECT_EQ(trimmed(list_row(0)), "line 33");
                                        hlPushKey(PC_KEY_ESC);
                                    }});
}

// ---------------------------------------------------------------------------------------
// The help window
// ---------------------------------------------------------------------------------------

TEST_F(HelpTest, GoldenTopicWindowOverAPage) {
    open_fixture();
    open_page();
    // Taken before help opens and compared after it closes, so the window has to put back every
    // cell it covered.
    std::string before = twtScreen("page");
    run([&] { twHelpWindow(first); }, {[&] {
            EXPECT_NE(wcurrent, page) << "the help window is current";
            twtExpectGolden("help_topic", "help window on DATA_ENTRY over a page");
            hlPushKey(PC_KEY_ESC);
        }});
    EXPECT_EQ(wcurrent, page);
    EXPECT_EQ(page->objfocus, first) << "the focus returns to the control";
    EXPECT_EQ(twtScreen("page"), before) << "the page is restored";
    // The modal window must leave no trace in the input state: no window or control still holds
    // the mouse, and no message waits that the page would receive next.
    EXPECT_EQ(twMouGetCapture(nullptr), nullptr);
    EXPECT_EQ(twMsgQ->nlinks, 0u);
}

TEST_F(HelpTest, HelpAndHelpExitKeysCloseTheWindowAndTheMenuKeyIsSwallowed) {
    open_fixture();
    open_page();
    struct Case {
        const char *what;
        std::vector<uint16_t> closing;
    };
    const Case cases[] = {
        {"F1", {PC_KEY_F1}},
        {"Esc", {PC_KEY_ESC}},
        {"F10 stays, then F1", {PC_KEY_F10, PC_KEY_F1}},
    };
    // With a menu control the menu key would move the focus out of the help window.
    twmctl = second;
    for (const Case &c : cases) {
        std::vector<std::function<void()>> steps;
        for (size_t i = 0; i < c.closing.size(); i++) {
            // The index is captured by value because the loop has moved on, and i is gone, by the
            // time a step runs. The references stay good, since run is called within the same pass
            // of the outer loop. In the F10 case the second step runs only if the window survived
            // the key.
            steps.push_back([&, i] {
                EXPECT_NE(wcurrent, page) << c.what;
                EXPECT_FALSE(second->flags & TWOBJ_FOCUS) << c.what;
                EXPECT_EQ(trimmed(list_row(0)), "Pick a subject in the list, then step through") << c.what;
                hlPushKey(c.closing[i]);
            });
        }
        run([&] { twHelpWindow(first); }, steps);
        EXPECT_EQ(wcurrent, page) << c.what;
    }
    // A new help key takes over from F1, inside the help window too.
    EXPECT_EQ(twHelpKey(TWKEY_F2), TWKEY_F1);
    // F1 must no longer close the window: if it did, the second step would not run and run would
    // report it.
    run([&] { twHelpWindow(first); }, {[] { hlPushKey(PC_KEY_F1); }, [] { hlPushKey(PC_KEY_F2); }});
    EXPECT_EQ(twHelpExitKey(TWKEY_F10), TWKEY_ESC);
    EXPECT_EQ(twHelpExitKey(TWKEY_ESC), TWKEY_F10);
}

TEST_F(HelpTest, MouseOutsideTheHelpWindowBeepsAndReachesNothing) {
    open_fixture();
    open_page();
    // The Quit button of the page at screen (5 + 12, 21 + 30).
    int bells = 0;
    run([&] { twHelpWindow(first); }, {[&] {
                                           // Read after the window has opened, so beeps made on
                                           // the way there are not counted.
                                           bells = hlBellCount();
                                           // The Quit button starts at column 51, so column 52
                                           // hits it if the event gets through to the page; the
                                           // flag checked in the next step would then show the
                                           // focus on it.
                                           hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 17, 52, 100);
                                           hlPushMouse(PC_MOU_LRELEASE, 0, 17, 52, 101);
                                       },
                                       [&] {
                                           EXPECT_EQ(hlBellCount(), bells + 2) << "the press and the release beep";
                                           EXPECT_NE(wcurrent, page) << "the help window stays";
                                           EXPECT_FALSE(second->flags & TWOBJ_FOCUS);
                                           // A click on EXIT (screen row 13, columns 38 .. 46) closes the window.
                                           hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 13, 40, 200);
                                           hlPushMouse(PC_MOU_LRELEASE, 0, 13, 40, 201);
                                       }});
    EXPECT_EQ(wcurrent, page);
    EXPECT_EQ(page->objfocus, first);
}

// The wheel scrolls the help window's list; over a window behind it, which would scroll by
// itself, it is dropped without a beep.
TEST_F(HelpTest, TheWheelScrollsTheHelpListAndNothingBehindIt) {
    open_fixture();
    // This window lies at rows 17 to 23, clear of the help window, and has 30 lines to scroll, so
    // the notch at row 20 would move it if it were delivered.
    TWWIN *behind = twWinOpenX(17, 10, 23, 70, " Behind ", TWW_VSCROLL, 30, 0, twBorderFromID(1), nullptr);
    ASSERT_NE(behind, nullptr);
    int bells = 0;
    run([] { twHelpWord("PAGING"); }, {[&] {
                                           bells = hlBellCount();
                                           // The first event falls on the help list and the second
                                           // on the window behind. Only the view moves, so the
                                           // current line stays 0 although it is then scrolled out
                                           // of sight.
                                           hlPushMouse(PC_MOU_WHEEL, pcMouWheelState(2, 0), 5, 10);
                                           hlPushMouse(PC_MOU_WHEEL, pcMouWheelState(1, 0), 20, 40);
                                       },
                                       [&] {
                                           EXPECT_EQ(help_box()->top, 2) << "two notches: two rows";
                                           EXPECT_EQ(help_box()->cur, 0);
                                           EXPECT_EQ(trimmed(list_row(0)), "Paging line 03 of thirty.");
                                           EXPECT_EQ(behind->vp.up, 0) << "the window behind stays";
                                           EXPECT_EQ(hlBellCount(), bells) << "and nothing beeps";
                                           hlPushKey(PC_KEY_ESC);
                                       }});
    // The same event as inside the help window, now with an effect; this shows that it was aimed
    // correctly and that help alone held it back.
    hlPushMouse(PC_MOU_WHEEL, pcMouWheelState(1, 0), 20, 40);
    twtPump();
    EXPECT_EQ(behind->vp.up, 3) << "once help is closed the notch scrolls it";
}

TEST_F(HelpTest, PageButtonsScrollTheTopic) {
    open_fixture();
    run([] { twHelpWord("PAGING"); }, {[] {
                                           EXPECT_EQ(trimmed(list_row(0)), "Paging line 01 of thirty.");
                                           EXPECT_EQ(trimmed(list_row(10)), "Paging line 11 of thirty.");
                                           hlPushKey(PC_KEY_TAB); // to Page DOWN
                                           hlPushKey(PC_KEY_ENTER);
                                       },
                                       [] {
                                           EXPECT_EQ(help_box()->top, 11);
                                           EXPECT_EQ(trimmed(list_row(0)), "Paging line 12 of thirty.");
                                           hlPushKey(PC_KEY_ENTER);
                                           hlPushKey(PC_KEY_ENTER); // the last page: nothing beyond line 30
                                       },
                                       [] {
                                           EXPECT_EQ(trimmed(list_row(10)), "Paging line 30 of thirty.");
                                           // Page UP with the mouse (screen row 13, columns 15 .. 24).
                                           hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 13, 17, 100);
                                           hlPushMouse(PC_MOU_LRELEASE, 0, 13, 17, 101);
                                       },
                                       [] {
                                           EXPECT_EQ(trimmed(list_row(0)), "Paging line 09 of thirty.");
                                           hlPushKey(PC_KEY_ESC);
                                       }});
}

TEST_F(HelpTest, IndexButtonAndTopicListSwitchTopics) {
    open_fixture();
    // Kept only to compare addresses: an unchanged pointer shows that pressing INDEX on the topic
    // list did not load the list again.
    const TWLBOXITEM *topics = nullptr;
    run([] { twHelpWord("wide"); },
        {[] {
             EXPECT_EQ(list_row(0), std::string(48, 'W')) << "a wide line is cut at the list's width";
             EXPECT_EQ(hlChar(1, 49), twBorderFromID(6)->ubtn) << "the scroll bar beside it stays";
             // The list's function tells its two states apart: null while it shows a topic's text,
             // NewHelpFunc while it shows topic names that Enter can follow.
             EXPECT_EQ(help_control(0)->func, nullptr) << "topic lines run nothing";
             for (int i = 0; i < 3; i++) hlPushKey(PC_KEY_TAB); // to INDEX
             hlPushKey(PC_KEY_ENTER);
         },
         [&] {
             EXPECT_EQ(lines_of(help_box()->items), kTopics);
             EXPECT_EQ(help_control(0)->func, NewHelpFunc);
             EXPECT_TRUE(help_control(0)->flags & TWOBJ_FOCUS) << "the topic list takes the focus";
             topics = help_box()->items;
             hlPushKey(PC_KEY_TAB);
             hlPushKey(PC_KEY_TAB);
             hlPushKey(PC_KEY_TAB); // INDEX again
             hlPushKey(PC_KEY_ENTER);
         },
         [&] {
             EXPECT_EQ(help_box()->items, topics) << "INDEX on the topic list only moves the focus";
             EXPECT_TRUE(help_control(0)->flags & TWOBJ_FOCUS);
             hlPushKey(PC_KEY_DOWN); // SCORE
             hlPushKey(PC_KEY_ENTER);
         },
         [] {
             EXPECT_EQ(lines_of(help_box()->items),
                       (std::vector<std::string>{"The score panel counts the choices graded, the",
                                                 "choices found correct and their percentage."}));
             EXPECT_EQ(help_box()->cur, 0) << "a topic starts on its first line";
             EXPECT_EQ(help_control(0)->func, nullptr);
             // The topic has two lines, while the list shown before had five; row 2 held PAGING
             // and has to be blanked.
             EXPECT_EQ(trimmed(list_row(2)), "") << "no line of the topic list is left";
             hlPushKey(PC_KEY_ENTER); // a topic line runs nothing
             hlPushKey(PC_KEY_ESC);
         }});
}

TEST_F(HelpTest, WindowHelpWithoutHelpFilesShowsAnEmptyTopicList) {
    open_page();
    // Asking for help on a window rather than on a control gives the topic list, which is empty
    // here because no index is loaded.
    run([&] { twHelpWindow(page); }, {[] {
                                          EXPECT_EQ(help_box()->last, -1);
                                          EXPECT_EQ(help_control(0)->func, NewHelpFunc);
                                          EXPECT_EQ(trimmed(list_row(0)), "");
                                          hlPushKey(PC_KEY_ENTER); // nothing to follow
                                      },
                                      [] {
                                          // That this step runs at all shows that Enter on the
                                          // empty list neither closed the window nor opened a
                                          // topic.
                                          EXPECT_EQ(help_box()->last, -1);
                                          hlPushKey(PC_KEY_ESC);
                                      }});
    // For a control the key is looked up even without help files, so the list holds the single NO
    // HELP FOUND line instead of being empty.
    run([&] { twHelpWindow(second); }, {[] {
            EXPECT_EQ(trimmed(list_row(0)), "NO HELP FOUND");
            hlPushKey(PC_KEY_ESC);
        }});
}

TEST_F(HelpTest, SettingsPlaceTheWindowAndReplaceItsSchemes) {
    open_fixture();
    twHelpWin.up = 5;
    twHelpWin.lf = 20;
    twHelpWin.lo = 24;
    twHelpWin.rt = 79;
    twHelpWin.colr = twColorFromID(4);
    // A leftover value that the window must not start from: opening help sets it back to 1,
    // checked below, and the list's current line is 0.
    twHelpWin.var = 7;
    run([] { twHelpWord("PAGING"); }, {[] {
            const TWBOX &ob = wcurrent->ob;
            EXPECT_EQ((std::vector<int>{ob.up, ob.lf, ob.lo, ob.rt}), (std::vector<int>{5, 20, 24, 79}));
            EXPECT_EQ(wcurrent->colr, twColorFromID(4));
            for (int i = 0; i < 5; i++) EXPECT_EQ(help_control(i)->colr, twColorFromID(4)) << "control " << i;
            // Rows 5 to 24 are 20; the frame takes two and the button area three, which leaves 15.
            // Columns 20 to 79 are 60, less two for the frame: 58.
            EXPECT_EQ(help_box()->rows, 15) << "the list takes every row above the button area";
            EXPECT_EQ(help_box()->width, 58);
            EXPECT_EQ(help_box()->cur, 0) << "each help window starts on its first line";
            EXPECT_EQ(help_control(1)->area.up, 17);
            hlPushKey(PC_KEY_ESC);
        }});
    EXPECT_EQ(twHelpWin.var, 1);
    // A box too low for the topic list above the button area opens nothing.
    twHelpWin.lo = 9;
    int waits = 0;
    // Counts the waits for input and answers each with Esc, so that a window opened against
    // expectation would close again and fail the test instead of leaving it waiting.
    hlSetIdleHook(
        [](void *n) {
            ++*static_cast<int *>(n);
            hlPushKey(PC_KEY_ESC);
        },
        &waits);
    EXPECT_EQ(twHelpWord("PAGING"), 0);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(wcurrent, twcrt->root);
}

TEST_F(HelpTest, TheHelpKeyOnAFormOpensHelpForTheFocusedControl) {
    open_fixture();
    open_page();
    // The key is queued before the pump starts, so it is the page's own form that reads it and
    // opens help; no help function is called directly here.
    hlPushKey(PC_KEY_F1);
    bool opened = false;
    run([&] { twtPump(); }, {[&] {
            // Noted inside the step, because after the pump the page is current again and nothing
            // on the screen tells whether help was ever open.
            opened = wcurrent != page;
            EXPECT_EQ(trimmed(list_row(0)), "Pick a subject in the list, then step through");
            hlPushKey(PC_KEY_ESC);
        }});
    EXPECT_TRUE(opened);
    EXPECT_EQ(wcurrent, page);
    EXPECT_EQ(page->objfocus, first);
}

} // namespace
