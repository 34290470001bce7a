// Whole-program tests of help on F1: the help files beside the question file opened at the
// start and closed at the end, the window as wide as the screen, the topic list and a topic
// from it; and without the files (or with only one) the toolkit's "NO HELP FOUND".
#include "apptest.h"

#include <filesystem>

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

} // namespace
