// The program's entry and its main study page: the output window, the page with its subject
// list, answer marks and buttons, the status line, the page filter and the key wait.
#include "kovtest.h"

#include "pc.h"

#include <cstring>

TWLBOXITEM Subjects[QSUBJECTS + 1] = {
    {const_cast<char *>(" CCAS "), nullptr},
    {const_cast<char *>(" ELECTRICAL "), nullptr},
    {const_cast<char *>(" FUEL "), nullptr},
    {const_cast<char *>(" POWER PLANT/PROPELLER "), nullptr},
    {const_cast<char *>(" FIRE "), nullptr},
    {const_cast<char *>(" PNEUMATIC "), nullptr},
    {const_cast<char *>(" AIR CONDITIONING "), nullptr},
    {const_cast<char *>(" PRESSURIZATION "), nullptr},
    {const_cast<char *>(" VENTILATION "), nullptr},
    {const_cast<char *>(" ICE/RAIN"), nullptr},
    {const_cast<char *>(" HYDRAULIC "), nullptr},
    {const_cast<char *>(" LANDING GEAR "), nullptr},
    {const_cast<char *>(" FLIGHT CONTROLS "), nullptr},
    {const_cast<char *>(" FLIGHT INSTRUMENTS "), nullptr},
    {const_cast<char *>(" NAVIGATION "), nullptr},
    {const_cast<char *>(" AFCS "), nullptr},
    {nullptr, nullptr},
};

int16_t button1 = 0, button2 = 0, button3 = 0, button4 = 0;
TWOBJ *rb1_obj = nullptr, *rb2_obj = nullptr, *rb3_obj = nullptr, *rb4_obj = nullptr;

namespace {

constexpr TWFLAG PBTN_FLAGS = TWOBJ_GROUP | TWOBJ_MOUSERELEASE;  // 0x00020002
constexpr TWFLAG RBTN_FLAGS = TWOBJ_GROUP | TWOBJ_MOUSEPRESS;    // 0x00040002
constexpr TWFLAG LBOX_FLAGS = 0x00100000 | TWOBJ_GROUP;

struct Button {
    int row, col;
    const char *label;
    TWPFI func;
    const char *stat;
};

// Creation order is the focus order of the page.
const Button kButtons[] = {
    {7, 63, " Create Exams ", CreateTests, "Edit the contents of the current question"},
    {0, 31, " Reset Choice ", ResetChoice_Main, "Resets choice..select new choice and press Get/Grade"},
    {0, 52, " Edit Data ", EditQuestion, "Edit the contents of the current question"},
    {0, 64, " Reset Score ", ResetScore, "Press to clear the currently displayed score"},
    {7, 4, " <PREV ", GetPrevQuestion, "Get previous question searched by selection in listbox"},
    {7, 14, " NEXT> ", GetNextQuestion, "Get next question searched by selection in listbox"},
    {9, 4, " < BOF ", GetFirstQuestion, "Move to the 1ST record of the data file"},
    {9, 14, " EOF > ", GetLastQuestion, "Move to the LAST record of the data file"},
    {9, 49, " Get/Grade Question ", Grade_Question, "Retrieves or Grades the currently selected question"},
    {9, 70, " Quit  ", DataExit, "End the program"},
};

struct Radio {
    int row;
    const char *label;
    int16_t *var;
    TWOBJ **obj;
};

const Radio kAnswers[] = {
    {2, "Choice 1 or A", &button1, &rb1_obj},
    {4, "Choice 2 or B", &button2, &rb2_obj},
    {6, "Choice 3 or C", &button3, &rb3_obj},
    {8, "Choice 4 or D", &button4, &rb4_obj},
};

} // namespace

int16_t DataInpFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg == TWM_KEY && twParamKey(p1) == twkey.abort) {
        TWOBJ *quit = twObjFromID(ID_QUIT);
        twPostMsg(TWM_SETFOCUS, quit, 1, 0, 0);
        return twPostMsg(TWM_EXECUTE, quit, 0, 0, 0);
    }
    return twDefaultWinFilter(msg, to, p1, p2, p3);
}

int16_t DataExit(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    twPostMsg(TWM_QUIT, to, 0, 0, 0);
    return 0;
}

int get_a_key(void) {
    int k;
    do {
        k = twGetOne(nullptr);
    } while (k == TWM_MOUSEUP || k == TWM_MOUSEDRAG || k == TWM_MOUSEMOVE);
    return k;
}

int16_t Get_a_Question(TWOBJ *obj) {
    twSendMsg(TWM_ENDFORM, obj->win, 0, 0, 0);
    file_error = 0;
    if (record > 0 && record <= maximum_question_number) {
        SavedQuestionValue = record;
        Not_Completed = TRUE;
        WriteToWindow();
    }
    twSendMsg(TWM_STARTFORM, obj->win, 0, 0, 0);
    DrawScorePanel();
    return 0;
}

int16_t MainControlForm(void) {
    if (TWWIN *page = twWinFromID(ID_MAINPAGE)) return twSendMsg(TWM_WINSELECT, page, 0, 0, 0);
    TWWIN *page = twCreateWin(nullptr, 0, 0, 11, 79, " KOV 55 Study Guide ", 0, 0, 0, twStdBorder(), twColorFromID(4),
                              ID_MAINPAGE, DataInpFilter);
    if (!page) twTerror("Unable to open DataEntry.  Aborting");
    twAtSay(0, 6, "Study Subjects");
    twListBoxX(nullptr, 1, 1, 23, 3, Subjects, LBOX_FLAGS, &num1, nullptr, "Select the subject to study", "DATA_ENTRY",
               twColorFromID(0), twBorderFromID(1));
    for (const Radio &r : kAnswers) *r.obj = twRadioBtn(r.row, 30, r.label, nullptr, RBTN_FLAGS, r.var);
    TWOBJ *quit = nullptr;
    for (const Button &b : kButtons)
        quit = twPushBtnX(page, b.row, b.col, b.label, b.func, PBTN_FLAGS, nullptr, b.stat, "DATA_ENTRY", nullptr);
    if (quit) quit->id = ID_QUIT;
    twStatOpen(24, 0, 24, 79, nullptr, 0, 1, nullptr);
    if (quit) Get_a_Question(quit);
    twStartForm(page, nullptr);
    return 0;
}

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
    Not_Completed = TRUE;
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
    win = twWinOpenX(12, 1, 23, 79, "", TWW_VSCROLL, 30, 76, twStdBorder(), twColorFromID(1));
    if (win) win->id = ID_OUTPUT;
    MainControlForm();
    twProcessEvents();
    int rows = twvideo.rows, cols = twvideo.cols;
    uint16_t seg = static_cast<uint16_t>(twvideo.vidseg);
    twEnd();
    // The text screen is left blank with the cursor home, as the program found the system.
    if (pc && pc->vidPut) {
        const uint8_t blank[2] = {' ', 0x07};
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < cols; c++) pc->vidPut(seg, r, c, blank, 1);
        pc->cursorAt(0, 0);
        pc->vidPresent();
    }
    return 0;
}
