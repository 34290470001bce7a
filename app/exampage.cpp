// The exam creation page: one mark per subject, a button that clears the marks and one that
// returns to the main page; the page says it is still under construction.
#include "kovtest.h"

int16_t button5 = 0, button6 = 0, button7 = 0, button8 = 0, button9 = 0, button10 = 0, button11 = 0, button12 = 0,
        button13 = 0, button14 = 0, button15 = 0, button16 = 0, button17 = 0, button18 = 0, button19 = 0, button20 = 0;

namespace {

constexpr TWFLAG PBTN_FLAGS = TWOBJ_GROUP | TWOBJ_MOUSERELEASE;
constexpr TWFLAG RBTN_FLAGS = TWOBJ_GROUP | TWOBJ_MOUSEPRESS;

struct Mark {
    int row, col;
    const char *label;
    int16_t *var;
};

const Mark kMarks[16] = {
    {2, 2, "CCAS", &button5},
    {4, 2, "ELECTRICAL", &button6},
    {6, 2, "FUEL", &button7},
    {8, 2, "POWERPLANT/PROPELLER", &button8},
    {10, 2, "FIRE", &button9},
    {12, 2, "PNEUMATIC", &button10},
    {14, 2, "AIR CONDITIONING", &button11},
    {16, 2, "PRESSURIZATION", &button12},
    {18, 2, "VENTILATION", &button13},
    {20, 2, "ICE/RAIN", &button14},
    {2, 11, "HYDRAULIC", &button15},
    {2, 25, "LANDING GEAR", &button16},
    {6, 11, "FLIGHT CONTROLS", &button17},
    {4, 17, "FLIGHT INSTRUMENTS", &button18},
    {10, 11, "NAVIGATION", &button19},
    {12, 16, "AFCS", &button20},
};

TWOBJ *rb_obj[16]; // rb5_obj .. rb20_obj

} // namespace

void RedrawButtons_CreateExamPage(void) {
    for (TWOBJ *b : rb_obj)
        if (b) twPostMsg(TWM_REDRAW, b, 0, 0, 0);
    if (win) twWinRefresh(win);
}

int16_t CreateTests(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWWIN *main = kovButtonWin(to);
    TWWIN *page = twCreateWin(nullptr, 0, 0, 23, 79, " Create a written exam ", 0, 0, 0, twBorderFromID(1),
                              twColorFromID(4), ID_PAGE, DataInpFilter);
    // Without memory for the page the main page stays as it was, `win` included.
    if (!page) return 0;
    win = page;
    kovSetPageTopic(page, "EXAM PAGE");
    TWCOLOR *scheme = twColorFromID(14);
    twPushBtnX(win, 0, 2, " Finished ", MainForm, PBTN_FLAGS, nullptr, "Return to main page", "FINISHED", scheme);
    twPushBtnX(win, 0, 13, " Reset Choices ", ResetChoice_CreateExamPage, PBTN_FLAGS, nullptr,
               "Resets choices made to create a written exam ...", "RESET CHOICES", scheme);
    for (int i = 0; i < 16; i++)
        rb_obj[i] = twRadioBtnX(win, kMarks[i].row, kMarks[i].col, kMarks[i].label, nullptr, RBTN_FLAGS, kMarks[i].var,
                                nullptr, "SUBJECT MARKS", nullptr);
    twAtSay(21, 15, " Coming Soon!  This page is still under construction ...");
    twStartForm(win, nullptr);
    twEndForm(main);
    return 0;
}

int16_t ResetChoice_CreateExamPage(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    return kovButtonAction(to, [] {
        int16_t *marks[] = {&button5,  &button6,  &button7,  &button8,  &button9,  &button10, &button11, &button12,
                            &button13, &button14, &button15, &button16, &button17, &button18, &button19, &button20};
        for (int16_t *m : marks) *m = 0;
        RedrawButtons_CreateExamPage();
    });
}
