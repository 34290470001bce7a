// Tests of the status line: opening it, its position and attribute settings, showing texts
// with escapes, wiping the rest of a longer text, and a status window that is gone.
#include "twtest.h"

#include <string>

namespace {

class StatusTest : public TwTest {
protected:
};

// Rows and columns are given as inclusive bounds, so 24 to 24 and 0 to 79 make one row of 80
// columns. With a null colour the window takes scheme 3, and statattr starts as the a5 of whatever
// colour the window got.
TEST_F(StatusTest, OpenMakesABorderlessStatusWindowInSchemeThree) {
    ASSERT_EQ(0, twStatOpen(24, 0, 24, 79, nullptr, 0, 1, nullptr));
    ASSERT_NE(nullptr, statwin);
    EXPECT_EQ(nullptr, statwin->bstyl);
    EXPECT_EQ(0u, statwin->flags);
    EXPECT_EQ(1, statwin->nr);
    EXPECT_EQ(80, statwin->nc);
    EXPECT_EQ(twDefaultAttr(3), statwin->colr);
    EXPECT_EQ(0, statrow);
    EXPECT_EQ(1, statcol);
    EXPECT_EQ(twDefaultAttr(3)->a5, statattr);

    // A second open replaces the status window and takes over its own position and colour. The
    // pointer to the first one is only compared, so the check does not depend on whether that
    // window still exists.
    TWCOLOR *own = twDefaultAttr(4);
    TWWIN *first = statwin;
    ASSERT_EQ(0, twStatOpen(20, 10, 21, 49, "status", 1, 2, own));
    EXPECT_NE(first, statwin);
    EXPECT_EQ(own, statwin->colr);
    EXPECT_EQ(1, statrow);
    EXPECT_EQ(2, statcol);
    EXPECT_EQ(own->a5, statattr);
    EXPECT_STREQ("status", statwin->title);
}

TEST_F(StatusTest, AnOpenThatCannotServeLeavesNoWindowAndKeepsTheStatusLine) {
    ASSERT_EQ(0, twStatOpen(24, 0, 24, 79, nullptr, 0, 0, nullptr));
    TWWIN *status = statwin;
    // Counted after the good open, so a refused open that had left a window behind would show as a
    // higher count.
    uint32_t windows = twcrt->wins.nlinks;
    // The start position counts from 0 inside the window: rows 10 to 10 hold only row 0, and
    // columns 10 to 29 only columns 0 to 19.
    EXPECT_EQ(-1, twStatOpen(10, 10, 10, 29, nullptr, 1, 0, nullptr)) << "row 1 of a one-row window";
    EXPECT_EQ(-1, twStatOpen(10, 10, 10, 29, nullptr, 0, 20, nullptr)) << "column 20 of a 20-column window";
    EXPECT_EQ(-1, twStatOpen(10, 10, 9, 29, nullptr, 0, 0, nullptr)) << "no window at all";
    EXPECT_EQ(windows, twcrt->wins.nlinks);
    EXPECT_EQ(status, statwin);
    EXPECT_EQ(0, statrow);
}

TEST_F(StatusTest, InfoChangesOnlyWhatIsGivenAndRefusesCellsOutsideTheWindow) {
    // The two windows differ in height on purpose: row 1 exists in a but not in b, and both end at
    // column 39.
    TWWIN *a = twCreateWin(nullptr, 20, 0, 21, 39, nullptr, 0, 0, 0, nullptr, nullptr, 0, nullptr);
    TWWIN *b = twCreateWin(nullptr, 23, 0, 23, 39, nullptr, 0, 0, 0, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(-1, twStatInfo(nullptr, 0, 0, 0x1E)) << "no status window yet";
    EXPECT_EQ(0, twStatInfo(a, 1, 5, 0x1E));
    EXPECT_EQ(a, statwin);

    // A refused call must change nothing at all, so window, row, column and attribute are all
    // checked against the values set for a.
    EXPECT_EQ(-1, twStatInfo(b, 1, 0, 0x4F));
    EXPECT_EQ(-1, twStatInfo(b, 0, 40, 0x4F));
    EXPECT_EQ(a, statwin);
    EXPECT_EQ(1, statrow);
    EXPECT_EQ(5, statcol);
    EXPECT_EQ(0x1E, statattr);

    EXPECT_EQ(0, twStatInfo(nullptr, -1, 7, 0x2F)) << "null: the present window; row -1 kept";
    EXPECT_EQ(a, statwin);
    EXPECT_EQ(1, statrow);
    EXPECT_EQ(7, statcol);
    EXPECT_EQ(0x2F, statattr);
    // The column 7 is carried over from the call on a, while row 0 has to be given because the
    // kept row 1 lies outside b.
    EXPECT_EQ(0, twStatInfo(b, 0, -1, 0x3F));
    EXPECT_EQ(b, statwin);
    EXPECT_EQ(0, statrow);
    EXPECT_EQ(7, statcol);

    // twStatWin hands back the window it replaces, and null leaves no status window.
    EXPECT_EQ(b, twStatWin(a));
    EXPECT_EQ(a, twStatWin(nullptr));
    EXPECT_EQ(nullptr, statwin);
}

TEST_F(StatusTest, TextsShowWithEscapesAndLeaveNoRemainsOfLongerOnes) {
    ASSERT_EQ(0, twStatOpen(24, 0, 24, 79, nullptr, 0, 2, nullptr));
    // Flushing the empty line first gives the screen known blanks, which the later check of hlChar
    // before the next flush relies on.
    twUpdateVIO();
    uint8_t a5 = static_cast<uint8_t>(statwin->colr->a5);

    // Escapes take no cells and do not count: 9 + 7 + 5 characters give 21. From column 2 the
    // coloured word starts at column 11, and the h of "here" stands at 19, back in the normal
    // attribute. ^F4 swaps only the low four bits.
    EXPECT_EQ(0, twStatSay("Choose a ^F4subject^n here", 0));
    EXPECT_EQ(21, statlen);
    EXPECT_EQ("  Choose a subject here  ", twtImageText(24, 0, 25));
    EXPECT_EQ(statattr, twtImageAttr(24, 2));
    EXPECT_EQ((statattr & 0xF0) | 4, twtImageAttr(24, 11));
    EXPECT_EQ(statattr, twtImageAttr(24, 19));
    EXPECT_EQ(' ', hlChar(24, 2)) << "the status line waits for the next flush";
    twUpdateVIO();
    EXPECT_EQ('C', hlChar(24, 2));

    // The 12 characters end at column 13. The old text reached column 22, so columns 14 to 22 must
    // be wiped.
    EXPECT_EQ(0, twStatSay("Searching...", 0x4F));
    EXPECT_EQ(12, statlen);
    EXPECT_EQ("  Searching...            ", twtImageText(24, 0, 26));
    EXPECT_EQ(0x4F, twtImageAttr(24, 2)) << "an attribute of its own";
    EXPECT_EQ(a5, twtImageAttr(24, 14)) << "the wiped cells in the window's attribute";
    EXPECT_EQ(a5, twtImageAttr(24, 22));

    EXPECT_EQ(0, twStatSay(nullptr, 0));
    EXPECT_EQ(0, statlen);
    EXPECT_EQ(std::string(80, ' '), twtImageText(24, 0, 80)) << "a null text clears";
    EXPECT_EQ(0, twStatSay("", 0));
    EXPECT_EQ(0, statlen);
}

// A text that fills the line to its end leaves the cursor at its start again; the blanks
// that wipe the rest of it must not run round onto the next text.
TEST_F(StatusTest, WipingStopsAtTheEndOfTheStatusWindow) {
    ASSERT_EQ(0, twStatOpen(24, 0, 24, 19, nullptr, 0, 0, nullptr));
    twStatSay("abcdefghijklmnopqrst", 0);
    EXPECT_EQ("abcdefghijklmnopqrst", twtImageText(24, 0, 20));
    twStatSay("short", 0);
    EXPECT_EQ("short               ", twtImageText(24, 0, 20));
    // From column 15 only five cells are left, so "xy" may be followed by three blanks at most.
    // "short" stays, since wiping starts behind the new text and not at the window's edge.
    ASSERT_EQ(0, twStatInfo(nullptr, 0, 15, 0x1F));
    twStatSay("xy", 0);
    EXPECT_EQ("short          xy   ", twtImageText(24, 0, 20));
}

TEST_F(StatusTest, WithoutALiveStatusWindowTextsGoNowhere) {
    TWWIN *w = twCreateWin(nullptr, 5, 5, 6, 30, nullptr, 0, 0, 0, nullptr, nullptr, 0, nullptr);
    twUpdateVIO();
    std::string before = twtImageText(5, 5, 20);
    EXPECT_EQ(0, twStatSay("nobody reads this", 0));
    EXPECT_EQ(before, twtImageText(5, 5, 20));

    ASSERT_EQ(0, twStatOpen(24, 0, 24, 79, nullptr, 0, 0, nullptr));
    twStatSay("old text", 0);
    // The window is closed directly, not through a status call. statwin is read only after the
    // next text, which must return 0 and write nowhere.
    twWinClose(statwin);
    EXPECT_EQ(0, twStatSay("after the close", 0));
    EXPECT_EQ(nullptr, statwin) << "a closed status window is forgotten";
    EXPECT_EQ(before, twtImageText(5, 5, 20));
    (void)w;
}

int16_t plain_control(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    return msg == TWM_REDRAW ? 0 : twDefaultSysFilter(msg, to, p1, p2, p3);
}

// EXPECT is used because ASSERT needs a function returning void. The const_cast only satisfies the
// type of stat; string literals must not be written through it.
TWOBJ *control(TWWIN *win, const char *stat) {
    TWOBJ t = {};
    t.magic = TWMAGICOBJ;
    t.win = win;
    t.typenbr = 31;
    t.flags = TWOBJ_GROUP;
    t.filter = plain_control;
    t.stat = const_cast<char *>(stat);
    TWOBJ *obj = twObjCreate(&t, 0);
    EXPECT_EQ(0, AddInpObj(win, 2, obj));
    return obj;
}

TEST_F(StatusTest, TheFocusedControlsTextIsShown) {
    ASSERT_EQ(0, twStatOpen(24, 0, 24, 79, nullptr, 0, 1, nullptr));
    TWWIN *w = twCreateWin(nullptr, 2, 2, 10, 40, nullptr, 0, 0, 0, nullptr, nullptr, 0, nullptr);
    control(w, "Pick the ^F4subject^n to study");
    control(w, "Next question");
    control(w, nullptr);
    twStartForm(w, nullptr);
    twUpdateVIO();
    // The text starts at column 1, so the 9 characters before the coloured word put its first cell
    // at column 10.
    EXPECT_EQ(" Pick the subject to study ", hlRowText(24).substr(0, 27));
    EXPECT_EQ((statattr & 0xF0) | 4, hlAttr(24, 10));

    twSendMsg(TWM_NEXTGROUP, w->objfocus, 0, 0, 0);
    twUpdateVIO();
    EXPECT_EQ(" Next question             ", hlRowText(24).substr(0, 27)) << "no remains of the longer text";
    twSendMsg(TWM_NEXTGROUP, w->objfocus, 0, 0, 0);
    twUpdateVIO();
    EXPECT_EQ(std::string(80, ' '), hlRowText(24)) << "a control without a text clears the line";
}

TEST_F(StatusTest, WithNoStatusLineFocusChangesShowNothing) {
    TWWIN *w = twCreateWin(nullptr, 2, 2, 10, 40, nullptr, 0, 0, 0, nullptr, nullptr, 0, nullptr);
    control(w, "a status text");
    control(w, "another one");
    statlen = 5; // a status text call would reset it
    twStartForm(w, nullptr);
    twSendMsg(TWM_NEXTGROUP, w->objfocus, 0, 0, 0);
    twUpdateVIO();
    EXPECT_EQ(5, statlen);
    for (int r = 0; r < 25; r++) EXPECT_EQ(std::string::npos, hlRowText(r).find("status")) << r;
    statlen = 0;
}

TEST_F(StatusTest, ARestartForgetsTheStatusLine) {
    // Column 3 and a text of four characters make statcol and statlen nonzero, so their zeros
    // after the restart can only come from the reset.
    ASSERT_EQ(0, twStatOpen(24, 0, 24, 79, nullptr, 0, 3, nullptr));
    twStatSay("text", 0x1E);
    end();
    twStart(0);
    running = true;
    EXPECT_EQ(nullptr, statwin);
    EXPECT_EQ(0, statrow);
    EXPECT_EQ(0, statcol);
    EXPECT_EQ(0, statattr);
    EXPECT_EQ(0, statlen);
}

} // namespace
