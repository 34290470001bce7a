// How a PC text cell is drawn on a terminal: attribute byte to colour pair and renditions for
// 16-colour, 8-colour and colourless terminals, and ASCII/ACS stand-ins for code page 437.
#pragma once

#include <cstdint>

// Colour modes, chosen once from what the terminal offers.
enum : int {
    TA_MONO = 0,    // no colours: renditions stand in as on a monochrome adapter
    TA_COLOR8 = 8,  // 8 colours: bright foregrounds are drawn bold
    TA_COLOR16 = 16 // 16 or more colours: bright foregrounds are colours 8..15
};

struct TAREND {
    int pair;   // colour pair number, 0 = none (TA_MONO)
    int fg, bg; // curses colour numbers of that pair (-1 in TA_MONO)
    bool bold, blink, reverse, underline, dim, invisible;
    bool blank; // draw a space instead of the glyph (foreground and background alike)
};

// The mode for a terminal with this many colours and colour pairs.
int taModeFor(int colors, int pairs);
// Colour pairs the mode uses: 1 .. taPairCount(mode).
int taPairCount(int mode);
// The curses colours of a pair, for initialising it.
void taPairColors(int mode, int pair, int *fg, int *bg);
// The PC colour order (black blue green cyan red magenta brown white) as curses numbers.
int taCursesColor(int pc);
TAREND taMap(uint8_t attr, int mode);

// Stand-ins for a code page 437 character where the terminal cannot show its Unicode
// glyph: the VT100 alternate character set letter (0 when none fits) and an ASCII look-alike.
struct TAGLYPH {
    char acs;
    char ascii;
};
TAGLYPH taFallback(uint8_t ch);
// The VT100 line-drawing letter that shows this very code page 437 character (its lines,
// corners, tees, cross, medium shade and the few symbols the set has), or 0: the one-byte
// form of the character for a terminal that draws the set in a UTF-8 locale too.
char taLineSetSame(uint8_t ch);
