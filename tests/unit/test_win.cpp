// Tests of the window tree and of painting: creation and boxes, stacking and selection,
// closing a branch, covered and shadowed cells, erasing, off/on/show, frames and sliders.
#include "twtest.h"

#include <string>

namespace {

using WinTest = TwTest;

// Makes a window without frame or title, so its outer and inner boxes are the same. A null parent
// puts it under the root; with a parent, the four edges count from the parent's corner, as the
// clipping checks below show.
TWWIN *plain(TWWIN *parent, int up, int lf, int lo, int rt, int id = 0, TWFLAG flags = 0) {
    return twCreateWin(parent, up, lf, lo, rt, nullptr, flags, 0, 0, nullptr, nullptr, id, nullptr);
}

// The four edges give the outer box. The frame takes one cell from every side, so rows 2 to 4
// leave a single row inside and rows 0 to 1 leave none.
TWWIN *framed(int up, int lf, int lo, int rt, const char *title, TWFLAG flags) {
    return twCreateWin(nullptr, up, lf, lo, rt, title, flags, 0, 0, twStdBorder(), nullptr, 0, nullptr);
}

// Writes one cell per character and does not wrap. Tests pass TWOF_WINDOW when the text should
// wait in the window's buffer until a later repaint brings it to the image.
void put_text(TWWIN *w, int row, int col, const char *text, uint8_t attr, int opts = TWOF_SCREEN) {
    for (; *text; text++, col++) twWinPutCAX(w, row, col, static_cast<uint8_t>(*text), attr, opts);
}

TEST_F(WinTest, BoxesBuffersAndTheNewWindowsPlace) {
    TWWIN *tiny = framed(2, 2, 4, 4, nullptr, 0);
    ASSERT_NE(nullptr, tiny);
    EXPECT_EQ(1, tiny->ib.width);
    EXPECT_EQ(1, tiny->ib.depth);
    EXPECT_EQ(1, tiny->vp.width);
    EXPECT_EQ(1, tiny->nr);

    TWWIN *bare = plain(nullptr, 5, 10, 9, 29);
    EXPECT_EQ(bare->ob.up, bare->ib.up);
    EXPECT_EQ(bare->ob.rt, bare->ib.rt);
    EXPECT_EQ(20, bare->nc);
    EXPECT_EQ(5, bare->nr);

    // The outer box is 6 rows by 10 columns, so the frame leaves 4 by 8. The buffer takes the
    // larger value in each direction: 30 rows over 4, but 8 columns over 2. The view port still
    // shows 4 rows, 0 to 3.
    TWWIN *big = twCreateWin(nullptr, 0, 0, 5, 9, nullptr, 0, 30, 2, twStdBorder(), nullptr, 0, nullptr);
    EXPECT_EQ(30, big->nr) << "minrows larger than the inner box";
    EXPECT_EQ(8, big->nc) << "mincols smaller than the inner box are ignored";
    EXPECT_EQ(0, big->vp.up);
    EXPECT_EQ(3, big->vp.lo);

    EXPECT_EQ(big, wcurrent) << "the newest window is current";
    EXPECT_EQ(&big->link, twcrt->root->children.head) << "and topmost";
    // A buffer cell is two bytes, the character and then the attribute, so cell (r, c) starts at
    // (r * nc + c) * 2 and index 1 is the attribute of the first cell.
    EXPECT_EQ(0x30, big->tbuf[1]) << "filled with scheme 2's text attribute";
    EXPECT_EQ(' ', big->tbuf[0]);
    EXPECT_EQ(nullptr, framed(0, 0, 1, 1, nullptr, 0)) << "a frame with no room inside";
}

TEST_F(WinTest, OverlappingWindowsPaintInStackingOrder) {
    TWWIN *a = plain(nullptr, 2, 2, 10, 30);
    put_text(a, 0, 0, "AAAA", 0x1E);
    TWWIN *b = plain(nullptr, 2, 4, 8, 20);
    put_text(b, 0, 0, "BB", 0x4F);
    // Window b starts at column 4, so on row 2 it hides the last two of a's four letters. They
    // stay in a's buffer, which is why raising a can bring them back.
    EXPECT_EQ("AABB", twtImageText(2, 2, 4));
    twWinSelect(a);
    EXPECT_EQ("AAAA", twtImageText(2, 2, 4)) << "selecting raises the window over its sibling";
    EXPECT_EQ(a, wcurrent);
    int r = 0, c = 2; // b's cell under a
    // twObsPoint answers -1 for a cell that is covered or clipped, 1 for one under a shadow and 0
    // for one in plain view. It takes window coordinates and may turn them into screen coordinates
    // in place, so r and c are set again before another call.
    EXPECT_EQ(-1, twObsPoint(b, &r, &c));
}

TEST_F(WinTest, WindowsPartlyAndWhollyOutsideTheirParent) {
    TWWIN *parent = plain(nullptr, 5, 5, 9, 14);
    twUpdateVIO();
    // The child's corner falls on screen row 5 + 3 = 8 and column 5 + 7 = 12. The parent ends at
    // row 9 and column 14, which leaves two rows and three columns of the child visible.
    TWWIN *child = plain(parent, 3, 7, 6, 12);
    put_text(child, 0, 0, "abcdef", 0x1E, TWOF_WINDOW);
    tw_WinPut(child);
    EXPECT_EQ("abc", twtImageText(8, 12, 3)) << "clipped at the parent's right edge";
    EXPECT_NE('d', twtImageChar(8, 15)) << "nothing past it";
    int r = 2, c = 0;
    EXPECT_EQ(-1, twObsPoint(child, &r, &c)) << "row 2 of the child lies below the parent";
    r = 1;
    c = 0;
    EXPECT_EQ(0, twObsPoint(child, &r, &c));
    EXPECT_EQ(9, r) << "screen row";
    twUpdateVIO();
    TWWIN *outside = plain(parent, 20, 20, 22, 25);
    // This update empties the changed box. Without it the box would still hold earlier painting,
    // and the check could not tell what tw_WinPut added.
    twUpdateVIO();
    tw_WinPut(outside);
    EXPECT_EQ(TWBOX_EMPTYLO, twcrt->chgbox.up) << "a window outside its parent does not widen the box";
}

TEST_F(WinTest, ShadowAtTheScreenCornerAndCellsUnderShadows) {
    TWWIN *back = plain(nullptr, 0, 0, 24, 79);
    put_text(back, 20, 70, "0123456789", 0x1F);
    twUpdateVIO();
    // The window ends at row 23 and column 77, so its shadow falls on row 24 and on columns 78 and
    // 79. The digits start at column 70, which puts the '8' at column 78, inside the shadow.
    TWWIN *w = plain(nullptr, 18, 60, 23, 77, 0, TWW_SHADOW);
    twUpdateVIO();
    EXPECT_EQ(TWSHADOWATTR, twtImageAttr(24, 79)) << "shadow row ends at the last column";
    EXPECT_EQ(TWSHADOWATTR, twtImageAttr(20, 78));
    EXPECT_EQ('8', twtImageChar(20, 78)) << "shadowed cells keep their characters";
    EXPECT_EQ(TWSHADOWATTR, hlAttr(24, 79));

    // Writing into a shadowed cell changes its character and keeps the shadow.
    twWinPutCAX(back, 20, 78, 'Z', 0x1F, TWOF_FLUSH);
    EXPECT_EQ('Z', hlChar(20, 78));
    EXPECT_EQ(TWSHADOWATTR, hlAttr(20, 78));
    int r = 20, c = 78;
    // Window back starts at the screen's corner, so its coordinates equal the screen's. The three
    // points below give the three answers in turn: shadowed, covered by w, and open.
    EXPECT_EQ(1, twObsPoint(back, &r, &c));
    r = 20;
    c = 65;
    EXPECT_EQ(-1, twObsPoint(back, &r, &c));
    r = 5;
    c = 5;
    EXPECT_EQ(0, twObsPoint(back, &r, &c));

    // Closing restores what lay under the window and its shadow.
    twWinClose(w);
    // The attribute comes from back's own buffer: the write of 'Z' stored 0x1F there while the
    // screen went on showing the shadow's attribute.
    EXPECT_EQ(0x1F, hlAttr(20, 78));
    EXPECT_EQ('Z', hlChar(20, 78));

    // In the very corner the whole shadow lies off the screen: the changed box stops at
    // the last row and column.
    TWWIN *corner = plain(nullptr, 22, 76, 24, 79, 0, TWW_SHADOW);
    tw_WinPut(corner);
    EXPECT_EQ(24, twcrt->chgbox.lo);
    EXPECT_EQ(79, twcrt->chgbox.rt);
    twWinClose(corner);
}

TEST_F(WinTest, HiddenChildDoesNotCover) {
    TWWIN *p = plain(nullptr, 2, 2, 12, 40);
    TWWIN *child = plain(p, 1, 1, 4, 10, 0, TWW_HIDDEN | TWW_SHADOW);
    // Hiding is a count. TWW_HIDDEN starts it at 1, so a single twWinShow is enough to make the
    // child cover its cells.
    ASSERT_EQ(1, child->hidecnt);
    int r = 2, c = 2;
    EXPECT_EQ(0, twObsPoint(p, &r, &c)) << "inside the hidden child";
    // The child ends at row 4, so row 5 is where its bottom shadow falls.
    r = 5;
    c = 4;
    EXPECT_EQ(1, twObsPoint(p, &r, &c)) << "its shadow still shades";
    twWinShow(child);
    r = 2;
    c = 2;
    EXPECT_EQ(-1, twObsPoint(p, &r, &c));
}

TEST_F(WinTest, OffTwiceOnOnceStillOff) {
    TWWIN *w = plain(nullptr, 3, 3, 6, 20);
    TWWIN *child = plain(w, 0, 0, 1, 5);
    twWinOff(w);
    twWinOff(w);
    // Each twWinOff adds one to the count of every window in the branch, and it takes as many
    // twWinOn calls before the window is painted again.
    EXPECT_EQ(2, child->offcnt) << "off covers the branch";
    // Row 3 is clear of the child, which takes rows 0 and 1, and lies on screen row 3 + 3 = 6.
    put_text(w, 3, 0, "HELLO", 0x1E, TWOF_WINDOW);
    twWinOn(w);
    EXPECT_NE("HELLO", twtImageText(6, 3, 5));
    twWinOn(w);
    EXPECT_EQ("HELLO", twtImageText(6, 3, 5));
    EXPECT_EQ("HELLO", hlCells(6, 3, 5));
    twWinOn(w);
    EXPECT_EQ(0, w->offcnt) << "a count at 0 stays 0";
}

TEST_F(WinTest, SelectingAGrandchildRaisesItsParent) {
    TWWIN *a = plain(nullptr, 1, 1, 10, 30, 1);
    TWWIN *child = plain(a, 0, 0, 3, 10, 2);
    TWWIN *b = plain(nullptr, 2, 2, 11, 31, 3);
    EXPECT_EQ(&b->link, twcrt->root->children.head);
    twWinSelect(child);
    // The list of children runs from the topmost window down. Selecting the child moves its parent
    // a to the head, yet the child itself becomes the current window.
    EXPECT_EQ(&a->link, twcrt->root->children.head) << "the parent comes above its sibling";
    EXPECT_EQ(child, wcurrent);
    EXPECT_EQ(child, twWinFromID(2));
    EXPECT_EQ(nullptr, twWinFromID(42));
    EXPECT_EQ(nullptr, twWinFromID(0)) << "the root is never found";
    EXPECT_EQ(a, twWinFromVoid(a));
    EXPECT_EQ(nullptr, twWinFromVoid(nullptr));
    // twWinFromVoid takes a window or an object. The magic marks this record as an object, so the
    // answer is the window in its win member.
    TWOBJ obj{};
    obj.magic = TWMAGICOBJ;
    obj.win = b;
    EXPECT_EQ(b, twWinFromVoid(&obj));
}

TEST_F(WinTest, ClosingFreesTheWholeBranchAndSelectsTheLastSelected) {
    uint16_t tw0 = twalocnt;
    TWWIN *first = plain(nullptr, 1, 1, 5, 20, 1);
    uint16_t tw1 = twalocnt;
    TWWIN *w = framed(3, 3, 15, 60, " branch ", TWW_SHADOW);
    TWWIN *c1 = plain(w, 0, 0, 4, 10);
    plain(c1, 0, 0, 1, 3);
    plain(w, 5, 5, 8, 30);
    // Creating a window also makes it current, so the order is set here by hand: first and then w.
    // That leaves first as the latest selection outside the branch when w closes.
    twWinSelect(first);
    twWinSelect(w);
    twWinClose(w);
    EXPECT_EQ(tw1, twalocnt) << "every record, buffer and title of the branch is freed";
    EXPECT_EQ(first, wcurrent);
    // The list counts the root as well, so the two links are the root and first.
    EXPECT_EQ(2u, twcrt->wins.nlinks);
    twWinClose(twcrt->root);
    EXPECT_EQ(2u, twcrt->wins.nlinks) << "the root is never closed";
    EXPECT_EQ(tw1, twalocnt);
    twWinClose(first);
    EXPECT_EQ(tw0, twalocnt);
    EXPECT_EQ(twcrt->root, wcurrent);
}

std::string destroyed;
// Logs the id as one digit, so ids must stay within 0 to 9. Every message still goes on to the
// default filter, which the windows need to be delivered and destroyed.
int16_t log_destroy(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg == TWM_WINDESTROY) destroyed += static_cast<char>('0' + static_cast<TWWIN *>(to)->id);
    return twDefaultWinFilter(msg, to, p1, p2, p3);
}

TEST_F(WinTest, ClosingDestroysEveryChildBranchBeforeTheWindow) {
    auto logged = [](TWWIN *parent, int id) {
        return twCreateWin(parent, 0, 0, 3, 10, nullptr, 0, 0, 0, nullptr, nullptr, id, log_destroy);
    };
    TWWIN *w = logged(nullptr, 1);
    TWWIN *older = logged(w, 2);
    logged(older, 3);
    TWWIN *newer = logged(w, 4);
    logged(newer, 5);
    // The log is shared by the whole file, so it must be emptied right before the close it is to
    // record.
    destroyed.clear();
    twWinClose(w);
    // Window 1 has the children 2 and 4, which have the children 3 and 5. Branch 2 gives "32",
    // branch 4 gives "54", and the window itself comes last.
    EXPECT_EQ("32541", destroyed) << "oldest child first, each after its own children";
}

int16_t swallow_all(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) { return 0; }

// A filter that answers every message with "handled" never lets the window be delivered:
// the window comes back without a buffer, and output to it must go nowhere.
TEST_F(WinTest, OutputToAWindowItsFilterNeverDeliveredGoesNowhere) {
    TWWIN *w = twCreateWin(nullptr, 2, 2, 6, 20, nullptr, 0, 0, 0, nullptr, nullptr, 0, swallow_all);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(nullptr, w->tbuf);
    twWinPutCAX(w, 0, 0, 'Q', 0x4F, TWOF_FLUSH);
    EXPECT_NE('Q', twtImageChar(2, 2));
    tw_WinClose(w); // its filter would swallow the close message too
}

TEST_F(WinTest, EraseOperationsClipAndRepaintWhatLiesAbove) {
    TWWIN *w = plain(nullptr, 2, 2, 10, 40);
    // The box is clipped to the buffer's rows 0 to 8 and columns 0 to 2. The checks look at its
    // last cell, (8, 2), and at the first column past it, (0, 3).
    twWinEraBox(w, -3, -3, 100, 2, 0x4F);
    EXPECT_EQ(0x4F, w->tbuf[(8 * w->nc + 2) * 2 + 1]);
    EXPECT_NE(0x4F, w->tbuf[(0 * w->nc + 3) * 2 + 1]);
    TWWIN *over1 = plain(nullptr, 4, 10, 5, 15);
    put_text(over1, 0, 0, "one", 0x1E, TWOF_WINDOW);
    TWWIN *over2 = plain(nullptr, 6, 10, 7, 15);
    put_text(over2, 0, 0, "two", 0x1E, TWOF_WINDOW);
    // Row 2 of w is screen row 4, which crosses over1 but not over2. Both texts are still waiting
    // in their buffers, so seeing them in the image proves that both windows were painted.
    twWinAt(w, 2, 0);
    twWinEraEOL(w, -5);
    EXPECT_EQ("one", twtImageText(4, 10, 3)) << "both windows above are repainted";
    EXPECT_EQ("two", twtImageText(6, 10, 3));
    EXPECT_EQ(0x30, twtImageAttr(4, 2)) << "negative attribute takes the window's text colour";
    EXPECT_EQ(-1, twWinAt(w, w->nr, 0));
    EXPECT_EQ(2, w->r) << "a refused position leaves the cursor";
}

TEST_F(WinTest, HiddenWindowErasesOnlyItsBufferUntilRepainted) {
    TWWIN *w = plain(nullptr, 2, 2, 6, 20, 0, TWW_HIDDEN);
    twWinShow(w);
    put_text(w, 0, 0, "old", 0x1E);
    EXPECT_EQ("old", twtImageText(2, 2, 3));
    // The TWW_HIDDEN given at creation still counts after twWinShow: twWinEraBox and twWinEraEOL
    // change the buffer alone, so buffer and image differ until twWinErase repaints.
    twWinEraBox(w, 0, 0, 0, 5, 0x07);
    EXPECT_EQ("old", twtImageText(2, 2, 3)) << "created hidden: erasing does not repaint";
    twWinAt(w, 0, 0);
    twWinEraEOL(w, 0x07);
    EXPECT_EQ("old", twtImageText(2, 2, 3)) << "nor does erasing a line";
    EXPECT_EQ(' ', w->tbuf[0]) << "the buffer is erased all the same";
    twWinErase(w, 0x07);
    EXPECT_EQ("   ", twtImageText(2, 2, 3)) << "a full erase repaints once shown";
}

TEST_F(WinTest, TitlePlacement) {
    struct Case {
        const char *title;
        TWFLAG flags;
        // The column where the title's first character must appear. A centred title of 20
        // characters in 80 columns starts at (80 - 20) / 2 = 30; one too long for the frame starts
        // right after the left corner and is cut.
        int lf, rt, first;
    } cases[] = {
        {" KOV 55 Study Guide ", 0, 0, 79, 30},
        {"L", TWW_TITLELEFT, 10, 30, 11},
        {"R", TWW_TITLERIGHT, 10, 30, 29},
        {"a title far too long for it", 0, 10, 20, 11},
    };
    for (const Case &c : cases) {
        TWWIN *w = framed(1, c.lf, 6, c.rt, c.title, c.flags);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(c.title[0], twtImageChar(1, c.first)) << c.title;
        EXPECT_EQ(twStdBorder()->trc, twtImageChar(1, c.rt)) << "the right corner stays: " << c.title;
        EXPECT_EQ(0x1F, twtImageAttr(1, c.first)) << "title attribute a3";
        twWinClose(w);
    }
}

TEST_F(WinTest, ScrollBarSliders) {
    // 12 buffer rows shown 6 at a time: a track of 3 slider positions.
    TWWIN *w = twCreateWin(nullptr, 2, 10, 9, 30, nullptr, TWW_VSCROLL | TWW_HSCROLL, 12, 40, twStdBorder(), nullptr, 0,
                           nullptr);
    ASSERT_NE(nullptr, w);
    const TWBORDER *b = twStdBorder();
    // Down the right frame, row 3 is the up button, rows 4 to 7 are the track and row 8 is the
    // down button. Slider position p stands on row 4 + p, counted from 0.
    EXPECT_EQ(b->vsbar, twtImageChar(2 + 2, 30)) << "at the top: under the up button";
    EXPECT_EQ(b->ubtn, twtImageChar(3, 30));
    EXPECT_EQ(b->dbtn, twtImageChar(8, 30));
    EXPECT_EQ(b->sbarbg, twtImageChar(6, 30));
    EXPECT_EQ(b->hsbar, twtImageChar(9, 12));
    struct Case {
        int top, slider;
    } cases[] = {{6, 3}, {1, 1}, {4, 1}, {5, 2}};
    for (const Case &c : cases) {
        w->vp.up = static_cast<int16_t>(c.top);
        w->vp.lo = static_cast<int16_t>(c.top + 5);
        twWinSetVSlider(w);
        EXPECT_EQ(c.slider, w->vslider) << "view port at row " << c.top;
    }
    tw_WinPut(w);
    // The last case left the slider at 2, which is row 6, a background cell until now.
    EXPECT_EQ(b->vsbar, twtImageChar(2 + 2 + 2, 30));
    // One row larger than the view port, scrolled one row: the last track position.
    TWWIN *w2 = twCreateWin(nullptr, 2, 40, 9, 60, nullptr, TWW_VSCROLL, 7, 0, twStdBorder(), nullptr, 0, nullptr);
    w2->vp.up = 1;
    w2->vp.lo = 6;
    twWinSetVSlider(w2);
    EXPECT_EQ(3, w2->vslider);
}

TEST_F(WinTest, BoxAndHalfShadowDrawIntoTheBuffer) {
    TWWIN *w = plain(nullptr, 2, 2, 12, 40);
    TWBORDER *b = twBorderFromID(2);
    twBox(w, 1, 1, 7, 10, b, -1, 2, 0, TWOF_FLUSH);
    EXPECT_EQ(b->tlc, hlChar(3, 3));
    EXPECT_EQ(b->brc, hlChar(9, 12));
    EXPECT_EQ(b->ubtn, hlChar(4, 12));
    EXPECT_EQ(b->sbarbg, hlChar(5, 12));
    // The box's up button is on screen row 4 and its track starts on row 5. Here the slider counts
    // from 1, so 2 means row 6, unlike a window's vslider, which counts from 0.
    EXPECT_EQ(b->vsbar, hlChar(2 + 1 + 2 + 1, 12)) << "slider position 2 is the second track cell";
    EXPECT_EQ(b->dbtn, hlChar(8, 12));
    EXPECT_EQ(0x31, hlAttr(3, 3)) << "attribute -1 takes a1";
    twBox(w, 0, 0, 1, 1, nullptr, -1, 0, 0, TWOF_FLUSH);
    DrawHalfShadow(w, 6, 2, 4, 2, 0x30);
    // The shadow is made of code page 437 blocks: an upper half on row 7 below the shape, a full
    // block beside its last row 6, and a lower half beside row 5, where the shadow begins. Column
    // 6 is the start column 2 plus the width 4.
    EXPECT_EQ(0xDF, w->tbuf[(7 * w->nc + 3) * 2]);
    EXPECT_EQ(0xDB, w->tbuf[(6 * w->nc + 6) * 2]);
    EXPECT_EQ(0xDC, w->tbuf[(5 * w->nc + 6) * 2]);
    DrawHalfShadow(w, w->nr - 1, w->nc - 2, 4, 3, 0x30); // runs off the buffer: clipped
}

TEST_F(WinTest, ColourSchemeLookupsAndReplacement) {
    EXPECT_EQ(nullptr, twColorFromID(0));
    EXPECT_EQ(nullptr, twColorFromID(20));
    EXPECT_EQ(0x7F, twColorFromID(18)->a5);
    TWCOLOR *c = twColorFromID(5);
    EXPECT_EQ(c, twAddColorScheme(twColorSchemeList, 5, 1, 2, 3, 4, 5, 6, 7, 8)) << "an existing id is overwritten";
    // Read through the pointer fetched before the change: the scheme is overwritten in place, so
    // pointers already held see the new colours.
    EXPECT_EQ(5, c->a5);
    EXPECT_EQ(nullptr, twAddColorScheme(twColorSchemeList, 0, 1, 2, 3, 4, 5, 6, 7, 8));
    const uint8_t chars[TWBORDERCHARS] = {'-', '|', '-', '|', '+', '+', '+', '+'};
    TWBORDER *ascii = twAddBorder(twBorderList, 9, chars);
    ASSERT_NE(nullptr, ascii);
    EXPECT_EQ(ascii, twBorderFromID(9));
    EXPECT_EQ(nullptr, twAddBorder(twBorderList, 10, reinterpret_cast<const uint8_t *>("")));
}

} // namespace

namespace {

// A delivery filter that lets the delivery fail (the record is freed) and then opens a
// window of its own before it answers: the refused window must not be touched again.
TWWIN *helper_window = nullptr;

// Takes over the delivery message alone and calls twWinDeliver itself, with the parent in p1.
// After that call the record behind to is gone and must not be used.
int16_t failing_delivery(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg != TWM_WINDELIVER) return twDefaultWinFilter(msg, to, p1, p2, p3);
    TWWIN *root = twcrt->root;
    twcrt->root = nullptr; // no root to link under: the delivery fails and frees the record
    int16_t r = twWinDeliver(static_cast<TWWIN *>(to), reinterpret_cast<TWWIN *>(p1));
    // The root must be back before the next call, since a window with a null parent is linked
    // under it.
    twcrt->root = root;
    // The new window may get the very memory just freed. If twCreateWin then touched or freed the
    // refused record again, it would hit this live window.
    helper_window = twCreateWin(nullptr, 1, 1, 3, 10, nullptr, 0, 0, 0, nullptr, nullptr, 0, nullptr);
    return r;
}

TEST_F(WinTest, AFailedDeliveryFollowedByAnotherWindowFreesTheRecordOnce) {
    uint16_t blocks = twalocnt;
    helper_window = nullptr;
    EXPECT_EQ(nullptr, twCreateWin(nullptr, 5, 5, 9, 20, "refused", 0, 0, 0, nullptr, nullptr, 0, failing_delivery));
    ASSERT_NE(nullptr, helper_window);
    // The helper's own blocks must go first, or the count could not return to its starting value.
    twWinClose(helper_window);
    EXPECT_EQ(blocks, twalocnt) << "the refused record and its title were freed exactly once";
}

} // namespace
