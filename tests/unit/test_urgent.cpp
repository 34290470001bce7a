// Tests of the modal message and question boxes: the look, the buttons by key and mouse, the
// mouse and the menu key kept from the windows behind them, nested loops, the global filter.
#include "twtest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The script of a nested loop: each wait for input with an empty script runs the next step,
// which must push input (or post a quit and push something to wake the loop).
std::vector<std::function<void()>> steps;
size_t next_step = 0;
void run_step(void *) {
    if (next_step < steps.size()) steps[next_step++]();
}

std::vector<int16_t> behind; // messages that reached the controls behind the box
int16_t behind_filter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg != TWM_REDRAW && msg != TWM_SETFOCUS && msg != TWM_KILLFOCUS) behind.push_back(msg);
    if (msg == TWM_QUIT) return 42;
    return ExecPbtn(msg, to, p1, p2, p3);
}

std::vector<int16_t> menu_seen;
int16_t menu_filter(int16_t msg, void *, TWPARAM, TWPARAM, TWPARAM) {
    menu_seen.push_back(msg);
    return 0;
}

std::vector<int16_t> outer_seen;
int16_t outer_filter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    outer_seen.push_back(msg);
    return twMsgDispatch(msg, to, p1, p2, p3);
}

std::vector<std::string> screen_rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < 25; r++) rows.push_back(hlRowText(r));
    return rows;
}

void keysOf(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) hlPushKey(w);
}

// A mouse report that only wakes the loop: the pointer moves in the top-left corner.
void wake() { hlPushMouse(PC_MOU_MOVED, 0, 0, 0, hlTicks()); }

class UrgentTest : public TwTest {
protected:
    void SetUp() override {
        TwTest::SetUp();
        steps.clear();
        next_step = 0;
        behind.clear();
        outer_seen.clear();
        hlSetIdleHook(run_step, nullptr);
        // A page behind the box with a button that runs on a press or a double click.
        page = twWinOpenX(1, 2, 22, 77, " Page ", 0, 0, 0, twBorderFromID(2), nullptr);
        ASSERT_NE(page, nullptr);
        button = twPushBtnX(page, 18, 2, " Behind ", nullptr, TWOBJ_GROUP | TWOBJ_MOUSEPRESS | TWOBJ_MOUSEDBLCLICK,
                            nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(button, nullptr);
        button->filter = behind_filter;
        twtStartForm(page, nullptr);
    }
    void TearDown() override {
        hlSetIdleHook(nullptr, nullptr);
        twmctl = nullptr;
        TwTest::TearDown();
    }
    TWWIN *page = nullptr;
    TWOBJ *button = nullptr;
};

TEST_F(UrgentTest, ShowsTheTextAndEndsOnEnter) {
    std::vector<std::string> before = screen_rows();
    steps = {[] {
        twtExpectGolden("urgent_colour", "message box over a page");
        EXPECT_EQ(twGlobMsgFilter, twUrgentFilter);
        hlPushKey(PC_KEY_ENTER);
    }};
    EXPECT_EQ(twUrgentMsg("Question 12 saved."), 0);
    EXPECT_EQ(next_step, 1u);
    EXPECT_EQ(twGlobMsgFilter, nullptr) << "the global filter is restored";
    EXPECT_EQ(screen_rows(), before) << "the box is gone";
    EXPECT_EQ(wcurrent, page);
    EXPECT_TRUE(behind.empty());
}

TEST_F(UrgentTest, TheMouseWorksOnlyTheBox) {
    steps = {
        [] {
            uint32_t t = hlTicks() + 100;
            // A press, then a double click, on the button behind the box.
            hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 20, 6, t);
            hlPushMouse(PC_MOU_LRELEASE, 0, 20, 6, t + 1);
            hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 20, 6, t + 2);
            hlPushMouse(PC_MOU_LRELEASE, 0, 20, 6, t + 3);
            hlPushMouse(PC_MOU_MOVED, PC_MOU_LEFT, 20, 8, t + 4);
            hlPushMouse(PC_MOU_LRELEASE, 0, 20, 8, t + 5);
        },
        [] {
            EXPECT_TRUE(behind.empty()) << "nothing reached the page behind";
            // A press on " OK " (buffer row 5, column 13 of the box) runs it at once.
            hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 13, 37, hlTicks() + 20);
        },
    };
    EXPECT_EQ(twUrgentMsg("Press OK"), 0);
    EXPECT_EQ(next_step, 2u);
    EXPECT_TRUE(behind.empty());
}

TEST_F(UrgentTest, TheMenuKeyIsSwallowed) {
    TWOBJ menu = {};
    menu.magic = TWMAGICOBJ;
    menu.win = page;
    menu.filter = menu_filter;
    twmctl = &menu;
    menu_seen.clear();
    hlPushKey(PC_KEY_F10);
    twtPump();
    ASSERT_EQ(menu_seen, (std::vector<int16_t>{TWM_MENUOPEN, TWM_SETFOCUS}))
        << "on the page the menu key opens the menu";
    menu_seen.clear();
    steps = {[] {
        hlPushKey(PC_KEY_F10);
        hlPushKey(PC_KEY_ENTER);
    }};
    EXPECT_EQ(twUrgentMsg("No menu now"), 0);
    EXPECT_EQ(next_step, 1u);
    EXPECT_TRUE(menu_seen.empty());
}

// The box runs inside the page's own loop; a quit posted while it is up ends only the box.
TEST_F(UrgentTest, AQuitEndsOnlyTheInnermostLoop) {
    bool returned = false;
    twGlobMsgFilter = outer_filter;
    steps = {
        [&] {
            EXPECT_EQ(twUrgentMsg("Nested"), 0);
            returned = true;
            EXPECT_EQ(twGlobMsgFilter, outer_filter) << "the page's global filter is back";
            outer_seen.clear();
            twPostMsg(TWM_QUIT, button, 0, 0, 0);
            wake();
        },
        [] {
            twPostMsg(TWM_QUIT, nullptr, 0, 0, 0);
            wake();
        },
    };
    EXPECT_EQ(twProcessEvents(), 42) << "the page's loop ends on its own quit";
    EXPECT_TRUE(returned);
    EXPECT_EQ(outer_seen, std::vector<int16_t>{TWM_QUIT});
    twGlobMsgFilter = nullptr;
    twtPump();
}

TEST_F(UrgentTest, ALongTextStaysInsideTheBox) {
    std::vector<uint16_t> before;
    for (int r = 0; r < 25; r++)
        for (int c = 0; c < 80; c++) before.push_back(static_cast<uint16_t>(hlChar(r, c) << 8 | hlAttr(r, c)));
    std::string text(600, 'W');
    steps = {[&] {
        // The box covers rows 7 .. 16 and columns 22 .. 54, its shadow two more columns and a
        // row; the page's button behind it is redrawn without the focus.
        int changed_outside = 0;
        for (int r = 0; r < 25; r++)
            for (int c = 0; c < 80; c++) {
                bool box = r >= 7 && r <= 17 && c >= 22 && c <= 56;
                bool behind_button = r == 20 && c >= 5 && c <= 12;
                if (!box && !behind_button && before[r * 80 + c] != (hlChar(r, c) << 8 | hlAttr(r, c)))
                    changed_outside++;
            }
        EXPECT_EQ(changed_outside, 0) << "the text wraps inside the box";
        for (int c = 23; c <= 53; c++) EXPECT_EQ(hlChar(8, c), 'W');
        EXPECT_EQ(hlAttr(8, 23), 0x3F) << "bright white on the box's background";
        EXPECT_EQ(hlChar(13, 36), ' ') << "the button is drawn over the text";
        EXPECT_EQ(hlChar(13, 37), 'O');
        hlPushKey(PC_KEY_ENTER);
    }};
    EXPECT_EQ(twUrgentMsg(text.c_str()), 0);
    EXPECT_EQ(next_step, 1u);
}

} // namespace

namespace {

// The modal question answers with the button pressed, by key or mouse; the abort key answers
// none. Every way out restores the screen and the global filter, and nothing reaches behind.
TEST_F(UrgentTest, TheQuestionBoxAnswersWithTheButtonPressed) {
    static const char *const labels[] = {" Save ", " Leave ", " Stay "};
    const struct {
        const char *name;
        std::function<void()> input;
        int answer;
    } cases[] = {
        {"Enter on the first", [] { hlPushKey(PC_KEY_ENTER); }, 0},
        {"Tab, Enter", [] { keysOf({PC_KEY_TAB, PC_KEY_ENTER}); }, 1},
        {"Shift+Tab round to the last", [] { keysOf({PC_KEY_SHTAB, PC_KEY_ENTER}); }, 2},
        {"Esc", [] { hlPushKey(PC_KEY_ESC); }, -1},
        // The buttons sit side by side, their labels on screen row 13, " Leave " from column 36.
        {"a click on the second", [] { hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 13, 37, hlTicks() + 20); }, 1},
        {"a click behind the box", [] {
             hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 20, 6, hlTicks() + 20);
             hlPushMouse(PC_MOU_LRELEASE, 0, 20, 6, hlTicks() + 21);
             hlPushKey(PC_KEY_ESC);
         },
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> before = screen_rows();
        steps = {[&] {
            EXPECT_NE(std::string::npos, hlRowText(9).find("Unsaved changes.")) << hlRowText(9);
            EXPECT_NE(std::string::npos, hlRowText(10).find("Save them?")) << hlRowText(10);
            c.input();
        }};
        next_step = 0;
        EXPECT_EQ(twAskMsg("Unsaved changes.\nSave them?", labels, 3), c.answer);
        EXPECT_EQ(next_step, 1u);
        EXPECT_EQ(twGlobMsgFilter, nullptr);
        EXPECT_EQ(screen_rows(), before) << "the box is gone";
        EXPECT_TRUE(behind.empty());
    }
    EXPECT_EQ(twAskMsg("No buttons", labels, 0), -1);
}

} // namespace
