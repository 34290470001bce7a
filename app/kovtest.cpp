// The program's entry: the state every run starts from, the help files beside the question
// file, the output window and the main page, the event loop, and the blank screen it leaves.
#include "kovtest.h"

#include <cstring>
#include <string>

#include "mockexam.h"
#include "question_page.h"

namespace {

// Every run starts from the state the program starts with, also the second run of a test.
void reset_state(void) {
    std::memset(&Question, 0, sizeof Question);
    record = 1;
    record_length = 0;
    file_error = 0;
    num1 = 1;
    win = nullptr;
    button1 = button2 = button3 = button4 = 0;
    rb1_obj = rb2_obj = rb3_obj = rb4_obj = nullptr;
    SavedQuestionValue = 0;
    Not_Completed = static_cast<int16_t>(TRUE);
    Total_questions_answered = Total_questions_correct = 0;
    Total_score = 0.0f;
    int16_t *marks[] = {&button5,  &button6,  &button7,  &button8,  &button9,  &button10, &button11, &button12,
                        &button13, &button14, &button15, &button16, &button17, &button18, &button19, &button20};
    for (int16_t *m : marks) *m = 0;
    Exam_questions = 20;
    Exam_minutes = 0;
    Exam_pass_mark = 75;
    Exam_shuffle = 1;
    Exam_pool_all = 1;
    Exam_pool_missed = Exam_pool_unseen = 0;
    kovExamReset();
}

// The help window's box while the program's help is open: the width of the screen, so that
// a help line of 78 characters shows whole, under the main page's title.
constexpr int16_t HELP_UP = 1, HELP_LF = 0, HELP_LO = 22, HELP_RT = 79;

TWHELPWIN help_saved;
bool help_open = false;

// The directory part of a path, with its slash ("" for a name alone).
std::string dir_of(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? std::string(path, static_cast<size_t>(slash - path) + 1) : std::string();
}

} // namespace

void kovHelpOpen(void) {
    std::string dir = dir_of(KOVDATA);
    std::string text = dir + KOVHELPTEXT, index = dir + KOVHELPINDEX;
    // Help that lists no topic is no help: without it every control says "NO HELP FOUND".
    if (twHelpOpen(text.c_str(), index.c_str()) < 1) {
        twHelpClose();
        return;
    }
    help_saved = twHelpWin;
    help_open = true;
    twHelpWin.up = HELP_UP;
    twHelpWin.lf = HELP_LF;
    twHelpWin.lo = HELP_LO;
    twHelpWin.rt = HELP_RT;
}

void kovHelpClose(void) {
    twHelpClose();
    if (!help_open) return;
    twHelpWin.up = help_saved.up;
    twHelpWin.lf = help_saved.lf;
    twHelpWin.lo = help_saved.lo;
    twHelpWin.rt = help_saved.rt;
    help_open = false;
}

int kovMain(void) {
    reset_state();
    twStart(0);
    kovHelpOpen();
    // The question page's buffer, which the layout model of question_page.h describes.
    win = twWinOpenX(12, 1, 23, 79, "", TWW_VSCROLL, kQuestionPageRows, kQuestionPageCols, twStdBorder(),
                     twColorFromID(1));
    if (win) win->id = ID_OUTPUT;
    MainControlForm();
    kovProgressStart();
    twProcessEvents();
    kovProgressEnd();
    kovHelpClose();
    twEnd();
    // The text screen is left blank with the cursor home, as the program found the system.
    twBlankScreen();
    return 0;
}
