// Whole-program tests of help on F1: the help files beside the question file opened at the
// start and closed at the end, the window as wide as the screen, the topic list and a topic
// from it; and without the files (or with only one, or with a pair that cannot be trusted: not
// regular files, or a text and an index of different runs) the toolkit's "NO HELP FOUND".
#include "apptest.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "bank_help.h"

namespace {

std::string fixture(const char *name) { return std::string(KOV_SOURCE_DIR) + "/tests/fixtures/help/" + name; }

void place_help(bool text, bool index) {
    namespace fs = std::filesystem;
    if (text) fs::copy_file(fixture("help.txt"), KOVHELPTEXT);
    if (index) fs::copy_file(fixture("help.ndx"), KOVHELPINDEX);
}

// Visible line r of the help window's list: screen row r + 2, columns 1 to 78.
std::string help_line(int r) {
    std::string s = hlCells(r + 2, 1, 78);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool on_main_page() { return wcurrent && wcurrent->id == ID_MAINPAGE; }

TEST_F(AppTest, HelpFilesBesideTheQuestionFileAnswerF1) {
    writeBank({sampleQuestion(1, 1, 2)});
    place_help(true, true);
    TWHELPWIN before = twHelpWin;
    run({{[] { hlPushKey(PC_KEY_F1); },
          {"help_data_entry", "F1 on the main page: the help window with the DATA_ENTRY topic"},
          [] {
              EXPECT_FALSE(on_main_page()) << "the help window is open";
              EXPECT_EQ(help_line(0), "Pick a subject in the list, then step through");
              const TWBOX &ob = wcurrent->ob;
              EXPECT_EQ((std::vector<int>{ob.up, ob.lf, ob.lo, ob.rt}), (std::vector<int>{1, 0, 22, 79}))
                  << "the help window is as wide as the screen";
          }},
         {[] {
              keys({PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_ENTER});
          },
          "",
          [] {
              std::vector<std::string> topics;
              for (int r = 0; r < 6; r++) topics.push_back(help_line(r));
              EXPECT_EQ(topics, (std::vector<std::string>{"DATA_ENTRY", "SCORE", "PAGING", "WIDE", "LAST", ""}))
                  << "INDEX lists the topics";
          }},
         {[] {
              keys({'w', PC_KEY_ENTER});
          },
          "",
          [] {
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
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "the text without its index" : "no help files");
        std::filesystem::remove(KOVHELPTEXT);
        writeBank({sampleQuestion(1, 1, 2)});
        place_help(text, false);
        run({{[] { hlPushKey(PC_KEY_F1); }, "",
              [] {
                  EXPECT_FALSE(on_main_page());
                  EXPECT_EQ(hlCells(1, 1, 13), "NO HELP FOUND");
                  EXPECT_EQ(49, wcurrent->ob.rt) << "the toolkit's own help window";
              }},
             {[] { keys({PC_KEY_ESC}); }, "", [] { EXPECT_TRUE(on_main_page()); }}});
        EXPECT_EQ(nullptr, twHelpWin.file) << "nothing is left open";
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
