// Answer grading and the session score: marked choices against the record's answer, the
// right and wrong messages, the explanation, the score panel, and the two resets.
#include "kovtest.h"

int16_t Total_questions_answered = 0;
int16_t Total_questions_correct = 0;
float Total_score = 0.0f;

namespace {

constexpr int ATTR_RIGHT = 0x02;   // tw.bg * tw.black | tw.green
constexpr int ATTR_WRONG = 0x04;   // tw.bg * tw.black | tw.red
constexpr int ATTR_PROMPT = 0x09;  // (tw.bg * tw.black + tw.bold) | tw.blue
constexpr int ATTR_EXPLAIN = 0x0B; // (tw.bg * tw.black + tw.bold) | tw.cyan
// The score's numbers carry a generic control bit that has no name and that positioned output
// passes over.
constexpr TWFLAG NUM_CONTROL_BIT = 0x8000;
constexpr TWFLAG NUM_INT = TWEF_INT | NUM_CONTROL_BIT;
constexpr TWFLAG NUM_FLOAT = TWEF_FLOAT | NUM_CONTROL_BIT;

struct Choice {
    int16_t *mark;
    const char *selected, *right, *wrong;
};

const Choice kChoices[4] = {
    {&button1, "Choice 1 selected", "Correct! Good Job!", "Sorry! Number one is incorrect."},
    {&button2, "Choice 2 selected", "Thats it! Great going!", "No, thats not quite right."},
    {&button3, "Choice 3 selected", "You got this one right!", "Number 3 is wrong. Try again."},
    {&button4, "Choice 4 selected", "Very good! You're correct!", "I'm afraid number 4 is the wrong choice."},
};

// The verdict's place: row 1 from column 35 to the end of the output window's row. Each
// verdict blanks the whole of it first, in the attribute the question was drawn on, so that a
// shorter one written over a longer one leaves no tail of it behind.
constexpr int VERDICT_ROW = 1, VERDICT_COL = 35;
constexpr int ATTR_QUESTION_PAGE = 0x00; // the erase of the question's display

void say_verdict(const char *text, int attr) {
    twWinPutSASX(win, VERDICT_ROW, VERDICT_COL, 0, win->nc - VERDICT_COL - 1, "", ATTR_QUESTION_PAGE, TWOF_DEFAULT);
    twWinAtSayX(win, VERDICT_ROW, VERDICT_COL, text, attr, TWOF_DEFAULT);
}

void clear_marks(void) { button1 = button2 = button3 = button4 = 0; }

bool any_marked(void) { return button1 || button2 || button3 || button4; }

// Right for the user's history only when the marks are exactly the right choice: a second
// mark beside it is a wrong answer, though the score counts its right half.
bool exactly_right(void) {
    int16_t marks[] = {button1, button2, button3, button4};
    for (int n = 1; n <= 4; n++)
        if ((marks[n - 1] != 0) != (Question.answer == n)) return false;
    return true;
}

// The waits of a graded question end at any key. A study key also ends the grading and then
// does its own work on the main page (posted, it comes after the page's form starts again),
// so that marking, grading and going on take a key each; true when it was one.
bool wait_or_study(void) {
    int key = get_a_key();
    if (kovStudyKey(key).action == KOV_STUDY_NONE) return false;
    twPostMsg(TWM_KEY, twWinFromID(ID_MAINPAGE), twKeyParam(key), 0, 0);
    return true;
}

} // namespace

void DrawScorePanel(void) {
    twAtSay(1, 52, "_______________________");
    twAtSay(2, 53, "Questions answered");
    twAtSayNum(2, 72, &Total_questions_answered, "###", NUM_INT);
    twAtSay(3, 65, "Points");
    twAtSayNum(3, 72, &Total_questions_correct, "###", NUM_INT);
    twAtSay(4, 54, "Session Score >>>");
    twAtSayNum(4, 72, &Total_score, "###", NUM_FLOAT);
    twAtSay(5, 52, "_______________________");
}

void RedrawButtons1(void) {
    TWOBJ *buttons[] = {rb1_obj, rb2_obj, rb3_obj, rb4_obj};
    for (TWOBJ *b : buttons)
        if (b) twPostMsg(TWM_REDRAW, b, 0, 0, 0);
    if (win) twWinRefresh(win);
}

namespace {

void grade(void) {
    win = twWinFromID(ID_OUTPUT);
    if (file_error != 0 || kovNoQuestion()) {
        twWinErase(win, -1);
        clear_marks();
        RedrawButtons1();
    } else if (!any_marked()) {
        PrintQuestion();
        RedrawButtons1();
    } else {
        bool wrong = false;
        for (const Choice &c : kChoices)
            if (*c.mark) twWinAtSay(win, 1, 16, c.selected);
        for (int n = 1; n <= 4; n++) {
            const Choice &c = kChoices[n - 1];
            if (*c.mark && Question.answer == n) {
                Total_questions_answered++;
                Total_questions_correct++;
                say_verdict(c.right, ATTR_RIGHT);
            }
        }
        for (int n = 1; n <= 4; n++) {
            const Choice &c = kChoices[n - 1];
            if (*c.mark && Question.answer != n) {
                wrong = true;
                Total_questions_answered++;
                say_verdict(c.wrong, ATTR_WRONG);
            }
        }
        if (Total_questions_correct != 0)
            Total_score =
                static_cast<float>(static_cast<double>(Total_questions_correct) / Total_questions_answered * 100.0);
        DrawScorePanel();
        twWinMovePort(win, -14, 0);
        twWinOn(win);
        if (wrong) twWinAtSayX(win, 2, 35, "Press space bar to see explanation.", ATTR_PROMPT, TWOF_DEFAULT);
        twUpdateVIO();
        // Recorded once the verdict (and the prompt after a wrong one) is on the screen: the
        // frame goes out first, so that the user never waits for the store.
        twPresentFrame();
        kovProgressGrading(Question, record, exactly_right());
        bool studied = false;
        if (wrong) {
            studied = wait_or_study();
            if (!studied) {
                twWinErase(win, -1);
                twWinAtSayX(win, 1, 2, Question.Explanation, ATTR_EXPLAIN, TWOF_DEFAULT);
            }
        }
        if (!studied) wait_or_study();
        twWinErase(win, -1);
        clear_marks();
        RedrawButtons1();
        PrintQuestion();
    }
    win = twWinFromID(ID_MAINPAGE);
}

} // namespace

int16_t Grade_Question(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    twAtSay(6, 3, "                         ");
    return kovButtonAction(to, grade);
}

int16_t ResetChoice_Main(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    return kovButtonAction(to, [] {
        clear_marks();
        RedrawButtons1();
    });
}

int16_t ResetScore(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    return kovButtonAction(to, [] {
        Total_questions_answered = 0;
        Total_questions_correct = 0;
        Total_score = 0.0f;
        DrawScorePanel();
        clear_marks();
        RedrawButtons1();
        record = SavedQuestionValue;
    });
}
