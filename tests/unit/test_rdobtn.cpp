// Tests of radio buttons: marking within a group and across leaders, the space bar, the
// function that may cancel a mark, the disabled bit in the variable and the drawing.
#include "twtest.h"

#include <string>
#include <vector>

namespace {

// Raises an objection: the nonzero reply keeps the button from being marked and is handed back to
// the sender of the execute message.
int16_t refuse(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) { return 1; }

class RadioTest : public TwTest {
protected:
    void SetUp() override {
        TwTest::SetUp();
        // Buffer cell (0, 0) lies on screen cell (3, 6).
        win = twWinOpenX(2, 5, 14, 60, " Answers ", 0, 0, 0, twBorderFromID(1), nullptr);
        ASSERT_NE(win, nullptr);
    }
    // All buttons start at column 2, which puts the mark cell at column 3, or screen column 9.
    // Without a func there is nothing to object, and the mark goes through.
    TWOBJ *radio(int row, const char *label, TWFLAG flags, int16_t *var, TWPFI func = nullptr) {
        TWOBJ *b = twRadioBtnX(win, row, 2, label, func, flags, var, nullptr, nullptr, nullptr);
        EXPECT_NE(b, nullptr);
        return b;
    }
    TWWIN *win = nullptr;
};

TEST_F(RadioTest, CreationFillsTheRecord) {
    int16_t v = 0;
    TWOBJ *b = twRadioBtnX(win, 4, 7, "Choice A", nullptr, TWOBJ_GROUP, &v, "Mark", "ANSWERS", nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->typenbr, TWT_RADIOBTN);
    EXPECT_EQ(b->id, 12);
    EXPECT_EQ(b->colr, twColorFromID(11));
    EXPECT_EQ(b->UserVar, &v);
    EXPECT_STREQ(b->tag, "Choice A");
    const TWBOX &a = b->area;
    // The mark part "( ) " takes four cells and the label eight, so the width is 12 and the right
    // edge 7 + 12 - 1 = 18.
    EXPECT_EQ((std::vector<int>{a.up, a.lo, a.lf, a.rt, a.width, a.depth}), (std::vector<int>{4, 4, 7, 18, 12, 1}));
    EXPECT_EQ(InpFuncTbl[TWT_RADIOBTN].handler, ExecRbtn);
    EXPECT_EQ(InpFuncTbl[TWT_RADIOBTN].mouse, twDefaultMou);
    EXPECT_EQ(twtWinCells(win, 4, 7, 12), "( ) Choice A");

    uint16_t before = twalocnt;
    TWWIN *saved = wcurrent;
    // twRadioBtn works on the current window, so with none set the placing fails and the new
    // record has to be freed again.
    wcurrent = nullptr;
    EXPECT_EQ(twRadioBtn(1, 1, "x", nullptr, 0, &v), nullptr);
    wcurrent = saved;
    EXPECT_EQ(twalocnt, before) << "a button that could not be placed is freed";
}

// Three buttons, executed one after the other as the table says; the variables after each step.
// Without a label only the mark cell is drawn; the cells around it keep what the program wrote.
TEST_F(RadioTest, AButtonWithoutALabelDrawsOnlyItsMark) {
    int16_t v[2] = {1, 0};
    const char *labels[2] = {nullptr, ""};
    for (int i = 0; i < 2; i++) {
        // Writes the surroundings first. The button replaces the dash by a star or a blank, and
        // the square brackets must survive; with a label it would draw its own parentheses.
        twWinAtSay(win, i, 2, "[-] ");
        TWOBJ *b = radio(i, labels[i], TWOBJ_GROUP, &v[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->area.width, 4);
        EXPECT_EQ(twtWinCells(win, i, 2, 4), v[i] ? "[*] " : "[ ] ") << "button " << i;
    }
}

TEST_F(RadioTest, MarkingFollowsTheGroups) {
    // A button with this flag opens a group, and those without it belong to the leader before
    // them. In {L, L, 0} the first button is alone while the second and third share a group.
    const TWFLAG L = TWOBJ_GROUP;
    struct Case {
        const char *what;
        TWFLAG flags[3];
        int16_t start[3];
        int mark;
        int16_t want[3];
    } cases[] = {
        {"one group: the third unmarks the first", {L, 0, 0}, {1, 0, 0}, 2, {0, 0, 1}},
        {"one group: the third unmarks the second", {L, 0, 0}, {0, 1, 0}, 2, {0, 0, 1}},
        {"one group: the first unmarks the third", {L, 0, 0}, {0, 0, 1}, 0, {1, 0, 0}},
        {"one group: the second unmarks the first", {L, 0, 0}, {1, 0, 0}, 1, {0, 1, 0}},
        {"three groups: the others stay", {L, L, L}, {1, 0, 1}, 1, {1, 1, 1}},
        {"two groups: only the own group changes", {L, L, 0}, {1, 1, 0}, 2, {1, 0, 1}},
        {"marking the marked button keeps it", {L, 0, 0}, {0, 1, 0}, 1, {0, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The buttons hold pointers to this array, which lasts for one turn of the loop. The form
        // is therefore deleted at the end of the turn, before the array is gone.
        int16_t v[3] = {c.start[0], c.start[1], c.start[2]};
        TWOBJ *b[3];
        for (int i = 0; i < 3; i++) b[i] = radio(i, "x", c.flags[i], &v[i]);
        // An execute message is refused while the form is stopped, so it must be started before
        // the mark can change.
        twStartForm(win, b[c.mark]);
        EXPECT_EQ(twSendMsg(TWM_EXECUTE, b[c.mark], 0, 0, 0), 0);
        EXPECT_EQ((std::vector<int16_t>{v[0], v[1], v[2]}), (std::vector<int16_t>{c.want[0], c.want[1], c.want[2]}));
        // Checks the cells as well as the variables, because the button that lost its mark has to
        // be redrawn too.
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(twtWinCells(win, i, 3, 1), v[i] ? "*" : " ") << "button " << i << " shows its variable";
        twSendMsg(TWM_ABORTFORM, win, 0, 0, 0);
        twWinDelForm(win);
    }
}

TEST_F(RadioTest, ALeaderThatIsNoRadioButtonIsNotUnmarked) {
    // A nonzero datum would count as a mark if the search went by the variable alone. It has to
    // check the kind of control as well, or the push button's 9 would be taken for a mark and
    // cleared.
    int16_t datum = 9, v = 0;
    TWOBJ *lead = twPushBtnX(win, 0, 2, " Grade ", nullptr, TWOBJ_GROUP, &datum, nullptr, nullptr, nullptr);
    ASSERT_NE(lead, nullptr);
    TWOBJ *b = radio(1, "x", 0, &v);
    EXPECT_EQ(GetMarkedRbtn(b), nullptr) << "a push button's datum is no mark";
    twStartForm(win, b);
    twSendMsg(TWM_EXECUTE, b, 0, 0, 0);
    EXPECT_EQ(datum, 9);
    EXPECT_EQ(v, 1);
}

TEST_F(RadioTest, SpaceMarksTheFocusedButtonAndEnterDoesNot) {
    int16_t v[2] = {0, 0};
    TWOBJ *a = radio(0, "A", TWOBJ_GROUP, &v[0]);
    radio(1, "B", TWOBJ_GROUP, &v[1]);
    twtStartForm(win, nullptr);
    ASSERT_EQ(win->objfocus, a);
    // Pressed before the space bar, while the variable is still 0, so that a mark set by Enter
    // would show.
    hlPushKey(PC_KEY_ENTER);
    twtPump();
    EXPECT_EQ(v[0], 0) << "Enter is no radio button key";
    hlPushKey(PC_KEY_SPACE);
    // Fetched message by message, to see that the variable is still 0 between the key and the
    // execute message.
    TWMSG m = {};
    ASSERT_EQ(twGetMsg(&m), 1);
    twMsgDispatch(m.msg, m.to, m.p1, m.p2, m.p3);
    EXPECT_EQ(v[0], 0) << "the space bar only posts the execute message";
    ASSERT_EQ(twGetMsg(&m), 1);
    EXPECT_EQ(m.msg, TWM_EXECUTE);
    twMsgDispatch(m.msg, m.to, m.p1, m.p2, m.p3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 0);
}

TEST_F(RadioTest, ExecutionRules) {
    int16_t v = 0;
    TWOBJ *b = radio(0, "A", TWOBJ_GROUP, &v, refuse);
    EXPECT_EQ(twSendMsg(TWM_EXECUTE, b, 0, 0, 0), -1) << "the form is not running";
    twStartForm(win, b);
    EXPECT_EQ(twSendMsg(TWM_EXECUTE, b, 0, 0, 0), 1) << "the function's objection is the reply";
    EXPECT_EQ(v, 0) << "and cancels the mark";
    // Removes the objection, so that in the next checks the lock alone can keep the variable at 0.
    b->func = nullptr;
    twSendMsg(TWM_LOCK, b, 0, 0, 0);
    EXPECT_EQ(twSendMsg(TWM_EXECUTE, b, 0, 0, 0), 0);
    EXPECT_EQ(v, 0) << "a locked button is not marked";
    hlPushKey(PC_KEY_SPACE);
    twtPump();
    EXPECT_EQ(v, 0);
    // The same key that had no effect before now marks the button, which shows that the lock had
    // stopped it.
    twSendMsg(TWM_UNLOCK, b, 0, 0, 0);
    hlPushKey(PC_KEY_SPACE);
    twtPump();
    EXPECT_EQ(v, 1);
}

TEST_F(RadioTest, DisablingSetsBitOneOfTheVariable) {
    int16_t v = 0;
    TWOBJ *b = radio(0, "A", TWOBJ_GROUP, &v);
    twStartForm(win, b);
    // Takes the focus away, so that the mark cell is later seen in the disabled colour and not in
    // the focus colour.
    twSendMsg(TWM_KILLFOCUS, b, 1, 0, 0);
    EXPECT_EQ(twtWinCells(win, 0, 2, 5), "( ) A");
    hlClearTouched();
    EXPECT_EQ(twSendMsg(TWM_DISABLE, b, 0, 0, 0), 0);
    // The variable holds two things: 1 is the mark and 2 the disabled state. Disabling an unmarked
    // button therefore makes 2 out of 0, and enabling it takes the 2 away again.
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(b->flags & TWOBJ_DISABLED);
    EXPECT_EQ(hlTouchedCells(), 0) << "disabling does not redraw";
    twSendMsg(TWM_REDRAW, b, 0, 0, 0);
    // The star is drawn for 2 as it is for 1, so code that reads the variable must not take every
    // nonzero value for a chosen answer.
    EXPECT_EQ(twtWinCells(win, 0, 2, 5), "(*) A") << "a disabled button reads as marked";
    EXPECT_EQ(hlAttr(3, 9), 0x37) << "in the disabled colour a3";
    EXPECT_EQ(twSendMsg(TWM_EXECUTE, b, 0, 0, 0), 0);
    EXPECT_EQ(v, 2) << "and is not executed";
    twSendMsg(TWM_ENABLE, b, 0, 0, 0);
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(b->flags & TWOBJ_DISABLED);
}

TEST_F(RadioTest, MousePressMarksAPressActivatedButton) {
    int16_t v[2] = {0, 0};
    radio(0, "A", TWOBJ_GROUP | TWOBJ_MOUSEPRESS, &v[0]);
    TWOBJ *b = radio(1, "B", TWOBJ_GROUP | TWOBJ_MOUSEPRESS, &v[1]);
    twtStartForm(win, nullptr);
    // Screen (4, 10) is window row 1, column 4, inside the second button. Both events are queued
    // before the pump, and the release must not undo what the press marked.
    hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 4, 10, hlTicks() + 100);
    hlPushMouse(PC_MOU_LRELEASE, 0, 4, 10, hlTicks() + 102);
    twtPump();
    EXPECT_EQ(win->objfocus, b);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[0], 0);
}

// Marked and unmarked, focused (only the mark cell takes the focus colour) and disabled.
TEST_F(RadioTest, GoldenLooks) {
    int16_t v[4] = {1, 0, 0, 1};
    TWOBJ *a = radio(0, "First choice", TWOBJ_GROUP, &v[0]);
    radio(1, "Second choice", TWOBJ_GROUP, &v[1]);
    TWOBJ *c = radio(2, "Third choice", TWOBJ_GROUP, &v[2]);
    radio(3, "Fourth choice", TWOBJ_GROUP, &v[3]);
    twSendMsg(TWM_DISABLE, c, 0, 0, 0);
    // Disabling changes the variable but draws nothing, so the redraw is needed for the picture to
    // show the disabled look.
    twSendMsg(TWM_REDRAW, c, 0, 0, 0);
    twtStartForm(win, a);
    EXPECT_EQ(hlAttr(3, 9), 0x4F);
    EXPECT_EQ(hlAttr(3, 8), 0x30) << "the brackets keep the normal colour";
    twtExpectGolden("radiobuttons_colour", "radio buttons: focused and marked, unmarked, disabled, marked");
}

TEST_F(RadioTest, AHandlerCalledWithAWindowStopsOnTheAssertion) {
    // Expects the handler to check the magic number first. The exit happens in a child process, so
    // the remaining tests still run.
    EXPECT_EXIT(ExecRbtn(TWM_REDRAW, win, 0, 0, 0), ::testing::ExitedWithCode(3),
                "Assertion failed: obj->magic == TWMAGICOBJ, file twrdobtn, line 55");
}

} // namespace
