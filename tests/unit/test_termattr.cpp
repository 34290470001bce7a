// Tests of the attribute mapping for 16-colour, 8-colour and colourless terminals, and of
// the ASCII and alternate character set stand-ins for code page 437.
#include "termattr.h"
#include "cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Curses colour numbers.
enum { BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE };

// Shared by the 16- and 8-colour tables: one PC attribute byte and the rendition expected for it.
// The low four bits of attr are the foreground, bits 4 to 6 the background, and bit 7 is blink.
struct ColorCase {
    uint8_t attr;
    // Curses numbers, not PC ones. A bright foreground adds 8 in 16-colour mode, but stays within
    // 0 to 7 in 8-colour mode, where bold carries the brightness.
    int fg, bg;
    bool bold, blink, blank;
};

TEST(TermAttr, PcColoursInCursesOrder) {
    // PC numbering has blue in bit 0 and red in bit 2, while curses has them the other way round.
    // So 1 and 4 swap, as do 3 and 6, while 0, 2, 5 and 7 keep their value.
    const int pc_to_curses[8] = {BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, YELLOW, WHITE};
    for (int i = 0; i < 8; i++) EXPECT_EQ(taCursesColor(i), pc_to_curses[i]) << i;
}

TEST(TermAttr, SixteenColours) {
    // Traced for 0xCF: the low nibble 15 is bright white, so 8 + WHITE; bits 4 to 6 give 4, PC
    // red, so RED; bit 7 is set, so blink. Bold stays false throughout because the colour number
    // already holds the brightness.
    const ColorCase cases[] = {
        {0x07, WHITE, BLACK, false, false, false},         {0x1F, 8 + WHITE, BLUE, false, false, false},
        {0x4E, 8 + YELLOW, RED, false, false, false},      {0x31, BLUE, CYAN, false, false, false},
        {0x60, BLACK, YELLOW, false, false, false},        {0x08, 8 + BLACK, BLACK, false, false, false},
        {0x77, WHITE, WHITE, false, false, false},         {0xCF, 8 + WHITE, RED, false, true, false},
        {0x5D, 8 + MAGENTA, MAGENTA, false, false, false},
    };
    for (const ColorCase &c : cases) {
        TAREND r = taMap(c.attr, TA_COLOR16);
        // The cast to int makes a failure print the attribute as a hex number; a bare uint8_t
        // would be streamed as a character.
        EXPECT_EQ(r.fg, c.fg) << std::hex << int(c.attr);
        EXPECT_EQ(r.bg, c.bg) << std::hex << int(c.attr);
        EXPECT_EQ(r.bold, c.bold) << std::hex << int(c.attr);
        EXPECT_EQ(r.blink, c.blink) << std::hex << int(c.attr);
        EXPECT_EQ(r.blank, c.blank) << std::hex << int(c.attr);
        EXPECT_FALSE(r.reverse || r.underline || r.dim || r.invisible);
    }
}

TEST(TermAttr, EightColoursDrawBrightAsBold) {
    const ColorCase cases[] = {
        {0x07, WHITE, BLACK, false, false, false},
        {0x1F, WHITE, BLUE, true, false, false},
        {0x4E, YELLOW, RED, true, false, false},
        {0x08, BLACK, BLACK, true, false, false},
        {0x30, BLACK, CYAN, false, false, false},
        {0xF1, BLUE, WHITE, false, true, false},
        // White on white has no pair of its own: a blank on black-on-white.
        {0x77, BLACK, WHITE, false, false, true},
        {0x7F, BLACK, WHITE, false, false, true},
    };
    for (const ColorCase &c : cases) {
        TAREND r = taMap(c.attr, TA_COLOR8);
        EXPECT_EQ(r.fg, c.fg) << std::hex << int(c.attr);
        EXPECT_EQ(r.bg, c.bg) << std::hex << int(c.attr);
        EXPECT_EQ(r.bold, c.bold) << std::hex << int(c.attr);
        EXPECT_EQ(r.blink, c.blink) << std::hex << int(c.attr);
        EXPECT_EQ(r.blank, c.blank) << std::hex << int(c.attr);
    }
}

// Walks all 256 attribute bytes in both colour modes and checks that a pair number, decoded again,
// yields the very colours taMap reported. This also covers the white-on-white blank, whose
// reported colours must be those of the pair it borrows.
TEST(TermAttr, PairsStayInRangeAndMatchTheirColours) {
    for (int mode : {TA_COLOR8, TA_COLOR16}) {
        std::set<int> pairs;
        for (int a = 0; a < 256; a++) {
            TAREND r = taMap(static_cast<uint8_t>(a), mode);
            // Pair 0 is the terminal's default pair in curses, so colour modes must start at 1.
            // The range checks are assertions so that a bad number ends the test before
            // taPairColors is given it.
            ASSERT_GE(r.pair, 1) << mode << " " << a;
            ASSERT_LE(r.pair, taPairCount(mode)) << mode << " " << a;
            int fg, bg;
            taPairColors(mode, r.pair, &fg, &bg);
            EXPECT_EQ(fg, r.fg);
            EXPECT_EQ(bg, r.bg);
            pairs.insert(r.pair);
        }
        // With every number already known to lie in 1 to taPairCount, a set of that size means
        // there are no gaps.
        EXPECT_EQ(static_cast<int>(pairs.size()), taPairCount(mode)) << "every pair is used, mode " << mode;
    }
}

TEST(TermAttr, ModeFromColoursAndPairs) {
    // Sixteen foregrounds on eight backgrounds make 128 combinations, so both the colour count and
    // the pair count must suffice; otherwise the mode drops a step, down to monochrome for zero or
    // negative counts.
    EXPECT_EQ(taModeFor(256, 65536), TA_COLOR16);
    EXPECT_EQ(taModeFor(16, 256), TA_COLOR16);
    EXPECT_EQ(taModeFor(16, 64), TA_COLOR8); // too few pairs for 16 x 8
    EXPECT_EQ(taModeFor(8, 64), TA_COLOR8);  // xterm, linux, screen
    EXPECT_EQ(taModeFor(8, 32), TA_MONO);
    EXPECT_EQ(taModeFor(0, 0), TA_MONO);
    EXPECT_EQ(taModeFor(-1, -1), TA_MONO);
}

// Without colour, the attribute is told apart by video effects alone. Foreground 1 becomes
// underline, 0x08 dim and 0x00 invisible. A coloured background reverses under black text (0x10),
// yet bright white on blue (0x1F) is only bold.
TEST(TermAttr, MonochromeRenditions) {
    struct Case {
        uint8_t attr;
        bool bold, blink, reverse, underline, dim, invisible;
    } cases[] = {
        {0x07, false, false, false, false, false, false}, {0x0F, true, false, false, false, false, false},
        {0x70, false, false, true, false, false, false},  {0x7F, true, false, true, false, false, false},
        {0xF0, false, true, true, false, false, false},   {0x01, false, false, false, true, false, false},
        {0x09, true, false, false, true, false, false},   {0x00, false, false, false, false, false, true},
        {0x08, false, false, false, false, true, false},  {0x8F, true, true, false, false, false, false},
        {0x10, false, false, true, false, false, false},  {0x1F, true, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        TAREND r = taMap(c.attr, TA_MONO);
        SCOPED_TRACE(testing::Message() << "attr 0x" << std::hex << int(c.attr));
        // Monochrome uses no colour pair, so it must stay at the default 0.
        EXPECT_EQ(r.pair, 0);
        EXPECT_EQ(r.bold, c.bold);
        EXPECT_EQ(r.blink, c.blink);
        EXPECT_EQ(r.reverse, c.reverse);
        EXPECT_EQ(r.underline, c.underline);
        EXPECT_EQ(r.dim, c.dim);
        EXPECT_EQ(r.invisible, c.invisible);
        // In this table blank goes with invisible: only 0x00 sets either.
        EXPECT_EQ(r.blank, c.invisible);
    }
}

TEST(TermAttr, GlyphStandIns) {
    struct Case {
        uint8_t ch;
        // An acs of 0 means there is no line-drawing letter, as for 'A'; the '0' listed for 0xDB
        // is a real letter. Double lines share the letters of single ones, so 0xCD and 0xC4 both
        // give 'q' and differ only in ASCII, '=' against '-'.
        char acs, ascii;
    } cases[] = {
        {0xC4, 'q', '-'}, {0xB3, 'x', '|'}, {0xDA, 'l', '+'}, {0xBF, 'k', '+'}, {0xC0, 'm', '+'},
        {0xD9, 'j', '+'}, {0xC5, 'n', '+'}, {0xC3, 't', '+'}, {0xB4, 'u', '+'}, {0xC2, 'w', '+'},
        {0xC1, 'v', '+'}, {0xCD, 'q', '='}, {0xBA, 'x', '|'}, {0xC9, 'l', '+'}, {0xBC, 'j', '+'},
        {0xB1, 'a', '#'}, {0xDB, '0', '#'}, {0x04, '`', '*'}, {0x18, '-', '^'}, {0x1A, '+', '>'},
        {0x41, 0, 'A'},   {0x82, 0, 'e'},   {0x00, 0, ' '},   {0xF8, 'f', 'o'}, {0xE3, '{', 'p'},
    };
    for (const Case &c : cases) {
        TAGLYPH g = taFallback(c.ch);
        EXPECT_EQ(g.acs, c.acs) << std::hex << int(c.ch);
        EXPECT_EQ(g.ascii, c.ascii) << std::hex << int(c.ch);
    }
    // Every byte, control codes included, needs a printable ASCII form from 0x20 to 0x7E.
    for (int b = 0; b < 256; b++) {
        TAGLYPH g = taFallback(static_cast<uint8_t>(b));
        EXPECT_GE(g.ascii, 0x20) << b;
        EXPECT_LT(g.ascii, 0x7F) << b;
    }
}

// A letter is the one-byte form of a character only where the VT100 line-drawing set shows
// that very character; everywhere else (double lines, shades, arrows, the block) the UTF-8
// glyph must stay.
TEST(TermAttr, LineSetSameOnlyWhereTheGlyphIsTheCharacter) {
    // The VT100 special graphics set as a terminal draws it, letter by letter from '`'.
    const char32_t vt100[] = {U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
                              U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514',
                              U'\u253C', U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C',
                              U'\u2524', U'\u2534', U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0',
                              U'\u2260', U'\u00A3', U'\u00B7'};
    // Letters index the table as letter - '`', so it must have exactly 31 entries; 'q' is entry
    // 17, U+2500.
    static_assert(sizeof vt100 / sizeof vt100[0] == '~' - '`' + 1);
    int same = 0;
    for (int b = 0; b < 256; b++) {
        char32_t want = cp437_to_unicode(static_cast<uint8_t>(b));
        char letter = taLineSetSame(static_cast<uint8_t>(b));
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
        if (letter) {
            // Assertions, because the letter is about to index the table.
            ASSERT_GE(letter, '`');
            ASSERT_LE(letter, '~');
            EXPECT_EQ(vt100[letter - '`'], want);
            same++;
        } else {
            // The converse check: a byte given no letter must not have its character anywhere in
            // the set, so a missed match fails too.
            for (char32_t shown : vt100) EXPECT_NE(shown, want);
        }
    }
    // Pins the total, so a change to either mapping that adds or loses a match is noticed.
    EXPECT_EQ(same, 19);
}

} // namespace
