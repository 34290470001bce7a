// Question navigation and display: PREV, NEXT, BOF and EOF, the subject searches (one open of
// the file each), and writing the question and its choices into the output window.
#include "kovtest.h"

#include "question_page.h"

int16_t SavedQuestionValue = 0;
int16_t Not_Completed = 1;

namespace {

constexpr int ATTR_FOUND = 0x1E;     // (tw.bg * tw.blue + tw.bold) | tw.brown
constexpr int ATTR_SEARCHING = 0x1F; // tw.white | tw.bold | (tw.blue * tw.bg)
constexpr int ATTR_NUMBER = TWATTR_NORMAL;

const char kBlank24[] = "                        ";
const char kNoMore[] = "No more questions found!";
const char kNoQuestion[] = "This record holds no question.";

void show_found(void) {
    twAtSay(6, 3, "Question     found!");
    twAtSayNumX(win, 6, 12, &record, "999", TWEF_INT, ATTR_FOUND, TWOF_DEFAULT, 0);
    RedrawButtons1();
    SavedQuestionValue = record;
}

// Steps `record` by `dir` until a record of the chosen subject or `stop`; true when one was
// found, which is then in the question buffer. The file is opened once for the whole search
// (a reopening for every record cost more than the reads); a file that cannot be opened
// matches nothing.
bool search(int dir, int16_t stop) {
    fp = kovOpenData();
    bool found = false;
    while (record != stop && !found) {
        record = static_cast<int16_t>(record + dir);
        found = fp && kovReadRecord(fp, record, &Question) && Question.subject_number == num1;
    }
    if (fp) twFClose(fp);
    fp = nullptr;
    return found;
}

// Every navigation starts with no file error and, the first time, remembers where it started.
void navigation_start(int16_t start) {
    file_error = 0;
    if (Not_Completed == TRUE) {
        SavedQuestionValue = start;
        Not_Completed = static_cast<int16_t>(FALSE);
    }
}

// The search message's place on the main page holds the outcome of the last search only: a
// jump to an end, or a refusal, leaves it empty rather than showing an older search's words.
void clear_search_message(void) { twAtSay(6, 3, kBlank24); }

void searching(void) { twStatSay("                               Searching...", ATTR_SEARCHING); }

void show_error(const char *line1, const char *line2) {
    win = twWinFromID(ID_OUTPUT);
    twWinErase(win, 0);
    twWinAtSay(win, 2, 2, line1);
    twWinAtSay(win, 3, 2, line2);
    win = twWinFromID(ID_MAINPAGE);
}

} // namespace

void SearchForward(void) {
    twAtSay(6, 3, kBlank24);
    if (record >= maximum_question_number) {
        record = maximum_question_number;
        twAtSay(6, 3, kNoMore);
        return;
    }
    if (search(1, maximum_question_number)) {
        show_found();
        return;
    }
    twAtSay(6, 3, kNoMore);
    SavedQuestionValue = record;
}

void SearchBackward(void) {
    twAtSay(6, 3, kBlank24);
    if (record <= 1) {
        record = 1;
        twAtSay(6, 3, kNoMore);
        return;
    }
    if (search(-1, 1)) {
        show_found();
        return;
    }
    twAtSay(6, 3, kNoMore);
    SavedQuestionValue = record;
}

void PrintQuestion(void) {
    file_error = ReadData();
    if (file_error == -1) return;
    twWinOff(win);
    twWinAtSay(win, kQuestionPageHeadingRow, kQuestionPageLabelCol, kQuestionPageLabel);
    twAtSayNumX(win, kQuestionPageHeadingRow, kQuestionPageNumberCol, &record, "999", TWEF_INT, ATTR_NUMBER,
                TWOF_DEFAULT, 0);
    // A record without a question (a bank's padding, a question cleared in the editor) says
    // so, instead of showing empty choices and how to answer them.
    if (kovNoQuestion()) {
        twWinAtSay(win, kQuestionPageQuestionRow, kQuestionPageTextCol, kNoQuestion);
        twWinMovePort(win, -14, 0);
        twWinOn(win);
        twUpdateVIO();
        return;
    }
    const char *texts[kQuestionPageTexts] = {Question.Question_text, Question.Choice1, Question.Choice2,
                                             Question.Choice3, Question.Choice4};
    QuestionPagePlan plan = question_page_plan({texts[0], texts[1], texts[2], texts[3], texts[4]});
    for (int t = 0; t < kQuestionPageTexts; t++) twWinAtSay(win, plan.text_row[t], kQuestionPageTextCol, texts[t]);
    if (!button1 && !button2 && !button3 && !button4)
        for (int k = 0; k < kQuestionPageInstructionLines; k++)
            twWinAtSay(win, plan.instructions_row + k, kQuestionPageInstructions[k].col,
                       kQuestionPageInstructions[k].text);
    twWinMovePort(win, -14, 0);
    twWinOn(win);
    twUpdateVIO();
}

void WriteToWindow(void) {
    win = twWinFromID(ID_OUTPUT);
    twWinErase(win, 0);
    PrintQuestion();
    RedrawButtons1();
    win = twWinFromID(ID_MAINPAGE);
    Count_Questions();
}

void NextQuestionError(void) {
    show_error("Can't move forward any further...press the PREV key to continue.",
               "Or you may select a different catagory to study.");
}

void PrevQuestionError(void) {
    show_error("Can't move back any further...press any key to continue.",
               "Returning to Question 1...Press \"Get/Grade Question\"");
}

namespace {

void next(void) {
    navigation_start(record);
    if (record > maximum_question_number) {
        clear_search_message();
        NextQuestionError();
        RedrawButtons1();
        return;
    }
    searching();
    SearchForward();
    WriteToWindow();
}

void prev(void) {
    navigation_start(record);
    if (record <= 0) {
        clear_search_message();
        PrevQuestionError();
        RedrawButtons1();
        return;
    }
    searching();
    SearchBackward();
    WriteToWindow();
}

// BOF and EOF jump to the first and the last record, whatever its subject: they search for
// nothing, so there is no search message to show.
void first(void) {
    navigation_start(0);
    record = 1;
    clear_search_message();
    WriteToWindow();
}

void last(void) {
    navigation_start(maximum_question_number);
    record = maximum_question_number;
    clear_search_message();
    WriteToWindow();
}

} // namespace

int16_t GetNextQuestion(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) { return kovButtonAction(to, next); }
int16_t GetPrevQuestion(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) { return kovButtonAction(to, prev); }
int16_t GetFirstQuestion(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) { return kovButtonAction(to, first); }
int16_t GetLastQuestion(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) { return kovButtonAction(to, last); }
