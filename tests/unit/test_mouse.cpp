// Tests of the mouse: the driver's event queue and its overflow, the poll that turns events
// into left-button messages for the window under the pointer, capture, and twDefaultMou.
#include "twtest.h"

#include <vector>

namespace {

// Copy of the fields of a TWMSG the tests compare. For mouse messages p1 is the position relative
// to the window, p2 the border code and p3 the position on the screen.
struct Msg {
    int16_t msg;
    void *to;
    TWPARAM p1, p2, p3;
};

// A scripted report passes two queues. hlPushMouse scripts it, the driver routine codes it into
// the ring mq, and the poll takes it from there and posts messages to twMsgQ. drain goes the whole
// way, while deliver stops after the first step so that a test can look into mq or call the poll
// itself.
class MouseTest : public TwTest {
protected:
    // Takes every message the scripted mouse events turn into, without dispatching them.
    static std::vector<Msg> drain(void) {
        // The loop ends when twGetMsg finds neither a message nor an event that gives one, so a
        // test that drains starts its next step with nothing left over.
        std::vector<Msg> out;
        TWMSG m = {};
        while (twGetMsg(&m)) out.push_back({m.msg, m.to, m.p1, m.p2, m.p3});
        return out;
    }
    // Reduces messages to their numbers, so that a whole sequence can be compared with one
    // expected list, order included.
    static std::vector<int16_t> numbers(const std::vector<Msg> &msgs) {
        std::vector<int16_t> n;
        for (const Msg &m : msgs) n.push_back(m.msg);
        return n;
    }
    // The driver routine runs from inside the keyboard test, one scripted event per call,
    // as the interrupt would while the program looks for input.
    static void deliver(int n) {
        // The answer about the keyboard does not matter here; the call is made for its side effect
        // of running the driver once.
        for (int i = 0; i < n; i++) twkeyrdy();
    }
};

// The time of a double click runs from press to press and must be less than 5 ticks. With presses
// at 0 and 5 and the release at 1, the gap from the release is 4, yet the second press is a plain
// TWM_MOUSEDOWN, so the release is not where counting starts.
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
    // The first click shared by the double click cases: press at tick 0, release at tick 1.
    const Ev down0 = {PC_MOU_LPRESS, PC_MOU_LEFT, 0}, up1 = {PC_MOU_LRELEASE, 0, 1};
    // Beside the timing, the table pins how the left button's state is kept consistent. A drag
    // with no press before it gets a TWM_MOUSEDOWN put in front. A report of another button while
    // the left is down ends the press with TWM_MOUSEUP, and the real release that follows then
    // gives nothing. A move between two presses cancels the double click, even at 3 ticks.
    const Case cases[] = {
        {"two presses 3 ticks apart",
         {down0, up1, {PC_MOU_LPRESS, PC_MOU_LEFT, 3}, {PC_MOU_LRELEASE, 0, 4}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP, TWM_DBLCLICK, TWM_MOUSEUP}},
        {"4 ticks apart, just within the time",
         {down0, up1, {PC_MOU_LPRESS, PC_MOU_LEFT, 4}, {PC_MOU_LRELEASE, 0, 5}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP, TWM_DBLCLICK, TWM_MOUSEUP}},
        {"5 ticks apart, the time itself",
         {down0, up1, {PC_MOU_LPRESS, PC_MOU_LEFT, 5}, {PC_MOU_LRELEASE, 0, 6}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP, TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"6 ticks apart",
         {down0, up1, {PC_MOU_LPRESS, PC_MOU_LEFT, 6}, {PC_MOU_LRELEASE, 0, 7}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP, TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"a move between",
         {down0, up1, {PC_MOU_MOVED, 0, 2}, {PC_MOU_LPRESS, PC_MOU_LEFT, 3}, {PC_MOU_LRELEASE, 0, 4}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP, TWM_MOUSEMOVE, TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"a drag while the button is considered up",
         {{PC_MOU_MOVED, PC_MOU_LEFT, 0}, {PC_MOU_LRELEASE, 0, 1}},
         {TWM_MOUSEDOWN, TWM_MOUSEDRAG, TWM_MOUSEUP}},
        {"a press reported with a movement is a drag",
         {{PC_MOU_MOVED | PC_MOU_LPRESS, PC_MOU_LEFT, 0}, {PC_MOU_LRELEASE, 0, 1}},
         {TWM_MOUSEDOWN, TWM_MOUSEDRAG, TWM_MOUSEUP}},
        {"a right press while the left is down",
         {down0,
          {PC_MOU_RPRESS, PC_MOU_LEFT | PC_MOU_RIGHT, 1},
          {PC_MOU_RRELEASE, PC_MOU_LEFT, 2},
          {PC_MOU_LRELEASE, 0, 3}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"a middle press while the left is down",
         {down0, {PC_MOU_MPRESS, PC_MOU_LEFT | PC_MOU_MIDDLE, 1}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"a move with the right button while the left is down",
         {down0, {PC_MOU_MOVED, PC_MOU_RIGHT, 1}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"the right button alone",
         {{PC_MOU_RPRESS, PC_MOU_RIGHT, 0}, {PC_MOU_RRELEASE, 0, 1}, {PC_MOU_MOVED, PC_MOU_RIGHT, 2}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Well clear of the last case's press, and of tick 0, which stands for "no press".
        uint32_t t0 = hlTicks() + 100;
        for (const Ev &e : c.evs) hlPushMouse(e.cond, e.buttons, 3, 4, t0 + e.dt);
        EXPECT_EQ(numbers(drain()), c.want);
        // Leave the left button up for the next case.
        hlPushMouse(PC_MOU_LRELEASE, 0, 3, 4, t0 + 50);
        // Takes any TWM_MOUSEUP this release produced, which would otherwise head the next case's
        // list.
        drain();
    }
}

// A wheel report gives one message per notch and leaves the button state and the double click
// alone: presses at ticks 0 and 3 still pair with a wheel report at tick 2, where a mouse move
// would have parted them.
TEST_F(MouseTest, WheelNotchesAreMessagesOfTheirOwnBesideClicksAndDrags) {
    struct Ev {
        uint16_t cond, buttons;
        uint32_t dt;
    };
    // A negative count turns the wheel up and a positive one down. The second argument is the
    // buttons held meanwhile, which the drag case needs so that the left button still counts as
    // down.
    const uint16_t up = pcMouWheelState(-1, 0), down3 = pcMouWheelState(3, 0);
    const struct Case {
        const char *name;
        std::vector<Ev> evs;
        std::vector<int16_t> want;
    } cases[] = {
        {"a notch up", {{PC_MOU_WHEEL, up, 0}}, {TWM_MOUSEWHEELUP}},
        {"three notches down in one report",
         {{PC_MOU_WHEEL, down3, 0}},
         {TWM_MOUSEWHEELDOWN, TWM_MOUSEWHEELDOWN, TWM_MOUSEWHEELDOWN}},
        {"the wheel during a drag leaves the button down",
         {{PC_MOU_LPRESS, PC_MOU_LEFT, 0},
          {PC_MOU_WHEEL, pcMouWheelState(-1, PC_MOU_LEFT), 1},
          {PC_MOU_MOVED, PC_MOU_LEFT, 2},
          {PC_MOU_LRELEASE, 0, 3}},
         {TWM_MOUSEDOWN, TWM_MOUSEWHEELUP, TWM_MOUSEDRAG, TWM_MOUSEUP}},
        {"the wheel between the presses of a double click",
         {{PC_MOU_LPRESS, PC_MOU_LEFT, 0},
          {PC_MOU_LRELEASE, 0, 1},
          {PC_MOU_WHEEL, down3, 2},
          {PC_MOU_LPRESS, PC_MOU_LEFT, 3},
          {PC_MOU_LRELEASE, 0, 4}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP, TWM_MOUSEWHEELDOWN, TWM_MOUSEWHEELDOWN, TWM_MOUSEWHEELDOWN, TWM_DBLCLICK,
          TWM_MOUSEUP}},
        {"a press in the same report wins over the wheel",
         {{PC_MOU_WHEEL | PC_MOU_LPRESS, pcMouWheelState(1, PC_MOU_LEFT), 0}, {PC_MOU_LRELEASE, 0, 1}},
         {TWM_MOUSEDOWN, TWM_MOUSEUP}},
        {"a wheel report of no notches is nothing", {{PC_MOU_WHEEL, 0, 0}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t t0 = hlTicks() + 100;
        // No closing release is needed in this loop, since each case either never presses the
        // button or ends by releasing it.
        for (const Ev &e : c.evs) hlPushMouse(e.cond, e.buttons, 3, 4, t0 + e.dt);
        EXPECT_EQ(numbers(drain()), c.want);
    }

    // In the queue a notch keeps its count in the high byte of the event; its messages carry
    // the position like any other mouse message.
    hlPushMouse(PC_MOU_WHEEL, pcMouWheelState(-2, 0), 6, 7);
    // Runs the driver but not the poll, so the coded event is still at mq.head for the next two
    // checks; drain then consumes it.
    deliver(1);
    EXPECT_EQ(mq.events[mq.head].event & 0xFF, TWMOU_EV_WHEEL);
    EXPECT_EQ(twMouWheelNotches(mq.events[mq.head].event), -2);
    std::vector<Msg> msgs = drain();
    // A fatal check, because msgs[0] is read below and an empty list would make that undefined.
    ASSERT_EQ(numbers(msgs), (std::vector<int16_t>{TWM_MOUSEWHEELUP, TWM_MOUSEWHEELUP}));
    EXPECT_EQ(msgs[0].to, twcrt->root);
    // With no window open the message goes to the root, whose own positions equal screen
    // positions, so p1 and p3 agree.
    EXPECT_EQ(msgs[0].p1, twPos(6, 7));
    EXPECT_EQ(msgs[0].p3, twPos(6, 7));
}

TEST_F(MouseTest, TheWheelScrollsAWindowWithAScrollBarByThreeRows) {
    // Screen rows 2 .. 13: a frame and ten rows of a 30-row buffer; the slider sits in the
    // right border, column 41, two rows under the top corner plus its position.
    TWWIN *bar = twWinOpenX(2, 2, 13, 41, "Bar", twStdWinFlags | TWW_VSCROLL, 30, 60, twStdBorder(), nullptr);
    // Has the same 30-row buffer and the same height as the other window, so the missing
    // TWW_VSCROLL is what keeps it from scrolling.
    TWWIN *plain = twWinOpenX(2, 50, 13, 75, "Plain", twStdWinFlags, 30, 20, twStdBorder(), nullptr);
    ASSERT_TRUE(bar && plain);
    TWOBJ *btn = twPushBtnX(bar, 4, 4, " OK ", nullptr, TWOBJ_GROUP, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(btn, nullptr);
    // Unlike drain, this dispatches each message, because the scrolling happens in the windows'
    // handling of it.
    auto wheel = [](int notches, int row, int col) {
        hlPushMouse(PC_MOU_WHEEL, pcMouWheelState(notches, 0), row, col);
        TWMSG m = {};
        while (twGetMsg(&m)) twMsgDispatch(m.msg, m.to, m.p1, m.p2, m.p3);
    };
    auto slider_row = [&] {
        // Rows 4 to 11 are the slider's eight possible places, positions 0 to 7; -1 tells that it
        // was in none of them.
        for (int r = 4; r <= 11; r++)
            if (hlChar(r, 41) == bar->bstyl->vsbar) return r;
        return -1;
    };
    EXPECT_EQ(slider_row(), 4);
    // The inside of the window starts at screen row 3, column 3, so this is row 4, column 5 within
    // it, the second cell of the button.
    wheel(1, 3 + 4, 3 + 5); // on the window's button, which has no use for the wheel
    EXPECT_EQ(bar->vp.up, 3) << "one notch down: three rows";
    EXPECT_EQ(slider_row(), 4 + bar->vslider);
    EXPECT_GT(bar->vslider, 0) << "the slider follows";
    wheel(2, 5, 41); // on the scroll bar itself
    // Two notches add six rows to the three already scrolled: 3 + 6 = 9.
    EXPECT_EQ(bar->vp.up, 9);
    wheel(-1, 10, 20);
    EXPECT_EQ(bar->vp.up, 6);
    wheel(9, 10, 20);
    // Nine notches from row 6 would reach 6 + 27 = 33, but the last full view of 30 rows through
    // 10 starts at row 20.
    EXPECT_EQ(bar->vp.up, 20) << "the view stops at the end of the buffer";
    EXPECT_EQ(slider_row(), 11);
    wheel(1, 10, 60);
    EXPECT_EQ(plain->vp.up, 0) << "a window without a scroll bar does not scroll";
    // Row 20 lies below both windows. The notch goes up because the view is already at its end: a
    // notch down could not move it even if it were wrongly delivered, while this one would show as
    // 17.
    wheel(-1, 20, 20);
    EXPECT_EQ(bar->vp.up, 20) << "nothing under the pointer scrolls nothing";
}

// The return value of tw_MouPoll tells whether an event was taken, not whether it became a
// message. A caller must therefore look at rec.msg, which is 0 when the event meant nothing.
TEST_F(MouseTest, PollTakesOneEventEvenWithoutAMessage) {
    TWMSG rec = {};
    EXPECT_EQ(tw_MouPoll(&rec), 0) << "empty queue";
    hlPushMouse(PC_MOU_RPRESS, PC_MOU_RIGHT, 2, 3, 100);
    deliver(1);
    // Preset to something other than 0, so that the check below proves the poll cleared it.
    rec.msg = TWM_KEY;
    EXPECT_EQ(tw_MouPoll(&rec), 1) << "an event was taken";
    EXPECT_EQ(rec.msg, 0) << "and it gave no message";
    EXPECT_EQ(twMsgQ->nlinks, 0u);

    // A drag while up gives two messages; the record holds the last of them.
    hlPushMouse(PC_MOU_MOVED, PC_MOU_LEFT, 2, 3, 101);
    deliver(1);
    EXPECT_EQ(tw_MouPoll(&rec), 1);
    EXPECT_EQ(rec.msg, TWM_MOUSEDRAG);
    EXPECT_EQ(rec.to, twcrt->root) << "no window under the pointer: the root";
    EXPECT_EQ(rec.p3, twPos(2, 3));
    // The supplied TWM_MOUSEDOWN and the TWM_MOUSEDRAG are both queued, though the record shows
    // just the second.
    EXPECT_EQ(twMsgQ->nlinks, 2u);
}

// The ring has 15 slots but holds 14 events: equal head and tail mean empty, so one slot has to
// stay free. When it is full the newest events are dropped and counted, and those already waiting
// are kept.
TEST_F(MouseTest, QueueHoldsFourteenEventsAndCountsTheLost) {
    struct Report {
        uint16_t cond, buttons;
        int16_t event;
    };
    // Fourteen reports, each coded as the driver table says.
    const Report reports[14] = {
        {PC_MOU_MOVED, 0, TWMOU_EV_MOVE},
        {PC_MOU_MOVED, PC_MOU_LEFT, TWMOU_EV_LDRAG},
        {PC_MOU_MOVED, PC_MOU_RIGHT, TWMOU_EV_RDRAG},
        {PC_MOU_MOVED, PC_MOU_MIDDLE, TWMOU_EV_MDRAG},
        {PC_MOU_MOVED, PC_MOU_RIGHT | PC_MOU_MIDDLE, TWMOU_EV_RDRAG},
        {PC_MOU_MOVED | PC_MOU_LPRESS, PC_MOU_LEFT, TWMOU_EV_LDRAG}, // a movement wins over a press
        {PC_MOU_LPRESS, PC_MOU_LEFT, TWMOU_EV_LPRESS},
        {PC_MOU_RPRESS, PC_MOU_RIGHT, TWMOU_EV_RPRESS},
        {PC_MOU_MPRESS, PC_MOU_MIDDLE, TWMOU_EV_MPRESS},
        {PC_MOU_LPRESS | PC_MOU_RPRESS, PC_MOU_LEFT | PC_MOU_RIGHT, TWMOU_EV_LPRESS},
        {PC_MOU_LRELEASE, 0, TWMOU_EV_RELEASE},
        {PC_MOU_RRELEASE, 0, TWMOU_EV_RELEASE},
        {PC_MOU_MRELEASE, 0, TWMOU_EV_RELEASE},
        {PC_MOU_MOVED, PC_MOU_LEFT | PC_MOU_RIGHT, TWMOU_EV_LDRAG},
    };
    // Starting at slot 10, the events fill slots 10 to 14 and then 0 to 8, leaving the tail at (10
    // + 14) % 15 = 9.
    for (int start : {0, 10}) {
        SCOPED_TRACE(start == 0 ? "from slot 0" : "across the wrap from slot 14 to 0");
        // Walk the ring to the start slot.
        TWMOUEVENT ev = {};
        uint16_t lost = 0;
        // Each event put in and taken out moves head and tail on by one. The first pass leaves the
        // head at 14, so the second needs 11 rounds to reach slot 10.
        while (mq.head != start) {
            hlPushMouse(PC_MOU_MOVED, 0, 0, 0);
            deliver(1);
            // A fatal check also keeps this loop from running forever if the head stops moving.
            ASSERT_EQ(twMouGetQ(&ev, &lost), 1);
        }
        ASSERT_EQ(mq.tail, start);

        uint32_t t0 = hlTicks() + 10;
        // Row, column and tick differ for each event, so a swapped or overwritten slot shows up;
        // the last one has row 14, column 29.
        for (int i = 0; i < 14; i++) hlPushMouse(reports[i].cond, reports[i].buttons, i + 1, 2 * i + 3, t0 + i);
        hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 20, 20, t0 + 20);
        hlPushMouse(PC_MOU_LRELEASE, 0, 21, 21, t0 + 21);
        deliver(16);
        EXPECT_EQ(mq.lost, 2) << "the fifteenth and sixteenth are dropped";
        EXPECT_EQ(mq.tail, (start + 14) % 15);

        for (int i = 0; i < 14; i++) {
            ASSERT_EQ(twMouGetQ(&ev, &lost), 1) << i;
            // Taking an event hands over the count and resets it, hence 2 for the first and 0 for
            // the rest.
            EXPECT_EQ(lost, i == 0 ? 2 : 0) << "the count goes with the first event taken, " << i;
            EXPECT_EQ(ev.row, i + 1) << i;
            EXPECT_EQ(ev.col, 2 * i + 3) << i;
            EXPECT_EQ(ev.event, reports[i].event) << i;
            EXPECT_EQ(ev.ticks, t0 + i) << i;
        }
        EXPECT_EQ(twMouGetQ(&ev, &lost), 0) << "the dropped events never arrive";
    }

    // The count stops at 0xFFFF instead of wrapping to 0.
    for (int i = 0; i < 14; i++) hlPushMouse(PC_MOU_MOVED, 0, 0, 0);
    deliver(14);
    // Set by hand to avoid losing 65534 events first. The first loss below brings it to 0xFFFF and
    // the second must leave it there.
    mq.lost = 0xFFFE;
    hlPushMouse(PC_MOU_MOVED, 0, 0, 0);
    hlPushMouse(PC_MOU_MOVED, 0, 0, 0);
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
    // On the frame p1 counts from the outer corner (5, 10), so (12, 40) gives (7, 30). Inside it
    // counts from the first inner cell (6, 11), so (8, 20) gives (2, 9), and p2 is 0.
    const Case cases[] = {
        {"lower right corner", 12, 40, win, twPos(7, 30), 10}, {"inside", 8, 20, win, twPos(2, 9), 0},
        {"top border", 5, 20, win, twPos(0, 10), 1},           {"left border", 8, 10, win, twPos(3, 0), 4},
        {"no window", 20, 60, twcrt->root, twPos(20, 60), 0},
    };
    uint32_t t = hlTicks() + 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, c.row, c.col, t);
        hlPushMouse(PC_MOU_LRELEASE, 0, c.row, c.col, t + 1);
        // Twenty ticks between presses is well beyond the double click time of 5, so each case
        // begins with a plain TWM_MOUSEDOWN.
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
    // No release follows, because the button has to stay down for the move below to be a drag.
    hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 20, 60, t);
    std::vector<Msg> msgs = drain();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].to, twcrt->root);
    // Counted from the window's outer corner although the pointer is outside it: 20 - 5 = 15 and
    // 60 - 10 = 50.
    EXPECT_EQ(msgs[0].p1, twPos(15, 50));
    EXPECT_EQ(msgs[0].p2, 0u);
    hlPushMouse(PC_MOU_MOVED, PC_MOU_LEFT, 12, 40, t + 1);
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

// The fixture has already loaded the mouse. A second load must fail and leave the existing object
// and its settings in place; the 5 ticks checked here are the limit the double click cases rely
// on.
TEST_F(MouseTest, LoadingTwiceIsRefused) {
    ASSERT_NE(twmou, nullptr);
    TWMOU *first = twmou;
    EXPECT_EQ(twmou->dblclick, 5u);
    EXPECT_EQ(twmou->evmask, PC_MOU_ALLEVENTS);
    EXPECT_EQ(twFuncTable.moupoll, tw_MouPoll);
    EXPECT_EQ(twLoadMou(), -1);
    EXPECT_EQ(twmou, first);
}

// The same fixture with the mouse switched off in the configuration, which leaves twmou and the
// mouse entries of twFuncTable null.
class NoMouseTest : public MouseTest {
protected:
    HLCONFIG config() override {
        HLCONFIG cfg;
        cfg.mouse = false;
        return cfg;
    }
};

// Programs may call the mouse functions without checking for a mouse first: each returns its
// failure or empty value, or does nothing, despite the null table entries.
TEST_F(NoMouseTest, EverythingMouseDoesNothing) {
    EXPECT_EQ(twmou, nullptr);
    EXPECT_EQ(twFuncTable.moupoll, nullptr);
    EXPECT_EQ(twFuncTable.moushow, nullptr);
    TWWIN *win = twWinOpen(2, 2, 8, 30, "N");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(twMouSetCapture(win, 1), -1);
    // Starts at 7 so that the check for 0 proves the flag is written even when there is no capture
    // to report.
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
// What ctl_filter answers to TWM_SETFOCUS: 0 grants the focus, -1 refuses it. It is a global, like
// the record, because the filter is a plain function with no data of its own.
int16_t focus_answer = 0;
int16_t ctl_filter(int16_t msg, void *, TWPARAM, TWPARAM, TWPARAM) {
    ctl_seen.push_back(msg);
    if (msg == TWM_SETFOCUS) return focus_answer;
    if (msg == TWM_EXECUTE) return 5;
    return 0;
}

// A press and a release execute in different ways. A press first asks for the focus, then sends
// TWM_EXECUTE at once and returns its answer, 5; a refusal is returned as it is. A release or
// double click asks for nothing, needs the focus already held, and posts TWM_EXECUTE, returning 0.
// All of them need their own flag and a control neither disabled nor locked.
TEST_F(MouseTest, DefaultHandlerOfTheSimpleControls) {
    TWWIN *win = twWinOpen(2, 2, 8, 30, "D");
    ASSERT_NE(win, nullptr);
    // Built by hand with just the fields set below; the flags come from each case.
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
        // Compared before the queue is read: a posted TWM_EXECUTE has not reached the filter and
        // must not appear in this list.
        EXPECT_EQ(ctl_seen, c.sent);
        TWMSG m = {};
        // Also takes the posted message off the queue, so it cannot be mistaken for the next
        // case's.
        ASSERT_EQ(twGetMsg(&m), c.posted ? 1 : 0);
        if (c.posted) {
            EXPECT_EQ(m.msg, TWM_EXECUTE);
            EXPECT_EQ(m.to, &ctl);
        }
    }
}

} // namespace
