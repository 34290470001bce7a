// PC text attributes as terminal colour pairs and renditions, and the ASCII and alternate
// character set stand-ins for code page 437 where a locale cannot show Unicode.
#include "termattr.h"

namespace {

// PC colour order black blue green cyan red magenta brown white, as curses numbers
// (curses: black red green yellow blue magenta cyan white).
constexpr int kCursesColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// 8-colour terminals (xterm, linux, screen) offer 64 colour pairs, of which pair 0 is the
// terminal's own default and cannot be set; white on white, the one combination left out,
// is drawn as black on white with the glyph blanked.
constexpr int kPairs8 = 63;
constexpr int kPairs16 = 128;

TAREND mono(uint8_t attr) {
    TAREND r{0, -1, -1, false, false, false, false, false, false, false};
    int fg = attr & 7, bg = (attr >> 4) & 7;
    bool bright = attr & 8;
    r.blink = attr & 0x80;
    if (bg != 0 && (fg == 0 || bg == 7)) {
        // Dark on light: the monochrome adapter's reverse video (0x70 and its kin).
        r.reverse = true;
        r.bold = bright;
    } else if (fg == bg) {
        // Foreground like the background: 0x00 shows nothing, 0x08 (the shadow) shows dim.
        if (bright)
            r.dim = true;
        else
            r.invisible = r.blank = true;
    } else {
        r.underline = fg == 1;
        r.bold = bright;
    }
    return r;
}

} // namespace

int taModeFor(int colors, int pairs) {
    if (colors >= 16 && pairs > kPairs16) return TA_COLOR16;
    if (colors >= 8 && pairs > kPairs8) return TA_COLOR8;
    return TA_MONO;
}

int taPairCount(int mode) {
    switch (mode) {
        case TA_COLOR16: return kPairs16;
        case TA_COLOR8: return kPairs8;
        default: return 0;
    }
}

int taCursesColor(int pc) { return kCursesColor[pc & 7]; }

void taPairColors(int mode, int pair, int *fg, int *bg) {
    int width = mode == TA_COLOR16 ? 16 : 8;
    int idx = pair - 1;
    int f = idx % width, b = idx / width;
    *fg = f < 8 ? kCursesColor[f] : 8 + kCursesColor[f - 8];
    *bg = kCursesColor[b & 7];
}

TAREND taMap(uint8_t attr, int mode) {
    if (mode != TA_COLOR8 && mode != TA_COLOR16) return mono(attr);
    TAREND r{0, 0, 0, false, false, false, false, false, false, false};
    int fg = attr & 7, bg = (attr >> 4) & 7;
    bool bright = attr & 8;
    r.blink = attr & 0x80;
    if (mode == TA_COLOR16) {
        int f = fg + (bright ? 8 : 0);
        r.pair = 1 + bg * 16 + f;
    } else if (fg == 7 && bg == 7) {
        r.pair = 1 + 7 * 8 + 0;
        r.blank = true;
    } else {
        r.pair = 1 + bg * 8 + fg;
        r.bold = bright;
    }
    taPairColors(mode, r.pair, &r.fg, &r.bg);
    return r;
}

namespace {

// ASCII look-alikes, 16 characters a line, for 0x00..0x1F, 0x7F and 0x80..0xFF; the
// printable ASCII range stands for itself.
constexpr char kAsciiLow[] = " oo****o#o#mfdd*><|!PS_|^v><L-^v";
constexpr char kAsciiHigh[] = "CueaaaaceeeiiiAA"
                              "EaAooouuyOUcLYPf"
                              "aiounNao?--%%!<>"
                              "###|++++++|+++++"
                              "++++-++++++++=++"
                              "+++++++++++#_||~"
                              "aBGpSsutFTOd8fen"
                              "=+><()/~o..Vn2# ";
static_assert(sizeof(kAsciiLow) == 33 && sizeof(kAsciiHigh) == 129);

struct AcsEntry {
    uint8_t ch;
    char acs;
};

// VT100 alternate character set letters: lines and corners (double lines drawn single),
// shades, arrows and the few symbols it has.
constexpr AcsEntry kAcs[] = {
    {0x04, '`'}, {0x07, '~'}, {0x10, '+'}, {0x11, ','}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'}, {0x1B, ','}, {0x1E, '-'},
    {0x1F, '.'}, {0x9C, '}'}, {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xB3, 'x'}, {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'}, {0xBA, 'x'}, {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'},
    {0xC0, 'm'}, {0xC1, 'v'}, {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'}, {0xC7, 't'}, {0xC8, 'm'},
    {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'}, {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'}, {0xCF, 'v'}, {0xD0, 'v'}, {0xD1, 'w'},
    {0xD2, 'w'}, {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'}, {0xD6, 'l'}, {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'},
    {0xDB, '0'}, {0xE3, '{'}, {0xF1, 'g'}, {0xF2, 'z'}, {0xF3, 'y'}, {0xF8, 'f'}, {0xF9, '~'}, {0xFA, '~'},
};

// The letters whose line-drawing glyph is the code page 437 character itself: single lines
// and their corners, tees and cross, the medium shade, degree, plus-minus, the two
// inequalities, pi, the pound sign and the middle dot.
constexpr AcsEntry kAcsSame[] = {
    {0xB3, 'x'}, {0xB4, 'u'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xC1, 'v'}, {0xC2, 'w'}, {0xC3, 't'},
    {0xC4, 'q'}, {0xC5, 'n'}, {0xD9, 'j'}, {0xDA, 'l'}, {0xB1, 'a'}, {0xF8, 'f'}, {0xF1, 'g'},
    {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'}, {0x9C, '}'}, {0xFA, '~'},
};

} // namespace

char taLineSetSame(uint8_t ch) {
    for (const AcsEntry &e : kAcsSame)
        if (e.ch == ch) return e.acs;
    return 0;
}

TAGLYPH taFallback(uint8_t ch) {
    TAGLYPH g{0, '?'};
    if (ch < 0x20)
        g.ascii = kAsciiLow[ch];
    else if (ch < 0x7F)
        g.ascii = static_cast<char>(ch);
    else if (ch == 0x7F)
        g.ascii = '^';
    else
        g.ascii = kAsciiHigh[ch - 0x80];
    for (const AcsEntry &e : kAcs)
        if (e.ch == ch) g.acs = e.acs;
    return g;
}
