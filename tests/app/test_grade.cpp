// Whole-program tests of grading and the session score: right and wrong marks with their
// messages, the explanation, the score panel, and the two resets.
#include "apptest.h"

namespace {

// Four records of subject 1 with the answers 2, 2, 3 and 1. The numbers 2 and 5 are left out, so
// from record 1 a search forward stops at 3 and then at 4; the tests below count on these stops
// and answers.
std::vector<AppQuestion> bank() {
    return {sampleQuestion(1, 1, 2), sampleQuestion(3, 1, 2), sampleQuestion(4, 1, 3), sampleQuestion(6, 1, 1)};
}

// Row r of the output window, counted from screen row 13: out_row(1), where the verdict appears,
// is screen row 14.
std::string out_row(int r) { return hlCells(13 + r, 2, 78); }
bool shows(const std::string &row, const std::string &text) { return row.find(text) != std::string::npos; }
// The three numbers of the score panel, as shown.
std::string score() { return hlCells(3, 73, 3) + "|" + hlCells(4, 73, 3) + "|" + hlCells(5, 73, 3); }

// Each mark counts as an answer of its own: with 1 and 2 marked and 2 right, two are answered and
// one is correct, hence 50 percent. The step's check runs while the program still waits at the
// explanation prompt, so the panel must already be up to date there.
TEST_F(AppTest, RightAndWrongMarksAreGradedWithTheExplanation) {
    writeBank(bank());
    run({{[] {
              markChoice(1);
              markChoice(2);
              pressMain(" Get/Grade Question ");
          },
          {"grade_two_marks", "choices 1 and 2 graded on a question whose answer is 2: the score half right, the "
                              "prompt for the explanation"},
          [] {
              EXPECT_TRUE(shows(out_row(1), "Choice 2 selected")) << out_row(1);
              EXPECT_TRUE(shows(out_row(1), "Sorry! Number one is incorrect.")) << "the wrong message comes last";
              EXPECT_TRUE(shows(out_row(2), "Press space bar to see explanation."));
              EXPECT_EQ("  2|  1| 50", score()) << "the panel is drawn before the explanation";
              EXPECT_EQ(2, Total_questions_answered);
              EXPECT_EQ(1, Total_questions_correct);
              EXPECT_FLOAT_EQ(50.0f, Total_score);
          }},
         {[] { keys({PC_KEY_SPACE}); },
          {"explanation", "space after a wrong choice: the question's explanation in the output window"},
          [] { EXPECT_TRUE(shows(out_row(1), "Explanation of question 1.")); }},
         {[] { keys({PC_KEY_SPACE}); }, "",
          [] {
              // The second space leaves the explanation; only then are the marks and the
              // instruction row checked.
              EXPECT_EQ(0, button1 + button2 + button3 + button4) << "marks cleared after grading";
              EXPECT_TRUE(shows(out_buffer_row(10), "* Click on the corrosponding \"Choice\"")) << "instructions back";
          }}});
}

// Scores 1 of 1, resets, then gives a wrong answer. Had the reset kept the old counts, the panel
// would read 2, 1 and 50 instead of 1, 0 and 0.
TEST_F(AppTest, ScoreAfterAResetCountsFromZero) {
    writeBank(bank());
    run({{[] {
              markChoice(2);
              pressMain(" Get/Grade Question ");
          },
          "", [] { EXPECT_TRUE(shows(out_row(1), "Thats it! Great going!")); }},
         {[] { keys({PC_KEY_SPACE}); }, "", [] { EXPECT_EQ("  1|  1|100", score()); }},
         {[] { pressMain(" Reset Score "); }, "", [] { EXPECT_EQ("  0|  0|  0", score()); }},
         {[] {
              markChoice(4);
              pressMain(" Get/Grade Question ");
          },
          "", [] { EXPECT_EQ("  1|  0|  0", score()) << "no points: the score is not recomputed"; }},
         {[] {
              // A wrong answer takes two spaces, one to open the explanation and one to leave it;
              // a right answer alone takes one. This step checks nothing and just brings the
              // program back to the question before the run ends.
              keys({PC_KEY_SPACE, PC_KEY_SPACE});
          },
          "", nullptr}});
}

// With no mark there is no verdict and no prompt: the question text and the instructions are
// simply shown, and the count of answers stays 0.
TEST_F(AppTest, GradingWithNothingMarkedRedrawsTheQuestion) {
    writeBank(bank());
    run({{[] { pressMain(" Get/Grade Question "); }, "",
          [] {
              EXPECT_EQ(0, Total_questions_answered);
              EXPECT_TRUE(shows(out_row(3), "Question 1 of subject 1?"));
              EXPECT_TRUE(shows(out_buffer_row(10), "* Click on the corrosponding"));
          }}});
}

// Each verdict fills its whole place: a shorter one written over a longer one leaves none of
// the longer one's end. The rows as the output window shows them, blanks cut.
TEST_F(AppTest, AVerdictReplacesTheWholeOfTheOneBeforeIt) {
    writeBank({sampleQuestion(1, 1, 4)});
    // Cuts trailing blanks only, so the end of a longer verdict left behind would still fail the
    // comparison. For marks 1 and 2 the row would then end in "right.rect.", the last 5 of 31
    // characters surviving after the 26 new ones.
    auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    struct Case {
        std::vector<int> marks;
        // The expected row names the highest marked choice, while the verdict is the last one
        // written: the right mark is judged first, then the wrong ones in rising order.
        const char *row;
    };
    const Case cases[] = {
        // Right 4, then wrong 1, 2 and 3: the third is shorter than the first.
        {{1, 2, 3, 4}, "Question   1  Choice 4 selected  Number 3 is wrong. Try again."},
        // Wrong 1 (31 characters), then wrong 2 (26).
        {{1, 2}, "Question   1  Choice 2 selected  No, thats not quite right."},
        {{4}, "Question   1  Choice 4 selected  Very good! You're correct!"},
    };
    std::vector<AppStep> steps;
    // The steps are only collected here and run together below, in one session on record 1.
    // Grading has to clear the marks each time, or the last case would be graded with 1 and 2
    // still marked.
    for (const Case &c : cases) {
        // Only the case with four marks is compared with a stored screen; the others pass an empty
        // AppGolden.
        bool all = c.marks.size() == 4;
        steps.push_back({[c] {
                             for (int m : c.marks) markChoice(m);
                             pressMain(" Get/Grade Question ");
                         },
                         all ? AppGolden("grade_four_marks", "all four choices graded on a question whose answer is "
                                                             "4: the last wrong verdict, whole and alone")
                             : AppGolden(),
                         [c, trimmed] { EXPECT_EQ(c.row, trimmed(hlCells(14, 4, 75))); }});
        // Past the explanation (after a wrong choice) and back to the question.
        steps.push_back({[c] {
                             // More than one mark means at least one wrong choice, as a question
                             // has one answer, so the explanation needs a space of its own. A new
                             // case with a single wrong mark would break this test of the size.
                             if (c.marks.size() > 1) keys({PC_KEY_SPACE});
                             keys({PC_KEY_SPACE});
                         },
                         "", nullptr});
    }
    run(steps);
}

TEST_F(AppTest, ResetChoiceClearsTheMarks) {
    writeBank(bank());
    run({{[] {
              markChoice(2);
              markChoice(3);
          },
          {"two_marks", "choices 2 and 3 marked, not yet graded"},
          [] {
              EXPECT_NE(0, button2);
              EXPECT_NE(0, button3) << "each mark is a group of its own";
          }},
         {[] { pressMain(" Reset Choice "); }, "", [] { EXPECT_EQ(0, button1 + button2 + button3 + button4); }}});
}

// The last search stopped at 4, which is also the current record, so the reset must neither go
// back to record 1 nor to the earlier stop at 3.
TEST_F(AppTest, ResetScoreReturnsToWhereTheLastSearchStopped) {
    writeBank(bank());
    run({{[] { pressMain(" NEXT> "); }, "", [] { EXPECT_EQ(3, record); }},
         {[] { pressMain(" NEXT> "); }, "", [] { EXPECT_EQ(4, record); }},
         {[] { pressMain(" Reset Score "); }, "", [] { EXPECT_EQ(4, record); }}});
}

} // namespace

namespace {

// The clicks are given as screen row and column, so they must follow any change in the main page's
// layout. Choice 1 is wrong for record 1, which is why two spaces follow.
TEST_F(AppTest, MarkAndGradeWithTheMouse) {
    writeBank(bank());
    run({{[] { click(3, 32); }, "", [] { EXPECT_NE(0, button1) << "a click marks choice 1"; }},
         {[] { click(10, 55); }, "",
          [] { EXPECT_EQ(1, Total_questions_answered) << "a click on Get/Grade Question grades"; }},
         {[] {
              keys({PC_KEY_SPACE, PC_KEY_SPACE});
          },
          "", nullptr}});
}

} // namespace

namespace {

// After a reset, right answers count from zero: 1/1, 2/2, then 3/3 at 100 percent.
TEST_F(AppTest, ThreeRightAnswersInARowAfterAResetScoreAHundred) {
    // The wrong answer before the reset makes a leftover count visible: without the reset, three
    // right answers would end at 3 of 4, or 75 percent.
    writeBank(bank());
    run({{[] {
              markChoice(1); // wrong: the answer of record 1 is 2
              pressMain(" Get/Grade Question ");
              // Both spaces must come before the button: the first opens the explanation and the
              // second returns to the page.
              keys({PC_KEY_SPACE, PC_KEY_SPACE});
              pressMain(" Reset Score ");
          },
          "", [] { EXPECT_EQ("  0|  0|  0", score()); }},
         {[] {
              markChoice(2);
              pressMain(" Get/Grade Question ");
              keys({PC_KEY_SPACE});
          },
          "", [] { EXPECT_EQ("  1|  1|100", score()); }},
         {[] {
              // NEXT moves to record 3, whose answer is 2, and the one in the last step to record
              // 4, whose answer is 3.
              pressMain(" NEXT> ");
              markChoice(2);
              pressMain(" Get/Grade Question ");
              keys({PC_KEY_SPACE});
          },
          "", [] { EXPECT_EQ("  2|  2|100", score()); }},
         {[] {
              pressMain(" NEXT> ");
              markChoice(3);
              pressMain(" Get/Grade Question ");
              keys({PC_KEY_SPACE});
          },
          "",
          [] {
              EXPECT_EQ(4, record);
              EXPECT_EQ("  3|  3|100", score());
              EXPECT_FLOAT_EQ(100.0f, Total_score);
          }}});
}

} // namespace

namespace {

// The editor moves `record` without a search; Reset Score takes it back to where the last
// search stopped.
TEST_F(AppTest, ResetScoreUndoesANumberSetInTheEditor) {
    writeBank(bank());
    run({{[] { pressMain(" NEXT> "); }, "", [] { EXPECT_EQ(3, record); }},
         {[] {
              pressMain(" Edit Data ");
              // The editor opens with the number field in focus, and the digit replaces the 3
              // shown there, giving 9 and not 39.
              keys({'9'});
              // Saving first matters, since Finished on a page with unsaved changes opens a box
              // that asks about them.
              pressEdit(EDIT_SAVE);
              pressEdit(EDIT_FINISHED);
          },
          "", [] { EXPECT_EQ(9, record); }},
         {[] { pressMain(" Reset Score "); }, "", [] { EXPECT_EQ(3, record); }}});
}

} // namespace

namespace {

// A record without a question is not graded, as if no question were shown: the padding
// record 376 that EOF shows, a record whose question text was cleared (its answer and
// choices still there), one of blanks alone. The marks and the output window are cleared;
// the score stays what it was.
TEST_F(AppTest, GradingARecordWithoutAQuestionGradesNothing) {
    // Both records keep answer 1, and the marks used on them are 1 and 3. If either were graded,
    // one right and one wrong answer would change the score from 1 of 1 to 2 of 3.
    AppQuestion cleared = sampleQuestion(3, 1, 1), blanks = sampleQuestion(4, 1, 1);
    cleared.question = "";
    blanks.question = "   ";
    writeBank({sampleQuestion(1, 1, 2), cleared, blanks});
    auto nothing_graded = [](const char *what) {
        // The same check serves three records, so the trace names the one that failed.
        return [what] {
            SCOPED_TRACE(what);
            EXPECT_EQ("  1|  1|100", score()) << "the score is unchanged";
            EXPECT_EQ(0, button1 + button2 + button3 + button4) << "the marks are cleared";
            for (int r = 13; r <= 22; r++) EXPECT_EQ(std::string(77, ' '), hlCells(r, 2, 77)) << "row " << r;
        };
    };
    auto mark_and_grade = [] {
        markChoice(1);
        markChoice(3);
        pressMain(" Get/Grade Question ");
    };
    run({{[] {
              // A real question is graded first, so that an unchanged score of 1, 1 and 100
              // differs from one that was reset to zero.
              markChoice(2);
              pressMain(" Get/Grade Question ");
              keys({PC_KEY_SPACE});
          },
          "", [] { EXPECT_EQ("  1|  1|100", score()); }},
         {[] { pressMain(" NEXT> "); }, "", [] { EXPECT_EQ(3, record); }},
         {mark_and_grade, "", nothing_graded("a question text cleared in the editor")},
         {[] { pressMain(" NEXT> "); }, "", [] { EXPECT_EQ(4, record); }},
         {mark_and_grade, "", nothing_graded("a question text of blanks")},
         {[] { pressMain(" EOF > "); }, "", [] { EXPECT_EQ(376, record); }},
         {[] {
              // No space follows the grading here or in the two cases above, because without a
              // verdict there is no prompt to dismiss.
              markChoice(4);
              pressMain(" Get/Grade Question ");
          },
          {"grade_empty_record", "a mark graded on the empty padding record: an empty window, nothing graded"},
          nothing_graded("the padding record at the end")},
         {[] { pressMain(" <PREV "); }, "",
          [] {
              // From 376 the search backwards passes the empty records and stops at 4, whose
              // question is blanks: a search goes by the subject and not by the text.
              EXPECT_EQ(4, record) << "the page goes on as before";
              EXPECT_TRUE(shows(hlCells(7, 4, 24), "Question   4 found!"));
          }}});
}

} // namespace
