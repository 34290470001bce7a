// Whole-program tests of the main page's study keys: 1 to 4 mark or unmark a choice, Alt+G
// grades, Alt+N and Alt+P go on, whatever control has the focus, and a key that ends a graded
// question's wait does its work too, so that a question takes three keys.
#include "apptest.h"

namespace {

std::string out_row(int r) { return hlCells(13 + r, 2, 78); }
bool shows(const std::string &row, const std::string &text) { return row.find(text) != std::string::npos; }
std::string score() { return hlCells(3, 73, 3) + "|" + hlCells(4, 73, 3) + "|" + hlCells(5, 73, 3); }
int marks() { return button1 + button2 * 10 + button3 * 100 + button4 * 1000; }

// Ten questions of subject 1 in records 1 to 10, answers 2, 3, 4, 1, 2, ...
std::vector<AppQuestion> ten() {
    std::vector<AppQuestion> qs;
    for (int n = 1; n <= 10; n++) qs.push_back(sampleQuestion(n, 1, n % 4 + 1));
    return qs;
}

TEST_F(AppTest, TenQuestionsTakeThreeKeysEach) {
    writeBank(ten());
    std::vector<AppStep> steps;
    int right = 0;
    for (int n = 1; n <= 10; n++) {
        // Questions 3 and 7 are answered wrong: mark the choice after the right one.
        int answer = n % 4 + 1, marked = n == 3 || n == 7 ? answer % 4 + 1 : answer;
        right += marked == answer;
        steps.push_back({[marked] { keys({static_cast<uint16_t>(((marked + 1) << 8) | ('0' + marked)), PC_KEY_ALTG}); },
                         n == 3 ? AppGolden("study_keys_wrong", "question 3 marked 1 and graded with Alt+G: the "
                                                                "verdict, the prompt for the explanation")
                                : AppGolden(),
                         [n, marked, answer, right] {
                             SCOPED_TRACE("question " + std::to_string(n));
                             EXPECT_EQ(n, record);
                             EXPECT_TRUE(shows(out_row(1), "Choice " + std::to_string(marked) + " selected"))
                                 << out_row(1);
                             EXPECT_EQ(marked != answer, shows(out_row(2), "Press space bar to see explanation."));
                             EXPECT_EQ(std::to_string(n) + "|" + std::to_string(right),
                                       std::to_string(Total_questions_answered) + "|" +
                                           std::to_string(Total_questions_correct));
                         }});
        steps.push_back({[] { keys({PC_KEY_ALTN}); },
                         n == 10 ? AppGolden("study_keys_done",
                                             "Alt+N after the tenth question: no more questions, the score 10 "
                                             "answered, 8 right, 80 per cent; the focus on the subject list")
                                 : AppGolden(),
                         [n] {
                             SCOPED_TRACE("after question " + std::to_string(n));
                             EXPECT_EQ(0, marks()) << "the marks cleared by the grading";
                             if (n == 10) {
                                 EXPECT_EQ(" 10|  8| 80", score());
                             }
                             if (n < 10) {
                                 EXPECT_EQ(n + 1, record) << "Alt+N ended the grading and went on";
                                 EXPECT_TRUE(shows(out_row(3), "Question " + std::to_string(n + 1) + " of subject 1?"))
                                     << out_row(3);
                             }
                             EXPECT_EQ(TWT_LISTBOX, wcurrent->objfocus->typenbr) << "the focus back on the list";
                         }});
    }
    run(steps);
    EXPECT_EQ(10, Total_questions_answered);
    EXPECT_EQ(8, Total_questions_correct);
    EXPECT_FLOAT_EQ(80.0f, Total_score);
}

// The keys work from any control of the main page: the focus on a button or a choice, a mark
// toggled off again, Alt+P back; a key other than a study key still ends a wait and does
// nothing more; on the editor page a digit is typed into the field, not taken as a mark.
TEST_F(AppTest, StudyKeysWorkFromAnyControlOfTheMainPageOnly) {
    writeBank(ten());
    run({{[] {
              pressMain(" NEXT> ");
              pressMain(" NEXT> ");
              markChoice(2); // the focus on choice 2
              keys({0x0534, 0x0433, 0x0433});
          },
          "",
          [] {
              EXPECT_EQ(3, record);
              EXPECT_EQ(1010, marks()) << "2 by Space, 4 by its key, 3 on and off again";
              EXPECT_TRUE(shows(hlRowText(24), "Space marks this choice  1-4 mark or unmark")) << hlRowText(24);
          }},
         {[] {
              keys({PC_KEY_TAB, PC_KEY_TAB, PC_KEY_ALTP});
              resetMainFocus(); // Alt+P restarts the page's form: the list has the focus
          },
          "",
          [] {
              EXPECT_EQ(2, record) << "Alt+P from a button";
              EXPECT_EQ(TWT_LISTBOX, wcurrent->objfocus->typenbr) << "the page's form restarted";
          }},
         {[] { keys({0x0332, 0x0534, 0x0433, PC_KEY_ALTG, PC_KEY_ENTER}); },
          "",
          [] {
              EXPECT_EQ(2, record) << "Enter ended the wait and moved nowhere";
              EXPECT_EQ(0, marks());
              EXPECT_EQ("  1|  1|100", score()) << "choice 3 alone graded, right";
              EXPECT_TRUE(shows(out_row(3), "Question 2 of subject 1?"));
          }},
         {[] {
              pressMain(" Edit Data ");
              keys({0x0837});
          },
          "",
          [] {
              EXPECT_EQ(ID_PAGE, wcurrent->id);
              EXPECT_EQ("  7", hlCells(1, 52, 3)) << "the digit typed into the question number";
              EXPECT_EQ(0, marks());
          }},
         // The digit is an unsaved change: Finished asks, and " Leave " drops it.
         {[] {
              pressEdit(EDIT_FINISHED);
              keys({PC_KEY_TAB, PC_KEY_ENTER});
          },
          "", [] { EXPECT_EQ(ID_MAINPAGE, wcurrent->id); }}});
}

} // namespace
