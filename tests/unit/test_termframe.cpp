// Tests of the frame writer: for a change on a terminal of a given capability set, the exact
// bytes it sends, and that it sends nothing when nothing changed.
#include "termframe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Colours 0 to 7 give 30 to 37, 8 to 15 give 90 to 97 and the rest the 38;5;n form: 7 expands to
// "\033[37m", 15 to "\033[97m", which is what the cases below expect.
const char *const kSetafAnsi = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
// The same three ranges for backgrounds, 40 to 47, 100 to 107 and 48;5;n: 4 expands to "\033[44m".
const char *const kSetabAnsi = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";

// An xterm: background colour erase, repeat, erase characters, absolute row and column moves.
TFCAPS xterm(void) {
    TFCAPS c{};
    c.cup = "\033[%i%p1%d;%p2%dH";
    c.hpa = "\033[%i%p1%dG";
    c.vpa = "\033[%i%p1%dd";
    c.cuf = "\033[%p1%dC";
    c.cub = "\033[%p1%dD";
    c.cuu = "\033[%p1%dA";
    c.cud = "\033[%p1%dB";
    c.cub1 = "\b";
    c.cud1 = "\n";
    c.cr = "\r";
    c.home = "\033[H";
    c.clear = "\033[H\033[2J";
    c.el = "\033[K";
    c.ech = "\033[%p1%dX";
    c.ich = "\033[%p1%d@";
    c.dch = "\033[%p1%dP";
    // Sends the glyph itself, then a repeat for one less than the count: a run of six "=" becomes
    // "=\033[5b".
    c.rep = "%p1%c\033[%p2%{1}%-%db";
    // The reset also selects ASCII again, so it ends line drawing as well as the renditions.
    c.sgr0 = "\033(B\033[m";
    c.bold = "\033[1m";
    c.dim = "\033[2m";
    c.blink = "\033[5m";
    c.rev = "\033[7m";
    c.smul = "\033[4m";
    c.invis = "\033[8m";
    c.setaf = kSetafAnsi;
    c.setab = kSetabAnsi;
    c.smacs = "\033(0";
    c.rmacs = "\033(B";
    // Pairs of a glyph's terminfo name and the byte to send for it. Here the two are equal, so a
    // TF_ACS "q" goes out as "q" once smacs has switched the set.
    c.acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    c.civis = "\033[?25l";
    c.cnorm = "\033[?12l\033[?25h";
    // With xenl the cursor waits at the margin after the last column is written, so even the
    // bottom right cell can be filled without a scroll.
    c.bce = c.am = c.xenl = true;
    c.colors = 256;
    return c;
}

// GNU screen: no background colour erase, no repeat, the line-drawing set by SO and SI.
TFCAPS screen(void) {
    // Starts from the xterm set and takes away from it. What is not changed here stays, so ich and
    // dch are still there for the test of text moved along its row.
    TFCAPS c = xterm();
    c.clear = "\033[H\033[J";
    c.ech = nullptr;
    c.rep = nullptr;
    c.invis = nullptr;
    c.sgr0 = "\033[m\017";
    c.smacs = "\016";
    c.rmacs = "\017";
    c.cnorm = "\033[34h\033[?25h";
    // Erased cells then take the terminal's default background, so blanks on a colour have to be
    // written out as spaces.
    c.bce = false;
    return c;
}

// A VT100: no colours, padding in its strings, no codes that switch one rendition off.
TFCAPS vt100(void) {
    TFCAPS c{};
    // The "$<5>" is terminfo's padding mark, a delay and not text. None of it may show up in the
    // bytes expected below.
    c.cup = "\033[%i%p1%d;%p2%dH$<5>";
    c.cuf = "\033[%p1%dC";
    c.cub = "\033[%p1%dD";
    c.cuu = "\033[%p1%dA";
    c.cud = "\033[%p1%dB";
    c.cub1 = "\b";
    c.cr = "\r";
    c.home = "\033[H";
    c.clear = "\033[H\033[J$<50>";
    c.el = "\033[K$<3>";
    c.sgr0 = "\033[m\017$<2>";
    c.bold = "\033[1m$<2>";
    c.blink = "\033[5m$<2>";
    c.rev = "\033[7m$<2>";
    c.smul = "\033[4m$<2>";
    c.smacs = "\016";
    c.rmacs = "\017";
    c.acsc = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    c.am = c.xenl = true;
    // Terminfo's answer for a number the entry lacks. The tests check colors > 0 before they put a
    // colour in the background.
    c.colors = -1;
    return c;
}

// A terminal whose renditions are not ECMA-48 sequences and whose last column wraps at once.
TFCAPS plain(void) {
    TFCAPS c{};
    // Row and column each go out as one byte, offset by a space (32): row 1, column 8 gives "!"
    // and "(", hence "\033=!(" in the last case of the table.
    c.cup = "\033=%p1%' '%+%c%p2%' '%+%c";
    c.cr = "\r";
    c.clear = "\032";
    c.sgr0 = "\033G0";
    c.rev = "\033G4";
    c.smul = "\033G8";
    // Set without xenl: a glyph in the last column wraps at once, and in the bottom row that would
    // scroll the screen.
    c.am = true;
    c.colors = -1;
    return c;
}

constexpr int16_t D = TF_DEFAULT;
enum : int16_t { BLUE = 4, WHITE = 7, BWHITE = 15, YELLOW = 3 };

// The wanted screen contents, row after row in one vector. tfFrame gets only a pointer to the
// cells, so rows and cols must match the region given to tfResize.
struct Grid {
    int rows, cols;
    std::vector<TFCELL> cells;
    Grid(int r, int c, TFCELL fill) : rows(r), cols(c), cells(static_cast<size_t>(r) * c, fill) {}
    // Sets one cell. The text is a whole glyph and may take several bytes, as the box character in
    // the table does; r and c must lie inside the grid, as nothing here checks them.
    void put(int r, int c, const char *text, int16_t fg, int16_t bg, uint8_t flags = 0) {
        cells[static_cast<size_t>(r) * cols + c] = tfCell(text, fg, bg, flags);
    }
    // Takes one byte per cell, so it is for ASCII only; glyphs of more bytes go through put. It
    // does not wrap or clip: the string must fit between c and the end of the row.
    void text(int r, int c, const char *s, int16_t fg, int16_t bg, uint8_t flags = 0) {
        for (; *s; s++, c++) {
            char one[2] = {*s, '\0'};
            put(r, c, one, fg, bg, flags);
        }
    }
};

// Returns the bytes of this one call, as the string starts empty. The writer remembers the screen,
// pen and cursor between calls, so the result depends on the frames sent before. A cursor of -1,
// -1 means hidden.
std::string frame(TFWRITER *w, const Grid &g, int currow = -1, int curcol = -1) {
    std::string out;
    tfFrame(w, g.cells.data(), currow, curcol, &out);
    return out;
}

struct Change {
    const char *what;
    std::function<TFCAPS(void)> caps;
    int trows, tcols;                        // the terminal (the region is 2 x 10)
    std::function<void(Grid &)> before;      // drawn by a first frame, cursor hidden
    std::function<void(Grid &)> after;       // the change
    int currow, curcol;                      // the cursor after it
    const char *bytes;                       // what the second frame sends
};

TEST(TermFrame, ChangesAndTheirBytes) {
    // Leaves the first frame blank. On the xterm the clear alone draws that, so the second frame
    // starts with the cursor at the top left and no foreground sent yet, which is why its glyphs
    // need "\033[37m".
    auto nothing = [](Grid &) {};
    const Change cases[] = {
        {"a cell below the cursor: a line feed and the blanks before it written again", xterm, 2, 10, nothing,
         [](Grid &g) { g.put(1, 3, "x", WHITE, BLUE); }, -1, -1, "\n   \033[37mx"},
        {"a run of one glyph: once and the terminal's repeat", xterm, 2, 10, nothing,
         [](Grid &g) { g.text(0, 2, "======", BWHITE, BLUE); }, -1, -1, "  \033[97m=\033[5b"},
        {"a glyph of three bytes is not repeated", xterm, 2, 10, nothing,
         [](Grid &g) { for (int c = 0; c < 4; c++) g.put(0, c, "\xe2\x94\x80", WHITE, BLUE); }, -1, -1,
         "\033[37m\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80"},
        {"a blank before a glyph on its background takes the glyph's pen", screen, 2, 20,
         [](Grid &g) { g.text(0, 0, "abc", WHITE, BLUE); },
         [](Grid &g) {
             // The blank asks for the default foreground, which cannot be seen on a space. Sending
             // 30;42 once before it serves all three cells.
             g.text(0, 0, " ", D, 2);
             g.text(0, 1, "Go", 0, 2);
         },
         -1, -1, "\033[H\033[30;42m Go"},
        {"past the right margin: a carriage return and a line feed", screen, 2, 10, nothing,
         [](Grid &g) {
             // These three glyphs fill columns 7 to 9, the last of a 10-column terminal, so the
             // move to the next row starts at the margin. The cell before the "d" is then crossed
             // by writing its blank.
             g.text(0, 7, "abc", WHITE, BLUE);
             g.text(1, 1, "d", WHITE, BLUE);
         },
         -1, -1, "\033[1;8H\033[37mabc\r\n d"},
        {"blanks to the end of the line: erased in the background colour", xterm, 2, 20,
         [](Grid &g) { g.text(0, 0, "abcdefghij", WHITE, BLUE); },
         [](Grid &g) { g.text(0, 2, "        ", WHITE, BLUE); }, -1, -1, "\rab\033[K"},
        {"blanks amid glyphs: erased by count", xterm, 2, 20,
         [](Grid &g) { g.text(0, 0, "abcdefghij", WHITE, BLUE); },
         [](Grid &g) { g.text(0, 0, "a        j", WHITE, BLUE); }, -1, -1, "\ra\033[8X"},
        {"bold off: the code that switches it off", xterm, 2, 20,
         [](Grid &g) { g.text(0, 0, "ab", WHITE, BLUE, TF_BOLD); },
         [](Grid &g) { g.text(0, 0, "ab", WHITE, BLUE); }, -1, -1, "\r\033[22mab"},
        {"a reset where it is shorter than the changes", xterm, 2, 20,
         [](Grid &g) { g.text(0, 0, "ab", WHITE, BLUE, TF_BOLD | TF_UNDERLINE | TF_BLINK); },
         [](Grid &g) { g.text(0, 0, "ab", D, D, TF_REVERSE); }, -1, -1, "\r\033[;7mab"},
        {"a blank keeps the foreground and weight the terminal has", xterm, 2, 20,
         [](Grid &g) { g.text(0, 0, "a", YELLOW, BLUE, TF_BOLD); },
         [](Grid &g) { g.text(0, 0, "a b", YELLOW, BLUE, TF_BOLD); }, -1, -1, " b"},
        {"the line-drawing set where the locale has no box characters", xterm, 2, 20, nothing,
         [](Grid &g) {
             // Both line-drawing cells share one switch into the set, and the switch back must
             // come before the plain "x", which would otherwise be drawn as a line glyph.
             g.put(0, 0, "l", WHITE, BLUE, TF_ACS);
             g.put(0, 1, "q", WHITE, BLUE, TF_ACS);
             g.text(0, 2, "x", WHITE, BLUE);
         },
         -1, -1, "\033[37m\033(0lq\033(Bx"},
        {"the cursor shown where it stands, a line feed down", xterm, 2, 20, nothing, nothing, 1, 4, "\n\033[5G\033[?12l\033[?25h"},
        {"nothing changed: nothing sent", xterm, 2, 20, nothing, nothing, -1, -1, ""},
        {"no background colour erase: blanks written, the line-drawing set by SO and SI", screen, 2, 20, nothing,
         [](Grid &g) {
             g.put(0, 0, "q", WHITE, BLUE, TF_ACS);
             g.text(0, 1, "x", WHITE, BLUE);
             // The "x" before it leaves the cursor in column 2, so a bare line feed lands on the
             // first of these blanks.
             g.text(1, 2, "        ", WHITE, YELLOW);
         },
         -1, -1, "\033[H\033[37m\016q\017x\n\033[43m        "},
        {"no colours, no codes to switch bold off: a reset; the padding left out", vt100, 2, 20,
         [](Grid &g) { g.text(0, 0, "ab", D, D, TF_BOLD); }, [](Grid &g) { g.text(1, 5, "cd", D, D, TF_REVERSE); },
         -1, -1, "\033[2;6H\033[;7mcd"},
        {"renditions of the terminal's own: a reset and each one", plain, 2, 20,
         [](Grid &g) { g.text(0, 0, "ab", D, D, TF_REVERSE | TF_UNDERLINE); },
         [](Grid &g) { g.text(0, 0, "ab", D, D, TF_REVERSE); }, -1, -1, "\r\033G0\033G4ab"},
        {"the last cell of a terminal that would scroll for it is left alone", plain, 2, 10, nothing,
         [](Grid &g) { g.text(1, 8, "yz", D, D); }, -1, -1, "\033=!(y"},
    };
    for (const Change &c : cases) {
        TFCAPS caps = c.caps();
        TFWRITER w;
        tfInit(&w, &caps);
        // The region is always 2 x 10. A 20-column terminal keeps its last column away from the
        // terminal's margin; the cases about the margin or the last cell use 10.
        tfResize(&w, 2, 10, c.trows, c.tcols);
        Grid g(2, 10, tfCell(" ", WHITE, caps.colors > 0 ? int16_t{BLUE} : D, 0));
        c.before(g);
        // The first frame's bytes are dropped: it only brings the writer to a known screen, pen
        // and cursor, from which the second frame's bytes follow.
        frame(&w, g);
        c.after(g);
        EXPECT_EQ(frame(&w, g, c.currow, c.curcol), c.bytes) << c.what;
        // An empty third frame shows that the writer recorded what it sent. It also shows that the
        // last cell left alone on the plain terminal is not tried again with each frame.
        EXPECT_EQ(frame(&w, g, c.currow, c.curcol), "") << c.what << ": a second frame of the same";
    }
}

// Of the 20 cells 18 are blue and 2 are on colour 1. With background colour erase, blue is set
// before the clear and only "ab" remains to be drawn; without it, the clear comes first and the 18
// blanks follow as runs of 3, 5 and 10.
TEST(TermFrame, FirstFrameClearsInTheCommonestBackground) {
    struct Case {
        const char *what;
        TFCAPS caps;
        const char *bytes;
    };
    const Case cases[] = {
        {"background colour erase: the clear fills the blue", xterm(),
         "\033[?25l\033(B\033[m\033[44m\033[H\033[2J   \033[33;41mab"},
        {"none: the clear is the terminal's own colours and every blank is written", screen(),
         "\033[?25l\033[m\017\033[H\033[J\033[44m   \033[33;41mab\033[44m     \r\n          "},
    };
    for (const Case &c : cases) {
        TFWRITER w;
        tfInit(&w, &c.caps);
        tfResize(&w, 2, 10, 2, 10);
        Grid g(2, 10, tfCell(" ", WHITE, BLUE, 0));
        g.text(0, 3, "ab", YELLOW, 1);
        EXPECT_EQ(frame(&w, g), c.bytes) << c.what;
    }
}

// Text moved along its row is moved by the terminal: inserted or deleted cells, then only
// what is new; a change that is no move, or a region narrower than the terminal, is written.
TEST(TermFrame, TextMovedAlongItsRow) {
    // 42 characters in a region of 44, so one inserted cell pushes only a blank off the end. The
    // "1" is in column 9 and the colon in column 10, which "\033[11G" reaches, as it counts from
    // 1.
    const char *const was = "Question 1: what does the crew check first";
    const struct {
        const char *what;
        std::function<TFCAPS(void)> caps;
        // Inserting or deleting shifts the whole rest of the terminal's row, so it suits only a
        // region that reaches the right margin: 44 does, 60 does not.
        int tcols;
        const char *now, *bytes;
    } cases[] = {
        {"a digit more: one cell inserted", xterm, 44, "Question 17: what does the crew check first",
         "\033[11G\033[1@7"},
        {"a digit less: one cell deleted", xterm, 44, "Question : what does the crew check first",
         "\033[10G\033[1P"},
        {"no background colour erase: the opened cell written as well", screen, 44,
         "Question 12: what does the crew check first", "\r\033[11G\033[1@2"},
        {"no insert: written", vt100, 44, "Question 17: what does the crew check first",
         "\033[32D7: what does the crew check first"},
        {"a terminal wider than the region: written", xterm, 60, "Question 17: what does the crew check first",
         "\033[11G7: what does the crew check first"},
    };
    for (const auto &c : cases) {
        TFCAPS caps = c.caps();
        TFWRITER w;
        tfInit(&w, &caps);
        // One row of a two-row terminal, so the end of the text's row is not the terminal's last
        // cell.
        tfResize(&w, 1, 44, 2, c.tcols);
        int16_t bg = caps.colors > 0 ? int16_t{BLUE} : D, fg = caps.colors > 0 ? int16_t{WHITE} : D;
        Grid g(1, 44, tfCell(" ", fg, bg, 0));
        g.text(0, 0, was, fg, bg);
        frame(&w, g);
        // A fresh grid, because the new text may be shorter: written over the old one, "Question
        // :" would leave the final "t" of the old line behind.
        Grid now(1, 44, tfCell(" ", fg, bg, 0));
        now.text(0, 0, c.now, fg, bg);
        EXPECT_EQ(frame(&w, now), c.bytes) << c.what;
        EXPECT_EQ(frame(&w, now), "") << c.what << ": a second frame of the same";
    }
}

// After a suspend the terminal's state is unknown: the frame after tfForget draws all again,
// and in synchronized output the frame goes inside the mode's two sequences.
TEST(TermFrame, ForgottenStateAndSynchronizedOutput) {
    TFCAPS caps = xterm();
    TFWRITER w;
    tfInit(&w, &caps);
    tfResize(&w, 2, 10, 2, 10);
    Grid g(2, 10, tfCell(" ", WHITE, BLUE, 0));
    std::string first = frame(&w, g);
    tfForget(&w);
    // Equal to the very first frame byte for byte, with the hidden cursor, the reset and the
    // clear, since none of these can be assumed any more.
    EXPECT_EQ(frame(&w, g), first);
    w.sync = true;
    g.put(0, 0, "x", WHITE, BLUE);
    EXPECT_EQ(frame(&w, g), "\033[?2026h\033[37mx\033[?2026l");
    EXPECT_EQ(frame(&w, g), "") << "no frame, no synchronized output";
    std::string out;
    // No cell has changed here, so the caller's bytes alone are enough to make a frame. The call
    // is made directly because the helper does not pass this argument on.
    tfFrame(&w, g.cells.data(), -1, -1, &out, "\033[2 q");
    EXPECT_EQ(out, "\033[?2026h\033[2 q\033[?2026l") << "the caller's own bytes inside it too";
}

// Expansions are kept by the capability's text: the same text at another address expands
// alike, new text at an address used before expands anew, and a capability that keeps
// terminfo's variables between calls is expanded every time.
TEST(TermFrame, ExpansionsFollowTheCapabilityText) {
    char cap[32] = "\033[%i%p1%dG";
    // The "%i" adds one to the parameter, so a column of 4 counted from 0 is sent as 5.
    EXPECT_EQ(tfExpand(cap, 4), "\033[5G");
    std::string copy = cap;
    EXPECT_EQ(tfExpand(copy.c_str(), 4), "\033[5G");
    // Same address, other text: a result kept by pointer would still end in "G".
    std::strcpy(cap, "\033[%i%p1%dd");
    EXPECT_EQ(tfExpand(cap, 4), "\033[5d") << "the address of an earlier capability";
    // The parameter counts as well as the text: 9 must not get the expansion kept for 4.
    EXPECT_EQ(tfExpand(cap, 9), "\033[10d");
    // Prints 1 if the variable A is set and 0 if not, then stores the parameter in A. A capital
    // letter names a variable that terminfo keeps from one call to the next.
    const char *const latch = "%?%gA%t1%e0%;%p1%PA";
    tfExpand(latch, 0); // A set to 0, whatever it held
    // This call and the next have the same text and parameter but differ in result, so an
    // expansion kept from this one would give "0" twice.
    EXPECT_EQ(tfExpand(latch, 1), "0") << "A was 0";
    EXPECT_EQ(tfExpand(latch, 1), "1") << "A was set by the call before";
    EXPECT_EQ(tfExpand("\033[%p1%d$<5>X", 3), "\033[3X") << "padding is no text";
}

} // namespace
