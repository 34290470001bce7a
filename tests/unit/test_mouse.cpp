// Tests of the mouse: the driver's event queue and its overflow, the poll that turns events
// into left-button messages for the window under the pointer, capture, and twDefaultMou.
#include "twtest.h"

#include <vector>

namespace {

// Driver reports: condition mask and button state as the mouse driver gives them.
constexpr uint16_t C_MOVE = 0x01, C_LPRESS = 0x02, C_LREL = 0x04, C_RPRESS = 0x08, C_RREL = 0x10, C_MPRESS = 0x20;
constexpr uint16_t B_LEFT = 1, B_RIGHT = 2, B_MIDDLE = 4;

struct Msg {
    int16_t msg;
    void *to;
    TWPARAM p1, p2, p3;
};

class MouseTest : public TwTest {
protected:
    // Takes every message the scripted mouse events turn into, without dispatching them.
    static std::vector<Msg> drain(void) {
        std::vector<Msg> out;
        TWMSG m = {};
        while (twGetMsg(&m)) out.push_back({m.msg, m.to, m.p1, m.p2, m.p3});
        return out;
    }
    static std::vector<int16_t> numbers(const std::vector<Msg> &msgs) {
        std::vector<int16_t> n;
        for (const Msg &m : msgs) n.push_back(m.msg);
        return n;
    }
    // The driver routine runs from inside the keyboard test, one scripted event per call,
    // as the interrupt would while the program looks for input.
    static void deliver(int n) {
        for (int i = 0; i < n; i++) twkeyrdy();
    }
};

TEST_F(MouseTest, PressesBecomeDownUpAndDoubleClicks) {
    struct Ev {
        uint16_t cond, buttons;
        uint32_t dt; // ticks after the case's start
    };
    struct Case {
        const char *name;
        std::vector<Ev> evs;
        std::vector<int16_t> want;
    };
    const Ev down0 = {C_LPRESS, B_LEFT, 0}, up1 = {C_LREL, 0, 1};
    const Case cases[] = {
        {"two presses 3 ticks apart",
         {down0, up1, {C_LPRESS, B_LEFT, 3}, {C_LREL, 0, 4}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP, TWM_DBLCLICK, TWM_MOUSEUP}},
        {"4 ticks apart, just within the time",
         {down0, up1, {C_LPRESS, B_LEFT, 4}, {C_LREL, 0, 5}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP, TWM_DBLCLICK, TWM_MOUSEUP}},
        {"5 ticks apart, the time itself",
         {down0, up1, {C_LPRESS, B_LEFT, 5}, {C_LREL, 0, 6}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP, TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"6 ticks apart",
         {down0, up1, {C_LPRESS, B_LEFT, 6}, {C_LREL, 0, 7}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP, TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"a move between",
         {down0, up1, {C_MOVE, 0, 2}, {C_LPRESS, B_LEFT, 3}, {C_LREL, 0, 4}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP, TWM_MOUSEMOVE, TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"a drag while the button is considered up",
         {{C_MOVE, B_LEFT, 0}, {C_LREL, 0, 1}},
         {TWM_MOUSEDOWN, TWM_MOUSEDRAG, TWM_MOUSEUP}},
        {"a press reported with a movement is a drag",
         {{C_MOVE | C_LPRESS, B_LEFT, 0}, {C_LREL, 0, 1}},
         {TWM_MOUSEDOWN, TWM_MOUSEDRAG, TWM_MOUSEUP}},
        {"a right press while the left is down",
         {down0, {C_RPRESS, B_LEFT | B_RIGHT, 1}, {C_RREL, B_LEFT, 2}, {C_LREL, 0, 3}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"a middle press while the left is down",
         {down0, {C_MPRESS, B_LEFT | B_MIDDLE, 1}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"a move with the right button while the left is down",
         {down0, {C_MOVE, B_RIGHT, 1}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"the right button alone", {{C_RPRESS, B_RIGHT, 0}, {C_RREL, 0, 1}, {C_MOVE, B_RIGHT, 2}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Well clear of the last case's press, and of tick 0, which stands for "no press".
        uint32_t t0 = hlTicks() + 100;
        for (const Ev &e : c.evs) hlPushMouse(e.cond, e.buttons, 3, 4, t0 + e.dt);
        EXPECT_EQ(numbers(drain()), c.want);
        // Leave the left button up for the next case.
        hlPushMouse(C_LREL, 0, 3, 4, t0 + 50);
        drain();
    }
}

TEST_F(MouseTest, PollTakesOneEventEvenWithoutAMessage) {
    TWMSG rec = {};
    EXPECT_EQ(tw_MouPoll(&rec), 0) << "empty queue";
    hlPushMouse(C_RPRESS, B_RIGHT, 2, 3, 100);
    deliver(1);
    rec.msg = TWM_KEY;
    EXPECT_EQ(tw_MouPoll(&rec), 1) << "an event was taken";
    EXPECT_EQ(rec.msg, 0) << "and it gave no message";
    EXPECT_EQ(twMsgQ->nlinks, 0u);

    // A drag while up gives two messages; the record holds the last of them.
    hlPushMouse(C_MOVE, B_LEFT, 2, 3, 101);
    deliver(1);
    EXPECT_EQ(tw_MouPoll(&rec), 1);
    EXPECT_EQ(rec.msg, TWM_MOUSEDRAG);
    EXPECT_EQ(rec.to, twcrt->root) << "no window under the pointer: the root";
    EXPECT_EQ(rec.p3, twPos(2, 3));
    EXPECT_EQ(twMsgQ->nlinks, 2u);
}

TEST_F(MouseTest, QueueHoldsFourteenEventsAndCountsTheLost) {
    struct Report {
        uint16_t cond, buttons;
        int16_t event;
    };
    // Fourteen reports, each coded as the driver table says.
    const Report reports[14] = {
        {C_MOVE, 0, 1},
        {C_MOVE, B_LEFT, 2},
        {C_MOVE, B_RIGHT, 8},
        {C_MOVE, B_MIDDLE, 0x20},
        {C_MOVE, B_RIGHT | B_MIDDLE, 8},
        {C_MOVE | C_LPRESS, B_LEFT, 2}, // a movement wins over a press
        {C_LPRESS, B_LEFT, 4},
        {C_RPRESS, B_RIGHT, 0x10},
        {C_MPRESS, B_MIDDLE, 0x40},
        {C_LPRESS | C_RPRESS, B_LEFT | B_RIGHT, 4},
        {C_LREL, 0, 0},
        {C_RREL, 0, 0},
        {0x40, 0, 0},
        {C_MOVE, B_LEFT | B_RIGHT, 2},
    };
    for (int start : {0, 10}) {
        SCOPED_TRACE(start == 0 ? "from slot 0" : "across the wrap from slot 14 to 0");
        // Walk the ring to the start slot.
        TWMOUEVENT ev = {};
        uint16_t lost = 0;
        while (mq.head != start) {
            hlPushMouse(C_MOVE, 0, 0, 0);
            deliver(1);
            ASSERT_EQ(twMouGetQ(&ev, &lost), 1);
        }
        ASSERT_EQ(mq.tail, start);

        uint32_t t0 = hlTicks() + 10;
        for (int i = 0; i < 14; i++) hlPushMouse(reports[i].cond, reports[i].buttons, i + 1, 2 * i + 3, t0 + i);
        hlPushMouse(C_LPRESS, B_LEFT, 20, 20, t0 + 20);
        hlPushMouse(C_LREL, 0, 21, 21, t0 + 21);
        deliver(16);
        EXPECT_EQ(mq.lost, 2) << "the fifteenth and sixteenth are dropped";
        EXPECT_EQ(mq.tail, (start + 14) % 15);

        for (int i = 0; i < 14; i++) {
            ASSERT_EQ(twMouGetQ(&ev, &lost), 1) << i;
            EXPECT_EQ(lost, i == 0 ? 2 : 0) << "the count goes with the first event taken, " << i;
            EXPECT_EQ(ev.row, i + 1) << i;
            EXPECT_EQ(ev.col, 2 * i + 3) << i;
            EXPECT_EQ(ev.event, reports[i].event) << i;
            EXPECT_EQ(ev.ticks, t0 + i) << i;
        }
        EXPECT_EQ(twMouGetQ(&ev, &lost), 0) << "the dropped events never arrive";
    }

    // The count stops at 0xFFFF instead of wrapping to 0.
    for (int i = 0; i < 14; i++) hlPushMouse(C_MOVE, 0, 0, 0);
    deliver(14);
    mq.lost = 0xFFFE;
    hlPushMouse(C_MOVE, 0, 0, 0);
    hlPushMouse(C_MOVE, 0, 0, 0);
    deliver(2);
    EXPECT_EQ(mq.lost, 0xFFFF);
}

TEST_F(MouseTest, MessagesCarryTheAddresseeAndTheBorderCode) {
    TWWIN *win = twWinOpen(5, 10, 12, 40, "W"); // outer 5..12 x 10..40
    ASSERT_NE(win, nullptr);
    struct Case {
        const char *name;
        int row, col;
        void *to;
        TWPARAM p1, p2;
    };
    const Case cases[] = {
        {"lower right corner", 12, 40, win, twPos(7, 30), 10}, {"inside", 8, 20, win, twPos(2, 9), 0},
        {"top border", 5, 20, win, twPos(0, 10), 1},           {"left border", 8, 10, win, twPos(3, 0), 4},
        {"no window", 20, 60, twcrt->root, twPos(20, 60), 0},
    };
    uint32_t t = hlTicks() + 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hlPushMouse(C_LPRESS, B_LEFT, c.row, c.col, t);
        hlPushMouse(C_LREL, 0, c.row, c.col, t + 1);
        t += 20;
        std::vector<Msg> msgs = drain();
        ASSERT_EQ(numbers(msgs), (std::vector<int16_t>{TWM_MOUSEDOWN, TWM_MOUSEUP}));
        for (const Msg &m : msgs) {
            EXPECT_EQ(m.to, c.to);
            EXPECT_EQ(m.p1, c.p1);
            EXPECT_EQ(m.p2, c.p2);
            EXPECT_EQ(m.p3, twPos(c.row, c.col));
        }
    }

    // With a capture the addressee is still what lies under the pointer, but the position
    // and the border code are those of the capturing window, every position on its frame.
    ASSERT_EQ(twMouSetCapture(win, 1), 0);
    hlPushMouse(C_LPRESS, B_LEFT, 20, 60, t);
    std::vector<Msg> msgs = drain();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].to, twcrt->root);
    EXPECT_EQ(msgs[0].p1, twPos(15, 50));
    EXPECT_EQ(msgs[0].p2, 0u);
    hlPushMouse(C_MOVE, B_LEFT, 12, 40, t + 1);
    msgs = drain();
    ASSERT_EQ(numbers(msgs), std::vector<int16_t>{TWM_MOUSEDRAG});
    EXPECT_EQ(msgs[0].to, win);
    EXPECT_EQ(msgs[0].p1, twPos(7, 30));
    EXPECT_EQ(msgs[0].p2, 10u);
    int flag = 0;
    EXPECT_EQ(twMouGetCapture(&flag), win);
    EXPECT_EQ(flag, 1);
    twMouSetCapture(nullptr, 0);
}

TEST_F(MouseTest, LoadingTwiceIsRefused) {
    ASSERT_NE(twmou, nullptr);
    TWMOU *first = twmou;
    EXPECT_EQ(twmou->dblclick, 5u);
    EXPECT_EQ(twmou->evmask, 0xFF);
    EXPECT_EQ(twFuncTable.moupoll, tw_MouPoll);
    EXPECT_EQ(twLoadMou(), -1);
    EXPECT_EQ(twmou, first);
}

class NoMouseTest : public MouseTest {
protected:
    HLCONFIG config() override {
        HLCONFIG cfg;
        cfg.mouse = false;
        return cfg;
    }
};

TEST_F(NoMouseTest, EverythingMouseDoesNothing) {
    EXPECT_EQ(twmou, nullptr);
    EXPECT_EQ(twFuncTable.moupoll, nullptr);
    EXPECT_EQ(twFuncTable.moushow, nullptr);
    TWWIN *win = twWinOpen(2, 2, 8, 30, "N");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(twMouSetCapture(win, 1), -1);
    int flag = 7;
    EXPECT_EQ(twMouGetCapture(&flag), nullptr);
    EXPECT_EQ(flag, 0);
    TWMSG rec = {};
    EXPECT_EQ(twMouPoll(&rec), 0);
    twMouShow();
    twMouSetPos(3, 4);
    EXPECT_EQ(hlMouseShown(), 0);
}

// A control that records what reaches it: the focus is granted or refused as the case says,
// and an execute answers 5.
std::vector<int16_t> ctl_seen;
int16_t focus_answer = 0;
int16_t ctl_filter(int16_t msg, void *, TWPARAM, TWPARAM, TWPARAM) {
    ctl_seen.push_back(msg);
    if (msg == TWM_SETFOCUS) return focus_answer;
    if (msg == TWM_EXECUTE) return 5;
    return 0;
}

TEST_F(MouseTest, DefaultHandlerOfTheSimpleControls) {
    TWWIN *win = twWinOpen(2, 2, 8, 30, "D");
    ASSERT_NE(win, nullptr);
    TWOBJ ctl = {};
    ctl.magic = TWMAGICOBJ;
    ctl.win = win;
    ctl.filter = ctl_filter;

    struct Case {
        const char *name;
        int16_t msg;
        TWFLAG flags;
        int16_t focus;
        int16_t result;
        std::vector<int16_t> sent; // what reached the control at once
        bool posted;               // an execute waits in the queue
    };
    constexpr TWFLAG PRESS = TWOBJ_MOUSEPRESS, REL = TWOBJ_MOUSERELEASE, DBL = TWOBJ_MOUSEDBLCLICK;
    constexpr TWFLAG FOC = TWOBJ_FOCUS, DIS = TWOBJ_DISABLED, LCK = TWOBJ_LOCKED;
    const Case cases[] = {
        {"press executes", TWM_MOUSEDOWN, PRESS, 0, 5, {TWM_SETFOCUS, TWM_EXECUTE}, false},
        {"press, focus refused", TWM_MOUSEDOWN, PRESS, -1, -1, {TWM_SETFOCUS}, false},
        {"press, disabled", TWM_MOUSEDOWN, PRESS | DIS, 0, 0, {TWM_SETFOCUS}, false},
        {"press, locked", TWM_MOUSEDOWN, PRESS | LCK, 0, 0, {TWM_SETFOCUS}, false},
        {"press without the flag", TWM_MOUSEDOWN, REL | DBL, 0, 0, {TWM_SETFOCUS}, false},
        {"release executes", TWM_MOUSEUP, REL | FOC, 0, 0, {}, true},
        {"release without the focus", TWM_MOUSEUP, REL, 0, 0, {}, false},
        {"release, disabled", TWM_MOUSEUP, REL | FOC | DIS, 0, 0, {}, false},
        {"release, locked", TWM_MOUSEUP, REL | FOC | LCK, 0, 0, {}, false},
        {"release without the flag", TWM_MOUSEUP, PRESS | DBL | FOC, 0, 0, {}, false},
        {"double click executes", TWM_DBLCLICK, DBL | FOC, 0, 0, {}, true},
        {"double click without the focus", TWM_DBLCLICK, DBL, 0, 0, {}, false},
        {"double click, locked", TWM_DBLCLICK, DBL | FOC | LCK, 0, 0, {}, false},
        {"double click without the flag", TWM_DBLCLICK, PRESS | REL | FOC, 0, 0, {}, false},
        {"a drag does nothing", TWM_MOUSEDRAG, PRESS | REL | DBL | FOC, 0, 0, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ctl_seen.clear();
        ctl.flags = c.flags;
        focus_answer = c.focus;
        EXPECT_EQ(twDefaultMou(c.msg, &ctl, twPos(0, 1), 0, twPos(3, 4)), c.result);
        EXPECT_EQ(ctl_seen, c.sent);
        TWMSG m = {};
        ASSERT_EQ(twGetMsg(&m), c.posted ? 1 : 0);
        if (c.posted) {
            EXPECT_EQ(m.msg, TWM_EXECUTE);
            EXPECT_EQ(m.to, &ctl);
        }
    }
}

} // namespace
