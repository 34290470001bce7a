// Whole-program tests of the editor and exam pages: saving a question at a new number, a
// failed save, leaving without saving, and exam marks that outlive the page.
#include "apptest.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

std::vector<AppQuestion> bank() { return {sampleQuestion(1, 1, 2), sampleQuestion(3, 1, 4)}; }

QuestionStructure read_record(int n) {
    QuestionStructure q{};
    FILE *f = std::fopen(KOVDATA, "rb");
    if (f) {
        kovReadRecord(f, n, &q);
        std::fclose(f);
    }
    return q;
}

long file_size() {
    struct stat st;
    return stat(KOVDATA, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

TEST_F(AppTest, EditorSavesTheQuestionAtANewNumber) {
    writeBank(bank(), 4);
    run({{[] { pressMain(" Edit Data "); },
          {"edit_page", "the editor page opened on question 1: its number, subject, answer and six texts"},
          [] { EXPECT_EQ(ID_PAGE, wcurrent->id); }},
         {[] {
              keys({'1', '0'}); // the question number field clears on the first digit
              pressEdit(EDIT_SAVE);
          },
          "",
          [] {
              EXPECT_EQ(10, record);
              EXPECT_EQ(11L * 3004, file_size()) << "saving past the end lengthens the file";
              QuestionStructure q = read_record(10);
              EXPECT_STREQ("Question 1 of subject 1?", q.Question_text);
              EXPECT_EQ(2, q.answer);
          }},
         {[] { pressEdit(EDIT_FINISHED); }, "", [] { EXPECT_EQ(ID_MAINPAGE, wcurrent->id) << "Finished returns"; }}});
}

// The save cannot reach the file (here it vanished after the page opened; a read-only file
// fails the same way): the author is told instead of losing the question without a word.
TEST_F(AppTest, ASaveThatFailsSaysSo) {
    writeBank(bank());
    run({{[] { pressMain(" Edit Data "); }, "", nullptr},
         {[] {
              std::remove(KOVDATA);
              pressEdit(EDIT_SAVE);
          },
          {"save_failed", "Save on the editor page with kovdata gone: the message that nothing was saved"},
          [] {
              std::string all;
              for (int r = 0; r < 25; r++) all += hlRowText(r);
              EXPECT_NE(std::string::npos, all.find("NOT saved")) << "a failed save is reported";
              EXPECT_EQ(-1, file_size()) << "and nothing is created";
          }},
         {[] { keys({PC_KEY_ENTER}); }, "", nullptr},
         {[] { pressEdit(EDIT_FINISHED); }, "", nullptr}});
}

TEST_F(AppTest, ExamMarksOutliveThePage) {
    writeBank(bank());
    run({{[] {
              pressMain(" Create Exams ");
              keys({PC_KEY_TAB, PC_KEY_TAB, PC_KEY_SPACE}); // Finished, Reset Choices, then the CCAS mark
          },
          {"exam_page", "the exam page with the CCAS mark set and the settings of the exam"},
          [] { EXPECT_NE(0, button5); }},
         {[] {
              keys({PC_KEY_SHTAB, PC_KEY_SHTAB, PC_KEY_ENTER}); // back to Finished
          },
          "", [] { EXPECT_EQ(ID_MAINPAGE, wcurrent->id); }},
         {[] { pressMain(" Create Exams "); }, "",
          [] {
              EXPECT_NE(0, button5);
              EXPECT_NE(std::string::npos, hlRowText(3).find("(*) CCAS")) << hlRowText(3);
          }},
         {[] {
              keys({PC_KEY_TAB, PC_KEY_ENTER});
          },
          "",
          [] {
              EXPECT_EQ(0, button5) << "Reset Choices clears every mark";
              ASSERT_NE(nullptr, wcurrent->objfocus);
              EXPECT_EQ(TWT_PUSHBTN, wcurrent->objfocus->typenbr);
          }},
         {[] { keys({PC_KEY_ENTER}); }, "", nullptr}});
}

} // namespace

namespace {

// The editor page's answer field, subject field and subject name as shown.
std::string answer_field() { return hlCells(1, 72, 1); }
std::string subject_field() { return hlCells(2, 51, 2); }
std::string subject_name() { return hlCells(2, 55, 23); }

TEST_F(AppTest, EditorAfterAFailedDisplayShowsZerosAndNoSubjectName) {
    writeBank({}, 1); // record 1 cannot be read: the buffer is blanked
    run({{[] { pressMain(" Edit Data "); }, "",
          [] {
              EXPECT_EQ("0", answer_field());
              EXPECT_EQ(" 0", subject_field());
              EXPECT_EQ(std::string(23, ' '), subject_name());
          }},
         {[] { pressEdit(EDIT_FINISHED); }, "", nullptr}});
}

// Leaving without saving drops what was typed since the last save.
TEST_F(AppTest, FinishedWithoutSavingKeepsTheValuesOfTheLastSave) {
    writeBank(bank());
    run({{[] {
              pressMain(" Edit Data ");
              editFocus(2);
              keys({'3'});
              pressEdit(EDIT_SAVE);
          },
          "",
          [] {
              EXPECT_EQ(3, Question.answer);
              EXPECT_EQ(3, read_record(1).answer);
          }},
         {[] {
              keys({'5'}); // the question number, not saved
              editFocus(2);
              keys({'4'}); // the answer, not saved
              pressEdit(EDIT_FINISHED);
              keys({PC_KEY_TAB, PC_KEY_ENTER}); // " Leave "
          },
          "",
          [] {
              EXPECT_EQ(ID_MAINPAGE, wcurrent->id);
              EXPECT_EQ(1, record);
              EXPECT_EQ(3, Question.answer);
          }},
         {[] { pressMain(" Edit Data "); }, "",
          [] {
              EXPECT_EQ("3", answer_field());
              EXPECT_EQ("  1", hlCells(1, 52, 3));
          }},
         {[] { pressEdit(EDIT_FINISHED); }, "", nullptr}});
}

// A save at a new number moves `record` there: PREV searches back from it.
TEST_F(AppTest, NavigationStartsFromTheNumberSavedTo) {
    writeBank(bank());
    run({{[] {
              pressMain(" Edit Data ");
              keys({'4'});
              pressEdit(EDIT_SAVE);
              pressEdit(EDIT_FINISHED);
          },
          "",
          [] {
              EXPECT_EQ(4, record);
              EXPECT_EQ(1, read_record(4).subject_number);
          }},
         {[] { pressMain(" <PREV "); }, "",
          [] {
              EXPECT_EQ(3, record);
              EXPECT_NE(std::string::npos, hlCells(7, 4, 24).find("Question   3 found!")) << hlCells(7, 4, 24);
          }}});
}

// The abort key on the editor page asks the main page's Quit button, whose form is stopped.
TEST_F(AppTest, AbortKeyOnTheEditorPageDoesNothing) {
    writeBank(bank());
    run({{[] {
              pressMain(" Edit Data ");
              keys({PC_KEY_ESC});
          },
          "", [] { EXPECT_EQ(ID_PAGE, wcurrent->id) << "still on the editor page"; }},
         {[] { pressEdit(EDIT_FINISHED); }, "", [] { EXPECT_EQ(ID_MAINPAGE, wcurrent->id); }}});
}

TEST_F(AppTest, ResetChoicesClearsEveryMarkAndFocusesFinished) {
    writeBank(bank());
    run({{[] {
              pressMain(" Create Exams ");
              keys({PC_KEY_TAB, PC_KEY_TAB, PC_KEY_SPACE, PC_KEY_TAB, PC_KEY_SPACE}); // the CCAS and ELECTRICAL marks
          },
          "",
          [] {
              EXPECT_NE(0, button5);
              EXPECT_NE(0, button6);
          }},
         {[] {
              keys({PC_KEY_SHTAB, PC_KEY_SHTAB, PC_KEY_ENTER});
          },
          "",
          [] {
              EXPECT_EQ(0, button5);
              EXPECT_EQ(0, button6);
              EXPECT_NE(std::string::npos, hlRowText(3).find("( ) CCAS")) << hlRowText(3);
              EXPECT_NE(std::string::npos, hlRowText(5).find("( ) ELECTRICAL")) << hlRowText(5);
              ASSERT_NE(nullptr, wcurrent->objfocus);
              EXPECT_EQ(reinterpret_cast<void *>(MainForm), reinterpret_cast<void *>(wcurrent->objfocus->func))
                  << "the focus is on Finished";
          }},
         {[] { keys({PC_KEY_ENTER}); }, "", [] { EXPECT_EQ(ID_MAINPAGE, wcurrent->id); }}});
}

} // namespace
