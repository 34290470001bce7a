// Whole-program tests of the editor and exam pages: saving a question at a new number,
// clearing the worksheet, a failed save, and exam marks that outlive the page.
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
    writeBank(bank());
    run({{[] { pressMain(" Edit Data "); }, "edit_page", [] { EXPECT_EQ(ID_PAGE, wcurrent->id); }},
         {[] {
              keys({'4', '0', '0'}); // the question number field clears on the first digit
              pressEdit(EDIT_SAVE);
          },
          "", [] {
              EXPECT_EQ(400, record);
              EXPECT_EQ(401L * 3004, file_size()) << "saving past the end lengthens the file";
              QuestionStructure q = read_record(400);
              EXPECT_STREQ("Question 1 of subject 1?", q.Question_text);
              EXPECT_EQ(2, q.answer);
          }},
         {[] { pressEdit(EDIT_FINISHED); }, "", [] { EXPECT_EQ(ID_MAINPAGE, wcurrent->id) << "Finished returns"; }},
         {[] { pressMain(" NEXT> "); }, "", [] { EXPECT_EQ(400, record) << "beyond 376: the forward error"; }}});
}

TEST_F(AppTest, ClearBlanksTheBufferAndSaysHowToSeeIt) {
    writeBank(bank());
    run({{[] {
              pressMain(" Edit Data ");
              pressEdit(EDIT_CLEAR);
          },
          "worksheet_cleared", [] {
              EXPECT_EQ(0, Question.answer);
              EXPECT_EQ(std::string(497, ' '), Question.Question_text);
          }},
         {[] { keys({K_SPACE}); }, "", nullptr},
         {[] { pressEdit(EDIT_FINISHED); }, "", nullptr}});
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
          "save_failed", [] {
              std::string all;
              for (int r = 0; r < 25; r++) all += hlRowText(r);
              EXPECT_NE(std::string::npos, all.find("NOT saved")) << "a failed save is reported";
              EXPECT_EQ(-1, file_size()) << "and nothing is created";
          }},
         {[] { keys({K_ENTER}); }, "", nullptr},
         {[] { pressEdit(EDIT_FINISHED); }, "", nullptr}});
}

TEST_F(AppTest, ExamMarksOutliveThePage) {
    writeBank(bank());
    run({{[] {
              pressMain(" Create Exams ");
              keys({K_TAB, K_TAB, K_SPACE}); // Finished, Reset Choices, then the CCAS mark
          },
          "exam_page", [] { EXPECT_NE(0, button5); }},
         {[] {
              keys({K_SHTAB, K_SHTAB, K_ENTER}); // back to Finished
          },
          "", [] { EXPECT_EQ(ID_MAINPAGE, wcurrent->id); }},
         {[] { pressMain(" Create Exams "); }, "", [] {
              EXPECT_NE(0, button5);
              EXPECT_NE(std::string::npos, hlRowText(3).find("(*) CCAS")) << hlRowText(3);
          }},
         {[] { keys({K_TAB, K_ENTER}); }, "", [] {
              EXPECT_EQ(0, button5) << "Reset Choices clears every mark";
              ASSERT_NE(nullptr, wcurrent->objfocus);
              EXPECT_EQ(TWT_PUSHBTN, wcurrent->objfocus->typenbr);
          }},
         {[] { keys({K_ENTER}); }, "", nullptr}});
}

} // namespace
