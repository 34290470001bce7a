// Tests of push buttons: execution by the Enter key and by the mouse only while the form runs,
// the hand-off of other keys to the form, escapes in labels and the plain, shadowed and boxed looks.
#include "twtest.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// One call of a button's function. The pointer is kept to be compared with the expected button,
// not to be followed.
struct Run {
    int16_t msg;
    void *to;
};
// Shared by the tests of this file, as a button's function is a plain function pointer that can't
// reach the fixture. SetUp empties it, and tests that go through several cases clear it again for
// each.
std::vector<Run> runs;

// The 7 differs from the 0 and -1 the handler itself answers, so a reply of 7 proves that the
// function's result was passed on.
int16_t record_run(int16_t msg, void *to, TWPARAM, TWPARAM, TWPARAM) {
    runs.push_back({msg, to});
    return 7;
}

// Dispatches everything the script and the queue hold, as one turn after another of the loop.
class PushBtnTest : public TwTest {
protected:
    void SetUp() override {
        TwTest::SetUp();
        runs.clear();
        // The key bindings are global and one test changes them. They are copied before each test
        // and put back in TearDown, so no later test sees the change.
        keys = twkey;
        // Buffer cell (0, 0) lies on screen cell (3, 6).
        win = twWinOpenX(2, 5, 14, 60, " Buttons ", 0, 0, 0, twBorderFromID(1), nullptr);
        ASSERT_NE(win, nullptr);
    }
    void TearDown() override {
        twkey = keys;
        TwTest::TearDown();
    }
    // A failed creation is reported but does not stop the test, so a null pointer can be returned.
    // Passing null as func makes a button with nothing to run.
    TWOBJ *button(int row, int col, const char *label, TWFLAG flags, TWPFI func = record_run) {
        TWOBJ *b = twPushBtnX(win, row, col, label, func, flags, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(b, nullptr);
        return b;
    }

    TWWIN *win = nullptr;
    TWKEYS keys = {};
};

TEST_F(PushBtnTest, CreationFillsTheRecordAndCopiesTheLabel) {
    char label[] = " NEXT> ";
    int datum = 5;
    TWOBJ *b = twPushBtnX(win, 4, 20, label, record_run, TWOBJ_MOUSERELEASE | TWOBJ_GROUP, &datum, "Next question",
                          "DATA_ENTRY", nullptr);
    ASSERT_NE(b, nullptr);
    // Changes the caller's array after the creation; a button that kept the pointer would now have
    // the tag " XEXT> ".
    label[1] = 'X';
    EXPECT_EQ(b->magic, TWMAGICOBJ);
    EXPECT_EQ(b->win, win);
    EXPECT_EQ(b->typenbr, TWT_PUSHBTN);
    EXPECT_EQ(b->id, 11);
    EXPECT_EQ(b->colr, twColorFromID(10));
    EXPECT_STREQ(b->tag, " NEXT> ") << "the label is the button's own copy";
    EXPECT_EQ(b->UserVar, &datum);
    EXPECT_STREQ(b->stat, "Next question");
    EXPECT_STREQ(b->help, "DATA_ENTRY");
    EXPECT_EQ(b->filter, nullptr);
    const TWBOX &a = b->area;
    // Seven label characters from column 20 end at column 26, and the button is one row deep.
    EXPECT_EQ((std::vector<int>{a.up, a.lo, a.lf, a.rt, a.width, a.depth}), (std::vector<int>{4, 4, 20, 26, 7, 1}));
    EXPECT_EQ(reinterpret_cast<TWOBJ *>(win->form->objs.tail), b) << "appended to the window's ordinary form";
    EXPECT_EQ(InpFuncTbl[TWT_PUSHBTN].handler, ExecPbtn);
    EXPECT_EQ(InpFuncTbl[TWT_PUSHBTN].mouse, twDefaultMou);
    EXPECT_EQ(twtWinCells(win, 4, 20, 7), " NEXT> ") << "placing draws the button";
    EXPECT_EQ(hlAttr(7, 26), 0x20) << "in scheme 10's normal colour";

    // A null label becomes an empty tag of width 0, so the right edge is 3 + 0 - 1 = 2, one cell
    // left of where the button starts.
    TWOBJ *bare = button(6, 3, nullptr, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->area.width, 0);
    EXPECT_EQ(bare->area.rt, 2);
    EXPECT_STREQ(bare->tag, "");
}

TEST_F(PushBtnTest, FailedCreationOrPlacingLeavesNothingBehind) {
    uint16_t before = twalocnt;
    TWWIN *saved = wcurrent;
    // twPushBtn places the button in the current window. Setting that to null lets the record be
    // created and the placing fail, and the block count must then be back where it was.
    wcurrent = nullptr;
    EXPECT_EQ(twPushBtn(1, 1, " OK ", record_run, 0, nullptr), nullptr) << "no window to place it on";
    wcurrent = saved;
    EXPECT_EQ(twalocnt, before) << "the unplaced record is freed";

    // 40000 would fit an unsigned 16-bit number but not a signed one, which ends at 32767.
    std::string huge(40000, 'x');
    EXPECT_EQ(twPushBtnX(win, 1, 1, huge.c_str(), record_run, 0, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "a label too long for the 16-bit area is refused";
    EXPECT_EQ(twalocnt, before);

    // Creates the record without placing it. With its window removed, the placing call below has
    // to fail, and as the button belongs to no form, the test frees it at the end.
    TWOBJ *loose = twCreatePBtn(win, 1, 1, " OK ", record_run, 0, nullptr, nullptr, nullptr, nullptr, 11, nullptr);
    ASSERT_NE(loose, nullptr);
    loose->win = nullptr;
    // Resets the count, so that what is counted later comes from the placing attempt and not from
    // opening the window.
    hlClearTouched();
    EXPECT_EQ(tw_FormPBtn(nullptr, -1, -1, loose), -1);
    twUpdateVIO();
    EXPECT_EQ(hlTouchedCells(), 0) << "a button that could not be placed is not drawn";
    twFree(loose);
}

TEST_F(PushBtnTest, EnterRunsTheFunctionOnceThroughAPostedExecute) {
    TWOBJ *ok = button(1, 2, " OK ", TWOBJ_GROUP);
    button(1, 10, " Cancel ", TWOBJ_GROUP);
    twtStartForm(win, nullptr);
    ASSERT_EQ(win->objfocus, ok);

    // The messages are fetched and dispatched one by one, since pumping the queue would hide the
    // moment between the key and the execute message in which nothing has run yet.
    hlPushKey(PC_KEY_ENTER);
    TWMSG m = {};
    ASSERT_EQ(twGetMsg(&m), 1);
    ASSERT_EQ(m.msg, TWM_KEY);
    ASSERT_EQ(m.to, ok);
    EXPECT_EQ(twMsgDispatch(m.msg, m.to, m.p1, m.p2, m.p3), 0);
    EXPECT_TRUE(runs.empty()) << "the key only posts the execute message";
    ASSERT_EQ(twGetMsg(&m), 1);
    EXPECT_EQ(m.msg, TWM_EXECUTE);
    EXPECT_EQ(m.to, ok);
    EXPECT_EQ(twMsgDispatch(m.msg, m.to, m.p1, m.p2, m.p3), 7) << "the function's result is the reply";
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].msg, TWM_EXECUTE);
    EXPECT_EQ(runs[0].to, ok) << "the function receives the button";
    // An empty queue shows that the key posted a single execute message.
    EXPECT_EQ(twGetMsg(&m), 0);
}

// With the Enter binding moved onto the Tab key, a button that may not execute hands the key
// to the form keys, which move the focus on.
TEST_F(PushBtnTest, ADisabledOrLockedButtonHandsEnterToTheFormKeys) {
    // One key now stands for both execute and next field, so the focus tells who took it: it stays
    // when the button executes and moves on when the form keys get it.
    twkey.retkey = twkey.flddown;
    // The last turn, with no flag, is the counterpart: the same key on an enabled button runs the
    // function and leaves the focus alone.
    for (TWFLAG flag : {TWOBJ_DISABLED, TWOBJ_LOCKED, TWFLAG{0}}) {
        SCOPED_TRACE(flag);
        runs.clear();
        TWOBJ *first = button(1, 2, " One ", TWOBJ_GROUP | flag);
        TWOBJ *second = button(1, 10, " Two ", TWOBJ_GROUP);
        twtStartForm(win, nullptr);
        ASSERT_EQ(win->objfocus, first);
        hlPushKey(PC_KEY_TAB);
        twtPump();
        if (flag) {
            EXPECT_TRUE(runs.empty());
            EXPECT_EQ(win->objfocus, second) << "the form keys took the key";
        } else {
            EXPECT_EQ(runs.size(), 1u);
            EXPECT_EQ(win->objfocus, first);
        }
        // The form is stopped and deleted in each turn, so that the next one starts with its own
        // two buttons at the same places.
        twSendMsg(TWM_ABORTFORM, win, 0, 0, 0);
        twWinDelForm(win);
    }
}

TEST_F(PushBtnTest, ExecutesOnlyWhileTheFormRunsAndWhenAllowed) {
    struct Case {
        const char *what;
        bool running;
        TWFLAG flags;
        bool func;
        // -1 means that the form is not running; 0 that it runs but the button is disabled, locked
        // or has no function; 7 is the function's own reply.
        int16_t result;
        size_t runs;
    } cases[] = {
        {.what = "form stopped", .running = false, .flags = 0, .func = true, .result = -1, .runs = 0},
        {.what = "disabled", .running = true, .flags = TWOBJ_DISABLED, .func = true, .result = 0, .runs = 0},
        {.what = "locked", .running = true, .flags = TWOBJ_LOCKED, .func = true, .result = 0, .runs = 0},
        {.what = "no function", .running = true, .flags = 0, .func = false, .result = 0, .runs = 0},
        {.what = "runs", .running = true, .flags = 0, .func = true, .result = 7, .runs = 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        runs.clear();
        TWOBJ *b = button(1, 2, " Go ", c.flags, c.func ? record_run : nullptr);
        // The first case skips this, so its execute message reaches a button whose form was not
        // started.
        if (c.running) twStartForm(win, b);
        EXPECT_EQ(twSendMsg(TWM_EXECUTE, b, 0, 0, 0), c.result);
        EXPECT_EQ(runs.size(), c.runs);
        twSendMsg(TWM_ABORTFORM, win, 0, 0, 0);
        twWinDelForm(win);
    }
}

TEST_F(PushBtnTest, MouseReleaseRunsAfterThePressGaveTheFocus) {
    TWOBJ *first = button(1, 2, " One ", TWOBJ_GROUP | TWOBJ_MOUSERELEASE);
    TWOBJ *second = button(1, 10, " Two ", TWOBJ_GROUP | TWOBJ_MOUSERELEASE);
    twtStartForm(win, nullptr);
    ASSERT_EQ(win->objfocus, first);
    // The events carry their own times: the release follows its press by 2 ticks, and the second
    // click comes 50 ticks after the first press.
    uint32_t t = hlTicks() + 100;
    // Screen (4, 17) is window row 1, column 11, inside the second label, which covers columns 10
    // to 14.
    hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 4, 17, t);
    twtPump();
    EXPECT_EQ(win->objfocus, second) << "the press moves the focus";
    EXPECT_TRUE(runs.empty()) << "a press alone runs nothing";
    hlPushMouse(PC_MOU_LRELEASE, 0, 4, 17, t + 2);
    twtPump();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].to, second);

    runs.clear();
    // Added while the form is already running. Screen (6, 9) is window row 3, column 3, inside its
    // label.
    TWOBJ *third = button(3, 2, " Now ", TWOBJ_GROUP | TWOBJ_MOUSEPRESS);
    hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 6, 9, t + 50);
    twtPump();
    ASSERT_EQ(runs.size(), 1u) << "a press-activated button runs on the press";
    EXPECT_EQ(runs[0].to, third);
    hlPushMouse(PC_MOU_LRELEASE, 0, 6, 9, t + 52);
    twtPump();
    EXPECT_EQ(runs.size(), 1u) << "and not again on the release";
}

TEST_F(PushBtnTest, LabelEscapesAreInterpretedAndNotCounted) {
    TWOBJ *b = button(2, 4, " ^F4Error^n ok ", 0);
    ASSERT_NE(b, nullptr);
    // Of the 15 characters, the escapes ^F4 and ^n take five, which leaves ten cells from column 4
    // to 13.
    EXPECT_EQ(b->area.width, 10);
    EXPECT_EQ(b->area.rt, 13);
    EXPECT_EQ(twtWinCells(win, 2, 4, 11), " Error ok  ");
    std::vector<int> attrs;
    for (int c = 0; c < 10; c++) attrs.push_back(hlAttr(5, 10 + c));
    // ^F4 changes the low half of the attribute, 0x20 to 0x24, and ^n returns to the normal
    // colour, so just the five cells of "Error" differ.
    EXPECT_EQ(attrs, (std::vector<int>{0x20, 0x24, 0x24, 0x24, 0x24, 0x24, 0x20, 0x20, 0x20, 0x20}));
    EXPECT_EQ(win->r, 2);
    EXPECT_EQ(win->c, 4 + 5) << "the cursor sits in the middle of the visible label";
}

TEST_F(PushBtnTest, TheBoxOfTheFocusedButtonIsDoubleLined) {
    TWOBJ *one = button(2, 3, " One ", TWOBJ_GROUP | TWPB_BOX);
    TWOBJ *two = button(2, 14, " Two ", TWOBJ_GROUP | TWPB_BOX);
    twtStartForm(win, nullptr);
    ASSERT_EQ(win->objfocus, one);
    // Top-left corners one cell outside the labels: screen (4, 8) and (4, 19).
    EXPECT_EQ(hlChar(4, 8), 0xC9);
    // The lower right corner lies one row below and one column behind the label, which ends in
    // column 7: window (3, 8), screen (6, 14).
    EXPECT_EQ(hlChar(6, 14), 0xBC);
    EXPECT_EQ(hlAttr(4, 8), 0x4F) << "the focused box is drawn in a1";
    EXPECT_EQ(hlChar(4, 19), 0xDA);
    EXPECT_EQ(hlAttr(4, 19), 0x20);
    // Moving the focus must redraw both boxes, the one that loses it as well as the one that gains
    // it; the checks below expect the corners exchanged.
    hlPushKey(PC_KEY_TAB);
    twtPump();
    ASSERT_EQ(win->objfocus, two);
    EXPECT_EQ(hlChar(4, 8), 0xDA);
    EXPECT_EQ(hlChar(4, 19), 0xC9);
    EXPECT_EQ(hlChar(6, 25), 0xBC);
}

// Every look side by side: plain, shadowed, with the focus shadow (focused and not), boxed
// with a shadow (focused and not) and disabled.
TEST_F(PushBtnTest, GoldenLooks) {
    button(0, 2, " Plain ", TWOBJ_GROUP);
    button(0, 14, " Shadow ", TWOBJ_GROUP | TWPB_SHADOW);
    TWOBJ *fs = button(3, 2, " Focus shadow ", TWOBJ_GROUP | TWPB_FOCUSSHADOW);
    button(3, 22, " Focus shadow ", TWOBJ_GROUP | TWPB_FOCUSSHADOW);
    button(7, 3, " Boxed ", TWOBJ_GROUP | TWPB_BOX | TWPB_SHADOW);
    button(7, 16, " Boxed ", TWOBJ_GROUP | TWPB_BOX | TWPB_FOCUSSHADOW);
    button(0, 28, " Disabled ", TWOBJ_GROUP | TWOBJ_DISABLED);
    // Starting on this button gives the focus to one of the two equal focus-shadow buttons, so the
    // picture holds both states next to each other.
    twtStartForm(win, fs);
    twtExpectGolden("pushbuttons_colour", "push buttons: plain, shadow, focus shadow, boxed, disabled");
}

TEST_F(PushBtnTest, AHandlerCalledWithAWindowStopsOnTheAssertion) {
    // The call runs in a child process, so the exit with code 3 doesn't end the test program. The
    // handler has to compare the magic number before it uses other fields, because a window is not
    // laid out like a control.
    EXPECT_EXIT(ExecPbtn(TWM_REDRAW, win, 0, 0, 0), ::testing::ExitedWithCode(3),
                "Assertion failed: obj->magic == TWMAGICOBJ, file twpshbtn, line 53");
}

} // namespace
