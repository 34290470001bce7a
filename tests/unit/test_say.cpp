// Tests of positioned text output: caret escapes and visible lengths, ranges and padding,
// wrapping and scrolling, control characters, the buffer/image/flush options, view port shifts.
#include "twtest.h"

#include <string>
#include <vector>

namespace {

// Checks text written at a window position by comparing whole rows and cells, never just the
// return value. A test opens a window with a known fill, writes to it, and reads back the window
// buffer, the screen image or the emulated video memory, the three stages output passes through.
// Most tests ask for TWOF_WINDOW and look at the buffer alone; those about repainting add
// TWOF_FLUSH and look at the screen. The cursor in w->r and w->c carries over from one write to
// the next in the same window.
class SayTest : public TwTest {
protected:
    // A borderless window; its buffer is filled with dots in attribute 0x07 so that
    // every cell the output touches shows.
    TWWIN *open(int up, int lf, int lo, int rt, TWFLAG flags = 0, int mincols = 0) {
        // The corners are inclusive, so lf 0 and rt 19 give 20 columns. The new window also
        // becomes the current one, which the calls without a window argument rely on.
        TWWIN *w = twCreateWin(nullptr, up, lf, lo, rt, nullptr, flags, 0, mincols, nullptr, nullptr, 0, nullptr);
        EXPECT_NE(nullptr, w);
        // The loop runs over the buffer size, which exceeds the visible area when mincols is
        // larger than the window. It stores directly into tbuf, so the dots reach the screen image
        // only when something repaints the window.
        for (int i = 0; i < w->nr * w->nc; i++) {
            w->tbuf[2 * i] = '.';
            w->tbuf[2 * i + 1] = 0x07;
        }
        return w;
    }
};

TEST(SayPure, HexDigitsAreReadOverAnyOtherCharacter) {
    struct Case {
        const char *text;
        uint16_t value;
    } cases[] = {
        {"1F", 0x1F}, {"ff", 0xFF}, {"Ab", 0xAB}, {"G1", 0x1}, {"x1y2", 0x12}, {"", 0}, {nullptr, 0}, {"10000", 0},
    };
    // Characters that are not hexadecimal digits are passed over, so "x1y2" reads as 0x12. The
    // result has 16 bits: "10000" loses its leading 1 and gives 0.
    for (const Case &c : cases) EXPECT_EQ(c.value, twHexStrToInt(c.text)) << (c.text ? c.text : "(null)");
}

// Each case: the text, what it shows, and the attribute of every shown character, written
// with start attribute 0x17.
TEST_F(SayTest, EscapesChangeTheAttributeAndShowNothingThemselves) {
    // In 0x17 the background is 1 and the foreground 7. ^F4 replaces the low half (0x14), ^B4 the
    // high half (0x47), ^x1F both. ^b toggles 0x80, so a second one restores 0x17. A non-digit
    // after ^F counts as 0, an unknown escape shows its letter without the caret, and an escape
    // cut off by the end of the text shows nothing.
    struct Case {
        const char *text;
        const char *shown;
        std::vector<uint8_t> attrs;
    } cases[] = {
        {"^F4Error^n ok", "Error ok", {0x14, 0x14, 0x14, 0x14, 0x14, 0x17, 0x17, 0x17}},
        {"^^b", "^b", {0x17, 0x17}},
        {"^B4x", "x", {0x47}},
        {"^x1Fy", "y", {0x1F}},
        {"^bz^bz", "zz", {0x97, 0x17}},
        {"^hz", "z", {0x1F}},
        {"^rz", "z", {0x71}},
        {"^h^rz", "z", {0x71}},
        {"^F4^B2^ra", "a", {0x42}},
        // Reversing swaps the colours only: the blink of a blinking background and the
        // intensity of a bright foreground are dropped, not carried into the other half.
        {"^b^rz", "z", {0x71}},
        {"^xC9^rz", "z", {0x14}},
        {"^qz", "qz", {0x17, 0x17}},
        {"^FZk", "k", {0x10}},
        {"ab^", "ab", {0x17, 0x17}},
        {"a^B", "a", {0x17}},
        {"a^F", "a", {0x17}},
        {"a^x1", "a", {0x17}},
        {"", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TWWIN *w = open(0, 0, 0, 19);
        EXPECT_EQ(static_cast<int>(std::string(c.shown).size()), twVstrlen(c.text));
        EXPECT_EQ(0, twWinPutSASX(w, 0, 0, -1, -1, c.text, 0x17, TWOF_ESCAPES | TWOF_WINDOW));
        std::string want = c.shown;
        // Comparing all 20 cells also catches stray output: "ok" must be followed by 18 untouched
        // dots.
        EXPECT_EQ(want + std::string(20 - want.size(), '.'), twtBufferText(w, 0));
        for (size_t i = 0; i < c.attrs.size(); i++)
            EXPECT_EQ(c.attrs[i], twtBufferAttr(w, 0, static_cast<int>(i))) << i;
        EXPECT_EQ(0x07, twtBufferAttr(w, 0, static_cast<int>(want.size()))) << "nothing after the text";
        twWinClose(w);
    }
    EXPECT_EQ(0, twVstrlen(nullptr));
}

TEST_F(SayTest, EscapeParserDeliversOneVisibleCharacterAtATime) {
    uint8_t ch = 0, a = 0x17;
    const char *text = "^F4E^n^^";
    // The attribute variable holds the state between calls, while the last argument stays the
    // start attribute that ^n returns to. The result points behind the consumed character: three
    // for ^F4 and one for E make text + 4.
    const char *p = twStrIntEscSeq(text, &ch, &a, 0x17);
    EXPECT_EQ('E', ch);
    EXPECT_EQ(0x14, a);
    EXPECT_EQ(text + 4, p);
    p = twStrIntEscSeq(p, &ch, &a, 0x17);
    EXPECT_EQ('^', ch);
    EXPECT_EQ(0x17, a) << "^n went back to the start attribute";
    // At the terminator the parser delivers 0 and stays there, so a caller can loop until it gets
    // a 0 character.
    p = twStrIntEscSeq(p, &ch, &a, 0x17);
    EXPECT_EQ(0, ch) << "end of the text";
    EXPECT_EQ(text + 8, p);
}

TEST_F(SayTest, RangesSelectVisibleCharactersAndPadWithBlanks) {
    // Positions count from 0 and both ends are included: 2 to 5 of "ABCDEFG" is "CDEF". A last of
    // -1 means up to the end without padding, whereas an explicit last fills up with blanks, so 0
    // to 6 of "abc" adds four. A null text counts as empty, a negative first as 0, and escapes
    // take up no position.
    struct Case {
        int col, first, last;
        const char *text;
        int options;
        const char *row;
    } cases[] = {
        {.col = 3, .first = 2, .last = 5, .text = "ABCDEFG", .options = TWOF_WINDOW, .row = "...CDEF..........."},
        {.col = 0, .first = 2, .last = -1, .text = "ABCDEFG", .options = TWOF_WINDOW, .row = "CDEFG............."},
        {.col = 0, .first = 0, .last = 6, .text = "abc", .options = TWOF_WINDOW, .row = "abc    ..........."},
        {.col = 0, .first = 0, .last = 3, .text = nullptr, .options = TWOF_WINDOW, .row = "    .............."},
        {.col = 1,
         .first = 1,
         .last = 2,
         .text = "^F4ab^n^hcd",
         .options = TWOF_WINDOW | TWOF_ESCAPES,
         .row = ".bc..............."},
        {.col = 0, .first = -5, .last = -1, .text = "xy", .options = TWOF_WINDOW, .row = "xy................"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        TWWIN *w = open(0, 0, 0, 17);
        EXPECT_EQ(0, twWinPutSASX(w, 0, c.col, c.first, c.last, c.text, 0x17, c.options));
        EXPECT_EQ(c.row, twtBufferText(w, 0));
        twWinClose(w);
    }
    // Escapes met while skipping still count for what follows.
    TWWIN *w = open(0, 0, 0, 17);
    twWinPutSASX(w, 0, 0, 1, -1, "^F4ab", 0x17, TWOF_WINDOW | TWOF_ESCAPES);
    EXPECT_EQ(0x14, twtBufferAttr(w, 0, 0));
}

TEST_F(SayTest, CursorAndDefaultsComeFromTheWindow) {
    TWWIN *w = open(2, 2, 4, 11, 0);
    w->colr = twDefaultAttr(2);
    // Row and column -1 in the next call stand for this cursor position.
    twWinAt(w, 1, 3);
    EXPECT_EQ(0, twWinPutSASX(nullptr, -1, -1, -1, -1, "ab", -1, TWOF_WINDOW)) << "null window: the current one";
    EXPECT_EQ("...ab.....", twtBufferText(w, 1));
    EXPECT_EQ(w->colr->a5, twtBufferAttr(w, 1, 3)) << "attribute -1: the window's a5";
    EXPECT_EQ(1, w->r);
    EXPECT_EQ(5, w->c) << "the cursor ends after the text";
    // The column is still 5 from the previous write, so the character lands there although the row
    // is new.
    twWinPutSASX(w, 2, -1, -1, -1, "c", 0x1E, TWOF_WINDOW);
    EXPECT_EQ(".....c....", twtBufferText(w, 2)) << "row given, column from the cursor";
}

TEST_F(SayTest, AStartOutsideTheBufferWritesNothing) {
    TWWIN *w = open(0, 0, 1, 9);
    twWinAt(w, 1, 1);
    // The window has rows 0 to 1 and columns 0 to 9, so 2 and 10 are the first values past the
    // end. The negative starts are -2 and -3 because -1 would mean the cursor.
    const std::pair<int, int> starts[] = {{2, 0}, {0, 10}, {-2, 0}, {0, -3}};
    for (auto [r, c] : starts) {
        EXPECT_EQ(-1, twWinPutSASX(w, r, c, -1, -1, "xyz", 0x17, TWOF_FLUSH)) << r << "," << c;
        EXPECT_EQ("..........", twtBufferText(w, 0));
        EXPECT_EQ("..........", twtBufferText(w, 1));
        EXPECT_EQ(1, w->r);
        EXPECT_EQ(1, w->c) << "the cursor stays where it was";
    }
}

TEST_F(SayTest, TextWrapsToTheNextRowAndPastTheLastRowToTheTop) {
    TWWIN *w = open(0, 0, 2, 4);
    // Two characters fit on row 0 and five fill row 1 exactly. The cursor wraps as soon as the
    // last column is written, so it already stands at row 2, column 0.
    EXPECT_EQ(0, twWinPutSASX(w, 0, 3, -1, -1, "abcdefg", 0x17, TWOF_WINDOW));
    EXPECT_EQ("...ab", twtBufferText(w, 0));
    EXPECT_EQ("cdefg", twtBufferText(w, 1));
    EXPECT_EQ(2, w->r);
    EXPECT_EQ(0, w->c);
    EXPECT_EQ(0, twWinPutSASX(w, 2, 3, -1, -1, "hijk", 0x17, TWOF_WINDOW));
    EXPECT_EQ("...hi", twtBufferText(w, 2));
    EXPECT_EQ("jk.ab", twtBufferText(w, 0)) << "without TWW_SCROLL row 0 is written again";
    EXPECT_EQ(0, w->r);
    EXPECT_EQ(2, w->c);
}

TEST_F(SayTest, AScrollingWindowMovesItsTextUpPastTheLastRow) {
    TWWIN *w = open(3, 10, 5, 14, TWW_SCROLL);
    twWinPutSASX(w, 0, 0, -1, -1, "top", 0x17, TWOF_WINDOW);
    // Writing b in the last cell scrolls at once: "top" leaves, the dots of row 1 move to row 0
    // and "...ab" to row 1. Only then do c and d go into the blanked bottom row.
    EXPECT_EQ(0, twWinPutSASX(w, 2, 3, -1, -1, "abcd", 0x17, TWOF_FLUSH));
    EXPECT_EQ(".....", twtBufferText(w, 0)) << "the first row scrolled away";
    EXPECT_EQ("...ab", twtBufferText(w, 1));
    EXPECT_EQ("cd   ", twtBufferText(w, 2)) << "the new bottom row is blank";
    EXPECT_EQ(2, w->r);
    EXPECT_EQ(2, w->c);
    EXPECT_EQ(".....", hlRowText(3).substr(10, 5)) << "the scroll was repainted and flushed";
    EXPECT_EQ("...ab", hlRowText(4).substr(10, 5));
    EXPECT_EQ("cd   ", hlRowText(5).substr(10, 5));
}

TEST_F(SayTest, ControlCharactersMoveTheCursorAndTakeNoPosition) {
    // A line feed keeps the column, and a backspace stops at column 0. Tabs go to multiples of 8:
    // from column 9 the next stop, 16, lies beyond the 12 columns, so the cursor goes to column 0
    // of the next row. Without TWW_SCROLL a line feed on the last row returns to row 0. Codes 11
    // and 12 are written as ordinary characters.
    struct Case {
        const char *text;
        std::vector<const char *> rows;
    } cases[] = {
        {"ab\ncd", {"ab..........", "..cd........", "............"}},
        {"ab\r\ncd", {"ab..........", "cd..........", "............"}},
        {"ab\bc\b\b\b\bd", {"dc..........", "............", "............"}},
        {"a\tb\tc", {"a.......b...", "c...........", "............"}},
        {"\t\t\tx", {"............", "........x...", "............"}},
        {"x\n\n\ny", {"xy..........", "............", "............"}},
        {"\x0b\x0c", {"\x0b\x0c..........", "............", "............"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        TWWIN *w = open(0, 0, 2, 11);
        EXPECT_EQ(0, twWinPutSASX(w, 0, 0, -1, -1, c.text, 0x17, TWOF_WINDOW | TWOF_CTRLCODES));
        for (int r = 0; r < 3; r++) EXPECT_EQ(c.rows[r], twtBufferText(w, r)) << "row " << r;
        twWinClose(w);
    }
}

TEST_F(SayTest, BellAndScrollingLineFeedsAndControlCodesWhileSkipping) {
    TWWIN *w = open(5, 5, 6, 10, TWW_SCROLL);
    int bells = hlBellCount();
    // The literal is split because "\x07b" would be read as the single hexadecimal escape 0x7B.
    EXPECT_EQ(0, twWinPutSASX(w, 0, 0, -1, -1,
                              "a\x07"
                              "b",
                              0x17, TWOF_WINDOW | TWOF_CTRLCODES));
    EXPECT_EQ(bells + 1, hlBellCount());
    EXPECT_EQ("ab....", twtBufferText(w, 0));

    // After z the cursor is in column 1; the line feed scrolls and keeps that column, so q has a
    // blank before it.
    twWinPutSASX(w, 1, 0, -1, -1, "z\nq", 0x17, TWOF_FLUSH | TWOF_CTRLCODES);
    EXPECT_EQ("z.....", twtBufferText(w, 0)) << "the line feed on the last row scrolled";
    EXPECT_EQ(" q    ", twtBufferText(w, 1));
    EXPECT_EQ(" q    ", hlRowText(6).substr(5, 6)) << "and the scroll was repainted";

    int state = 0;
    // The cursor must be on the last row for the line feed to scroll, which bit 0 of state
    // reports. The return value tells whether the character was handled as a control, so 12 gives
    // 0 like any letter.
    w->r = 1;
    EXPECT_EQ(1, twIntCtrlCodes(w, 10, &state));
    EXPECT_EQ(1, state & 1);
    EXPECT_EQ(0, twIntCtrlCodes(w, 'x', &state));
    EXPECT_EQ(0, twIntCtrlCodes(w, 12, &state));

    // A control character inside the skipped part acts on the cursor all the same.
    TWWIN *v = open(0, 0, 1, 9);
    // Only a and b count as the two skipped positions. Skipped characters do not advance the
    // cursor either, so c lands in column 0, where the carriage return and line feed left it.
    twWinPutSASX(v, 0, 5, 2, -1, "a\r\nbcdef", 0x17, TWOF_WINDOW | TWOF_CTRLCODES);
    EXPECT_EQ("..........", twtBufferText(v, 0));
    EXPECT_EQ("cdef......", twtBufferText(v, 1));
}

TEST_F(SayTest, DefaultOptionsWriteCaretsAndControlCharactersAsTheyAre) {
    TWWIN *w = open(1, 1, 2, 20);
    EXPECT_EQ(0, twAtSay(0, 0, "^F4x\n\t"));
    EXPECT_EQ(std::string("^F4x\n\t") + "..............", twtBufferText(w, 0));
    EXPECT_EQ('^', hlChar(1, 1)) << "the default options flush";
    EXPECT_EQ('x', hlChar(1, 4));
    EXPECT_EQ(w->colr->a5, hlAttr(1, 1));

    // Options given explicitly replace the defaults, so the same text is now parsed: ^F4 turns
    // 0x1E into 0x14 and x takes the first cell.
    EXPECT_EQ(0, twAtSayX(1, 0, "^F4x", 0x1E, TWOF_ESCAPES | TWOF_FLUSH));
    EXPECT_EQ('x', hlChar(2, 1));
    EXPECT_EQ(0x14, hlAttr(2, 1));

    EXPECT_EQ(0, twWinAtSay(w, 1, 5, "ok"));
    EXPECT_EQ('o', hlChar(2, 6));
    EXPECT_EQ(w->colr->a5, hlAttr(2, 6));
    EXPECT_EQ(0, twWinAtSayX(w, 1, 8, "^hk", 0x10, TWOF_ESCAPES | TWOF_FLUSH));
    EXPECT_EQ(0x18, hlAttr(2, 9));
}

TEST_F(SayTest, OptionsChooseBufferImageAndFlush) {
    TWWIN *w = open(4, 4, 4, 13);
    // The dots were stored behind the toolkit's back; this paints them into the image so that
    // later checks can tell old cells from new ones.
    tw_WinPut(w);
    twUpdateVIO();
    twWinPutSASX(w, 0, 0, -1, -1, "win", 0x1E, TWOF_WINDOW);
    EXPECT_EQ("win.......", twtBufferText(w, 0));
    EXPECT_EQ('.', twtImageChar(4, 4)) << "TWOF_WINDOW: the buffer only";

    twWinPutSASX(w, 0, 3, -1, -1, "scr", 0x1E, TWOF_SCREEN);
    EXPECT_EQ('s', twtImageChar(4, 7));
    EXPECT_EQ(0x1E, twtImageAttr(4, 7));
    EXPECT_EQ('.', hlChar(4, 7)) << "TWOF_SCREEN: image, no flush";

    twWinPutSASX(w, 0, 6, -1, -1, "fl", 0x1E, TWOF_FLUSH);
    EXPECT_EQ('f', hlChar(4, 10));
    EXPECT_EQ('s', hlChar(4, 7)) << "the flush takes the earlier image cells along";

    // The cursor stands at column 8 after "fl". Two more positions pass the last column, so the 0
    // expected below is a wrap and not a cursor that stayed put.
    twWinPutSASX(w, 0, 8, -1, -1, "ab", 0x1E, 0);
    EXPECT_EQ("winscrfl..", twtBufferText(w, 0)) << "no output bit: nothing written";
    EXPECT_EQ(0, w->c) << "but the cursor moves on";
}

TEST_F(SayTest, HiddenCoveredAndShadowedCellsOnTheScreen) {
    TWWIN *low = open(2, 2, 4, 21);
    TWWIN *top = open(3, 10, 6, 15, TWW_SHADOW);
    tw_WinPut(top);
    twUpdateVIO();
    // Taken before the write, as the reference for the cell just right of the upper window.
    uint8_t shadow_attr = hlAttr(4, 16);
    // The text covers screen columns 2 to 19: a to h are free, i to n lie under the upper window,
    // o falls in its shadow and r is past it.
    twWinPutSASX(low, 2, 0, -1, -1, "abcdefghijklmnopqr", 0x1E, TWOF_FLUSH);
    EXPECT_EQ("abcdefgh", hlRowText(4).substr(2, 8));
    EXPECT_EQ("......", hlRowText(4).substr(10, 6)) << "the window above keeps its cells";
    EXPECT_EQ('o', hlChar(4, 16)) << "the character under a shadow shows";
    EXPECT_EQ(shadow_attr, hlAttr(4, 16)) << "in the shadow's attribute";
    EXPECT_EQ(0x1E, hlAttr(4, 19));
    EXPECT_EQ("klmnopqr", twtBufferText(low, 2).substr(10, 8)) << "the buffer has everything";

    twWinOff(top);
    twWinOff(low);
    uint8_t before = twtImageChar(2, 2);
    twWinPutSASX(low, 0, 0, -1, -1, "zz", 0x1E, TWOF_FLUSH);
    EXPECT_EQ("zz", twtBufferText(low, 0).substr(0, 2));
    EXPECT_EQ(before, twtImageChar(2, 2)) << "a window that is off gets its buffer only";
    twWinOn(low);
    EXPECT_EQ('z', hlChar(2, 2)) << "and shows the text when it is on again";
}

TEST_F(SayTest, TheViewPortFollowsTheCursor) {
    TWWIN *w = open(5, 10, 6, 29, 0, 40); // 20 columns shown of 40
    // The 25 characters run beyond the 20 visible columns. The port moves by 8, so the row shows
    // buffer columns 8 to 27: 17 characters and three dots.
    EXPECT_EQ(0, twWinPutSASX(w, 0, 0, -1, -1, "0123456789abcdefghijKLMNO", 0x1E, TWOF_FLUSH));
    EXPECT_EQ(twStdPortShift, w->vp.lf) << "moved right by the standard shift";
    EXPECT_EQ("89abcdefghijKLMNO...", hlRowText(5).substr(10, 20)) << "and repainted";

    twWinPutSASX(w, 1, 1, -1, -1, "<", 0x1E, TWOF_FLUSH);
    EXPECT_EQ(0, w->vp.lf) << "back left";
    EXPECT_EQ('<', hlChar(6, 11));

    twWinAutoShiftOff(w);
    twWinPutSASX(w, 0, 18, -1, -1, "xyz", 0x1E, TWOF_FLUSH);
    EXPECT_EQ(0, w->vp.lf) << "no shift while auto-shift is off";
    twWinAutoShiftOn(w);

    // Column 19 is the last one visible with the port at 0, so a single advance has to move the
    // port. Auto-shift must be on again for this.
    w->c = 19;
    w->r = 0;
    EXPECT_EQ(1, twWinCurAdvance(w)) << "a port move counts one";
    TWWIN *s = open(0, 0, 0, 3, TWW_SCROLL);
    s->c = 3;
    EXPECT_EQ(1, twWinCurAdvance(s)) << "a scroll counts one";
    // The scroll left the cursor in column 0, so this step to column 1 neither scrolls nor moves
    // the port.
    EXPECT_EQ(0, twWinCurAdvance(s));
}

} // namespace
