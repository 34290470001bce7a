// Tests of kovtest's command line read into what the program does, of a question file named
// on it studied and saved headless, and of the main page under NO_COLOR.
#include "apptest.h"
#include "cmdline.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// NO_COLOR: the main page in the monochrome schemes, as on a monochrome adapter.
TEST_F(AppTest, NoColorDrawsTheMainPageInMonochrome) {
    writeBank({sampleQuestion(1, 1, 2)});
    setenv("NO_COLOR", "1", 1);
    run({{nullptr, {"start_no_color", "the main page at start under NO_COLOR, in the monochrome schemes"}, [] {
              EXPECT_EQ(0, twColorMon());
          }}});
    unsetenv("NO_COLOR");
}

} // namespace
