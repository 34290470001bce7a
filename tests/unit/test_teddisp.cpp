// Tests of the text editor display: only the marked region is redrawn, scrolling redraws the
// visible rows, line end marks, the frame in the focused and unfocused colours, the cursor.
#include "test_ted_support.h"

#include <string>
#include <vector>

namespace {

// Editors sit at buffer row 1, column 2 of the window: screen row 4, column 8 for a bare one.
class TedDispTest : public TedTest {
protected:
    // Fills the editor's cells in the window buffer with '#', so that what a display writes
    // shows against what it leaves alone.
    void sentinel(TWOBJ *obj) {
        // The area's bounds are inclusive, hence <= in both loops. The '#' goes into the window
        // buffer but not onto the screen, so a test can read untouched cells as '#' from the
        // buffer while hlCells still finds the earlier text on the screen.
        for (int r = obj->area.up; r <= obj->area.lo; r++)
            for (int c = obj->area.lf; c <= obj->area.rt; c++) twWinPutCAX(win, r, c, '#', 0x07, TWOF_WINDOW);
    }
};

// With width 10 and an insert at column 2, the redrawn run is columns 2 to 9, blank tail included:
// 10 - 2 = 8 cells. The editor's first cell is screen (4, 8), which puts the run at screen columns
// 10 to 17 of row 4.
TEST_F(TedDispTest, TypingRedrawsTheLineFromTheTypedColumnOnly) {
    TWOBJ *obj = textEditor(10, 3, "abcdef\nxyz");
    TWTED *ted = twTedFromObj(obj);
    ted->insert = 1;
    ted->col = 2;
    sentinel(obj);
    // The record of touched cells is emptied after the set-up and right before the key, so the
    // count and the box below belong to the Q alone.
    hlClearTouched();
    tedKeys(obj, "Q");
    EXPECT_EQ(hlTouchedCells(), 8) << "one flush per key: each cell of the redrawn run written once";
    int up, lf, lo, rt;
    hlTouchedBox(&up, &lf, &lo, &rt);
    EXPECT_EQ((std::vector<int>{up, lf, lo, rt}), (std::vector<int>{4, 10, 4, 17})) << "video memory touched";
    EXPECT_EQ(twtBufferText(win, 1, 2, 10), "##Qcdef   ");
    EXPECT_EQ(twtBufferText(win, 2, 2, 10), "##########");
    EXPECT_EQ(twtBufferText(win, 3, 2, 10), "##########");
    EXPECT_EQ(hlCells(4, 8, 10), "abQcdef   ") << "the screen shows the whole line";
    EXPECT_EQ(hlAttr(4, 10), 0x70) << "text in the scheme's a3";
    EXPECT_EQ((std::vector<int>{win->r, win->c}), (std::vector<int>{1, 5})) << "the cursor after the Q";
}

// The v is the tenth character of a ten-cell line and forces a break at column 6, where "brav"
// begins. Row 1 is redrawn from there, so its first six cells keep their '#'. The rows below are
// written down to the editor's last one, even those past the end of the text.
TEST_F(TedDispTest, AWrapRedrawsFromTheWrapPointToTheBottomRow) {
    TWOBJ *obj = textEditor(10, 4, "alpha bra");
    TWTED *ted = twTedFromObj(obj);
    ted->insert = 1;
    ted->col = 9;
    sentinel(obj);
    tedKeys(obj, "v");
    EXPECT_EQ(twtBufferText(win, 1, 2, 10), "######    ");
    EXPECT_EQ(twtBufferText(win, 2, 2, 10), "brav      ");
    EXPECT_EQ(twtBufferText(win, 3, 2, 10), "          ");
    EXPECT_EQ(twtBufferText(win, 4, 2, 10), "          ");
    EXPECT_EQ((std::vector<int>{win->r, win->c}), (std::vector<int>{2, 6}));
}

// "ab " plus the typed blank makes 4 characters and "cd" fits behind them, so the second line is
// used up and its H mark passes to the first. "ef" moves up a row, and the third row must be
// blanked or its old text would stay visible.
TEST_F(TedDispTest, ABlankThatPullsTheNextLineUpBlanksItsRow) {
    TWOBJ *obj = textEditor(10, 3, "");
    TWTED *ted = twTedFromObj(obj);
    tedSetLines(obj, {"ab |S", "cd|H", "ef|E"}, 0, 3);
    ted->insert = 1;
    // The lines were put in place directly, not by keys. Redrawing before the sentinels are laid
    // makes sure that the cells overwritten later are due to the typed blank.
    twSendMsg(TWM_REDRAW, obj, 0, 0, 0);
    sentinel(obj);
    tedKeys(obj, " ");
    EXPECT_EQ(tedLines(ted), (std::vector<std::string>{"ab  cd|H", "ef|E"}));
    EXPECT_EQ(twtBufferText(win, 1, 2, 10), "### cd    ");
    EXPECT_EQ(twtBufferText(win, 2, 2, 10), "ef        ") << "the line below moved up a row";
    EXPECT_EQ(twtBufferText(win, 3, 2, 10), "          ");
}

TEST_F(TedDispTest, ScrollingRedrawsEveryVisibleRow) {
    TWOBJ *obj = textEditor(10, 2, "a\nb\nc\nd");
    TWTED *ted = twTedFromObj(obj);
    tedKeys(obj, "{down}");
    sentinel(obj);
    tedKeys(obj, "{down}");
    EXPECT_EQ(ted->top, 1) << "scrolled by one line";
    EXPECT_EQ(twtBufferText(win, 1, 2, 10), "b         ");
    EXPECT_EQ(twtBufferText(win, 2, 2, 10), "c         ");
    EXPECT_EQ((std::vector<int>{win->r, win->c}), (std::vector<int>{2, 2}));
    // With four lines and two rows, showing the last line at the bottom means top = 4 - 2 = 2.
    tedKeys(obj, "{end}{end}{end}");
    EXPECT_EQ(ted->top, 2) << "the last line on the bottom row";
    EXPECT_EQ(hlCells(4, 8, 3), "c  ");
    EXPECT_EQ(hlCells(5, 8, 3), "d  ");
    sentinel(obj);
    tedKeys(obj, "{up}");
    EXPECT_EQ(twtBufferText(win, 1, 2, 10), "##########") << "inside the view nothing moves";
    tedKeys(obj, "{up}");
    EXPECT_EQ(ted->top, 1) << "above the first row: that line becomes the first";
    EXPECT_EQ(twtBufferText(win, 1, 2, 10), "b         ");
    EXPECT_EQ(twtBufferText(win, 2, 2, 10), "c         ");
}

TEST_F(TedDispTest, ClearShowsOneEmptyLineAndBlankRows) {
    TWOBJ *obj = textEditor(10, 3, "one\ntwo\nthree");
    tedKeys(obj, "{clr}");
    for (int r = 4; r <= 6; r++) {
        EXPECT_EQ(hlCells(r, 8, 10), "          ") << r;
        EXPECT_EQ(hlAttr(r, 8), 0x70);
    }
    EXPECT_EQ(tedLines(twTedFromObj(obj)), (std::vector<std::string>{"|E"}));
    EXPECT_EQ((std::vector<int>{win->r, win->c}), (std::vector<int>{1, 2}));
}

TEST_F(TedDispTest, MarksShowRightAfterTheText) {
    TWOBJ *obj = textEditor(10, 3, "");
    tedSetLines(obj, {"ab|H", "cd |S", "ef|E"});
    tedKeys(obj, "{marks}");
    // A mark takes the cell at the line's length: screen column 8 + 2 for "ab", 8 + 3 for "cd ",
    // whose trailing blank counts as text.
    EXPECT_EQ(hlChar(4, 10), 0x14) << "paragraph end: pilcrow";
    EXPECT_EQ(hlChar(5, 11), 0x1D) << "wrapped: left-right arrow";
    EXPECT_EQ(hlChar(6, 10), 0x04) << "end of text: diamond";
    EXPECT_EQ(hlAttr(4, 10), 0x70);
    tedKeys(obj, "{ins}{end}x");
    EXPECT_EQ(hlCells(4, 8, 4), "abx\x14") << "the mark moves with the text";
    tedKeys(obj, "{marks}");
    EXPECT_EQ(hlCells(4, 8, 4), "abx ");
    EXPECT_EQ(hlCells(6, 8, 3), "ef ");
}

TEST_F(TedDispTest, TheFrameShowsWhereTheFocusIs) {
    char a[20] = "one", b[20] = "two";
    TWOBJ *first = editor(10, 2, a, 19, twStdBorder(), 1, 2);
    TWOBJ *second = editor(10, 2, b, 19, twStdBorder(), 6, 2);
    // This editor is built over the same array as the second one. Nothing is typed into either, so
    // both show "two".
    TWOBJ *bare = editor(10, 1, b, 19, nullptr, 11, 2);
    ASSERT_TRUE(first && second && bare);
    first->flags |= TWOBJ_GROUP;
    second->flags |= TWOBJ_GROUP;
    bare->flags |= TWOBJ_SKIP;
    EXPECT_EQ(hlCells(5, 9, 3), "one") << "text inside the frame";
    EXPECT_EQ(hlAttr(4, 8), 0x17) << "unfocused frame in a5";
    uint8_t corner = hlChar(4, 8);
    EXPECT_EQ(corner, twStdBorder()->tlc);
    ASSERT_EQ(twStartForm(win, nullptr), 0);
    EXPECT_EQ(hlAttr(4, 8), 0x1F) << "focused frame in a1";
    EXPECT_EQ(hlAttr(9, 8), 0x17);
    tedKeys(first, "{tab}");
    twtPump();
    EXPECT_EQ(win->objfocus, second);
    EXPECT_EQ(hlAttr(4, 8), 0x17);
    EXPECT_EQ(hlAttr(9, 8), 0x1F);
    // The frame starts at screen column 8 and encloses ten text cells, so 8 + 1 + 10 = 19 is its
    // right side, one row below the corner.
    EXPECT_EQ(hlAttr(10, 19), 0x1F) << "the whole frame";
    EXPECT_EQ(hlChar(14, 7), ' ') << "a bare editor draws no frame";
    EXPECT_EQ(hlChar(14, 18), ' ');
    EXPECT_EQ(hlCells(14, 8, 3), "two");
    twtExpectGolden("texted_frames", "two framed editors, the second focused, and a bare one");
}

// A first mark sets start and end to the same point; later marks can only widen the region. Row
// and column are merged separately: marking (2, 7) against a start of (3, 5) gives (2, 5), which
// may cover more than was asked but never less.
TEST_F(TedDispTest, RegionMarking) {
    TWOBJ *obj = textEditor(10, 3, "");
    TWTED *ted = twTedFromObj(obj);
    auto region = [ted] {
        return std::vector<int>{ted->dispflags, ted->dbegrow, ted->dbegcol, ted->dendrow, ted->dendcol};
    };
    ted->dispflags = 0;
    twTedMarkDispBeg(ted, 3, 5);
    EXPECT_EQ(region(), (std::vector<int>{1, 3, 5, 3, 5}));
    twTedMarkDispBeg(ted, 2, 7);
    EXPECT_EQ(region(), (std::vector<int>{1, 2, 5, 3, 5})) << "an earlier line, the smaller column";
    twTedMarkDispBeg(ted, 4, 0);
    EXPECT_EQ(region(), (std::vector<int>{1, 2, 5, 3, 5})) << "a later line leaves the start";
    twTedMarkDispEnd(ted, 6, 9);
    EXPECT_EQ(region(), (std::vector<int>{1, 2, 5, 6, 9}));
    twTedMarkDispEnd(ted, 5, 0);
    EXPECT_EQ(region(), (std::vector<int>{1, 2, 5, 6, 9}));
    twTedMarkForDisp(ted, 2, 3, 4, 9);
    EXPECT_EQ(region(), (std::vector<int>{1, 2, 3, 6, 9}));
    ted->dispflags = 0;
    twTedMarkDispEnd(ted, 4, 2);
    EXPECT_EQ(region(), (std::vector<int>{1, 4, 2, 4, 2}));
    ted->dispflags = 0;
    twTedMarkForDisp(ted, 1, 0, 3, 9);
    EXPECT_EQ(region(), (std::vector<int>{1, 1, 0, 3, 9}));
    // A pending frame redraw is no region: the first mark still starts one.
    ted->dispflags = TWTED_DISPFRAME;
    // The expected 5 is the frame flag, still pending, with the region flag 1 added to it.
    twTedMarkDispBeg(ted, 7, 4);
    EXPECT_EQ(region(), (std::vector<int>{5, 7, 4, 7, 4}));
}

TEST_F(TedDispTest, VisibleRowsAndWhatIsNotDrawn) {
    TWOBJ *obj = textEditor(10, 2, "a\nb\nc\nd\ne");
    TWTED *ted = twTedFromObj(obj);
    tedKeys(obj, "{down}{down}{down}");
    unsigned first = 0, last = 0;
    TWTEDLINE *line = twTedVisRows(ted, &first, &last);
    EXPECT_EQ((std::vector<unsigned>{first, last}), (std::vector<unsigned>{2, 3}));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text[0], 'c');

    hlClearTouched();
    EXPECT_EQ(display(obj), 0);
    EXPECT_EQ(hlTouchedCells(), 0) << "nothing marked, nothing drawn";
    sentinel(obj);
    twTedMarkDispBeg(ted, 0, 0);
    display(obj);
    EXPECT_EQ(twtBufferText(win, 1, 2, 10), "##########") << "a region above the view draws nothing";
    EXPECT_EQ(ted->dispflags, 0) << "and is consumed";
    twTedMarkForDisp(ted, 1, 4, 2, 9);
    display(obj);
    EXPECT_EQ(twtBufferText(win, 1, 2, 10), "c         ") << "clipped to the first visible row, in full";
    EXPECT_EQ(twtBufferText(win, 2, 2, 10), "##########");
}

} // namespace
