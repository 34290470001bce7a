// Tests of moving, sizing and scrolling windows: the interactive adjustment and its outline
// in video memory, the size limits, view ports, block scrolling, and the mouse location.
#include "twtest.h"

#include <vector>

namespace {

// Fixture for comparing two layers: video memory, read with hlChar and hlAttr, and the screen
// image, read with twtImageChar and twtImageAttr. An adjustment outline is drawn in the first and
// not in the second, so the cells where they differ are the outline.
class MoveTest : public TwTest {
protected:
    void SetUp() override {
        TwTest::SetUp();
        // Flushing here makes both layers agree before a test starts. Any cell still pending would
        // be reported by off_image and taken for a piece of outline.
        twUpdateVIO();
    }

    // Cells of video memory that differ from the screen image.
    static std::vector<std::pair<int, int>> off_image(void) {
        // Cells are collected row by row, left to right. expect_outline builds its list in the
        // same order, because comparing two vectors depends on order as well as content.
        std::vector<std::pair<int, int>> cells;
        for (int r = 0; r < twcrt->rows; r++)
            for (int c = 0; c < twcrt->cols; c++)
                if (hlChar(r, c) != twtImageChar(r, c) || hlAttr(r, c) != twtImageAttr(r, c)) cells.push_back({r, c});
        return cells;
    }
    // The outline is exactly the frame of (up, lf)-(lo, rt), drawn in video memory only.
    static void expect_outline(int up, int lf, int lo, int rt) {
        // Edges are inclusive: the frame of (5, 10)-(10, 30) has two rows of 21 cells and four
        // rows of 2, 50 cells in all.
        std::vector<std::pair<int, int>> want;
        for (int r = up; r <= lo; r++)
            for (int c = lf; c <= rt; c++)
                if (r == up || r == lo || c == lf || c == rt) want.push_back({r, c});
        for (auto [r, c] : want) {
            EXPECT_EQ(hlChar(r, c), 0xB1) << r << "," << c;
            EXPECT_EQ(hlAttr(r, c), 0x7F) << r << "," << c;
            EXPECT_NE(twtImageChar(r, c), 0xB1) << "the screen image stays as it was at " << r << "," << c;
        }
        // Comparing the whole list catches missing cells as well as stray ones, such as cells left
        // behind where the outline stood one step earlier.
        EXPECT_EQ(off_image(), want);
    }
    // Width and depth are stored beside the edges, so a change could update one and forget the
    // other. Both edges count: columns 10 to 30 give a width of 21.
    static void expect_box(const TWBOX &b, int up, int lf, int lo, int rt) {
        EXPECT_EQ(b.up, up);
        EXPECT_EQ(b.lf, lf);
        EXPECT_EQ(b.lo, lo);
        EXPECT_EQ(b.rt, rt);
        EXPECT_EQ(b.width, rt - lf + 1);
        EXPECT_EQ(b.depth, lo - up + 1);
    }
    // Flattens video memory to character and attribute pairs, so that two moments can be compared
    // with a single ==.
    static std::vector<uint8_t> video(void) {
        std::vector<uint8_t> v;
        for (int r = 0; r < twcrt->rows; r++)
            for (int c = 0; c < twcrt->cols; c++) {
                v.push_back(hlChar(r, c));
                v.push_back(hlAttr(r, c));
            }
        return v;
    }
};

// Arrow keys shift the outline while the window itself stays put; Enter then moves the window to
// where the outline stands.
TEST_F(MoveTest, KeyboardMoveShowsOutlineAndAppliesOnEnter) {
    TWWIN *under = twWinOpen(3, 5, 14, 50, "Under");
    TWWIN *win = twWinOpen(5, 10, 10, 30, "Move");
    ASSERT_TRUE(under && win);
    ASSERT_TRUE(off_image().empty());

    // Both forms of the right arrow, with and without PC_KEY_E0, count as one column. Two columns
    // and one row take (5, 10)-(10, 30) to (6, 12)-(11, 32).
    twtKeys({PC_KEY_F2, PC_KEY_RIGHT, (PC_KEY_RIGHT | PC_KEY_E0), PC_KEY_DOWN});
    SCOPED_TRACE("during the move");
    expect_outline(6, 12, 11, 32);
    expect_box(win->ob, 5, 10, 10, 30);
    // A running adjustment holds three things: the window's filter and the keyboard and mouse
    // captures. All three must be given back when it ends, which the checks after Enter and after
    // Esc look for.
    EXPECT_EQ(win->filter, twWinAdjustProc);
    EXPECT_EQ(twkeyb->capture, win);
    EXPECT_EQ(twmou->capture, win);

    twtKeys({PC_KEY_ENTER});
    expect_box(win->ob, 6, 12, 11, 32);
    expect_box(win->ib, 7, 13, 10, 31);
    EXPECT_EQ(win->filter, nullptr);
    EXPECT_EQ(twkeyb->capture, nullptr);
    EXPECT_EQ(twmou->capture, nullptr);
    EXPECT_TRUE(off_image().empty()) << "no outline cell is left on the screen";
    EXPECT_EQ(twtImageChar(6, 12), win->bstyl->tlc) << "the window is painted at its new place";
    EXPECT_EQ(twtImageChar(5, 10), ' ') << "and what it uncovered is repainted";
    // Cell (5, 10) was the moved window's corner and lies inside the lower window, so it must come
    // back as a blank in that window's text attribute.
    EXPECT_EQ(twtImageAttr(5, 10), under->colr->a5);
}

TEST_F(MoveTest, EscCancelsAndRestoresTheScreen) {
    ASSERT_NE(twWinOpen(3, 5, 14, 50, "Under"), nullptr);
    TWWIN *win = twWinOpen(5, 10, 10, 30, "Move");
    ASSERT_NE(win, nullptr);
    // Taken before F2, so it holds no outline. Comparing all of video memory afterwards also
    // covers cells the outline crossed on its way, not just those at its last position.
    std::vector<uint8_t> before = video();

    twtKeys({PC_KEY_F2, PC_KEY_RIGHT, PC_KEY_RIGHT, PC_KEY_RIGHT, PC_KEY_DOWN, (PC_KEY_DOWN | PC_KEY_E0)});
    // Three columns right and two rows down, the last step with PC_KEY_E0, take the corner from
    // (5, 10) to (7, 13).
    expect_outline(7, 13, 12, 33);
    twtKeys({PC_KEY_ESC});
    expect_box(win->ob, 5, 10, 10, 30);
    EXPECT_EQ(video(), before) << "the cells under the outline are restored";
    EXPECT_EQ(win->filter, nullptr);
    EXPECT_EQ(twkeyb->capture, nullptr);

    // A second adjustment starts afresh after the cancelled one.
    twtKeys({PC_KEY_F2, PC_KEY_LEFT, PC_KEY_ENTER});
    // One column left of 10 is 9. Had the cancelled steps survived, the count would have gone on
    // from column 13.
    expect_box(win->ob, 5, 9, 10, 29);
}

TEST_F(MoveTest, ASecondAdjustmentRequestIsIgnoredWhileOneRuns) {
    TWWIN *win = twWinOpen(5, 10, 10, 30, "Move");
    ASSERT_NE(win, nullptr);
    twtKeys({PC_KEY_F2, PC_KEY_RIGHT});
    // A size request in the middle of the move: neither the start box nor the saved
    // filter may be taken again, or the window would keep the adjustment as its filter.
    twPostMsg(TWM_WINADJUST, win, twPos(10, 30), 0, 2);
    twtKeys({PC_KEY_RIGHT});
    // Both side edges have moved by two, 10 to 12 and 30 to 32. A size leaves the left edge in
    // place, so lf 12 shows that the first move is still the one running.
    expect_outline(5, 12, 10, 32);
    twtKeys({PC_KEY_ENTER});
    expect_box(win->ob, 5, 12, 10, 32);
    EXPECT_EQ(win->filter, nullptr);
    EXPECT_EQ(twkeyb->capture, nullptr);
    EXPECT_EQ(twmou->capture, nullptr);
    EXPECT_TRUE(off_image().empty());
}

// Sizing keeps the upper left corner at (5, 10) and moves the lower right one. The outer size may
// not fall below three cells either way, nor exceed the buffer plus two cells of border.
TEST_F(MoveTest, KeyboardSizeStopsAtItsLimits) {
    // Outer 6 x 21 with a border: a 4 x 19 buffer unless a larger one is asked for.
    struct Case {
        // The name goes into SCOPED_TRACE, so a failure tells which row of the table it came from.
        // Zero for minrows or mincols asks for no larger buffer.
        const char *name;
        int minrows, mincols;
        std::vector<uint16_t> steps;
        int depth, width; // outer size at the end
    };
    // Steps past a limit are dropped, and later keys still work: five ups take depth 6 to 3 and no
    // further, and the two lefts after them still narrow 21 to 19. With an 8 row buffer, 40 downs
    // end at 8 + 2 = 10.
    const Case cases[] = {
        {"shrink to three",
         0,
         0,
         {PC_KEY_UP, PC_KEY_UP, PC_KEY_UP, PC_KEY_UP, PC_KEY_UP, PC_KEY_LEFT, PC_KEY_LEFT},
         6 - 3,
         21 - 2},
        {"shrink past three", 0, 0, std::vector<uint16_t>(30, PC_KEY_UP), 3, 21},
        {"narrow past three", 0, 0, std::vector<uint16_t>(30, PC_KEY_LEFT), 6, 3},
        {"grow past the buffer", 0, 0, {PC_KEY_DOWN, PC_KEY_DOWN, PC_KEY_RIGHT}, 6, 21},
        {"grow to the larger buffer", 8, 25, std::vector<uint16_t>(40, PC_KEY_DOWN), 8 + 2, 21},
        {"widen to the larger buffer", 8, 25, std::vector<uint16_t>(40, PC_KEY_RIGHT), 6, 25 + 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TWWIN *win = twWinOpenX(5, 10, 10, 30, "Size", twStdWinFlags, c.minrows, c.mincols, twStdBorder(), nullptr);
        ASSERT_NE(win, nullptr);
        // F3 and the steps are all queued before a single pump runs them, so the outline check
        // below sees just the final state of the whole sequence.
        hlPushKey(PC_KEY_F3);
        for (uint16_t k : c.steps) hlPushKey(k);
        twtPump();
        // The last row is inclusive, hence the minus one: depth 3 from row 5 ends at row 7.
        expect_outline(5, 10, 5 + c.depth - 1, 10 + c.width - 1);
        twtKeys({PC_KEY_ENTER});
        expect_box(win->ob, 5, 10, 5 + c.depth - 1, 10 + c.width - 1);
        expect_box(win->ib, 6, 11, 5 + c.depth - 2, 10 + c.width - 2);
        // The view port has to follow the inner box, which is the outer size less one border cell
        // on each side.
        EXPECT_EQ(win->vp.depth, c.depth - 2);
        EXPECT_EQ(win->vp.width, c.width - 2);
        EXPECT_TRUE(off_image().empty());
        // Every case opens its window at the same place, so the previous one has to be gone before
        // the next begins.
        twWinClose(win);
    }
}

// The window is opened with TWW_SHADOW as its sole flag, so neither moving nor sizing is allowed.
// F2 and F3 must not even install the adjustment filter.
TEST_F(MoveTest, AdjustmentNeedsTheWindowFlag) {
    TWWIN *win = twWinOpenX(5, 10, 10, 30, "Fixed", TWW_SHADOW, 0, 0, twStdBorder(), nullptr);
    ASSERT_NE(win, nullptr);
    twtKeys({PC_KEY_F2, PC_KEY_RIGHT, PC_KEY_F3, PC_KEY_DOWN});
    EXPECT_EQ(win->filter, nullptr);
    EXPECT_TRUE(off_image().empty()) << "no outline for a window that may not move or size";
    // The direct calls are held to the same flags as the keys: neither changes the box.
    twWinMove(win, 2, 2);
    twWinSize(win, 1, 1);
    expect_box(win->ob, 5, 10, 10, 30);
}

TEST_F(MoveTest, MouseDragSizeStopsAtTheLimitAndPullsThePointerBack) {
    // Outer 6 x 21 over an 8 x 25 buffer: the outline may grow to 10 x 27.
    TWWIN *win = twWinOpenX(5, 10, 10, 30, "Drag", twStdWinFlags, 8, 25, twStdBorder(), nullptr);
    ASSERT_NE(win, nullptr);
    // A press on the lower right corner (outer box coordinates 5, 20) starts a size.
    twMsgDispatch(TWM_MOUSEDOWN, win, twPos(5, 20), 10, twPos(10, 30));
    // The press merely posts the request for an adjustment. The filter and the capture are in
    // place once the queue has been pumped.
    twtPump();
    ASSERT_EQ(win->filter, twWinAdjustProc);
    EXPECT_EQ(twmou->capflag, 1) << "positions come relative to the window's outer box";

    int x0, y0, x, y;
    // The drags below are dispatched as messages and do not move the pointer themselves, so any
    // change from this position was made by the adjustment.
    hlMouseLastPos(&x0, &y0);
    // Drag positions count from the outer box at (5, 10): (6, 22) puts the corner at row 11,
    // column 32.
    twMsgDispatch(TWM_MOUSEDRAG, win, twPos(6, 22), 0, 0);
    expect_outline(5, 10, 11, 32);
    hlMouseLastPos(&x, &y);
    EXPECT_EQ(x, x0) << "the pointer is left alone within the limits";
    EXPECT_EQ(y, y0);

    // This asks for row 20, column 50. The limits of 10 rows and 27 columns stop it at row 5 + 10
    // - 1 = 14 and column 10 + 27 - 1 = 36.
    twMsgDispatch(TWM_MOUSEDRAG, win, twPos(15, 40), 0, 0);
    expect_outline(5, 10, 14, 36);
    hlMouseLastPos(&x, &y);
    // The pointer position comes back in pixels, eight to a cell, so the corner at row 14, column
    // 36 is y 112, x 288.
    EXPECT_EQ(y, 14 * 8) << "the pointer goes back onto the outline's corner";
    EXPECT_EQ(x, 36 * 8);

    // The new size is taken from the message's position, not from the distance to the last one, so
    // the clamped drag before it leaves no offset: 5 + 3 = 8 and 10 + 15 = 25.
    twMsgDispatch(TWM_MOUSEDRAG, win, twPos(3, 15), 0, 0);
    expect_outline(5, 10, 8, 25);
    twMsgDispatch(TWM_MOUSEUP, win, twPos(3, 15), 0, 0);
    twtPump();
    expect_box(win->ob, 5, 10, 8, 25);
    EXPECT_EQ(win->filter, nullptr);
    EXPECT_EQ(twmou->capture, nullptr);
    EXPECT_EQ(twmou->capflag, 0);
    EXPECT_TRUE(off_image().empty());
}

// A port of 10 x 38 over a 30 x 60 buffer can start no lower than row 20 and no further right than
// column 22; requests past either end stop there.
TEST_F(MoveTest, ViewPortStaysInsideTheBuffer) {
    // Inner box 10 x 38 over a buffer of 30 x 60.
    TWWIN *win = twWinOpenX(2, 2, 13, 41, "Port", twStdWinFlags | TWW_VSCROLL, 30, 60, twStdBorder(), nullptr);
    ASSERT_NE(win, nullptr);
    // Buffer cells are two bytes, character then attribute, in rows of nc columns. The mark is at
    // row 10, column 0, so it shows at the top left once the port starts at row 10.
    win->tbuf[(10 * win->nc + 0) * 2] = 'X';

    // The port is already at the top, so this must change nothing.
    twSendMsg(TWM_PORT_LINEUP, win, 0, 0, 0);
    expect_box(win->vp, 0, 0, 9, 37);
    twSendMsg(TWM_PORT_PAGEDOWN, win, 0, 0, 0);
    expect_box(win->vp, 10, 0, 19, 37);
    EXPECT_EQ(twtImageChar(3, 3), 'X') << "the port's first row is painted at the inner box's top";
    EXPECT_EQ(hlChar(3, 3), 'X') << "and flushed";

    struct Case {
        int16_t msg;
        int up, lf;
    };
    // The cases run in sequence, each from where the last one left the port. Page right asks for
    // 38 columns and gets 22; later, line up goes from 10 to 9, and page up from there stops at 0
    // instead of -1.
    const Case cases[] = {
        {TWM_PORT_PAGEDOWN, 20, 0},   {TWM_PORT_PAGEDOWN, 20, 0},  {TWM_PORT_LINEDOWN, 20, 0},
        {TWM_PORT_PAGERIGHT, 20, 22}, {TWM_PORT_COLRIGHT, 20, 22}, {TWM_PORT_COLLEFT, 20, 21},
        {TWM_PORT_PAGELEFT, 20, 0},   {TWM_PORT_PAGEUP, 10, 0},    {TWM_PORT_LINEUP, 9, 0},
        {TWM_PORT_PAGEUP, 0, 0},
    };
    for (const Case &c : cases) {
        twSendMsg(c.msg, win, 0, 0, 0);
        expect_box(win->vp, c.up, c.lf, c.up + 9, c.lf + 37);
    }
    // Each axis is limited on its own: the row stops at 20 while the column stops at 0.
    tw_WinMovePort(win, 1000, -1000);
    expect_box(win->vp, 20, 0, 29, 37);
}

// When the window grows, a port at the end of the buffer has to slide back, or it would show cells
// past the last row or column.
TEST_F(MoveTest, SizingKeepsTheViewPortInsideTheBuffer) {
    TWWIN *win = twWinOpenX(2, 2, 8, 30, "Grow", twStdWinFlags, 10, 40, twStdBorder(), nullptr);
    ASSERT_NE(win, nullptr);
    tw_WinMovePort(win, 100, 100); // the last rows and columns: vp 5..9 x 13..39
    expect_box(win->vp, 5, 13, 9, 39);
    // The inner box grows from 5 x 27 to 8 x 32, so the port may start no later than row 10 - 8 =
    // 2 and column 40 - 32 = 8.
    twWinSize(win, 3, 5);
    expect_box(win->vp, 2, 8, 9, 39);
    expect_box(win->ib, 3, 3, 10, 34);
    // Shrinking keeps the port's upper left corner and pulls in the other edges: 2 x 12 cells from
    // (2, 8) end at (3, 19).
    twWinSize(win, -6, -20);
    expect_box(win->vp, 2, 8, 3, 19);
    // Unlike the interactive size, which stops at the limit, twWinSize turns down a request that
    // does not fit and leaves the window unchanged.
    twWinSize(win, 20, 0); // past the buffer: refused
    expect_box(win->vp, 2, 8, 3, 19);
    twWinSize(win, -2, 0);
    EXPECT_EQ(win->ib.depth, 2) << "an inner box of no rows is refused";
}

// The port moves just far enough to show the cursor, by single rows but by steps of eight columns.
TEST_F(MoveTest, AutoShiftFollowsTheCursor) {
    TWWIN *win = twWinOpenX(2, 2, 13, 21, "Shift", twStdWinFlags, 30, 60, twStdBorder(), nullptr);
    ASSERT_NE(win, nullptr); // inner 10 x 18
    struct Case {
        int r, c;
        int up, lf;
    };
    // Each case starts from the port the last one left. With columns 8 to 25 showing, column 40
    // needs two steps: 16 to 33 misses it, 24 to 41 has it. Row 12 needs rows 3 to 12. Column 200
    // stops at 60 - 18 = 42.
    const Case cases[] = {
        {0, 18, 0, 8},     // one step of 8 columns
        {0, 40, 0, 24},    // two more steps
        {12, 30, 3, 24},   // rows one at a time
        {2, 3, 2, 0},      // back left and up
        {29, 200, 20, 42}, // a cursor past the buffer stops at its end
    };
    for (const Case &c : cases) {
        win->r = static_cast<int16_t>(c.r);
        win->c = static_cast<int16_t>(c.c);
        twWinAutoShift(win);
        EXPECT_EQ(win->vp.up, c.up) << c.r << "," << c.c;
        EXPECT_EQ(win->vp.lf, c.lf) << c.r << "," << c.c;
        EXPECT_EQ(win->vp.width, 18);
    }
    // Switching off is counted, and the call returns the new count; shifting works again when the
    // count is back to zero.
    EXPECT_EQ(twWinAutoShiftOff(win), 1);
    win->r = 0;
    win->c = 0;
    twWinAutoShift(win);
    EXPECT_EQ(win->vp.up, 20) << "no shift while switched off";
    twWinAutoShiftOn(win);
    // One call to switch on too many must leave the count at zero, not take it below.
    twWinAutoShiftOn(win);
    EXPECT_EQ(win->noshiftcnt, 0);
    win->noshiftcnt = 0xFFFF;
    // At the top of its range the count stays where it is. Wrapping round to zero would read as
    // switched on.
    EXPECT_EQ(twWinAutoShiftOff(win), 0xFFFF);
    win->noshiftcnt = 0;
}

// Direction 0 moves the rows up and 1 moves them down; the rows vacated are filled with blanks in
// the given attribute. An empty rectangle returns -1, an unknown direction -2, and both leave the
// buffer as it was.
TEST_F(MoveTest, ScrollBlockMovesRowsOfARectangle) {
    TWWIN *win = twWinOpenX(0, 0, 7, 5, nullptr, TWW_NODISPLAY, 0, 0, nullptr, nullptr);
    ASSERT_NE(win, nullptr); // 8 x 6 buffer
    struct Case {
        int up, lf, lo, rt, dir, n;
        int result;
        const char *col2; // column 2 of rows 0..7 afterwards; columns 0 and 5 never change
    };
    // In the first case rows 2 to 6 hold CDEFG; moving up by two leaves EFG and two blanks. With n
    // 100 the height of 5 cuts it to 4, so just G is left, in row 2.
    const Case cases[] = {
        {2, 1, 6, 4, 0, 2, 0, "ABEFG  H"},    {2, 1, 6, 4, 1, 2, 0, "AB  CDEH"},
        {2, 1, 6, 4, 0, 100, 0, "ABG    H"},  // n cut to the height less one
        {-5, 1, 100, 4, 1, 1, 0, " ABCDEFG"}, // clamped to the buffer
        {5, 1, 3, 4, 0, 1, -1, "ABCDEFGH"},   {2, 1, 6, 4, 2, 1, -2, "ABCDEFGH"},
    };
    for (const Case &c : cases) {
        // The buffer is filled afresh for each case. Every row carries its own letter, so the
        // result tells where each row came from, and attribute 0x07 differs from the fill's 0x4E.
        for (int r = 0; r < 8; r++)
            for (int col = 0; col < 6; col++) {
                win->tbuf[(r * 6 + col) * 2] = static_cast<uint8_t>('A' + r);
                win->tbuf[(r * 6 + col) * 2 + 1] = 0x07;
            }
        EXPECT_EQ(twScrollBlock(win, c.up, c.lf, c.lo, c.rt, c.dir, c.n, 0x4E), c.result) << c.col2;
        for (int r = 0; r < 8; r++) {
            EXPECT_EQ(win->tbuf[(r * 6 + 2) * 2], static_cast<uint8_t>(c.col2[r])) << c.col2 << " row " << r;
            // Columns 0 and 5 lie outside the rectangle's columns 1 to 4, so they show whether a
            // row was moved too wide.
            EXPECT_EQ(win->tbuf[(r * 6 + 0) * 2], 'A' + r);
            EXPECT_EQ(win->tbuf[(r * 6 + 5) * 2], 'A' + r);
            if (c.col2[r] == ' ') {
                EXPECT_EQ(win->tbuf[(r * 6 + 2) * 2 + 1], 0x4E);
            }
        }
    }
    twScrollBlock(win, 0, 0, 7, 5, 0, 1, -1);
    // Scrolling the whole buffer up by one vacates row 7; the byte read is the attribute of that
    // row's first cell.
    EXPECT_EQ(win->tbuf[(7 * 6) * 2 + 1], win->colr->a5) << "attr -1 takes the text attribute";
}

TEST_F(MoveTest, HitTestPassesOverHiddenWindows) {
    TWWIN *a = twWinOpen(5, 5, 15, 40, "A"); // inner 6..14 x 6..39
    ASSERT_NE(a, nullptr);
    // A child's position counts from its parent's inner box: (1, 1) from (6, 6) is (7, 7) on the
    // screen.
    TWWIN *child = twCreateWin(a, 1, 1, 4, 10, "C", twStdWinFlags, 0, 0, twStdBorder(), nullptr, 0, nullptr);
    ASSERT_NE(child, nullptr); // on the screen 7..10 x 7..16
    TWWIN *hidden = twWinOpenX(8, 20, 12, 60, "H", twStdWinFlags | TWW_HIDDEN, 0, 0, twStdBorder(), nullptr);
    TWWIN *plain = twWinOpenX(18, 50, 20, 60, nullptr, 0, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(hidden && plain);

    struct Case {
        int row, col;
        TWWIN *want;
    };
    // A child is found before the parent beneath it, and its frame belongs to it: (7, 16) is the
    // child's corner, while (11, 8), one row below the child, is the parent again.
    const Case cases[] = {
        {10, 25, a},     {10, 50, nullptr}, // the hidden window covers both
        {5, 5, a},       {15, 40, a},       // frame cells
        {8, 8, child},   {7, 7, child},     {7, 16, child},  {11, 8, a},
        {19, 55, plain}, {18, 50, plain},   {0, 0, nullptr}, {24, 79, nullptr},
    };
    for (const Case &c : cases) EXPECT_EQ(twWinHitTest(c.row, c.col), c.want) << c.row << "," << c.col;
    // Once shown, the same window takes both cells it was passed over for, since it was opened
    // after the one below.
    twWinShow(hidden);
    EXPECT_EQ(twWinHitTest(10, 25), hidden);
    EXPECT_EQ(twWinHitTest(10, 50), hidden);
}

TEST_F(MoveTest, MouseCalcGivesBorderCodesAndWindowCoordinates) {
    TWWIN *a = twWinOpenX(5, 5, 15, 40, "A", twStdWinFlags, 20, 50, twStdBorder(), nullptr);
    TWWIN *plain = twWinOpenX(18, 50, 20, 60, nullptr, 0, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(a && plain);
    // With the port off the origin, buffer coordinates differ from plain inner box coordinates, so
    // a port offset left out would show.
    tw_WinMovePort(a, 2, 3);
    struct Case {
        TWWIN *win;
        int row, col;
        int16_t code;
        int wrow, wcol;
    };
    // The code adds up the sides: 1 top, 2 bottom, 4 left, 8 right, so the lower right corner is
    // 10. Frame cells count from the outer box. Inner cells count from the inner box plus the
    // port: (10, 20) gives 10 - 6 + 2 = 6 and 20 - 6 + 3 = 17.
    const Case cases[] = {
        {.win = a, .row = 15, .col = 40, .code = 10, .wrow = 10, .wcol = 35},
        {.win = a, .row = 5, .col = 5, .code = 5, .wrow = 0, .wcol = 0},
        {.win = a, .row = 5, .col = 20, .code = 1, .wrow = 0, .wcol = 15},
        {.win = a, .row = 10, .col = 40, .code = 8, .wrow = 5, .wcol = 35},
        {.win = a, .row = 15, .col = 20, .code = 2, .wrow = 10, .wcol = 15},
        {.win = a, .row = 10, .col = 5, .code = 4, .wrow = 5, .wcol = 0},
        {.win = a, .row = 6, .col = 6, .code = 0, .wrow = 2, .wcol = 3},
        {.win = a, .row = 10, .col = 20, .code = 0, .wrow = 6, .wcol = 17},
        {.win = a, .row = 2, .col = 2, .code = 0, .wrow = -3, .wcol = -3}, // outside: relative to the outer box
        {.win = plain, .row = 19, .col = 55, .code = 0, .wrow = 1, .wcol = 5},
        {.win = plain, .row = 18, .col = 50, .code = 0, .wrow = 0, .wcol = 0},
    };
    for (const Case &c : cases) {
        // twMouCalc writes its result over the row and column it is given, so it works on copies
        // of the table's values.
        int r = c.row, col = c.col;
        EXPECT_EQ(twMouCalc(c.win, &r, &col), c.code) << c.row << "," << c.col;
        EXPECT_EQ(r, c.wrow) << c.row << "," << c.col;
        EXPECT_EQ(col, c.wcol) << c.row << "," << c.col;
    }
    int r = 10, col = 20;
    twMouSetCapture(a, 1);
    EXPECT_EQ(twMouCalc(a, &r, &col), 0) << "border mode: inside, yet relative to the outer box";
    EXPECT_EQ(r, 5);
    EXPECT_EQ(col, 15);
    TWBOX far = {};
    // With the border mode on, even a position far outside the box counts as a border hit. With it
    // off, as below, the frame cells decide.
    EXPECT_EQ(twMouBdrHit(&far, 100, 100), 1);
    twMouSetCapture(nullptr, 0);
    EXPECT_EQ(twMouBdrHit(&a->ob, 10, 20), 0);
    EXPECT_EQ(twMouBdrHit(&a->ob, 10, 40), 1);
}

// At file scope because a filter is a plain function with no place for a test's own data.
std::vector<int16_t> port_msgs;
// Records the view port messages, relying on their numbers lying between TWM_PORT_LINEUP and
// TWM_PORT_THUMB. Everything is passed on, so the port really moves and later presses meet the new
// slider position.
int16_t port_recorder(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg >= TWM_PORT_LINEUP && msg <= TWM_PORT_THUMB) port_msgs.push_back(msg);
    return twDefaultWinFilter(msg, to, p1, p2, p3);
}

TEST_F(MoveTest, ScrollBarPressesMoveThePort) {
    // Outer 12 x 40, inner 10 x 38, buffer 30 x 60.
    TWWIN *win =
        twWinOpenX(2, 2, 13, 41, "Bars", twStdWinFlags | TWW_VSCROLL | TWW_HSCROLL, 30, 60, twStdBorder(), nullptr);
    ASSERT_NE(win, nullptr);
    win->filter = port_recorder;
    twWinMovePort(win, 20, 0); // the slider goes to the end of its track
    // Turns the slider's place on its track into a row of the outer box: row 0 is the frame, row 1
    // the up arrow, and the track starts at row 2.
    const int slider = win->vslider + 2;
    // The table presses row 2 for a page up, so the slider must not be standing there.
    ASSERT_GT(slider, 2);

    struct Case {
        int16_t hit;
        int row, col;
        int16_t msg;
    };
    // Each press moves the port back where the next one expects it.
    const Case cases[] = {
        {8, 1, 39, TWM_PORT_LINEUP},    {8, 10, 39, TWM_PORT_LINEDOWN}, {8, slider, 39, TWM_PORT_THUMB},
        {8, 2, 39, TWM_PORT_PAGEUP},    {8, 9, 39, TWM_PORT_PAGEDOWN},  {2, 11, 1, TWM_PORT_COLLEFT},
        {2, 11, 38, TWM_PORT_COLRIGHT},
    };
    for (const Case &c : cases) {
        port_msgs.clear();
        twSendMsg(TWM_MOUSEDOWN, win, twPos(c.row, c.col), static_cast<TWPARAM>(c.hit), 0);
        if (c.msg == TWM_PORT_THUMB) {
            EXPECT_TRUE(port_msgs.empty()) << "the slider press is posted, not sent";
            TWMSG m = {};
            ASSERT_EQ(twGetMsg(&m), 1);
            // The message is taken from the queue without being dispatched, so no slider drag
            // starts and the next case finds the port unchanged.
            EXPECT_EQ(m.msg, TWM_PORT_THUMB);
            EXPECT_EQ(m.to, win);
        } else {
            EXPECT_EQ(port_msgs, std::vector<int16_t>{c.msg}) << c.row << "," << c.col;
        }
    }
    twWinMovePort(win, 100, 0);
    const int vup = win->vp.up;
    twSendMsg(TWM_MOUSEDOWN, win, twPos(2, 39), 8, 0);
    EXPECT_EQ(win->vp.up, vup - 10) << "a press on the track above the slider pages up";
    win->filter = nullptr;
}

} // namespace
