// The program's entry: the state every run starts from, the output window and the main page,
// the event loop, and the blank screen the program leaves behind.
#include "kovtest.h"

#include <cstring>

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
}

} // namespace

int kovMain(void) {
    reset_state();
    twStart(0);
    // The question page's buffer, which the layout model of question_page.h describes.
    win = twWinOpenX(12, 1, 23, 79, "", TWW_VSCROLL, kQuestionPageRows, kQuestionPageCols, twStdBorder(),
                     twColorFromID(1));
    if (win) win->id = ID_OUTPUT;
    MainControlForm();
    twProcessEvents();
    twEnd();
    // The text screen is left blank with the cursor home, as the program found the system.
    twBlankScreen();
    return 0;
}
