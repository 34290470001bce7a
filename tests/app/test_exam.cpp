// Whole-program tests of the mock exam: the settings and their pool line, the refusals of
// " Start Exam ", a timed exam answered, flagged, finished, reviewed and left, the end of the
// time, and what the progress store keeps of an exam finished or left in the middle.
#include "apptest.h"

#include <cstdlib>
#include <filesystem>

namespace {

// The exam page's controls in focus order: two buttons, the sixteen marks, the settings.
enum {
    EX_FINISHED = 0,
    EX_MARK1 = 2, // the mark of subject n is EX_MARK1 + n - 1
    EX_QUESTIONS = 18,
    EX_MINUTES,
    EX_PASSMARK,
    EX_SHUFFLE,
    EX_POOL,
    EX_START,
    EX_CONTROLS
};
int exam_focus = 0;

void examFocus(int to) {
    for (int n = (to - exam_focus + EX_CONTROLS) % EX_CONTROLS; n > 0; n--) hlPushKey(PC_KEY_TAB);
    exam_focus = to;
}

void openExamPage() {
    pressMain(" Create Exams ");
    exam_focus = EX_FINISHED;
}

void markSubject(int subject) {
    examFocus(EX_MARK1 + subject - 1);
    hlPushKey(PC_KEY_SPACE);
}

// Types a number into a settings field (the first digit clears what was there).
void typeSetting(int field, const char *digits) {
    examFocus(field);
    hlPushText(digits);
}

void startExam() {
    examFocus(EX_START);
    hlPushKey(PC_KEY_ENTER);
}

// From the main page: a one-minute exam of subject 11's questions.
void startOneMinuteExam() {
    openExamPage();
    markSubject(11);
    typeSetting(EX_MINUTES, "1");
    startExam();
}

// Buttons of the question page, in focus order after the choices.
enum { Q_CHOICES = 0, Q_PREV, Q_NEXT, Q_FLAG, Q_FINISH };

std::vector<AppQuestion> bank() {
    std::vector<AppQuestion> qs;
    for (int n = 1; n <= 4; n++) qs.push_back(sampleQuestion(n, 2, 1 + n % 4));   // ELECTRICAL
    for (int n = 5; n <= 7; n++) qs.push_back(sampleQuestion(n, 3, 1 + n % 4));   // FUEL
    for (int n = 8; n <= 9; n++) qs.push_back(sampleQuestion(n, 11, 1 + n % 4));  // HYDRAULIC
    return qs;
}

std::string pool_line() { return hlCells(22, 16, 30); }

class ExamTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        exam_focus = 0;
        setenv("KOVTEST_SEED", "20", 1);
        store = dir + "/state/progress.db";
    }
    void TearDown() override {
        unsetenv("KOVTEST_SEED");
        AppTest::TearDown();
    }
    // Records into a store of the test's own.
    void recordInto() { setenv("KOVTEST_STATE", store.c_str(), 1); }
    std::vector<ProgressExam> storedExams() {
        std::vector<ProgressExam> exams;
        ProgressOpened o = progress_sqlite_open(store, false);
        EXPECT_TRUE(o.store) << o.error;
        if (o.store) {
            EXPECT_TRUE(o.store->exams(progress_bank_key("kovdata"), 10, exams)) << o.store->error();
        }
        return exams;
    }
    std::vector<ProgressTry> storedTries() {
        std::vector<ProgressTry> tries;
        ProgressOpened o = progress_sqlite_open(store, false);
        if (o.store) {
            EXPECT_TRUE(o.store->tries(progress_bank_key("kovdata"), tries)) << o.store->error();
        }
        return tries;
    }
    std::string store;
};

TEST_F(ExamTest, SettingsShowTheirHintsAndThePoolLineFollowsTheMarks) {
    writeBank(bank());
    run({{[] {
              openExamPage();
              markSubject(2);
          },
          "", [] { EXPECT_EQ("4 questions in 1 subject       ", pool_line() + " "); }},
         {[] {
              markSubject(3);
              examFocus(EX_MINUTES);
          },
          {"exam_settings", "the exam page with ELECTRICAL and FUEL marked, the minutes field's hint below"},
          [] { EXPECT_NE(std::string::npos, pool_line().find("7 questions in 2 subjects")) << pool_line(); }},
         {[] {
              // Nothing is recorded: no question was missed, every one is unseen.
              examFocus(EX_POOL);
              keys({PC_KEY_DOWN, PC_KEY_SPACE});
          },
          "", [] { EXPECT_NE(std::string::npos, pool_line().find("0 questions in 2 subjects")) << pool_line(); }},
         {[] { keys({PC_KEY_DOWN, PC_KEY_SPACE}); }, "",
          [] {
              EXPECT_NE(std::string::npos, pool_line().find("7 questions in 2 subjects")) << pool_line();
              EXPECT_EQ(1, Exam_pool_unseen);
              EXPECT_EQ(0, Exam_pool_missed + Exam_pool_all);
          }},
         {[] {
              // The shuffle mark clears and sets again; Reset Choices empties the pool line.
              examFocus(EX_SHUFFLE);
              keys({PC_KEY_SPACE});
          },
          "", [] { EXPECT_EQ(0, Exam_shuffle); }},
         {[] {
              keys({PC_KEY_SPACE});
              examFocus(1);
              keys({PC_KEY_ENTER});
              exam_focus = EX_FINISHED;
          },
          "",
          [] {
              EXPECT_EQ(1, Exam_shuffle);
              EXPECT_NE(std::string::npos, pool_line().find("0 questions in 0 subjects")) << pool_line();
          }},
         {[] { keys({PC_KEY_ENTER}); }, "", nullptr}}); // Finished: the main page, which Esc ends
}

TEST_F(ExamTest, StartExamRefusesWithoutSubjectsOrQuestions) {
    writeBank(bank());
    auto box_says = [](const char *text) {
        return [text] {
            std::string rows = hlRowText(9) + hlRowText(10) + hlRowText(11);
            EXPECT_NE(std::string::npos, rows.find(text)) << rows;
            EXPECT_EQ(ID_PAGE, twWinFromID(ID_PAGE) ? ID_PAGE : 0);
        };
    };
    run({{[] {
              openExamPage();
              startExam();
          },
          "", box_says("No subject is marked")},
         {[] {
              keys({PC_KEY_ENTER}); // OK
              markSubject(16);      // AFCS holds no question
              startExam();
          },
          "", box_says("The marked subjects hold")},
         {[] {
              keys({PC_KEY_ENTER});
              markSubject(2);
              typeSetting(EX_PASSMARK, "101");
              startExam();
          },
          "", box_says("The pass mark is a")},
         {[] {
              keys({PC_KEY_ENTER});
              typeSetting(EX_QUESTIONS, "0");
              typeSetting(EX_PASSMARK, "75");
              startExam();
          },
          "", box_says("The exam needs at least 1")},
         {[] { keys({PC_KEY_ENTER}); }, "",
          [] {
              TWWIN *page = twWinFromID(ID_PAGE);
              ASSERT_NE(nullptr, page);
              EXPECT_STREQ(" Create a written exam ", page->title) << "nothing started";
          }},
         {[] { examFocus(EX_FINISHED), keys({PC_KEY_ENTER}); }, "", nullptr}});
}

TEST_F(ExamTest, ATimedExamAnsweredFlaggedFinishedReviewedAndRecorded) {
    writeBank(bank());
    recordInto();
    run({{[] {
              openExamPage();
              markSubject(2);
              markSubject(3);
              typeSetting(EX_QUESTIONS, "5");
              typeSetting(EX_MINUTES, "12");
              startExam();
          },
          {"exam_question", "the first of five questions of a timed exam, its clock at 12:00"},
          [] {
              EXPECT_NE(std::string::npos, hlRowText(1).find("Question 1 of 5")) << hlRowText(1);
              EXPECT_NE(std::string::npos, hlRowText(1).find("Time left 12:00")) << hlRowText(1);
              // The loop sleeps until the clock's next second, not a tick at a time.
              EXPECT_GT(twIdleWaitMs, 500);
              EXPECT_LE(twIdleWaitMs, 1000);
          }},
         {[] {
              keys({'2'});             // answer B of question 1
              keys({PC_KEY_PGDN, 'c'}); // C of question 2
              keys({PC_KEY_RIGHT});     // question 3: flagged, left unanswered
          },
          "", [] { EXPECT_NE(std::string::npos, hlRowText(1).find("Question 3 of 5")) << hlRowText(1); }},
         {[] {
              keys({PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_ENTER}); // Flag
              keys({PC_KEY_LEFT, PC_KEY_LEFT});                         // back to question 1
          },
          "",
          [] {
              EXPECT_NE(std::string::npos, hlRowText(1).find("Question 1 of 5")) << hlRowText(1);
              EXPECT_NE(std::string::npos, hlRowText(7).find("(*) B.")) << "the answer is kept: " << hlRowText(7);
          }},
         {[] {
              keys({PC_KEY_END, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_ENTER}); // Finish
          },
          "",
          [] {
              std::string box;
              for (int r = 6; r <= 11; r++) box += hlRowText(r) + "\n";
              EXPECT_NE(std::string::npos, box.find("Unanswered: 3, 4, 5")) << box;
              EXPECT_NE(std::string::npos, box.find("Flagged: 3")) << box;
          }},
         {[] { keys({'y'}); },
          {"exam_results", "the results of the exam: two of five answered, FAIL, the seed"},
          [] {
              EXPECT_NE(std::string::npos, hlRowText(1).find("FAIL")) << hlRowText(1);
              EXPECT_NE(std::string::npos, hlRowText(2).find("Seed 20")) << hlRowText(2);
              EXPECT_EQ(TWIDLEWAIT_MS, twIdleWaitMs) << "no clock: the loop's own tick again";
          }},
         {[] { keys({PC_KEY_ENTER}); }, // Review
          {"exam_review", "the first question reviewed: the answer given, the right one and the explanation"},
          nullptr},
         {[] { keys({PC_KEY_PGDN, PC_KEY_PGDN, PC_KEY_PGDN, PC_KEY_PGDN, PC_KEY_PGDN}); }, "",
          [] {
              EXPECT_NE(std::string::npos, hlRowText(1).find("Review 5 of 5")) << "every question is wrong, "
                                                                                      "unanswered or flagged: "
                                                                                   << hlRowText(1);
              EXPECT_EQ(1, hlBellCount()) << "a step past the last one only beeps";
          }},
         {[] {
              keys({PC_KEY_TAB, PC_KEY_ENTER}); // Results
              keys({PC_KEY_TAB, PC_KEY_ENTER}); // Done
          },
          "",
          [] {
              TWWIN *page = twWinFromID(ID_PAGE);
              ASSERT_NE(nullptr, page);
              EXPECT_STREQ(" Create a written exam ", page->title);
              EXPECT_NE(std::string::npos, hlRowText(1).find("Finished"));
          }},
         {[] { keys({PC_KEY_ENTER}); }, "", nullptr}});
    std::vector<ProgressExam> exams = storedExams();
    ASSERT_EQ(1u, exams.size());
    EXPECT_NE(0, exams[0].finished);
    EXPECT_EQ(20u, exams[0].seed);
    EXPECT_EQ(5, exams[0].asked);
    EXPECT_EQ(2, exams[0].answered);
    EXPECT_EQ(12, exams[0].settings.minutes);
    EXPECT_FALSE(exams[0].passed);
    EXPECT_EQ(2u, storedTries().size()) << "the two answers given";
}

TEST_F(ExamTest, TheEndOfTheTimeEndsTheExamAsItStands) {
    writeBank(bank());
    run({{[] {
              startOneMinuteExam();
          },
          "", [] { EXPECT_NE(std::string::npos, hlRowText(1).find("Time left 1:00")) << hlRowText(1); }},
         {[] {
              keys({'a'});
              hlAdvance(18 * 30); // half a minute (18.2 ticks a second)
          },
          "", [] { EXPECT_NE(std::string::npos, hlRowText(1).find("Time left 0:3")) << hlRowText(1); }},
         {[] {
              hlAdvance(19 * 31);
              keys({PC_KEY_RIGHT});
          },
          "",
          [] {
              EXPECT_NE(std::string::npos, hlRowText(0).find("Exam Results")) << hlRowText(0);
              EXPECT_NE(std::string::npos, hlRowText(2).find("Time used 1:00 of 1:00 (the time ran out)"))
                  << hlRowText(2);
          }}});
}

// The time runs out while the help window is open: the help stays, and the exam ends as it
// stands once the question page has the keyboard again.
TEST_F(ExamTest, TheTimeOutWaitsForTheHelpWindowToClose) {
    writeBank(bank());
    run({{[] {
              startOneMinuteExam();
          },
          "", nullptr},
         {[] {
              keys({'b', PC_KEY_F1}); // no help files: the toolkit's NO HELP FOUND window
          },
          "", [] { EXPECT_EQ(hlCells(1, 1, 13), "NO HELP FOUND"); }},
         {[] {
              hlAdvance(19 * 61);
              keys({PC_KEY_DOWN});
          },
          "",
          [] {
              EXPECT_EQ(hlCells(1, 1, 13), "NO HELP FOUND") << "the help window is let be";
              EXPECT_NE(ID_PAGE, wcurrent->id);
          }},
         {[] { keys({PC_KEY_ESC}); }, "",
          [] {
              EXPECT_NE(std::string::npos, hlRowText(0).find("Exam Results")) << hlRowText(0);
              EXPECT_NE(std::string::npos, hlRowText(2).find("(the time ran out)")) << hlRowText(2);
          }}});
}

// Keys typed ahead can start an exam before the loop was ever idle, so while the store still
// waits for its first idle moment: its hook, going, must not take the exam's clock with it.
TEST_F(ExamTest, TheClockRunsWhenTheExamStartsBeforeTheStoreOpens) {
    writeBank(bank());
    run({{[] {
              kovProgressStart(); // the store waits for the loop's first idle call again
              startOneMinuteExam();
          },
          "", [] { EXPECT_NE(std::string::npos, hlRowText(1).find("Time left 1:00")) << hlRowText(1); }},
         {[] {
              hlAdvance(19 * 61);
              keys({PC_KEY_RIGHT});
          },
          "", [] { EXPECT_NE(std::string::npos, hlRowText(0).find("Exam Results")) << "the time ran out"; }}});
}

TEST_F(ExamTest, EscInTheMiddleKeepsTheAnswersAsAnUnfinishedExam) {
    writeBank(bank());
    recordInto();
    run({{[] {
              openExamPage();
              markSubject(3);
              startExam();
          },
          "", nullptr},
         {[] { keys({'1', PC_KEY_DOWN, '4', PC_KEY_DOWN, 'b', 'c'}); }, "", nullptr}});
    std::vector<ProgressExam> exams = storedExams();
    ASSERT_EQ(1u, exams.size());
    EXPECT_EQ(0, exams[0].finished) << "left in the middle";
    EXPECT_EQ(3, exams[0].asked);
    EXPECT_EQ(3, exams[0].answered) << "the last answer at a question replaces the one before";
}

// The mouse answers too: a click on a choice marks it (one answer a question), a click on a
// button presses it.
TEST_F(ExamTest, ClicksAnswerAndPressTheButtons) {
    writeBank(bank());
    run({{[] {
              openExamPage();
              markSubject(2);
              startExam();
          },
          "", [] { EXPECT_NE(std::string::npos, hlRowText(7).find("( ) B.")) << hlRowText(7); }},
         {[] { click(7, 4); }, "", [] { EXPECT_NE(std::string::npos, hlRowText(7).find("(*) B.")) << hlRowText(7); }},
         {[] { click(9, 4); }, "",
          [] {
              EXPECT_NE(std::string::npos, hlRowText(9).find("(*) C.")) << hlRowText(9);
              EXPECT_NE(std::string::npos, hlRowText(7).find("( ) B.")) << "the new answer replaces the old";
          }},
         {[] { click(22, 12); }, "", [] { EXPECT_NE(std::string::npos, hlRowText(1).find("Question 2 of 4")); }},
         {[] { click(22, 3); }, "",
          [] {
              EXPECT_NE(std::string::npos, hlRowText(1).find("Question 1 of 4"));
              EXPECT_NE(std::string::npos, hlRowText(9).find("(*) C.")) << "the answer is kept";
          }}});
}

TEST_F(ExamTest, TheMainPageScoreIsLeftAlone) {
    writeBank(bank());
    run({{[] {
              openExamPage();
              markSubject(2);
              startExam();
          },
          "", nullptr},
         {[] { keys({'1', PC_KEY_DOWN, '2', PC_KEY_END, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_ENTER}); },
          "", nullptr},
         {[] { keys({'y'}); }, "",
          [] {
              EXPECT_EQ(0, Total_questions_answered);
              EXPECT_EQ(0, Total_questions_correct);
          }}});
}

} // namespace
