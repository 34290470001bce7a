// Tests of the list box: the first view from the variable, the movements as a table, keys and
// mouse on a running form, the scroll bar and its slider, colours, the stored choice and goldens.
#include "twtest.h"

#include <string>
#include <vector>

namespace {

// Sixteen texts, indices 0 to 15, ended by a null text. The tests rely on this order and on the
// blanks around the texts, so a change here shifts indices, rows and type-ahead results
// throughout.
TWLBOXITEM subjects[] = {
    {" CCAS ", nullptr},
    {" ELECTRICAL ", nullptr},
    {" FUEL ", nullptr},
    {" POWER PLANT/PROPELLER ", nullptr},
    {" FIRE ", nullptr},
    {" PNEUMATIC ", nullptr},
    {" AIR CONDITIONING ", nullptr},
    {" PRESSURIZATION ", nullptr},
    {" VENTILATION ", nullptr},
    {" ICE/RAIN", nullptr},
    {" HYDRAULIC ", nullptr},
    {" LANDING GEAR ", nullptr},
    {" FLIGHT CONTROLS ", nullptr},
    {" FLIGHT INSTRUMENTS ", nullptr},
    {" NAVIGATION ", nullptr},
    {" AFCS ", nullptr},
    {nullptr, nullptr},
};

// Shared by the whole program run, because the run function is a plain function with no fixture to
// write to; SetUp empties it before each test.
std::vector<void *> runs;
int16_t record_run(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    runs.push_back(to);
    // An answer unlike the usual 0 and -1, so a test can tell that the run function's reply came
    // back through the message.
    return 5;
}

TWLBOX *lb_of(TWOBJ *obj) { return static_cast<TWLBOX *>(obj->sys); }

// The window's buffer cell (0, 0) lies on screen cell (3, 6); a box at buffer (1, 1) with a
// frame has its items from screen (5, 8) and its scroll bar in screen column 6 + rt.
class ListBoxTest : public TwTest {
protected:
    void SetUp() override {
        TwTest::SetUp();
        runs.clear();
        win = twWinOpenX(2, 5, 20, 70, " Subjects ", 0, 0, 0, twBorderFromID(1), nullptr);
        ASSERT_NE(win, nullptr);
    }
    // The box reads num while it is being created, so a test sets num before calling this. The
    // frame adds one cell on each side: 3 rows of 23 cells occupy 5 rows of 25.
    TWOBJ *subject_box(int rows, TWFLAG flags = TWOBJ_GROUP | TWLB_SCROLLBAR, TWLBOXITEM *items = subjects) {
        TWOBJ *b = twListBoxX(win, 1, 1, 23, rows, items, flags, &num, record_run, "Select the subject to study",
                              "DATA_ENTRY", nullptr, twStdBorder());
        EXPECT_NE(b, nullptr);
        return b;
    }
    // The text of one visible row of a box at (1, 1) with a frame and item width 23.
    std::string item_row(int r) { return hlCells(5 + r, 8, 23); }
    // The first cell stands for the whole row, which is enough as long as the item text has no
    // colour escape of its own.
    int item_attr(int r) { return hlAttr(5 + r, 8); }

    TWWIN *win = nullptr;
    int16_t num = 1;
};

TEST_F(ListBoxTest, CreationFillsTheRecordAndDrawsTheFirstView) {
    TWOBJ *b = subject_box(3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->typenbr, TWT_LISTBOX);
    EXPECT_EQ(b->colr, twColorFromID(18));
    EXPECT_EQ(b->UserVar, &num);
    const TWBOX &a = b->area;
    // With the frame the box is 23 + 2 = 25 wide and 3 + 2 = 5 deep, so from (1, 1) its last
    // column is 25 and its last row 5.
    EXPECT_EQ((std::vector<int>{a.up, a.lf, a.lo, a.rt, a.width, a.depth}), (std::vector<int>{1, 1, 5, 25, 25, 5}));
    TWLBOX *lb = lb_of(b);
    // last is an index and nrows a count: 16 items in one column give 15 and 16.
    EXPECT_EQ(lb->last, 15);
    EXPECT_EQ(lb->nrows, 16);
    EXPECT_EQ(lb->lbflags & TWLB_SCROLLBAR, TWLB_SCROLLBAR);
    EXPECT_EQ(InpFuncTbl[TWT_LISTBOX].handler, ExecLBox);
    EXPECT_EQ(InpFuncTbl[TWT_LISTBOX].mouse, twListMou);
    EXPECT_EQ(item_row(0), " CCAS                  ");
    EXPECT_EQ(item_row(2), " FUEL                  ");
    EXPECT_EQ(item_attr(0), 0x71) << "the current item, not focused: a2";
    EXPECT_EQ(item_attr(1), 0x70) << "other items: a3";
    EXPECT_EQ(hlChar(4, 7), 0xDA) << "the frame";
    EXPECT_EQ(hlAttr(4, 7), 0x17) << "in a1";
}

TEST_F(ListBoxTest, TheVariableChoosesTheFirstView) {
    // var is one-based and its sign carries the disabled state: -5 is item index 4, disabled. 0
    // falls back to the first item and 99 to the last. The view stops at top 13, since 16 rows
    // less the 3 visible leave nothing further to show. The magnitude of -32768 does not fit in
    // int16_t, yet it must end at the last item like other oversized values.
    struct Case {
        int16_t var;
        int top, cur;
        bool disabled;
        const char *first;
    } cases[] = {
        {1, 0, 0, false, " CCAS "},
        {16, 13, 15, false, " FLIGHT INSTRUMENTS "},
        {5, 3, 4, false, " POWER PLANT"},
        {-5, 3, 4, true, " POWER PLANT"},
        {0, 0, 0, false, " CCAS "},
        {99, 13, 15, false, " FLIGHT INSTRUMENTS "},
        {-32768, 13, 15, true, " FLIGHT INSTRUMENTS "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.var);
        num = c.var;
        TWOBJ *b = subject_box(3);
        TWLBOX *lb = lb_of(b);
        EXPECT_EQ(lb->top, c.top);
        EXPECT_EQ(lb->cur, c.cur);
        EXPECT_EQ((b->flags & TWOBJ_DISABLED) != 0, c.disabled);
        EXPECT_EQ(item_row(0).substr(0, std::string(c.first).size()), c.first);
        // The window is reused, so this case's box has to go before the next one is created in the
        // same place.
        twWinDelForm(win);
    }
}

TEST_F(ListBoxTest, TheEndOfTheFormStoresTheOneBasedChoice) {
    num = -5;
    TWOBJ *b = subject_box(3);
    // The end of the form does the storing, so a form must have been started first. Index 4
    // becomes 5 again, negated for the disabled box.
    twStartForm(win, nullptr);
    EXPECT_EQ(twSendMsg(TWM_ENDFORM, win, 0, 0, 0), 0);
    EXPECT_EQ(num, -5) << "a disabled box stores its choice negated";
    twWinDelForm(win);

    num = 1;
    b = subject_box(3);
    twtStartForm(win, nullptr);
    ASSERT_EQ(win->objfocus, b);
    // Two steps from index 0 reach index 2, which is stored as 3.
    hlPushKey(PC_KEY_DOWN);
    hlPushKey(PC_KEY_DOWN);
    twtPump();
    EXPECT_EQ(num, 1) << "moving stores nothing";
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_EQ(num, 3);
}

// The movements work on the state block alone.
TEST(ListBoxMoves, Table) {
    // The box before the move, and what the move answers and leaves.
    struct Box {
        // Items run down the columns, and nrows is the length of a column in the whole list, not
        // in the view. With 16 items in 3 columns nrows is 6, so index 6 heads the second column,
        // and one item to the right is cur + 6: 2 becomes 8, while 12 would become 18, past last.
        int cols, rows, nrows, last, cur, top;
    };
    // A refused move answers -1, changes nothing and asks for no drawing. A successful one asks
    // for TWLB_DRAWALL if top changed and for TWLB_DRAWITEMS if the current item moved within the
    // same view.
    struct Want {
        int16_t result;
        int cur, top;
        TWFLAG draw;
    };
    struct Case {
        const char *what;
        // The movements share one signature, so a single loop can drive the whole table.
        int16_t (*move)(TWLBOX *);
        Box box;
        Want want;
    } cases[] = {
        {.what = "next item inside the view",
         .move = twlb_nextitem,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 0, .top = 0},
         .want = {.result = 0, .cur = 1, .top = 0, .draw = TWLB_DRAWITEMS}},
        {.what = "next item scrolls at the bottom row",
         .move = twlb_nextitem,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 2, .top = 0},
         .want = {.result = 0, .cur = 3, .top = 1, .draw = TWLB_DRAWALL}},
        {.what = "next item on the last item",
         .move = twlb_nextitem,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 15, .top = 13},
         .want = {.result = -1, .cur = 15, .top = 13, .draw = 0}},
        {.what = "next item at the last item scrolls the view",
         .move = twlb_nextitem,
         .box = {.cols = 2, .rows = 2, .nrows = 3, .last = 4, .cur = 4, .top = 0},
         .want = {.result = 0, .cur = 4, .top = 1, .draw = TWLB_DRAWALL}},
        {.what = "previous item on the first",
         .move = twlb_previtem,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 0, .top = 0},
         .want = {.result = -1, .cur = 0, .top = 0, .draw = 0}},
        {.what = "previous item scrolls at the top row",
         .move = twlb_previtem,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 3, .top = 3},
         .want = {.result = 0, .cur = 2, .top = 2, .draw = TWLB_DRAWALL}},
        {.what = "previous item at a column's top",
         .move = twlb_previtem,
         .box = {.cols = 3, .rows = 3, .nrows = 6, .last = 15, .cur = 6, .top = 0},
         .want = {.result = -1, .cur = 6, .top = 0, .draw = 0}},
        {.what = "next page",
         .move = twlb_nextpage,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 0, .top = 0},
         .want = {.result = 0, .cur = 3, .top = 3, .draw = TWLB_DRAWALL}},
        {.what = "next page stops at the last row",
         .move = twlb_nextpage,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 14, .top = 13},
         .want = {.result = 0, .cur = 15, .top = 13, .draw = TWLB_DRAWITEMS}},
        {.what = "previous page",
         .move = twlb_prevpage,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 5, .top = 4},
         .want = {.result = 0, .cur = 2, .top = 1, .draw = TWLB_DRAWALL}},
        {.what = "previous page on the first",
         .move = twlb_prevpage,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 0, .top = 0},
         .want = {.result = -1, .cur = 0, .top = 0, .draw = 0}},
        {.what = "item right",
         .move = twlb_itemright,
         .box = {.cols = 3, .rows = 3, .nrows = 6, .last = 15, .cur = 2, .top = 0},
         .want = {.result = 0, .cur = 8, .top = 0, .draw = TWLB_DRAWITEMS}},
        {.what = "item right past the last",
         .move = twlb_itemright,
         .box = {.cols = 3, .rows = 3, .nrows = 6, .last = 15, .cur = 12, .top = 0},
         .want = {.result = -1, .cur = 12, .top = 0, .draw = 0}},
        {.what = "item right in one column",
         .move = twlb_itemright,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 2, .top = 0},
         .want = {.result = -1, .cur = 2, .top = 0, .draw = 0}},
        {.what = "item left",
         .move = twlb_itemleft,
         .box = {.cols = 3, .rows = 3, .nrows = 6, .last = 15, .cur = 8, .top = 0},
         .want = {.result = 0, .cur = 2, .top = 0, .draw = TWLB_DRAWITEMS}},
        {.what = "item left in the first column",
         .move = twlb_itemleft,
         .box = {.cols = 3, .rows = 3, .nrows = 6, .last = 15, .cur = 2, .top = 0},
         .want = {.result = -1, .cur = 2, .top = 0, .draw = 0}},
        {.what = "scroll down leaves the item",
         .move = twlb_scrlitemdown,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 0, .top = 0},
         .want = {.result = 0, .cur = 0, .top = 1, .draw = TWLB_DRAWALL}},
        {.what = "scroll down at the end",
         .move = twlb_scrlitemdown,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 15, .top = 13},
         .want = {.result = -1, .cur = 15, .top = 13, .draw = 0}},
        {.what = "scroll up",
         .move = twlb_scrlitemup,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 15, .top = 13},
         .want = {.result = 0, .cur = 15, .top = 12, .draw = TWLB_DRAWALL}},
        {.what = "scroll up at the start",
         .move = twlb_scrlitemup,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 0, .top = 0},
         .want = {.result = -1, .cur = 0, .top = 0, .draw = 0}},
        {.what = "scroll page down",
         .move = twlb_scrlpagedown,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 0, .top = 0},
         .want = {.result = 0, .cur = 0, .top = 3, .draw = TWLB_DRAWALL}},
        {.what = "scroll page down near the end",
         .move = twlb_scrlpagedown,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 0, .top = 12},
         .want = {.result = 0, .cur = 0, .top = 13, .draw = TWLB_DRAWALL}},
        {.what = "scroll page up",
         .move = twlb_scrlpageup,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 0, .top = 2},
         .want = {.result = 0, .cur = 0, .top = 0, .draw = TWLB_DRAWALL}},
        {.what = "scroll page up at the start",
         .move = twlb_scrlpageup,
         .box = {.cols = 1, .rows = 3, .nrows = 16, .last = 15, .cur = 0, .top = 0},
         .want = {.result = -1, .cur = 0, .top = 0, .draw = 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The item array stays null, so a movement must get by with the counts and never look at a
        // text.
        TWLBOX lb = {};
        lb.cols = static_cast<int16_t>(c.box.cols);
        lb.rows = static_cast<int16_t>(c.box.rows);
        lb.nrows = static_cast<int16_t>(c.box.nrows);
        lb.last = static_cast<int16_t>(c.box.last);
        lb.cur = static_cast<int16_t>(c.box.cur);
        lb.top = static_cast<int16_t>(c.box.top);
        // No item has index -7, so a refused move that still wrote prev would be noticed.
        lb.prev = -7;
        EXPECT_EQ(c.move(&lb), c.want.result);
        EXPECT_EQ(lb.cur, c.want.cur);
        EXPECT_EQ(lb.top, c.want.top);
        // The block started zeroed, so any draw bit found here was set by the move itself.
        EXPECT_EQ(lb.lbflags & (TWLB_DRAWALL | TWLB_DRAWITEMS), c.want.draw);
        // A pure scroll counts as a move too: it records the current item although cur stays the
        // same.
        EXPECT_EQ(lb.prev, c.want.result == 0 ? c.box.cur : -7) << "the old item is remembered only after a move";
    }
}

// Type-ahead on the state block: the texts a box shows, its current item and what is typed.
TEST(ListBoxMoves, TypedCharactersSeekTheNextItemRoundTheList) {
    // The texts differ in what precedes their first visible character: a blank, colour escapes, or
    // a doubled caret that stands for a caret itself. Index 4 is empty, and the search has to pass
    // over it.
    TWLBOXITEM items[] = {
        {" Alpha", nullptr}, {"bravo", nullptr},   {"^hAnchor", nullptr}, {"  ^x1F^ncharlie", nullptr},
        {"", nullptr},       {"^^caret", nullptr}, {nullptr, nullptr},
    };
    // The search starts after cur and wraps. From 2, 'a' passes 3, 4 and 5 and comes round to 0.
    // The current item itself is not a match, so 'b' from 1 goes all the way round and answers -1.
    struct Case {
        const char *what;
        int cur, ch;
        int16_t result;
        int wantcur;
    } cases[] = {
        {"the next item with the letter", 0, 'a', 0, 2},
        {"upper and lower case alike", 0, 'A', 0, 2},
        {"round from the last match to the first", 2, 'a', 0, 0},
        {"blanks and colour escapes before the text do not count", 0, 'c', 0, 3},
        {"a caret shown as a caret", 0, '^', 0, 5},
        {"the only match is the current item: nothing moves", 1, 'b', -1, 1},
        {"no item begins with it", 3, 'z', -1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TWLBOX lb = {};
        lb.items = items;
        lb.cols = 1;
        lb.rows = 2;
        lb.nrows = 6;
        lb.last = 5;
        lb.cur = static_cast<int16_t>(c.cur);
        // The view has to contain the current item before the search starts. With 6 rows and 2
        // visible, top can be at most 4.
        lb.top = static_cast<int16_t>(c.cur > 4 ? 4 : c.cur);
        EXPECT_EQ(twlb_seekitem(&lb, c.ch), c.result);
        EXPECT_EQ(lb.cur, c.wantcur);
        // Together these two say top <= cur < top + rows, wherever the search ended.
        EXPECT_LE(lb.top, lb.cur) << "the item found is in view";
        EXPECT_GT(lb.top + lb.rows, lb.cur);
    }
    TWLBOX empty = {};
    // Item 6 is the null text that ends the array, so this list has no items and last is -1.
    empty.items = items + 6;
    empty.cols = empty.rows = empty.nrows = 1;
    empty.last = -1;
    EXPECT_EQ(twlb_seekitem(&empty, 'a'), -1) << "an empty list has nothing to find";
}

TEST(ListBoxMoves, ScrollSliderPositions) {
    // track is the farthest offset the slider can take, and the result is pos * track / range
    // rounded down: 4 of 8 on 5 gives 20 / 8 = 2. Three adjustments follow: 1 of 80 would give 0
    // but is raised to 1 so that a scrolled view shows it, 9 of 8 is held at 5, and a range of 0
    // gives 0 instead of a division by zero.
    struct Case {
        int low, pos, range, track, want;
    } cases[] = {
        {0, 0, 13, 0, 0}, {0, 6, 13, 0, 0}, {0, 13, 13, 0, 0},                   // three rows: no room to move
        {0, 0, 8, 5, 0},  {0, 8, 8, 5, 5},  {0, 4, 8, 5, 2},   {0, 1, 80, 5, 1}, // at least one cell off the top
        {0, 3, 0, 5, 0},  {0, 9, 8, 5, 5},                                       // no range; past the end
    };
    for (const Case &c : cases)
        EXPECT_EQ(tw_sbar_calc(c.low, c.pos, c.range, c.track), c.want)
            << c.pos << " of " << c.range << " on " << c.track;
}

TEST_F(ListBoxTest, KeysMoveTheCurrentItemOfTheFocusedBox) {
    TWOBJ *b = subject_box(3);
    twtStartForm(win, nullptr);
    ASSERT_EQ(win->objfocus, b);
    EXPECT_EQ(item_attr(0), 0x4F) << "the focused box shows its current item in a4";

    // The touch record is cleared after the form has been drawn, so that what is counted below
    // comes from this key alone.
    hlClearTouched();
    hlPushKey(PC_KEY_UP);
    twtPump();
    EXPECT_EQ(hlTouchedCells(), 0) << "up on the first item moves and draws nothing";

    hlPushKey(PC_KEY_DOWN);
    twtPump();
    EXPECT_EQ(lb_of(b)->cur, 1);
    EXPECT_EQ(item_attr(0), 0x70);
    EXPECT_EQ(item_attr(1), 0x4F);
    // Page down adds the three visible rows to both values: cur 1 becomes 4 and top 0 becomes 3,
    // so the current item stays on the second visible row.
    hlPushKey(PC_KEY_PGDN);
    twtPump();
    EXPECT_EQ(lb_of(b)->cur, 4);
    EXPECT_EQ(lb_of(b)->top, 3);
    EXPECT_EQ(item_row(0).substr(0, 12), " POWER PLANT");
    EXPECT_EQ(item_attr(1), 0x4F);
    hlPushKey(PC_KEY_RIGHT);
    twtPump();
    EXPECT_EQ(lb_of(b)->cur, 4) << "one column: right does nothing";

    // Disabling blocks the choice, not the view: the arrow key leaves cur at 4, while the scroll
    // message still takes top from 3 to 4.
    twSendMsg(TWM_DISABLE, b, 0, 0, 0);
    hlPushKey(PC_KEY_DOWN);
    twtPump();
    EXPECT_EQ(lb_of(b)->cur, 4) << "a disabled box does not move";
    EXPECT_EQ(twSendMsg(TWM_LB_SCROLLDOWN, b, 0, 0, 0), 0);
    EXPECT_EQ(lb_of(b)->top, 4) << "but its view still scrolls";
}

TEST_F(ListBoxTest, TypingALetterMovesToTheNextSubjectBeginningWithIt) {
    TWOBJ *b = subject_box(3);
    twtStartForm(win, nullptr);
    // The steps form one sequence, each starting where the one before ended. Going down, the found
    // item lands on the last visible row: FIRE, index 4, gives top 2, where FUEL is. Going up, it
    // lands on the first. The low byte of the word is the character, so 0x2166 and 0x2146 are the
    // same key without and with capitals.
    struct Step {
        uint16_t key; // a keystroke word: scan code and character
        int cur;
        const char *first; // the first visible row afterwards
    } steps[] = {
        {0x2166, 2, " CCAS "},                // f: FUEL, on the view's last row
        {0x2166, 4, " FUEL "},                // f: FIRE; the view moves as far as it must
        {0x2146, 12, " HYDRAULIC "},          // F: FLIGHT CONTROLS
        {0x2166, 13, " LANDING GEAR "},       // f: FLIGHT INSTRUMENTS
        {0x2166, 2, " FUEL "},                // f: round to FUEL, on the view's first row
        {0x1E61, 6, " FIRE "},                // a: AIR CONDITIONING
        {0x1E61, 15, " FLIGHT INSTRUMENTS "}, // a: AFCS, the last item
        {0x2E63, 0, " CCAS "},                // c: round to CCAS
        {0x2C7A, 0, " CCAS "},                // z: no subject
        {0x0837, 0, " CCAS "},                // 7: no subject
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << s.key);
        hlPushKey(s.key);
        twtPump();
        EXPECT_EQ(lb_of(b)->cur, s.cur);
        EXPECT_EQ(item_row(0).substr(0, std::string(s.first).size()), s.first);
    }
    EXPECT_EQ(item_attr(0), 0x4F) << "the item found is drawn as the focused current item";
    hlClearTouched();
    // Index 0 is already current and no other subject begins with c, so the search comes back
    // empty-handed.
    hlPushKey(0x2E63); // c again: CCAS is the only one
    twtPump();
    EXPECT_EQ(hlTouchedCells(), 0) << "nothing moved, nothing is drawn";

    twSendMsg(TWM_DISABLE, b, 0, 0, 0);
    hlPushKey(0x2166);
    twtPump();
    EXPECT_EQ(lb_of(b)->cur, 0) << "a disabled box does not move";
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    // Index 0 is stored as 1, and the disabled state makes it -1.
    EXPECT_EQ(num, -1) << "the end of the form stores the item found (negated: disabled)";
}

TEST_F(ListBoxTest, AWheelNotchMovesTheViewARowAndTheSliderFollows) {
    const TWBORDER *bd = twStdBorder();
    TWOBJ *b = subject_box(8);
    TWLBOX *lb = lb_of(b);
    twtStartForm(win, nullptr);
    // Window column 6 plus the box's right edge 25 is screen column 31, where the scroll bar
    // replaces the frame.
    int col = 6 + b->area.rt;
    // With eight rows the buttons sit on screen rows 5 and 12, which leaves 6 to 11 for the
    // slider. -1 means no slider was drawn there, and it fails any comparison with a row.
    auto slider_row = [&] {
        for (int r = 6; r < 12; r++)
            if (hlChar(r, col) == bd->vsbar) return r;
        return -1;
    };
    // A positive count scrolls toward the end of the list. The pointer is at screen (7, 12), over
    // the third visible item, which must not become current.
    auto wheel = [&](int notches) {
        hlPushMouse(PC_MOU_WHEEL, pcMouWheelState(notches, 0), 7, 12);
        twtPump();
    };
    EXPECT_EQ(slider_row(), 6);
    wheel(1);
    EXPECT_EQ(lb->top, 1);
    EXPECT_EQ(lb->cur, 0) << "the current item stays";
    EXPECT_EQ(item_row(0).substr(0, 12), " ELECTRICAL ");
    // Seven more notches take top from 1 to 8, the last possible view: 16 items less 8 rows.
    wheel(7);
    EXPECT_EQ(lb->top, 8) << "the end of the list";
    EXPECT_EQ(slider_row(), 11);
    wheel(1);
    EXPECT_EQ(lb->top, 8);
    wheel(-3);
    EXPECT_EQ(lb->top, 5);
    // The slider can move 5 cells over a range of 8, so top 5 gives 5 * 5 / 8 = 3 cells below row
    // 6.
    EXPECT_EQ(slider_row(), 6 + 3) << "five of eight rows down: the slider in the middle";
    twSendMsg(TWM_DISABLE, b, 0, 0, 0);
    wheel(-1);
    EXPECT_EQ(lb->top, 4) << "a disabled box scrolls too: the wheel chooses nothing";
    EXPECT_EQ(lb->cur, 0);
    // Over the frame and the scroll bar the notch is the box's too.
    hlPushMouse(PC_MOU_WHEEL, pcMouWheelState(-1, 0), 4 + 3, col);
    twtPump();
    EXPECT_EQ(lb->top, 3);
}

TEST_F(ListBoxTest, EnterExecutesWhileTheFormRuns) {
    TWOBJ *b = subject_box(3);
    EXPECT_EQ(twSendMsg(TWM_EXECUTE, b, 0, 0, 0), -1) << "the form is not running";
    twtStartForm(win, nullptr);
    hlPushKey(PC_KEY_ENTER);
    // The message is fetched and dispatched by hand here, because the test needs the reply that
    // the dispatch returns.
    TWMSG m = {};
    ASSERT_EQ(twGetMsg(&m), 1);
    EXPECT_EQ(twMsgDispatch(m.msg, m.to, m.p1, m.p2, m.p3), 5) << "the key sends the execute and returns its reply";
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], b);
    // A locked box answers 0, unlike the -1 given while no form is running; the count of runs
    // shows that nothing was executed.
    twSendMsg(TWM_LOCK, b, 0, 0, 0);
    EXPECT_EQ(twSendMsg(TWM_EXECUTE, b, 0, 0, 0), 0);
    EXPECT_EQ(runs.size(), 1u) << "a locked box runs nothing";
}

// Three rows leave one track cell, on which the slider always sits; eight rows put it under
// the up button at the top and over the down button at the end.
TEST_F(ListBoxTest, TheScrollBarSlider) {
    const TWBORDER *bd = twStdBorder();
    // Items 1, 8 and 16 in three rows cover the start, the middle and the end of the list, yet the
    // slider has just row 6 to sit on. In eight rows it goes from row 6 to row 11.
    struct Case {
        int rows;
        int16_t var;
        int sliderrow; // screen row of the slider
    } cases[] = {{3, 1, 6}, {3, 8, 6}, {3, 16, 6}, {8, 1, 6}, {8, 16, 11}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, item " << c.var);
        num = c.var;
        TWOBJ *b = subject_box(c.rows);
        int col = 6 + b->area.rt;
        EXPECT_EQ(hlChar(5, col), bd->ubtn);
        EXPECT_EQ(hlChar(4 + c.rows, col), bd->dbtn);
        // The buttons take the first and last item rows, screen 5 and 4 + rows, and the track is
        // what lies between: one cell for three rows, six for eight.
        for (int r = 6; r < 4 + c.rows; r++)
            EXPECT_EQ(hlChar(r, col), r == c.sliderrow ? bd->vsbar : bd->sbarbg) << "row " << r;
        EXPECT_EQ(hlAttr(c.sliderrow, col), 0x17);
        if (c.rows == 3) {
            twStartForm(win, b);
            int top = lb_of(b)->top;
            // Buffer row 3 is screen row 6, the single track cell.
            twSendMsg(TWM_MOUSEDOWN, b, twPos(3, b->area.rt), 8, 0);
            EXPECT_EQ(lb_of(b)->top, top) << "a press on the one track cell is a press on the slider";
            twSendMsg(TWM_ABORTFORM, win, 0, 0, 0);
        }
        twWinDelForm(win);
        // The window is cleared as well, so that scroll bar cells left by this case cannot satisfy
        // the checks of the next.
        twWinErase(win, -1);
    }
}

TEST_F(ListBoxTest, MouseOnTheScrollBarScrollsWithoutChoosing) {
    num = 16;
    TWOBJ *b = subject_box(8);
    TWLBOX *lb = lb_of(b);
    ASSERT_EQ(lb->top, 8);
    twtStartForm(win, nullptr);
    int col = b->area.rt;
    // The order matters, since each press starts from the view the last one left. In buffer rows
    // the up button is 2, the track 3 to 8 and the down button 9. From top 8 a page up gives 0,
    // and the down button 1. The slider then stands on row 4, so row 8 lies below it: a page down
    // would give 9 and stops at 8. Now the slider itself is on row 8, and the same press does
    // nothing.
    struct Case {
        const char *what;
        int row; // buffer row
        int top;
    } cases[] = {
        {"track above the slider: a page up", 3, 0},
        {"down button: one down", 9, 1},
        {"track below the slider: a page down", 8, 8},
        {"the slider itself: nothing", 9 - 1, 8},
        {"up button: one up", 2, 7},
        {"top right corner: nothing", 1, 7},
    };
    uint32_t t = hlTicks() + 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(twSendMsg(TWM_MOUSEDOWN, b, twPos(c.row, col), 8, 0), 0);
        EXPECT_EQ(lb->top, c.top);
        EXPECT_EQ(lb->cur, 15) << "the current item stays";
    }
    // Through the mouse queue: a press on the track above the slider.
    hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 3 + 3, 6 + col, t);
    hlPushMouse(PC_MOU_LRELEASE, 0, 3 + 3, 6 + col, t + 2);
    twtPump();
    // The slider stood on buffer row 7 for top 7, so the press on row 3 was above it; a page up
    // would reach -1 and stops at 0.
    EXPECT_EQ(lb->top, 0);
    EXPECT_EQ(lb->cur, 15);
}

TEST_F(ListBoxTest, MouseOnAnItemMakesItCurrent) {
    // A second control takes the focus first, so that the press on the box can be seen to move it.
    TWOBJ *other = twPushBtnX(win, 10, 2, " OK ", nullptr, TWOBJ_GROUP, nullptr, nullptr, nullptr, nullptr);
    TWOBJ *b = subject_box(3, TWOBJ_GROUP | TWLB_SCROLLBAR | TWOBJ_MOUSERELEASE);
    twtStartForm(win, other);
    ASSERT_EQ(win->objfocus, other);
    uint32_t t = hlTicks() + 100;
    // Screen row 6 is the second item row, index 1; row 7, used for the drag, is index 2.
    hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 6, 12, t);
    twtPump();
    EXPECT_EQ(win->objfocus, b) << "the press gives the box the focus";
    EXPECT_EQ(lb_of(b)->cur, 1);
    EXPECT_EQ(item_attr(1), 0x4F);
    // With TWOBJ_MOUSERELEASE set the press makes an item current but does not execute yet.
    EXPECT_TRUE(runs.empty());
    hlPushMouse(PC_MOU_MOVED, PC_MOU_LEFT, 7, 12, t + 1);
    twtPump();
    EXPECT_EQ(lb_of(b)->cur, 2) << "dragging moves the current item";
    hlPushMouse(PC_MOU_LRELEASE, 0, 7, 12, t + 2);
    twtPump();
    ASSERT_EQ(runs.size(), 1u) << "the release over an item executes";
    EXPECT_EQ(runs[0], b);

    // A press on the frame chooses nothing; a press-activated box executes on the press.
    b->flags = (b->flags & ~TWOBJ_MOUSERELEASE) | TWOBJ_MOUSEPRESS;
    // Buffer row 1 is the top of the frame. No item lies there, so cur stays at 2, but the press
    // still executes the box and returns the run function's 5.
    EXPECT_EQ(twSendMsg(TWM_MOUSEDOWN, b, twPos(1, 5), 1, 0), 5);
    EXPECT_EQ(lb_of(b)->cur, 2);
    EXPECT_EQ(runs.size(), 2u);
    twSendMsg(TWM_DISABLE, b, 0, 0, 0);
    // Buffer row 2 holds the first visible item, index 0, so an accepted press would have moved
    // cur away from 2.
    EXPECT_EQ(twSendMsg(TWM_MOUSEDOWN, b, twPos(2, 5), 0, 0), 0);
    EXPECT_EQ(lb_of(b)->cur, 2) << "a disabled box takes no choice from the mouse";
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(twListMou(TWM_MOUSEMOVE, b, twPos(2, 5), 0, 0), -1) << "other messages are refused";
}

TEST_F(ListBoxTest, FewerItemsThanRowsLeaveBlankRowsInTheNormalColour) {
    TWLBOXITEM two[] = {{"^F4Alpha", nullptr}, {"Beta", nullptr}, {nullptr, nullptr}};
    num = 2;
    TWOBJ *b = subject_box(4, TWOBJ_GROUP, two);
    // nrows does not fall below the visible rows: two items in a four-row box still give 4.
    EXPECT_EQ(lb_of(b)->nrows, 4);
    EXPECT_EQ(item_row(0), std::string("Alpha") + std::string(18, ' ')) << "escapes are interpreted";
    // The escape replaces the low digit of the normal colour 0x70 and keeps its background. The
    // escape itself takes no cell, so "Alpha" is padded with 18 blanks.
    EXPECT_EQ(hlAttr(5, 8), 0x74);
    EXPECT_EQ(item_row(1), "Beta" + std::string(19, ' '));
    EXPECT_EQ(item_attr(1), 0x71);
    for (int r = 2; r < 4; r++) {
        EXPECT_EQ(item_row(r), std::string(23, ' '));
        EXPECT_EQ(item_attr(r), 0x70);
        // Column 30 is the last of the 23 item cells, 8 + 22, so the blank rows are coloured
        // across their full width.
        EXPECT_EQ(hlAttr(5 + r, 30), 0x70);
    }
    EXPECT_EQ(hlChar(5, 31), 0xB3) << "no scroll bar without its flag";
}

TEST_F(ListBoxTest, ADisabledBoxDrawsInA5ExceptTheFocusedCurrentItem) {
    // The variable selects index 1 and disables the box at once, so the first drawing already uses
    // the disabled colour.
    num = -2;
    TWOBJ *b = subject_box(3);
    EXPECT_EQ(item_attr(0), 0x7F);
    EXPECT_EQ(item_attr(1), 0x7F) << "the current item too, while not focused";
    twtStartForm(win, nullptr);
    ASSERT_EQ(win->objfocus, b);
    // The focused current item keeps its own colour even while disabled, so the user can still see
    // where the focus is.
    EXPECT_EQ(item_attr(1), 0x4F);
    EXPECT_EQ(item_attr(0), 0x7F);
}

TEST_F(ListBoxTest, EdgeInputsAreHandledSafely) {
    // Compared after the three refused calls, so that a refusal that leaves a block allocated is
    // noticed.
    uint16_t before = twalocnt;
    EXPECT_EQ(twListBoxX(win, 1, 1, 23, 3, nullptr, 0, &num, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "no item array";
    EXPECT_EQ(twListBoxX(win, 1, 1, 0, 3, subjects, 0, &num, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "no item width";
    TWWIN *saved = wcurrent;
    // twListBox takes no window argument and works on wcurrent, so clearing that is how the
    // missing window is produced. It is restored straight away, as the later calls and the
    // teardown may need it.
    wcurrent = nullptr;
    EXPECT_EQ(twListBox(1, 1, 23, 3, subjects, 0, &num), nullptr) << "no window";
    wcurrent = saved;
    EXPECT_EQ(twalocnt, before);

    TWOBJ *novar =
        twListBoxX(win, 1, 1, 23, 3, subjects, TWOBJ_GROUP, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(novar, nullptr);
    EXPECT_EQ(lb_of(novar)->cur, 0) << "without a variable the box starts at its first item";
    // Without a border the area is the 23 item cells alone, not 25.
    EXPECT_EQ(novar->area.width, 23) << "no frame";
    EXPECT_EQ(hlChar(4, 7), ' ');
    // There is no variable to store into, and the save must accept that without complaint.
    EXPECT_EQ(twSendMsg(TWM_SAVE, novar, 0, 0, 0), 0);
    twWinDelForm(win);

    TWLBOXITEM none[] = {{nullptr, nullptr}};
    TWOBJ *empty = subject_box(3, TWOBJ_GROUP | TWLB_SCROLLBAR, none);
    ASSERT_NE(empty, nullptr);
    // last is -1 while cur stays 0, so code that uses cur as an index has to check it against last
    // first.
    EXPECT_EQ(lb_of(empty)->last, -1);
    EXPECT_EQ(item_row(0), std::string(23, ' '));
    twtStartForm(win, nullptr);
    // With no item to go to, both keys must leave cur where it is.
    hlPushKey(PC_KEY_DOWN);
    hlPushKey(PC_KEY_PGDN);
    twtPump();
    EXPECT_EQ(lb_of(empty)->cur, 0);
    EXPECT_EQ(twSendMsg(TWM_MOUSEDOWN, empty, twPos(2, 3), 0, 0), 0);
    EXPECT_EQ(lb_of(empty)->cur, 0) << "no item under the pointer";
}

// A box below the window's view port brings the port down to show itself.
TEST_F(ListBoxTest, DrawingBringsTheBoxIntoTheViewPort) {
    // The window shows far fewer rows than the box's position needs: the box starts at buffer row
    // 20, while the window's frame spans screen rows 2 to 9.
    TWWIN *tall = twWinOpenX(2, 40, 9, 70, " Tall ", 0, 30, 0, twBorderFromID(1), nullptr);
    ASSERT_NE(tall, nullptr);
    ASSERT_EQ(tall->vp.up, 0);
    TWOBJ *b = twListBoxX(tall, 20, 1, 10, 3, subjects, 0, &num, nullptr, nullptr, nullptr, nullptr, twStdBorder());
    ASSERT_NE(b, nullptr);
    // Both edges are checked, because bringing just the top edge into view would leave the lower
    // part of the box cut off.
    EXPECT_LE(tall->vp.up, b->area.up);
    EXPECT_GE(tall->vp.lo, b->area.lo);
    // The row is the window's first inner row 3, plus the box's distance from the top of the view
    // port, plus 1 for the box's frame. Column 43 is the blank that begins " CCAS ", so the C
    // follows in 44.
    EXPECT_EQ(hlChar(3 + 20 - tall->vp.up + 1, 43), ' ') << "the first item shows on the screen";
    EXPECT_EQ(hlChar(3 + 20 - tall->vp.up + 1, 44), 'C');
}

// The study guide's subject list next to a framed three-column box and a borderless one.
TEST_F(ListBoxTest, GoldenLooks) {
    static TWLBOXITEM codes[] = {
        {"ALT", nullptr}, {"HDG", nullptr}, {"NAV", nullptr}, {"APR", nullptr}, {"BC", nullptr},   {"VS", nullptr},
        {"IAS", nullptr}, {"YD", nullptr},  {"SBY", nullptr}, {"GA", nullptr},  {"TRIM", nullptr}, {nullptr, nullptr},
    };
    int16_t code = 7, plain = 3;
    // Set before the box is created, so the picture shows item 5 as current.
    num = 5;
    TWOBJ *s = subject_box(3);
    // This box is created and put on the form in two calls, where twListBoxX takes one.
    TWOBJ *grid = twCreateLBox(win, 1, 30, 6, 3, 3, codes, &code, TWOBJ_GROUP | TWLB_SCROLLBAR, nullptr, nullptr,
                               nullptr, nullptr, twBorderFromID(2), 0, nullptr);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(tw_FormLBox(win, -1, -1, grid), 0);
    ASSERT_NE(twListBoxX(win, 8, 2, 12, 4, codes, TWOBJ_GROUP, &plain, nullptr, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // Starting on s puts the focus there, so the picture has one box in the focused colours and
    // two without.
    twtStartForm(win, s);
    twtExpectGolden("listbox_colour", "list boxes: subjects (focused, item 5), three columns, no frame");
}

TEST_F(ListBoxTest, HandlersCalledWithAWindowStopOnTheAssertion) {
    // A window is a valid pointer but carries no control's magic number, so the handler must stop
    // before using it as a control. The exit happens in a child process, and win stays usable for
    // the second check.
    EXPECT_EXIT(ExecLBox(TWM_REDRAW, win, 0, 0, 0), ::testing::ExitedWithCode(3),
                "Assertion failed: obj->magic == TWMAGICOBJ, file twlstbox, line 223");
    EXPECT_EXIT(twListMou(TWM_MOUSEDOWN, win, 0, 0, 0), ::testing::ExitedWithCode(3),
                "Assertion failed: obj->magic == TWMAGICOBJ, file twlstmou, line 55");
}

} // namespace
