// Tests of the keyboard: key codes from keystroke words, the binding defaults, the key
// message addressed to the focus, the hot key list and the single-event wait.
#include "twtest.h"

#include <cstring>
#include <vector>

namespace {

class KeybTest : public TwTest {
protected:
    void TearDown() override {
        hlSetIdleHook(nullptr, nullptr);
        TwTest::TearDown();
    }
};

// The two tables below spell the words and codes as numbers: they pin the values behind the
// PC_KEY_ and TWKEY_ names that the bindings and the other tests use.
TEST_F(KeybTest, KeystrokeWordsBecomeKeyCodes) {
    struct Case {
        const char *name;
        uint16_t word;
        int code;
    };
    const Case cases[] = {
        {"Shift+Tab", 0x0F00, 0x10F}, {"F1", 0x3B00, 0x13B},      {"Alt+C", 0x2E00, 0x12E},
        {"Enter", 0x1C0D, 13},        {"Ctrl+Enter", 0x1C0A, 10}, {"enhanced Up", 0x48E0, 0x348},
        {"keypad Up", 0x4800, 0x148}, {"letter a", 0x1E61, 'a'},  {"Esc", 0x011B, 27},
    };
    for (const Case &c : cases) {
        hlPushKey(c.word);
        EXPECT_EQ(twKeybGet(), c.code) << c.name;
    }
    EXPECT_EQ(twKeybGet(), 0) << "no keystroke waiting answers 0 at once";
    // The enhanced duplicate matches its keypad binding only with bit 0x200 cleared.
    EXPECT_NE(0x348, twkey.menuup);
    EXPECT_EQ(0x348 & ~TWKEY_ENHANCED, twkey.menuup);
}

TEST_F(KeybTest, KeyboardRecordAndBindingDefaults) {
    ASSERT_NE(twkeyb, nullptr);
    TWKEYB *first = twkeyb;
    EXPECT_EQ(twkeyb->readfn, 0);
    EXPECT_EQ(twkeyb->readyfn, 1);
    EXPECT_EQ(twkeyb->shiftfn, 2);
    EXPECT_EQ(twFuncTable.keybpoll, tw_KeybPoll);
    EXPECT_EQ(twLoadKeyb(), -1) << "a second load is refused";
    EXPECT_EQ(twkeyb, first);

    const int16_t expected[] = {
        0x10F, 0x009, 0x10F, 0x009,                      // fldup flddown fldleft fldright
        0x148, 0x150, 0x14B, 0x14D,                      // menu up down left right
        0x00A, 0x01B, 0x00D,                             // done abort retkey
        0x147, 0x14F,                                    // home end
        0x12E, 0x113, 0x152, 0x153, 0x008,               // clear restore insert delete bksp
        0x14D, 0x14B, 0x148, 0x150,                      // cur right left up down
        0x149, 0x151, 0,     0,                          // page up down left right
        0x144, 0x13C, 0x13D, 0x13B, 0x01B, 0x120, 0x142, // mainmenu winmove winsize help helpexit delline tedraw
    };
    static_assert(sizeof(TWKEYS) == sizeof(expected), "33 bindings");
    int16_t actual[33];
    std::memcpy(actual, &twkey, sizeof(actual));
    for (int i = 0; i < 33; i++) EXPECT_EQ(actual[i], expected[i]) << "binding " << i;
}

TEST_F(KeybTest, PollAddressesTheFocus) {
    TWWIN *win = twWinOpen(2, 2, 10, 40, "Keys");
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(wcurrent, win);

    struct Case {
        const char *name;
        TWWIN *current;
        bool focused;
    };
    TWOBJ ctl = {};
    ctl.magic = TWMAGICOBJ;
    ctl.win = win;
    const Case cases[] = {
        {"current window", win, false}, {"focused control", win, true}, {"no window", nullptr, false}};
    for (const Case &c : cases) {
        TWWIN *saved = wcurrent;
        wcurrent = c.current;
        win->objfocus = c.focused ? &ctl : nullptr;
        void *want = c.focused ? static_cast<void *>(&ctl) : static_cast<void *>(c.current);

        hlPushKey(PC_KEY_F1);
        TWMSG rec = {};
        EXPECT_EQ(tw_KeybPoll(&rec), TWKEY_F1) << c.name;
        EXPECT_EQ(rec.msg, TWM_KEY) << c.name;
        EXPECT_EQ(rec.to, want) << c.name;
        EXPECT_EQ(rec.p1, twKeyParam(TWKEY_F1)) << c.name;

        TWMSG queued = {};
        ASSERT_EQ(twMsgQ->nlinks, 1u) << c.name << ": the key is posted as well";
        ASSERT_EQ(twGetMsg(&queued), 1);
        EXPECT_EQ(queued.msg, TWM_KEY);
        EXPECT_EQ(queued.to, want) << c.name;
        wcurrent = saved;
        win->objfocus = nullptr;
    }
    EXPECT_EQ(tw_KeybPoll(nullptr), 0) << "nothing waiting";
    EXPECT_EQ(twMsgQ->nlinks, 0u);
}

int16_t hot_a(TWMSG *, TWPARAM arg) { return static_cast<int16_t>(arg); }
int16_t hot_b(TWMSG *, TWPARAM) { return 7; }
// A search visitor of a program's own that signals its match with a negative answer.
int16_t match_negative(LLINK *node, TWPARAM key) { return tw_searchprokey(node, key) ? -1 : 0; }

TEST_F(KeybTest, HotKeyRegistrations) {
    EXPECT_EQ(twSearchProKey(TWKEY_F1, tw_searchprokey), nullptr) << "no list yet";
    EXPECT_EQ(twChangeProKey(TWKEY_F1, hot_a, 0), -1);
    EXPECT_EQ(twDelProKey(TWKEY_F1), -1);

    ASSERT_EQ(twAddProKey(TWKEY_F1, hot_a, 5), 0);
    ASSERT_EQ(twAddProKey(TWKEY_F2, hot_a, 6), 0);
    EXPECT_EQ(twAddProKey(TWKEY_F1, hot_b, 9), -1) << "a key holds one hot key";
    TWPROKEY *pk = twSearchProKey(TWKEY_F1, tw_searchprokey);
    ASSERT_NE(pk, nullptr);
    EXPECT_EQ(pk->func, hot_a) << "the first registration stays in force";
    EXPECT_EQ(pk->arg, 5u);

    EXPECT_EQ(twChangeProKey(TWKEY_F2, hot_b, 8), 0);
    pk = twSearchProKey(TWKEY_F2, tw_searchprokey);
    ASSERT_NE(pk, nullptr);
    EXPECT_EQ(pk->func, hot_b);
    EXPECT_EQ(pk->arg, 8u);
    EXPECT_EQ(LLGetCurrent(ProKeyList), &pk->link) << "the search makes the found node current";
    EXPECT_EQ(twSearchProKey(TWKEY_F2, match_negative), pk) << "any nonzero answer of the visitor is a match";

    EXPECT_EQ(twDelProKey(TWKEY_F1), 0);
    EXPECT_EQ(twSearchProKey(TWKEY_F1, tw_searchprokey), nullptr);
    EXPECT_NE(twSearchProKey(TWKEY_F2, tw_searchprokey), nullptr);
    EXPECT_EQ(twDelProKey(TWKEY_F2), 0);
    EXPECT_EQ(ProKeyList, nullptr) << "the empty list goes with its last hot key";
}

TEST_F(KeybTest, GetOneSkipsOtherMessagesAndReportsInput) {
    TWWIN *win = twWinOpen(2, 2, 10, 40, "One");
    ASSERT_NE(win, nullptr);

    twPostMsg(TWM_REDRAW, win, 0, 0, 0);
    twPostMsg(TWM_EXECUTE, win, 0, 0, 0);
    hlPushKey(PC_KEY_ALTC);
    TWMSG rec = {};
    EXPECT_EQ(twGetOne(&rec), TWKEY_ALTC) << "the redraw and the execute are thrown away";
    EXPECT_EQ(rec.msg, TWM_KEY);
    EXPECT_EQ(rec.to, win);
    EXPECT_EQ(twMsgQ->nlinks, 0u);

    twPostMsg(TWM_REDRAW, win, 0, 0, 0);
    twPostMsg(TWM_MOUSEDOWN, win, twPos(1, 2), 0, twPos(4, 5));
    EXPECT_EQ(twGetOne(&rec), TWM_MOUSEDOWN);
    EXPECT_EQ(rec.p1, twPos(1, 2));
    EXPECT_EQ(rec.p3, twPos(4, 5));

    twPostMsg(TWM_QUIT, nullptr, 0, 0, 0);
    EXPECT_EQ(twGetOne(nullptr), 0) << "quit answers 0";
}

// The wait sleeps in the platform until input arrives: the headless backend calls its
// idle hook only from inside that sleep, so a busy poll would never reach it.
struct WaitProbe {
    int sleeps = 0;
};
void key_after_sleep(void *arg) {
    static_cast<WaitProbe *>(arg)->sleeps++;
    hlPushKey(PC_KEY_ENTER);
}

TEST_F(KeybTest, GetOneSleepsUntilAKeyArrives) {
    WaitProbe probe;
    hlSetIdleHook(key_after_sleep, &probe);
    EXPECT_EQ(twGetOne(nullptr), 13);
    EXPECT_EQ(probe.sleeps, 1);
}

} // namespace
