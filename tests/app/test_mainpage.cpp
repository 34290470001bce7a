// Whole-program tests of the main page: the first screen, quitting with the abort key, a
// missing question file, the focus coming back to the subject list.
#include "apptest.h"

#include <cstdio>
#include <cstring>

namespace {

std::vector<AppQuestion> small_bank() {
    return {sampleQuestion(1, 1, 2), sampleQuestion(2, 2, 1), sampleQuestion(3, 1, 4), sampleQuestion(5, 3, 3),
            sampleQuestion(7, 1, 1)};
}

TEST_F(AppTest, FirstScreenShowsRecordOneAndTheCount) {
    writeBank(small_bank());
    run({{nullptr, {"start", "the main page at start: question 1 of CCAS, an empty score and the subject's count"}, [] {
              EXPECT_NE(std::string::npos, hlRowText(0).find(" KOV 55 Study Guide "));
              EXPECT_EQ(ID_MAINPAGE, wcurrent->id);
              EXPECT_NE(nullptr, wcurrent->objfocus);
              EXPECT_EQ(TWT_LISTBOX, wcurrent->objfocus->typenbr) << "the focus starts on the subject list";
          }}});
}

TEST_F(AppTest, AbortKeyQuitsFromAnyControl) {
    writeBank(small_bank());
    // The run presses Esc after its steps; here the focus is first moved off the list.
    run({{[] { keys({PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB}); }, "", nullptr}});
}

TEST_F(AppTest, MissingQuestionFileIsReportedAndTheCountIsZero) {
    run({{nullptr, "", [] {
              std::string all;
              for (int r = 0; r < 25; r++) all += hlRowText(r) + "\n";
              EXPECT_NE(std::string::npos, all.find("Data file corrupt or missing...or can't run from CD."));
              EXPECT_NE(std::string::npos, hlCells(7, 0, 80).find("This section contains   0"));
          }}});
}

TEST_F(AppTest, ShortFileSaysNotAValidQuestionNumber) {
    writeBank({}, 1); // record 0 only
    run({{nullptr,
          {"short_file", "a question file of record 0 only: not a valid question number, a count of 0"},
          nullptr}});
}

TEST_F(AppTest, FocusReturnsToTheSubjectListAfterAButton) {
    writeBank(small_bank());
    run({{[] { pressMain(" NEXT> "); }, "",
          [] {
              ASSERT_NE(nullptr, wcurrent->objfocus);
              EXPECT_EQ(TWT_LISTBOX, wcurrent->objfocus->typenbr);
          }}});
}

} // namespace

namespace {

// A corrupt record whose texts fill all 500 bytes with no NUL: the display must stop at the
// end of each text (the sanitizer build catches any read past the record).
TEST_F(AppTest, TextsWithoutTheirNulAreCutAtTheirLastByte) {
    writeBank({sampleQuestion(2, 1, 1)});
    FILE *f = std::fopen(KOVDATA, "r+b");
    ASSERT_NE(nullptr, f);
    QuestionStructure bad;
    std::memset(&bad, 'Q', sizeof bad);
    bad.answer = 1;
    bad.subject_number = 1;
    std::fseek(f, 1 * static_cast<long>(QRECSIZE), SEEK_SET);
    std::fwrite(&bad, sizeof bad, 1, f);
    // A file cut in the middle of its last record as well.
    std::fseek(f, 0, SEEK_END);
    std::fwrite("partial", 7, 1, f);
    std::fclose(f);
    run({{nullptr, "",
          [] {
              EXPECT_EQ(QTEXTSIZE - 1, static_cast<int>(std::strlen(Question.Question_text)));
              EXPECT_EQ(QTEXTSIZE - 1, static_cast<int>(std::strlen(Question.Choice4)));
              EXPECT_NE(std::string::npos, hlCells(16, 0, 80).find("QQQQ")) << "the text is shown";
          }},
         {[] { pressMain(" EOF > "); }, "", [] { EXPECT_EQ(376, record); }}});
}

} // namespace

namespace {

// Every navigation, grading and reset button ends by giving the focus back to the list.
TEST_F(AppTest, FocusReturnsToTheSubjectListAfterEveryButton) {
    writeBank(small_bank());
    std::vector<AppStep> steps;
    for (const char *label :
         {" <PREV ", " NEXT> ", " < BOF ", " EOF > ", " Get/Grade Question ", " Reset Choice ", " Reset Score "})
        steps.push_back({[label] { pressMain(label); }, "",
                         [label] {
                             ASSERT_NE(nullptr, wcurrent->objfocus) << label;
                             EXPECT_EQ(ID_MAINPAGE, wcurrent->id) << label;
                             EXPECT_EQ(TWT_LISTBOX, wcurrent->objfocus->typenbr) << label;
                         }});
    run(steps);
}

// A file that ends after record 2: the search runs on to 376, whose display fails. The buffer
// that held record 2 is emptied, and grading then grades nothing.
TEST_F(AppTest, ARecordBeyondTheEndEmptiesTheBufferAndGradingRefuses) {
    writeBank({sampleQuestion(2, 1, 1)}, 3);
    run({{[] { pressMain(" NEXT> "); }, "",
          [] {
              EXPECT_EQ(2, record);
              EXPECT_STREQ("Question 2 of subject 1?", Question.Question_text);
          }},
         {[] { pressMain(" NEXT> "); }, "",
          [] {
              EXPECT_EQ(376, record);
              EXPECT_EQ(-1, file_error);
              EXPECT_NE(std::string::npos, hlCells(15, 2, 78).find("Not a valid question number!"));
              EXPECT_NE(std::string::npos, hlCells(16, 2, 78).find("Press the appropriate PREV or NEXT pushbutton"));
              EXPECT_EQ(std::string(25, ' '), hlCells(7, 4, 25)) << "the search message is wiped";
              EXPECT_STREQ("", Question.Question_text);
              EXPECT_STREQ("", Question.Choice1);
              EXPECT_STREQ("", Question.Explanation);
              EXPECT_EQ(0, Question.answer);
              EXPECT_EQ(0, Question.subject_number);
          }},
         {[] {
              markChoice(1);
              pressMain(" Get/Grade Question ");
          },
          "",
          [] {
              EXPECT_EQ(0, Total_questions_answered) << "nothing is graded";
              EXPECT_EQ(0, button1) << "the mark is removed";
              for (int r = 13; r <= 22; r++) EXPECT_EQ(std::string(77, ' '), hlCells(r, 2, 77)) << "row " << r;
          }}});
}

} // namespace

namespace {

TEST_F(AppTest, QuittingLeavesABlankScreenWithTheCursorHome) {
    writeBank({sampleQuestion(1, 1, 1)});
    run({});
    for (int r = 0; r < 25; r++) EXPECT_EQ(std::string(80, ' '), hlCells(r, 0, 80)) << "row " << r;
    int row, col;
    bool visible;
    hlCursor(&row, &col, &visible);
    EXPECT_EQ(0, row);
    EXPECT_EQ(0, col);
}

} // namespace
