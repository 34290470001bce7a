// The frame writer: from the cells that differ between the terminal's screen and the wanted one,
// the bytes that bring the terminal there, using the capabilities its terminfo entry names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Renditions of a cell.
enum : uint8_t {
    TF_BOLD = 0x01,
    TF_DIM = 0x02,
    TF_BLINK = 0x04,
    TF_REVERSE = 0x08,
    TF_UNDERLINE = 0x10,
    TF_INVIS = 0x20,
    TF_ACS = 0x40, // text is a letter of the VT100 line-drawing set, sent through acsc
};
constexpr int16_t TF_DEFAULT = -1; // the terminal's own colour

// A cell as the terminal is to show it: the glyph's bytes in the terminal's code set.
struct TFCELL {
    char text[4]; // bytes past len are zero (tfCell), so that equal cells are equal bytes
    uint8_t len;
    uint8_t flags;
    int16_t fg, bg;
};
static_assert(sizeof(TFCELL) == 10, "cells are compared a row at a time as bytes");
TFCELL tfCell(const char *text, int16_t fg, int16_t bg, uint8_t flags);

// A terminal's capability strings as terminfo holds them (parameters and padding unexpanded);
// nullptr where the terminal lacks one. cup and clear are required. The writer's bytes are
// meant to reach the terminal as they are, with no output processing (a line feed is cud1).
struct TFCAPS {
    const char *cup, *hpa, *vpa, *cuf, *cub, *cuu, *cud, *cub1, *cud1, *cr, *home;
    const char *clear, *el, *ech, *rep, *ich, *dch;
    const char *sgr0, *bold, *dim, *blink, *rev, *smul, *invis, *setaf, *setab;
    const char *smacs, *rmacs, *acsc;
    const char *civis, *cnorm;
    bool bce;      // erasing fills with the current background colour
    bool am, xenl; // auto margins; a write in the last column waits for the next character
    int colors;    // -1 without colours
};

// The writer's picture of the terminal: the screen it holds (rows x cols from the top left,
// inside a terminal of trows x tcols), the renditions and character set in force and the cursor.
struct TFPEN {
    int16_t fg, bg;
    uint8_t flags; // TF_ACS included: the line-drawing set is selected
};
struct TFWRITER {
    // Prepared from the capabilities.
    std::string cr, home, clear, el, cub1, cud1, civis, cnorm, smacs, rmacs, sgr0;
    const char *cup, *hpa, *vpa, *cuf, *cub, *cuu, *cud, *ech, *ich, *dch, *setaf, *setab;
    const char *capsrc[6]; // bold dim blink rev smul invis, for terminals that do not speak ECMA-48 SGR
    const char *rep; // nullptr unless it is its character followed by what does not depend on it
    char acsmap[128];
    std::string rendparams[6];                  // each rendition's SGR parameters (ECMA-48 terminals)
    mutable std::string colourparams[2][256];   // setaf and setab parameters, filled as colours are used
    bool bce, lastcolumn_wraps, margin_waits, ansi, offcodes, sgr0_leaves_acs;
    // The terminal as the writer believes it is.
    int rows = 0, cols = 0, trows = 0, tcols = 0;
    std::vector<TFCELL> screen;
    std::vector<TFCELL> wanted; // the frame being written, as a person sees its cells
    std::vector<TFCELL> given;  // the last frame as it was handed over: its unchanged rows keep their wanted cells
    std::vector<int> scratch;   // the row-shift search's counts
    bool known = false; // false: the next frame clears the screen first
    TFPEN pen{TF_DEFAULT, TF_DEFAULT, 0};
    bool penknown = false;
    bool acsknown = false; // whether pen.flags' TF_ACS is what the terminal has selected
    int currow = -1, curcol = -1; // -1: unknown
    bool pending = false;         // written up to the right margin: the cursor waits there for a carriage return
    int cursorshown = -1;         // -1: unknown
    bool sync = false;            // frames go inside synchronized output (DEC mode 2026)
};

// The capabilities of the terminal terminfo was set up for (setupterm).
TFCAPS tfTerminfoCaps(void);
// A string capability of the terminal terminfo was set up for, or nullptr where it has none.
const char *tfCap(const char *name);
// Prepares a writer for a terminal of these capabilities; the screen starts unknown.
void tfInit(TFWRITER *w, const TFCAPS *caps);
// The region the writer keeps (the emulated screen as far as the terminal shows it) and the
// terminal's size; forgets what the terminal shows.
void tfResize(TFWRITER *w, int rows, int cols, int trows, int tcols);
// Forget everything about the terminal's state (after a suspend or anything else that wrote
// to it): the next frame starts with a clear screen and sets every rendition itself.
void tfForget(TFWRITER *w);
// Appends to out the bytes that bring the terminal from what it shows to want (rows x cols
// cells) with the cursor at (currow, curcol), or hidden when that is outside the region;
// then tail, bytes of the caller's own that belong to the frame (inside its synchronized
// output with the rest).
void tfFrame(TFWRITER *w, const TFCELL *want, int currow, int curcol, std::string *out, const std::string &tail = "");

// The renditions (TF_BOLD ... TF_INVIS) the terminal can show; the others are dropped from
// what is handed to the writer, so that what it is given is what a person will see.
uint8_t tfRenditions(const TFWRITER *w);

// A frame as the tests that compare it with what a terminal shows read it: "frame ROWS COLS
// CURROW CURCOL\n", then per cell its glyph's length and bytes, its renditions and its two
// colours (little-endian 16-bit), appended to out.
void tfTraceRecord(const TFCELL *cells, int rows, int cols, int currow, int curcol, std::string *out);

// A terminal's capability string expanded with up to two parameters, its padding left out.
std::string tfExpand(const char *cap, int p1 = 0, int p2 = 0);
