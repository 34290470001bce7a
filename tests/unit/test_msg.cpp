// Tests of the message layer: queue order and coalescing, sending through the global
// filter, capture routing, hot keys and nested event loops, and the system filter defaults.
#include "twtest.h"

#include <vector>

namespace {

// One record per filter call, shared by the filters below. Two fields double as markers:
// global_filter stores a depth of -1, which no counted loop has, and nesting_filter stores a
// loop's negated result in msg.
struct Seen {
    int16_t msg;
    void *to;
    TWPARAM p1;
    int depth;
};
// Both globals outlive a test, so SetUp resets them. Within a test, clearing seen between steps
// makes each size check count one step only.
std::vector<Seen> seen;
int depth = 0;

// A window filter that records what reaches it and passes everything on.
int16_t recorder(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    seen.push_back({msg, to, p1, depth});
    return twDefaultWinFilter(msg, to, p1, p2, p3);
}

// A control filter that records and then falls back to the system filter's defaults.
int redraw_noshift = -1; // the window's auto-shift-off count seen by the last redraw
int16_t control_recorder(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    seen.push_back({msg, to, p1, depth});
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    // The count has to be read while the redraw runs: by the time the send returns it is back at
    // 0, and the test could no longer tell that it had been raised.
    if (msg == TWM_REDRAW && obj->win) redraw_noshift = obj->win->noshiftcnt;
    return twDefaultSysFilter(msg, to, p1, p2, p3);
}

class MsgTest : public TwTest {
protected:
    void SetUp() override {
        TwTest::SetUp();
        seen.clear();
        depth = 0;
    }
    void TearDown() override {
        hlSetIdleHook(nullptr, nullptr);
        TwTest::TearDown();
    }
    // The record is filled in by hand and not linked into the window, so only messages addressed
    // to it reach it. The caller's copy must outlive every message that names it.
    TWOBJ control(TWWIN *win) {
        TWOBJ c = {};
        c.magic = TWMAGICOBJ;
        c.win = win;
        c.filter = control_recorder;
        return c;
    }
};

TEST_F(MsgTest, QueueIsFifoAndCoalescesPointerMovement) {
    // Only the address of this int is used, as an addressee to compare. That works because the
    // test takes messages off the queue and never dispatches them.
    int a = 0;
    twPostMsg(TWM_EXECUTE, &a, 1, 0, 0);
    twPostMsg(TWM_MOUSEMOVE, &a, twPos(1, 1), 0, 11);
    twPostMsg(TWM_REDRAW, &a, 2, 0, 0);
    twPostMsg(TWM_MOUSEMOVE, &a, twPos(2, 2), 4, 22);
    twPostMsg(TWM_MOUSEDRAG, &a, twPos(3, 3), 0, 33);
    twPostMsg(TWM_MOUSEDRAG, &a, twPos(4, 4), 8, 44);
    // Six posts leave four records: the second move overwrites the record in second place and the
    // second drag overwrites the first, while the execute and the redraw each keep their own.
    ASSERT_EQ(twMsgQ->nlinks, 4u) << "one move and one drag stay queued";
    ASSERT_NE(lastmove, nullptr);
    ASSERT_NE(lastdrag, nullptr);

    struct Want {
        int16_t msg;
        TWPARAM p1, p2, p3;
    };
    const Want want[] = {
        {TWM_EXECUTE, 1, 0, 0},
        {TWM_MOUSEMOVE, twPos(2, 2), 4, 22}, // keeps its place, takes the later values
        {TWM_REDRAW, 2, 0, 0},
        {TWM_MOUSEDRAG, twPos(4, 4), 8, 44},
    };
    for (const Want &w : want) {
        TWMSG m = {};
        ASSERT_EQ(twGetMsg(&m), 1);
        EXPECT_EQ(m.msg, w.msg);
        EXPECT_EQ(m.to, &a);
        EXPECT_EQ(m.p1, w.p1) << m.msg;
        EXPECT_EQ(m.p2, w.p2) << m.msg;
        EXPECT_EQ(m.p3, w.p3) << m.msg;
    }
    // lastmove and lastdrag point at the queued record that a later post may overwrite, so taking
    // that record off the queue has to clear them.
    EXPECT_EQ(lastmove, nullptr);
    EXPECT_EQ(lastdrag, nullptr);
    TWMSG m;
    EXPECT_EQ(twGetMsg(&m), 0) << "no input at all";

    // Once taken, the next drag is queued anew rather than written into a freed record.
    twPostMsg(TWM_MOUSEDRAG, &a, twPos(5, 5), 0, 0);
    twPostMsg(TWM_MOUSEDRAG, &a, twPos(6, 6), 0, 0);
    EXPECT_EQ(twMsgQ->nlinks, 1u);
    ASSERT_EQ(twGetMsg(&m), 1);
    EXPECT_EQ(m.p1, twPos(6, 6));
    // The queue was empty again, so a count of 1 means that this drag got a record of its own.
    twPostMsg(TWM_MOUSEDRAG, &a, twPos(7, 7), 0, 0);
    EXPECT_EQ(twMsgQ->nlinks, 1u);
}

// Both the depth of -1 and the answer 77 differ from what the window's filter gives (depth 0,
// answer 0), so the test can tell which of the two ran.
int16_t global_filter(int16_t msg, void *to, TWPARAM p1, TWPARAM, TWPARAM) {
    seen.push_back({msg, to, p1, -1});
    return 77;
}

TEST_F(MsgTest, GlobalFilterReceivesSentMessages) {
    TWWIN *win = twWinOpen(3, 3, 8, 30, "G");
    ASSERT_NE(win, nullptr);
    win->filter = recorder;

    EXPECT_EQ(twSendMsg(TWM_REDRAW, win, 5, 0, 0), 0);
    ASSERT_EQ(seen.size(), 1u) << "without a global filter the window's filter sees it";
    EXPECT_EQ(seen[0].depth, 0);

    seen.clear();
    twGlobMsgFilter = global_filter;
    EXPECT_EQ(twSendMsg(TWM_REDRAW, win, 6, 0, 0), 77);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].depth, -1) << "the global filter, not the window's";
    EXPECT_EQ(seen[0].p1, 6u);
    // The pointer is global: left set, it would go on answering 77 to messages sent after this
    // test.
    twGlobMsgFilter = nullptr;
    win->filter = nullptr;
}

TEST_F(MsgTest, CaptureRoutesKeysAndMouseMessages) {
    TWWIN *a = twWinOpen(2, 2, 8, 30, "A");
    TWWIN *b = twWinOpen(10, 2, 16, 30, "B");
    ASSERT_TRUE(a && b);
    // Only window A gets a recording filter. The number of records therefore shows the route: two
    // when a message passes through A and then a control, one when either step is left out.
    a->filter = recorder;
    TWOBJ cap = control(b);
    TWOBJ other = control(a);

    // A window's filter sees the messages of the controls in it.
    twMsgDispatch(TWM_EXECUTE, &other, 0, 0, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].to, &other) << "window filter first";
    EXPECT_EQ(seen[1].to, &other) << "then the control's own filter";

    seen.clear();
    twkeyb->capture = &cap;
    twMsgDispatch(TWM_KEY, &other, twKeyParam('x'), 0, 0);
    ASSERT_EQ(seen.size(), 1u) << "the captured key skips the addressee's window";
    EXPECT_EQ(seen[0].to, &other) << "the key keeps its addressee";
    EXPECT_EQ(seen[0].p1, twKeyParam('x'));
    seen.clear();
    twMsgDispatch(TWM_MOUSEDOWN, &other, 0, 0, 0);
    EXPECT_EQ(seen.size(), 2u) << "keyboard capture leaves the mouse alone";
    twkeyb->capture = nullptr;

    seen.clear();
    ASSERT_NE(twmou, nullptr);
    twMouSetCapture(a, 0);
    // B has no filter of its own, so the one record can only come from A's recorder, although the
    // message still names B. The key sent to B below leaves no record for the same reason.
    twMsgDispatch(TWM_MOUSEUP, b, 0, 0, 0);
    ASSERT_EQ(seen.size(), 1u) << "a captured mouse message reaches the capturing window's filter";
    EXPECT_EQ(seen[0].to, b);
    seen.clear();
    twMsgDispatch(TWM_KEY, b, twKeyParam('y'), 0, 0);
    EXPECT_TRUE(seen.empty()) << "mouse capture leaves the keys alone";
    twMouSetCapture(nullptr, 0);

    EXPECT_EQ(twMsgDispatch(TWM_KEY, nullptr, twKeyParam('z'), 0, 0), 0) << "a key for nobody";
    a->filter = nullptr;
}

// On 'n' this filter runs a second event loop from inside the first. The quit with p1 1 is queued
// behind the waiting 'z', so the inner loop handles 'z' at depth 1 and then ends with 40 + 1 = 41.
// The quit with p1 2 is posted only after that, which leaves it for the outer loop, ending with
// 42.
int16_t nesting_filter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    seen.push_back({msg, to, p1, depth});
    if (msg == TWM_KEY && twParamKey(p1) == 'n') {
        twPostMsg(TWM_QUIT, to, 1, 0, 0);
        depth++;
        int16_t r = twProcessEvents();
        depth--;
        // The inner result is stored negated, as -41, so that it stands apart from the message
        // records around it. depth is already lowered, so the record carries the outer level.
        seen.push_back({static_cast<int16_t>(-r), to, 0, depth});
        twPostMsg(TWM_QUIT, to, 2, 0, 0);
        return 0;
    }
    // What the filter answers to the quit becomes the return value of the loop that took it;
    // adding p1 shows which quit ended which loop.
    if (msg == TWM_QUIT) return static_cast<int16_t>(40 + p1);
    return twDefaultWinFilter(msg, to, p1, p2, p3);
}

TEST_F(MsgTest, QuitEndsOnlyTheInnermostLoop) {
    TWWIN *win = twWinOpen(2, 2, 8, 30, "Nest");
    ASSERT_NE(win, nullptr);
    win->filter = nesting_filter;
    twPostMsg(TWM_KEY, win, twKeyParam('n'), 0, 0);
    twPostMsg(TWM_KEY, win, twKeyParam('z'), 0, 0);

    EXPECT_EQ(twProcessEvents(), 42) << "the outer loop returns its own quit's result";
    struct Want {
        int16_t msg;
        TWPARAM p1;
        int depth;
    };
    const Want want[] = {
        {TWM_KEY, twKeyParam('n'), 0},
        {TWM_KEY, twKeyParam('z'), 1}, // queued before the quit
        {TWM_QUIT, 1, 1},
        {-41, 0, 0}, // the inner loop returned 41
        {TWM_QUIT, 2, 0},
    };
    // The sizes must agree before the loop runs, since it indexes want by the length of seen.
    ASSERT_EQ(seen.size(), std::size(want));
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].msg, want[i].msg) << i;
        EXPECT_EQ(seen[i].p1, want[i].p1) << i;
        EXPECT_EQ(seen[i].depth, want[i].depth) << i;
    }
    win->filter = nullptr;
}

struct HotProbe {
    int calls = 0;
    int16_t answer = 0;
};
int16_t hot_key(TWMSG *rec, TWPARAM arg) {
    // The registration's argument carries the address of the test's probe, so the probe must live
    // as long as the hot key stays registered.
    HotProbe *p = reinterpret_cast<HotProbe *>(arg);
    p->calls++;
    EXPECT_EQ(rec->msg, TWM_KEY);
    EXPECT_EQ(seen.size(), 0u) << "the hot key runs before dispatch";
    return p->answer;
}
// Ends the loop under test: 'x' posts a quit without an addressee, which stops twProcessEvents
// without passing through this filter's window.
int16_t quit_on_x(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    seen.push_back({msg, to, p1, depth});
    if (msg == TWM_KEY && twParamKey(p1) == 'x') twPostMsg(TWM_QUIT, nullptr, 0, 0, 0);
    return twDefaultWinFilter(msg, to, p1, p2, p3);
}

TEST_F(MsgTest, HotKeyConsumesOrPassesItsKey) {
    TWWIN *win = twWinOpen(2, 2, 8, 30, "Hot");
    ASSERT_NE(win, nullptr);
    win->filter = quit_on_x;
    // An answer of 0 consumes the key, so the window never sees 'q'; an answer of 1 lets it go on
    // to the window. Both keys are pushed before the loop starts, and 'x' ends it in either case.
    for (int16_t answer : {int16_t{0}, int16_t{1}}) {
        seen.clear();
        HotProbe probe;
        probe.answer = answer;
        ASSERT_EQ(twAddProKey('q', hot_key, reinterpret_cast<TWPARAM>(&probe)), 0);
        hlPushKey('q');
        hlPushKey('x');
        twProcessEvents();
        EXPECT_EQ(probe.calls, 1);
        size_t keys = 0;
        // The 'x' is recorded too, so only the records of 'q' are counted.
        for (const Seen &s : seen) keys += s.msg == TWM_KEY && twParamKey(s.p1) == 'q';
        EXPECT_EQ(keys, answer == 0 ? 0u : 1u) << "hot key answering " << answer;
        // The hot key must go before the next round: a key holds one registration, and this one
        // points at a probe that ends with the loop body.
        EXPECT_EQ(twDelProKey('q'), 0);
    }
    win->filter = nullptr;
}

// The loop must sleep in the platform's wait, never spin: the headless backend calls its
// idle hook only from inside that wait.
struct Sleeper {
    int sleeps = 0;
    int idles = 0;
    uint32_t ticks[4] = {};
};
// The keyboard idle hook receives only a message record, so it finds the test's counters through
// this global.
Sleeper *sleeper = nullptr;

void quit_after_sleep(void *) {
    sleeper->sleeps++;
    // Without this key nothing would end the wait, which has no timeout here.
    hlPushKey('x');
}

// Answering 0 means there is nothing to do, and the loop sleeps before it calls again. A nonzero
// answer means rec holds a message to process. The third call hands back a quit, so three calls
// enclose two sleeps, measured by the differences between the stored ticks.
int16_t idle_three_times(TWMSG *rec) {
    sleeper->ticks[sleeper->idles] = hlTicks();
    if (++sleeper->idles < 3) return 0;
    rec->msg = TWM_QUIT;
    rec->to = nullptr;
    return 1;
}

TEST_F(MsgTest, LoopSleepsInsteadOfSpinning) {
    TWWIN *win = twWinOpen(2, 2, 8, 30, "Idle");
    ASSERT_NE(win, nullptr);
    win->filter = quit_on_x;
    Sleeper s;
    sleeper = &s;
    hlSetIdleHook(quit_after_sleep, nullptr);
    twProcessEvents();
    EXPECT_EQ(s.sleeps, 1) << "one sleep without timeout until the key came";

    // With an idle hook that finds nothing to do, the loop sleeps one clock tick between calls.
    hlSetIdleHook(nullptr, nullptr);
    twkeyb->idle = idle_three_times;
    EXPECT_EQ(twProcessEvents(), 0) << "the idle hook's quit is processed";
    EXPECT_EQ(s.idles, 3);
    EXPECT_EQ(s.ticks[1] - s.ticks[0], 1u);
    EXPECT_EQ(s.ticks[2] - s.ticks[1], 1u);

    // A hook that knows when it has work next sets the sleep up to then: a second, 18 ticks.
    s = Sleeper();
    // A clock tick lasts about 55 ms, so 1000 ms holds 18 whole ticks.
    twIdleWaitMs = 1000;
    EXPECT_EQ(twProcessEvents(), 0);
    EXPECT_EQ(s.idles, 3);
    EXPECT_EQ(s.ticks[1] - s.ticks[0], 18u);
    EXPECT_EQ(s.ticks[2] - s.ticks[1], 18u);
    // The wait time and the idle hook are global. The hook must also be removed before s goes out
    // of scope, because it writes through sleeper.
    twIdleWaitMs = TWIDLEWAIT_MS;
    twkeyb->idle = nullptr;
    sleeper = nullptr;
    win->filter = nullptr;
}

TEST_F(MsgTest, MousePressSelectsAndStartsAdjustments) {
    TWWIN *a = twWinOpen(2, 2, 8, 30, "A");
    TWWIN *b = twWinOpen(4, 10, 12, 40, "B");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(wcurrent, b);
    struct Case {
        int16_t hit;
        bool posts;
        TWPARAM p3;
    };
    // Hit 1 posts an adjustment with bit 0 of p3 set, hit 10 posts one with it clear, and hits 0
    // and 2 post nothing.
    const Case cases[] = {{0, false, 0}, {1, true, 1}, {10, true, 0}, {2, false, 0}};
    for (const Case &c : cases) {
        // p1 is the place within the window and p3 the same place on the screen: window A starts
        // at row 2, column 2, so (0, 5) becomes (2, 7).
        twSendMsg(TWM_MOUSEDOWN, a, twPos(0, 5), static_cast<TWPARAM>(c.hit), twPos(2, 7));
        EXPECT_EQ(wcurrent, a) << "a press selects the window first, hit " << c.hit;
        TWMSG m = {};
        ASSERT_EQ(twGetMsg(&m), c.posts ? 1 : 0) << "hit " << c.hit;
        if (c.posts) {
            EXPECT_EQ(m.msg, TWM_WINADJUST);
            EXPECT_EQ(m.to, a);
            EXPECT_EQ(m.p1, twPos(0, 5));
            EXPECT_EQ(m.p3, c.p3) << "bit 0 asks for a move";
        }
        // B is made current again so that the next press has a selection to change.
        twWinSelect(b);
    }
}

// A press on a window that can use no key (no form, no filter, fixed) scrolls its scroll bar
// but leaves the keyboard where it was: the page keeps the selection and its focused button.
// The root, which lies under every place no window covers, is such a window too.
TEST_F(MsgTest, PressOnAWindowThatUsesNoKeyLeavesTheFocus) {
    TWWIN *page = twCreateWin(nullptr, 0, 0, 9, 40, " Page ", 0, 0, 0, twStdBorder(), nullptr, 0, nullptr);
    ASSERT_NE(nullptr, page);
    TWOBJ *button = twPushBtnX(page, 1, 1, " OK ", nullptr, TWOBJ_GROUP, nullptr, nullptr, nullptr, nullptr);
    TWOBJ *other = twPushBtnX(page, 1, 10, " No ", nullptr, TWOBJ_GROUP, nullptr, nullptr, nullptr, nullptr);
    TWWIN *out = twCreateWin(nullptr, 12, 0, 17, 40, "", TWW_VSCROLL, 20, 0, twStdBorder(), nullptr, 0, nullptr);
    ASSERT_TRUE(button && other && out);
    twtStartForm(page, nullptr);
    ASSERT_EQ(wcurrent, page);
    ASSERT_EQ(page->objfocus, button);
    struct Case {
        const char *what;
        TWWIN *win;
        int16_t hit;
        int row, col, port;
    };
    // The order matters: the first case scrolls the view to row 1, and the later ones expect that
    // same 1 because they must not scroll it further.
    const Case cases[] = {
        {"the down arrow of the scroll bar", out, 8, 4, 40, 1},
        {"the frame", out, 1, 0, 10, 1},
        {"the inside", out, 0, 2, 10, 1},
        {"the root", twcrt->root, 0, 20, 10, 1},
    };
    for (const Case &c : cases) {
        twSendMsg(TWM_MOUSEDOWN, c.win, twPos(c.row, c.col), static_cast<TWPARAM>(c.hit), twPos(12 + c.row, c.col));
        // A press may post follow-up messages instead of acting at once, so the queue is run
        // before the results are checked.
        twtPump();
        EXPECT_EQ(wcurrent, page) << c.what;
        EXPECT_EQ(page->objfocus, button) << c.what;
        EXPECT_NE(0u, button->flags & TWOBJ_FOCUS) << c.what;
        EXPECT_EQ(out->vp.up, c.port) << c.what << ": only the arrow scrolls, once";
    }
    twtKeys({PC_KEY_TAB});
    EXPECT_EQ(page->objfocus, other) << "a key still reaches the page";
    // A window that uses keys (moved and sized by them) is selected by a press.
    out->flags |= TWW_MOVE;
    // This repeats the press on the inside from the table; only the added flag makes it select the
    // window.
    twSendMsg(TWM_MOUSEDOWN, out, twPos(2, 10), 0, twPos(14, 10));
    EXPECT_EQ(wcurrent, out);
    twWinClose(out);
    twWinClose(page);
}

TWOBJ *focus_ok(TWOBJ *obj, int) { return obj; }
TWOBJ *focus_refused(TWOBJ *, int) { return nullptr; }
int16_t loose_ok(TWOBJ *, int) { return 0; }
int16_t loose_refused(TWOBJ *, int) { return -1; }

TEST_F(MsgTest, SystemFilterControlDefaults) {
    TWWIN *win = twWinOpen(2, 2, 8, 30, "C");
    ASSERT_NE(win, nullptr);
    TWOBJ c = control(win);
    // The filter also records the request itself, so the redraws have to be counted apart from the
    // other messages.
    auto redraws = [] {
        int n = 0;
        for (const Seen &s : seen) n += s.msg == TWM_REDRAW;
        return n;
    };

    struct FlagCase {
        int16_t msg;
        TWFLAG set, clear;
    };
    // Each pair sets a bit and then clears it, so the order matters: enable and unlock need the
    // bit that the case before them left set.
    const FlagCase flags[] = {{TWM_DISABLE, TWOBJ_DISABLED, 0},
                              {TWM_ENABLE, 0, TWOBJ_DISABLED},
                              {TWM_LOCK, TWOBJ_LOCKED, 0},
                              {TWM_UNLOCK, 0, TWOBJ_LOCKED}};
    for (const FlagCase &f : flags) {
        seen.clear();
        EXPECT_EQ(twSendMsg(f.msg, &c, 0, 0, 0), 0);
        // Masking with both columns leaves just the bit under test: it must be present after
        // disable or lock, and the result must be 0 after enable or unlock.
        EXPECT_EQ(c.flags & (f.set | f.clear), f.set) << f.msg;
        EXPECT_EQ(redraws(), 1) << f.msg;
    }

    // The table is global, so a copy is kept and put back at the end. Only EXPECT checks stand in
    // between, so a failing one does not skip the restore.
    TWFUNCTABLE saved = twFuncTable;
    twFuncTable.getfocus = focus_refused;
    seen.clear();
    EXPECT_EQ(twSendMsg(TWM_SETFOCUS, &c, 0, 0, 0), -1);
    EXPECT_EQ(redraws(), 0) << "no redraw when the focus was refused";
    twFuncTable.getfocus = focus_ok;
    EXPECT_EQ(twSendMsg(TWM_SETFOCUS, &c, 0, 0, 0), 0);
    // seen was not cleared after the refusal, which added no redraw, so the one counted here
    // belongs to the accepted request.
    EXPECT_EQ(redraws(), 1);

    seen.clear();
    twFuncTable.loosefocus = loose_refused;
    EXPECT_EQ(twSendMsg(TWM_KILLFOCUS, &c, 0, 0, 0), -1);
    EXPECT_EQ(redraws(), 0);
    twFuncTable.loosefocus = loose_ok;
    // Earlier redraws have already stored a count, so it is reset to a value that shows whether
    // the coming redraw wrote it.
    redraw_noshift = -1;
    EXPECT_EQ(twSendMsg(TWM_KILLFOCUS, &c, 0, 0, 0), 0);
    EXPECT_EQ(redraws(), 1);
    EXPECT_EQ(redraw_noshift, 1) << "the redraw runs with the auto-shift off";
    EXPECT_EQ(win->noshiftcnt, 0) << "and it is back on afterwards";
    twFuncTable = saved;
}

} // namespace
