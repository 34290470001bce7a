// Tests of kovtest's command line read into what the program does, of a question file named
// on it studied and saved headless, and of the pages under NO_COLOR.
#include "apptest.h"
#include "cmdline.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace {

KovArgs parse(std::vector<const char *> words) {
    std::vector<char *> argv{const_cast<char *>("kovtest")};
    for (const char *w : words) argv.push_back(const_cast<char *>(w));
    return kov_args_parse(static_cast<int>(argv.size()), argv.data());
}

TEST(KovArgsParse, TheWordsDecideWhatTheProgramDoes) {
    const std::string see = "; kovtest --help shows the usage";
    struct Case {
        std::vector<const char *> words;
        int action;
        const char *kovdata;
        std::string error;
        bool csv = false;
    } cases[] = {
        {{}, KOV_ARGS_RUN, "kovdata", ""},
        {{"bank/q.kov"}, KOV_ARGS_RUN, "bank/q.kov", ""},
        {{"-"}, KOV_ARGS_RUN, "-", ""}, // a file name: the question file is never a stream
        {{"--", "-q.kov"}, KOV_ARGS_RUN, "-q.kov", ""},
        {{"--", "--"}, KOV_ARGS_RUN, "--", ""},
        {{"--help"}, KOV_ARGS_HELP, "kovdata", ""},
        {{"-h"}, KOV_ARGS_HELP, "kovdata", ""},
        {{"--version"}, KOV_ARGS_VERSION, "kovdata", ""},
        {{"bank", "--version"}, KOV_ARGS_VERSION, "bank", ""},
        {{"--help", "--bogus"}, KOV_ARGS_HELP, "kovdata", ""}, // the first word that decides
        {{"--bogus", "--help"}, KOV_ARGS_USAGE, "kovdata", "kovtest: unknown option '--bogus'" + see},
        {{"-x"}, KOV_ARGS_USAGE, "kovdata", "kovtest: unknown option '-x'" + see},
        {{"--help=1"}, KOV_ARGS_USAGE, "kovdata", "kovtest: unknown option '--help=1'" + see},
        {{"--", "--help"}, KOV_ARGS_RUN, "--help", ""},
        {{"--stats"}, KOV_ARGS_STATS, "kovdata", ""},
        {{"bank", "--stats"}, KOV_ARGS_STATS, "bank", ""},
        {{"--csv", "--stats", "bank"}, KOV_ARGS_STATS, "bank", "", true},
        {{"--stats", "--", "--csv"}, KOV_ARGS_STATS, "--csv", ""},
        {{"--stats", "--help"}, KOV_ARGS_HELP, "kovdata", ""},
        {{"--csv"}, KOV_ARGS_USAGE, "kovdata", "kovtest: --csv goes with --stats" + see},
        {{"--stats", "a", "b"}, KOV_ARGS_USAGE, "kovdata", "kovtest: one question file at most, and 'b' is a second" + see},
        {{"a", "b"}, KOV_ARGS_USAGE, "kovdata", "kovtest: one question file at most, and 'b' is a second" + see},
        {{""}, KOV_ARGS_USAGE, "kovdata", "kovtest: the question file's name is empty" + see},
        // What the user typed is quoted with its controls visible, never raw.
        {{"-\x1b]0;title\x07"}, KOV_ARGS_USAGE, "kovdata", "kovtest: unknown option '-\\x1b]0;title\\x07'" + see},
        {{"a", "b\x9b"},
         KOV_ARGS_USAGE,
         "kovdata",
         "kovtest: one question file at most, and 'b\\x9b' is a second" + see},
    };
    for (const Case &c : cases) {
        std::string shown;
        for (const char *w : c.words) shown += std::string(" [") + w + "]";
        KovArgs a = parse(c.words);
        EXPECT_EQ(c.action, a.action) << shown;
        EXPECT_STREQ(c.kovdata, a.kovdata) << shown;
        EXPECT_EQ(c.error, a.error) << shown;
        if (a.action != KOV_ARGS_USAGE) {
            EXPECT_EQ(c.csv, a.csv) << shown;
        }
    }
}

std::string screen_text() {
    std::string all;
    for (int r = 0; r < 25; r++) all += hlRowText(r) + "\n";
    return all;
}

long file_size(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Every read and the save go to the file the command line named; a kovdata in the current
// directory is left alone.
TEST_F(AppTest, TheNamedQuestionFileIsStudiedAndSavedInto) {
    AppQuestion decoy = sampleQuestion(1, 1, 2);
    decoy.question = "A question of the kovdata in the current directory?";
    writeBank({decoy});
    std::filesystem::create_directory("shared");
    KOVDATA = "shared/bank.kov";
    writeBank({sampleQuestion(1, 1, 2), sampleQuestion(3, 1, 4)});
    run({{nullptr, "",
          [] {
              EXPECT_NE(std::string::npos, screen_text().find("Question 1 of subject 1?")) << screen_text();
              EXPECT_NE(std::string::npos, hlCells(7, 0, 80).find("This section contains   2"));
          }},
         {[] { pressMain(" NEXT> "); }, "", [] { EXPECT_EQ(3, record); }},
         {[] {
              pressMain(" Edit Data ");
              editFocus(2);
              keys({'1'}); // a changed answer
              pressEdit(EDIT_SAVE);
          },
          "",
          [] {
              FILE *f = std::fopen("shared/bank.kov", "rb");
              ASSERT_NE(nullptr, f);
              QuestionStructure q{};
              kovReadRecord(f, 3, &q);
              std::fclose(f);
              EXPECT_EQ(1, q.answer);
              EXPECT_EQ(377L * QRECSIZE, file_size("shared/bank.kov"));
              EXPECT_EQ(377L * QRECSIZE, file_size("kovdata"));
          }},
         {[] { pressEdit(EDIT_FINISHED); }, "", nullptr}});
}

// A failed save says "kovdata" whatever path was named: the message box has room for the
// reason, not for a path.
TEST(KovArgsFile, SaveMessagesCallTheFileKovdata) {
    KOVDATA = "/home/pilot/.local/share/kovtest/kovdata";
    EXPECT_EQ("NOT saved: kovdata would pass the file size limit", kovSaveMessage(KOV_SAVE_TOO_LARGE));
    EXPECT_EQ("NOT saved: kovdata is read-only", kovSaveMessage(KOV_SAVE_READ_ONLY));
    EXPECT_EQ("NOT saved: kovdata is not a regular file", kovSaveMessage(KOV_SAVE_NOT_REGULAR));
    EXPECT_EQ("NOT saved: kovdata unwritable", kovSaveMessage(KOV_SAVE_UNWRITABLE));
    KOVDATA = "kovdata";
}

// What a monochrome terminal shows in reverse video (termattr's rule): a light background, or
// any background under a black foreground.
bool reversed(uint8_t a) {
    int fg = a & 7, bg = (a >> 4) & 7;
    return bg != 0 && (fg == 0 || bg == 7);
}

// The cells in reverse video that are neither the focused control's nor, on the main page, the
// chosen subject's row of the list (rows 3 to 5, columns 3 to 25), as "row:col"; and whether
// the focused control shows in reverse at all.
std::vector<std::string> stray_reverse(bool *focus_shown) {
    const TWOBJ *f = wcurrent->objfocus;
    const TWBOX &a = f->area;
    int up = wcurrent->ib.up + a.up, lf = wcurrent->ib.lf + a.lf, lo = wcurrent->ib.up + a.lo,
        rt = wcurrent->ib.lf + a.rt;
    bool main = wcurrent->id == ID_MAINPAGE;
    std::vector<std::string> stray;
    std::set<int> list_rows;
    *focus_shown = false;
    for (int r = 0; r < 25; r++)
        for (int c = 0; c < 80; c++) {
            if (!reversed(hlAttr(r, c))) continue;
            if (r >= up && r <= lo && c >= lf && c <= rt) {
                *focus_shown = true;
            } else if (main && r >= 3 && r <= 5 && c >= 3 && c <= 25) {
                list_rows.insert(r);
            } else {
                stray.push_back(std::to_string(r) + ":" + std::to_string(c));
            }
        }
    if (main && f->typenbr != TWT_LISTBOX && list_rows.size() != 1) stray.push_back("the list shows no one subject");
    return stray;
}

void tabs(int n) {
    for (int i = 0; i < n; i++) hlPushKey(PC_KEY_TAB);
}

// NO_COLOR: no colour anywhere, and reverse video on the focused control and on the chosen
// subject of the list only, on every page, whatever control has the focus.
TEST_F(AppTest, NoColorReversesTheFocusedControlAndTheChosenSubjectOnly) {
    writeBank({sampleQuestion(1, 1, 2)});
    setenv("NO_COLOR", "1", 1);
    setenv("KOVTEST_SEED", "20", 1); // the mock exam's choices in the same order every run
    auto check = [](const char *what) {
        return [what] {
            SCOPED_TRACE(what);
            EXPECT_EQ(0, twColorMon());
            bool shown = false;
            EXPECT_EQ(stray_reverse(&shown), std::vector<std::string>{});
            EXPECT_TRUE(shown) << "the focused control is in reverse video";
        };
    };
    run({{nullptr, {"start_no_color", "the main page at start under NO_COLOR: the focused list's subject reversed"},
          check("the list focused")},
         {[] { tabs(10); },
          {"no_color_main_button", "NO_COLOR, the focus on NEXT>: the button and the chosen subject reversed"},
          check("a button focused")},
         {[] { tabs(5 + 7); }, "", nullptr}, // round to the list, then to Edit Data
         {[] { hlPushKey(PC_KEY_ENTER); },
          {"no_color_edit_field", "NO_COLOR, the editor page: its question number field focused and reversed"},
          check("the editor's number field")},
         {[] { tabs(3); },
          {"no_color_edit_text", "NO_COLOR, the editor page: the question text box focused, its frame reversed"},
          check("a text box focused")},
         {[] { tabs(7); },
          {"no_color_edit_button", "NO_COLOR, the editor page: Save focused, the only thing reversed"},
          check("the Save button")},
         {[] {
              keys({PC_KEY_SHTAB, PC_KEY_ENTER}); // Finished
              tabs(5);
              hlPushKey(PC_KEY_ENTER); // Create Exams
          },
          {"no_color_exam_button", "NO_COLOR, the exam page: Finished focused, the only thing reversed"},
          check("the exam page's Finished")},
         {[] { tabs(3); },
          {"no_color_exam_mark", "NO_COLOR, the exam page: the mark of ELECTRICAL focused and reversed"},
          check("a subject mark focused")},
         {[] {
              // CCAS marked, then Start Exam: the mock exam's first question, choice A focused.
              keys({PC_KEY_SHTAB, PC_KEY_SPACE});
              tabs(21);
              hlPushKey(PC_KEY_ENTER);
          },
          {"no_color_mock_exam_choice", "NO_COLOR, the mock exam: choice A focused, its mark the only thing reversed"},
          check("a choice of the mock exam")},
         {[] { tabs(1); }, "", check("the mock exam's <Prev")}});
    unsetenv("KOVTEST_SEED");
    unsetenv("NO_COLOR");
}

} // namespace
