// Whole-program tests of scrolling on the main page: the keys that scroll the question output
// window from any control, and the mouse wheel over the subject list and the output window.
#include "apptest.h"

namespace {

// The output window: screen rows 12 to 23, its scroll bar in column 79 with the arrows on
// rows 13 and 22 and the track between; ten of its thirty buffer rows show.
constexpr int OUT_TOP = 12, BAR_COL = 79;

TWWIN *out() { return twWinFromID(ID_OUTPUT); }
TWLBOX *subjects() {
    TWWIN *page = twWinFromID(ID_MAINPAGE);
    TWOBJ *lb = page && page->form ? reinterpret_cast<TWOBJ *>(page->form->objs.head) : nullptr;
    return lb ? static_cast<TWLBOX *>(lb->sys) : nullptr;
}

// The screen row of the output window's slider, -1 when none is drawn.
int slider_row() {
    for (int r = OUT_TOP + 2; r <= OUT_TOP + 9; r++)
        if (hlChar(r, BAR_COL) == twStdBorder()->vsbar) return r;
    return -1;
}

// The view port's first row, with the slider where it must be for it: on the track's first
// row at the top, on its last at the end, and never before a view further up.
void expect_view(int up, const char *what) {
    SCOPED_TRACE(what);
    ASSERT_NE(nullptr, out());
    EXPECT_EQ(up, out()->vp.up);
    int row = slider_row();
    EXPECT_EQ(OUT_TOP + 2 + out()->vslider, row) << "the slider is drawn where the view is";
    if (up == 0) {
        EXPECT_EQ(OUT_TOP + 2, row);
    }
    if (up == 20) {
        EXPECT_EQ(OUT_TOP + 9, row);
    }
}

TEST_F(AppTest, CtrlAndAltKeysScrollTheQuestionWindowFromAnyControl) {
    writeBank({sampleQuestion(1, 1, 2)});
    struct Case {
        std::vector<uint16_t> keys;
        int up;
        const char *what;
        const char *golden = "";
    };
    // The first five with the focus on the subject list, the rest on the third answer mark.
    const std::vector<Case> cases = {
        {{PC_KEY_CTRLDOWN}, 1, "Ctrl+Down: a row"},
        {{PC_KEY_CTRLPGDN}, 11, "Ctrl+PgDn: a view of ten rows", "scrolled_output"},
        {{PC_KEY_CTRLPGDN}, 20, "Ctrl+PgDn stops at the end of the buffer"},
        {{PC_KEY_CTRLDOWN}, 20, "Ctrl+Down at the end"},
        {{PC_KEY_CTRLUP}, 19, "Ctrl+Up: a row"},
        {{PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_ALTPGUP}, 9, "Alt+PgUp on an answer mark"},
        {{PC_KEY_ALTUP}, 8, "Alt+Up"},
        {{PC_KEY_CTRLPGUP}, 0, "Ctrl+PgUp stops at the top"},
        {{PC_KEY_ALTDOWN}, 1, "Alt+Down"},
        {{PC_KEY_ALTPGDN}, 11, "Alt+PgDn"},
    };
    std::vector<AppStep> steps = {{nullptr, "", [] { expect_view(0, "the question shows from its top"); }}};
    for (const Case &c : cases)
        steps.push_back({[c] {
                             for (uint16_t k : c.keys) hlPushKey(k);
                         },
                         AppGolden(c.golden, std::string("the question window scrolled by ") + c.what),
                         [c] {
                             expect_view(c.up, c.what);
                             EXPECT_EQ(0, subjects()->cur) << "the subject list keeps its choice";
                             EXPECT_EQ(0, button1 + button2 + button3 + button4) << "nothing is marked";
                         }});
    steps.push_back({nullptr, "", [] {
                         EXPECT_EQ(rb3_obj, twWinFromID(ID_MAINPAGE)->objfocus) << "the focus stays where it was";
                         EXPECT_NE(std::string::npos, hlCells(OUT_TOP + 1, 2, 60).find("to select your answer"))
                             << "buffer row 11 at the top of the view: the instructions below the choices";
                     }});
    run(steps);
}

TEST_F(AppTest, TheWheelScrollsTheSubjectListAndTheQuestionWindow) {
    writeBank({sampleQuestion(1, 1, 2)});
    auto wheel = [](int notches, int row, int col) {
        return [=] { hlPushMouse(PC_MOU_WHEEL, pcMouWheelState(notches, 0), row, col); };
    };
    run({{wheel(1, 16, 40), "",
          [] {
              expect_view(3, "a notch down over the question window: three rows");
              EXPECT_EQ(0, subjects()->top);
          }},
         {wheel(2, 20, 79), "", [] { expect_view(9, "two notches over its scroll bar"); }},
         {wheel(-1, 14, 3), "", [] { expect_view(6, "a notch up over its left border"); }},
         {wheel(1, 4, 10), "",
          [] {
              EXPECT_EQ(1, subjects()->top) << "a notch over the subject list: a row";
              EXPECT_EQ(0, subjects()->cur) << "the choice stays";
              EXPECT_NE(std::string::npos, hlCells(3, 3, 12).find("ELECTRICAL"));
              expect_view(6, "the question window stays");
          }},
         {wheel(-1, 5, 24), "", [] { EXPECT_EQ(0, subjects()->top) << "on the list's scroll bar"; }},
         {wheel(1, 8, 40), "", [] {
              EXPECT_EQ(0, subjects()->top) << "the main page has no scroll bar: nothing scrolls";
              expect_view(6, "nothing scrolls");
              EXPECT_EQ(TWT_LISTBOX, twWinFromID(ID_MAINPAGE)->objfocus->typenbr) << "the focus stays";
          }}});
}

// A click where no control is (the scroll bar, the question window's frame and inside, the
// status line, the root's column left of the question window, the main page's frame) leaves
// the focus on the subject list: the keys go on working, and the scroll bar still scrolls.
TEST_F(AppTest, AClickOutsideTheControlsLeavesTheKeyboardWorking) {
    writeBank({sampleQuestion(1, 1, 2)});
    auto focus_on_list = [](const char *where) {
        return [where] {
            SCOPED_TRACE(where);
            TWWIN *page = twWinFromID(ID_MAINPAGE);
            ASSERT_EQ(page, wcurrent) << "the main page keeps the keyboard";
            ASSERT_NE(nullptr, page->objfocus);
            EXPECT_EQ(TWT_LISTBOX, page->objfocus->typenbr);
        };
    };
    struct Place {
        int row, col;
        const char *where;
    };
    const Place places[] = {{OUT_TOP, 40, "the question window's top frame"},
                            {OUT_TOP + 5, 40, "inside the question window"},
                            {24, 10, "the status line"},
                            {OUT_TOP + 3, 0, "the root, left of the question window"},
                            {11, 40, "the main page's bottom frame"}};
    std::vector<AppStep> steps = {
        {[] { click(OUT_TOP + 10, BAR_COL); },
         {"click_scroll_bar", "a click on the down arrow of the question window's scroll bar: a row scrolled, "
                              "the focus still on the subject list"},
         [=] {
             expect_view(1, "the arrow scrolls a row");
             focus_on_list("the scroll bar")();
         }}};
    for (const Place &p : places) steps.push_back({[p] { click(p.row, p.col); }, "", focus_on_list(p.where)});
    steps.push_back({[] { keys({PC_KEY_TAB, PC_KEY_SPACE}); }, "", [] {
                         EXPECT_EQ(rb1_obj, twWinFromID(ID_MAINPAGE)->objfocus) << "Tab moves on";
                         EXPECT_EQ(1, button1) << "Space marks";
                     }});
    run(steps);
}

} // namespace
