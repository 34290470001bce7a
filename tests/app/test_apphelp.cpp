// Whole-program tests of help on F1: the help files beside the question file opened at the
// start and closed at the end, the window as wide as the screen, the topic list and a topic
// from it; and without the files (or with only one, or with a pair that cannot be trusted: not
// regular files, or a text and an index of different runs) the toolkit's "NO HELP FOUND".
#include "apptest.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "bank_help.h"

namespace {

// The tests run inside a scratch directory, so the fixtures are reached through the source tree's
// path.
std::string fixture(const char *name) { return std::string(KOV_SOURCE_DIR) + "/tests/fixtures/help/" + name; }

// copy_file throws if the target already exists, so neither file may be present when it is asked
// for.
void place_help(bool text, bool index) {
    namespace fs = std::filesystem;
    if (text) fs::copy_file(fixture("help.txt"), KOVHELPTEXT);
    if (index) fs::copy_file(fixture("help.ndx"), KOVHELPINDEX);
}

// Visible line r of the help window's list: screen row r + 2, columns 1 to 78.
std::string help_line(int r) {
    // Trailing blanks are dropped so that expected lines can be written without padding to 78
    // columns.
    std::string s = hlCells(r + 2, 1, 78);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool on_main_page() { return wcurrent && wcurrent->id == ID_MAINPAGE; }

TEST_F(AppTest, HelpFilesBesideTheQuestionFileAnswerF1) {
    writeBank({sampleQuestion(1, 1, 2)});
    place_help(true, true);
    // Copied before the run so that the box can be compared once the program has ended.
    TWHELPWIN before = twHelpWin;
    run({{[] { hlPushKey(PC_KEY_F1); },
          {"help_data_entry", "F1 on the main page: the help window with the DATA_ENTRY topic"},
          [] {
              EXPECT_FALSE(on_main_page()) << "the help window is open";
              EXPECT_EQ(help_line(0), "Pick a subject in the list, then step through");
              const TWBOX &ob = wcurrent->ob;
              // Columns 0 to 79 less the two borders leave the 78 text columns that help_line
              // reads.
              EXPECT_EQ((std::vector<int>{ob.up, ob.lf, ob.lo, ob.rt}), (std::vector<int>{1, 0, 22, 79}))
                  << "the help window is as wide as the screen";
          }},
         {[] {
              // The Tab count depends on the order of the help window's controls: the third Tab
              // must land on the one that lists the topics.
              keys({PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_ENTER});
          },
          "",
          [] {
              std::vector<std::string> topics;
              for (int r = 0; r < 6; r++) topics.push_back(help_line(r));
              // The sixth line is expected empty, which shows that the list ends after five
              // topics.
              EXPECT_EQ(topics, (std::vector<std::string>{"DATA_ENTRY", "SCORE", "PAGING", "WIDE", "LAST", ""}))
                  << "INDEX lists the topics";
          }},
         {[] {
              // WIDE is the one topic starting with W, so the letter picks it and Enter opens it.
              keys({'w', PC_KEY_ENTER});
          },
          "",
          [] {
              // 60 W's and 18 dashes make exactly 78 characters, so a narrower window would lose
              // some of the dashes.
              EXPECT_EQ(help_line(0), std::string(60, 'W') + std::string(18, '-')) << "a line of 78 shows whole";
              EXPECT_EQ(help_line(1), "The line after the wide one.");
          }},
         {[] { keys({PC_KEY_ESC}); }, "",
          [] {
              EXPECT_TRUE(on_main_page()) << "Esc closes the help window";
              EXPECT_EQ(TWT_LISTBOX, wcurrent->objfocus->typenbr);
          }}});
    EXPECT_EQ(nullptr, twHelpWin.file) << "the help file is closed at the end";
    EXPECT_EQ((std::vector<int>{before.up, before.lf, before.lo, before.rt}),
              (std::vector<int>{twHelpWin.up, twHelpWin.lf, twHelpWin.lo, twHelpWin.rt}))
        << "the help window's box is given back";
}

TEST_F(AppTest, WithoutBothHelpFilesF1SaysNoHelpFound) {
    // Both passes share one SetUp and one scratch directory. The pass without files comes first,
    // so the second only has to add the text.
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "the text without its index" : "no help files");
        std::filesystem::remove(KOVHELPTEXT);
        writeBank({sampleQuestion(1, 1, 2)});
        place_help(text, false);
        run({{[] { hlPushKey(PC_KEY_F1); }, "",
              [] {
                  EXPECT_FALSE(on_main_page());
                  EXPECT_EQ(hlCells(1, 1, 13), "NO HELP FOUND");
                  // A right edge of 49, against 79 in the test above, shows that the box was not
                  // widened when a help file is lacking.
                  EXPECT_EQ(49, wcurrent->ob.rt) << "the toolkit's own help window";
              }},
             {[] { keys({PC_KEY_ESC}); }, "", [] { EXPECT_TRUE(on_main_page()); }}});
        EXPECT_EQ(nullptr, twHelpWin.file) << "nothing is left open";
        // SetUp runs once per test, not per pass, so the tracked focus is put back by hand before
        // the program starts again.
        resetMainFocus();
    }
}

// kovbank help's files of a source with one topic, DATA_ENTRY, holding the line given.
HelpCompiled compiled(const std::string &line) {
    HelpCompiled c = help_compile("@DATA_ENTRY\n" + line + "\n", "help source");
    EXPECT_EQ(c.errors, std::vector<std::string>{});
    return c;
}

void spit(const char *path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Help that would hang the start (a FIFO, /dev/zero) or show wrong lines (an index written for
// another text) is treated as no help; a pair whose stamp agrees opens.
TEST_F(AppTest, HelpFilesThatCannotBeTrustedAreNoHelp) {
    const HelpCompiled first = compiled("The first text."), other = compiled("The other text."),
                       longer = compiled("A longer text than the first.");
    const struct {
        const char *what;
        std::function<void()> place;
        const char *shown; // the first help line on F1
    } cases[] = {
        {"the pair as kovbank wrote it", [&] { spit(KOVHELPTEXT, first.text), spit(KOVHELPINDEX, first.index); },
         "The first text."},
        {"a text of the same size the index was not written for",
         [&] { spit(KOVHELPTEXT, other.text), spit(KOVHELPINDEX, first.index); }, nullptr},
        {"a longer text", [&] { spit(KOVHELPTEXT, longer.text), spit(KOVHELPINDEX, first.index); }, nullptr},
        {"the text a FIFO", [&] { mkfifo(KOVHELPTEXT, 0600), spit(KOVHELPINDEX, first.index); }, nullptr},
        {"the index a link to /dev/zero", [&] { spit(KOVHELPTEXT, first.text), symlink("/dev/zero", KOVHELPINDEX); },
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(KOVHELPTEXT);
        std::filesystem::remove(KOVHELPINDEX);
        writeBank({sampleQuestion(1, 1, 2)});
        c.place();
        const char *shown = c.shown;
        run({{[] { hlPushKey(PC_KEY_F1); }, "",
              [shown] {
                  EXPECT_FALSE(on_main_page());
                  if (shown) {
                      EXPECT_EQ(help_line(0), shown);
                      EXPECT_EQ(79, wcurrent->ob.rt) << "the program's own help window";
                  } else {
                      EXPECT_EQ(hlCells(1, 1, 13), "NO HELP FOUND");
                      EXPECT_EQ(49, wcurrent->ob.rt) << "the toolkit's own help window";
                  }
              }},
             {[] { keys({PC_KEY_ESC}); }, "", [] { EXPECT_TRUE(on_main_page()); }}});
        EXPECT_EQ(nullptr, twHelpWin.file) << "nothing is left open";
        resetMainFocus();
    }
}

} // namespace

namespace {

// The first line of each topic of the shipped help source, as the help window shows it.
std::map<std::string, std::string> topic_first_lines() {
    std::ifstream in(std::string(KOV_SOURCE_DIR) + "/data/help.txt");
    std::map<std::string, std::string> first;
    std::string line, topic;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '@') {
            topic = line.substr(1);
            continue;
        }
        if (topic.empty() || first.count(topic)) continue;
        std::string shown;
        for (size_t i = 0; i < line.size(); i++)
            if (line[i] == '^' && i + 1 < line.size()) {
                if (line[++i] == '^') shown += '^';
            } else {
                shown += line[i];
            }
        first[topic] = shown;
    }
    return first;
}

void place_shipped_help() {
    namespace fs = std::filesystem;
    fs::copy_file(std::string(KOV_HELP_DIR) + "/kovhelp.txt", KOVHELPTEXT);
    fs::copy_file(std::string(KOV_HELP_DIR) + "/kovhelp.ndx", KOVHELPINDEX);
}

// F1 on every control of the three pages and of the mock exam's pages, in focus order, opens
// that control's topic of the shipped help; Esc gives the focus back to the same control and
// Tab moves on.
TEST_F(AppTest, F1OnEveryControlOpensItsTopic) {
    writeBank({sampleQuestion(1, 1, 2)});
    place_shipped_help();
    const std::map<std::string, std::string> first = topic_first_lines();
    std::set<std::string> distinct;
    for (const auto &[topic, line] : first) distinct.insert(line);
    ASSERT_EQ(first.size(), distinct.size()) << "every topic begins with a line of its own, to be told apart";

    std::vector<std::string> main(15, "DATA_ENTRY");
    const std::vector<std::string> editor = {"QUESTION NUMBER", "SUBJECT NUMBER", "CORRECT ANSWER", "TEXT BOXES",
                                             "TEXT BOXES",      "TEXT BOXES",     "TEXT BOXES",     "TEXT BOXES",
                                             "TEXT BOXES",      "FINISHED",       "SAVE",           "CLEAR"};
    std::vector<std::string> exam = {"FINISHED", "RESET CHOICES"};
    exam.resize(18, "SUBJECT MARKS");
    // Questions, minutes, pass mark, shuffle, the pool (one group) and Start Exam.
    exam.resize(24, "EXAM SETTINGS");
    // The choices (one group), <Prev, Next>, Flag, Finish; the results' Review and Done; the
    // review's Next>, Results and <Prev (its focus starts on Next>).
    const std::vector<std::string> questions(5, "MOCK EXAM"), results(2, "EXAM RESULTS"), review(3, "EXAM RESULTS");
    auto tabs = [](int n) {
        for (int i = 0; i < n; i++) hlPushKey(PC_KEY_TAB);
    };
    const struct {
        const char *page;
        std::function<void()> open;  // from where the page before left, with its first control focused
        std::function<void()> leave; // with the focus round the page on its first control
        const std::vector<std::string> &topics;
        bool to_main; // leave ends on the main page
    } pages[] = {
        {"the main page", [] {}, [] {}, main, true},
        {"the editor page", [] { pressMain(" Edit Data "); },
         [] {
             for (int i = 0; i < EDIT_FINISHED; i++) hlPushKey(PC_KEY_TAB);
             hlPushKey(PC_KEY_ENTER);
         },
         editor, true},
        {"the exam page", [] { pressMain(" Create Exams "); }, [] { hlPushKey(PC_KEY_ENTER); }, exam, true},
        // CCAS marked, Start Exam; the question is left unanswered, so that Finish asks and
        // the review has it.
        {"the mock exam's question",
         [tabs] {
             pressMain(" Create Exams ");
             tabs(2);
             hlPushKey(PC_KEY_SPACE);
             tabs(21);
             hlPushKey(PC_KEY_ENTER);
         },
         [tabs] {
             tabs(4);
             keys({PC_KEY_ENTER, 'y'});
         },
         questions, false},
        {"the exam's results", [] {}, [] { hlPushKey(PC_KEY_ENTER); }, results, false},
        {"the exam's review", [] {},
         [tabs] {
             tabs(1);
             hlPushKey(PC_KEY_ENTER); // Results
             tabs(1);
             keys({PC_KEY_ENTER, PC_KEY_ENTER}); // Done, then the exam page's Finished
         },
         review, true},
    };
    std::vector<AppStep> steps;
    for (const auto &p : pages) {
        for (size_t i = 0; i < p.topics.size(); i++) {
            std::string what = std::string(p.page) + ", control " + std::to_string(i) + ": " + p.topics[i];
            ASSERT_TRUE(first.count(p.topics[i])) << what << ": the shipped help has no such topic";
            std::string expected = first.at(p.topics[i]);
            bool open_page = i == 0;
            std::function<void()> open = p.open;
            steps.push_back({[open_page, open] {
                                 if (open_page) open();
                                 hlPushKey(PC_KEY_F1);
                             },
                             "",
                             [what, expected] {
                                 SCOPED_TRACE(what);
                                 EXPECT_FALSE(on_main_page());
                                 EXPECT_EQ(help_line(0), expected);
                             }});
            steps.push_back({[] { keys({PC_KEY_ESC, PC_KEY_TAB}); }, "", nullptr});
        }
        std::function<void()> leave = p.leave;
        bool to_main = p.to_main;
        std::string page = p.page;
        steps.push_back({[leave, to_main] {
                             leave();
                             if (to_main) resetMainFocus();
                         },
                         "", [to_main, page] { EXPECT_EQ(to_main, on_main_page()) << "after " << page; }});
    }
    run(steps);
}

// A control that names no topic opens its page's.
TEST_F(AppTest, F1OnAControlWithoutATopicOpensThePages) {
    writeBank({sampleQuestion(1, 1, 2)});
    place_shipped_help();
    const std::map<std::string, std::string> first = topic_first_lines();
    std::string editor = first.at("EDITOR PAGE");
    run({{[] { pressMain(" Edit Data "); }, "", [] { wcurrent->objfocus->help = nullptr; }},
         {[] { hlPushKey(PC_KEY_F1); }, "", [editor] { EXPECT_EQ(help_line(0), editor); }},
         {[] { keys({PC_KEY_ESC}); }, "", nullptr},
         {[] { pressEdit(EDIT_FINISHED); }, "", [] { EXPECT_TRUE(on_main_page()); }}});
}

} // namespace

namespace {

TEST(KovInstalledHelp, LiesUnderThePrefixOfTheProgram) {
    const struct {
        const char *exe, *dir;
    } cases[] = {
        {"/opt/kov/bin/kovtest", "/opt/kov/share/kovtest/"},
        {"/usr/bin/kovtest", "/usr/share/kovtest/"},
        {"/bin/kovtest", "/share/kovtest/"},
        {"/kovtest", ""},
        {"kovtest", ""},
        {"bin/kovtest", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(kovInstalledHelpDirFor(c.exe), c.dir) << c.exe;
}

// A bank with no help files of its own opens the installed ones; its own pair, or a half of
// one, stays its own.
TEST_F(AppTest, ABankWithoutHelpFilesUsesTheInstalledOnes) {
    namespace fs = std::filesystem;
    const HelpCompiled own = compiled("The bank's own help.");
    const std::string installed = dir + "/share/kovtest/";
    fs::create_directories(installed);
    fs::copy_file(fixture("help.txt"), installed + KOVHELPTEXT);
    fs::copy_file(fixture("help.ndx"), installed + KOVHELPINDEX);
    const struct {
        const char *what;
        std::string installed;
        std::function<void()> place;
        const char *shown; // the first help line on F1; null: NO HELP FOUND
    } cases[] = {
        {"none beside the bank", installed, [] {}, "Pick a subject in the list, then step through"},
        {"a pair beside the bank", installed, [&] { spit(KOVHELPTEXT, own.text), spit(KOVHELPINDEX, own.index); },
         "The bank's own help."},
        {"the text alone beside the bank", installed, [&] { spit(KOVHELPTEXT, own.text); }, nullptr},
        {"no installed help either", dir + "/nowhere/", [] {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(KOVHELPTEXT);
        fs::remove(KOVHELPINDEX);
        writeBank({sampleQuestion(1, 1, 2)});
        c.place();
        kovInstalledHelpDir = c.installed;
        const char *shown = c.shown;
        run({{[] { hlPushKey(PC_KEY_F1); }, "",
              [shown] {
                  if (shown)
                      EXPECT_EQ(help_line(0), shown);
                  else
                      EXPECT_EQ(hlCells(1, 1, 13), "NO HELP FOUND");
              }},
             {[] { keys({PC_KEY_ESC}); }, "", [] { EXPECT_TRUE(on_main_page()); }}});
        EXPECT_EQ(nullptr, twHelpWin.file) << "nothing is left open";
        resetMainFocus();
    }
    kovInstalledHelpDir.clear();
}

} // namespace
