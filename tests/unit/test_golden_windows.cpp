// Golden screens of framed windows: overlapping windows with shadows, titles and scroll
// bars, drawn on a colour and on a monochrome display.
#include "twtest.h"

namespace {

// Builds one fixed scene of framed windows and compares the screen with a stored golden, once on a
// colour and once on a monochrome display. Both tests call draw_scene, so a change to it touches
// both goldens. write_text fills one window row in the window's own a5 colour, stops at nc columns
// and passes characters through uint8_t, so that codes above 127 do not turn negative.
void write_text(TWWIN *w, int row, const char *text) {
    for (int col = 0; *text && col < w->nc; text++, col++)
        twWinPutCAX(w, row, col, static_cast<uint8_t>(*text), static_cast<uint8_t>(w->colr->a5), TWOF_WINDOW);
}

// Three overlapping windows with the six borders between them, then a repaint.
void draw_scene(void) {
    TWWIN *back = twCreateWin(nullptr, 1, 2, 14, 44, " Subjects ", TWW_SHADOW | TWW_VSCROLL, 20, 0, twBorderFromID(2),
                              nullptr, 0, nullptr);
    for (int r = 0; r < back->nr; r++) {
        // With a two-digit row number the text takes 26 characters and a zero byte, well within
        // the 40 bytes.
        char line[40];
        std::snprintf(line, sizeof line, "Line %2d of the back window", r + 1);
        write_text(back, r, line);
    }
    twWinMovePort(back, 4, 0);
    TWWIN *mid = twCreateWin(nullptr, 6, 30, 18, 70, " KOV 55 Study Guide ", TWW_SHADOW | TWW_HSCROLL, 0, 80,
                             twBorderFromID(1), twColorFromID(4), 0, nullptr);
    write_text(mid, 1, "Middle window, scheme 4, single line");
    write_text(mid, 3, "with a horizontal scroll bar");
    // Shares rows 15 to 18 and columns 30 to 50 with the middle window, so the order of creation
    // is part of the scene.
    TWWIN *front = twCreateWin(nullptr, 15, 10, 22, 50, "Left title", TWW_SHADOW | TWW_TITLELEFT, 0, 0,
                               twBorderFromID(3), twColorFromID(9), 0, nullptr);
    write_text(front, 0, "Front window, border 3");
    TWWIN *right = twCreateWin(nullptr, 19, 56, 23, 79, "Right", TWW_SHADOW | TWW_TITLERIGHT, 0, 0, twBorderFromID(5),
                               nullptr, 0, nullptr);
    write_text(right, 1, "Blocks at the corner");
    twCreateWin(nullptr, 2, 60, 5, 76, "Four", 0, 0, 0, twBorderFromID(4), twColorFromID(6), 0, nullptr);
    twCreateWin(nullptr, 2, 48, 4, 57, nullptr, TWW_SHADOW, 0, 0, twBorderFromID(6), twColorFromID(11), 0, nullptr);
    twRedrawCRT();
}

using GoldenColour = TwTest;

TEST_F(GoldenColour, OverlappingFramedWindows) {
    draw_scene();
    twtExpectGolden("windows_colour", "overlapping framed windows, colour");
}

struct GoldenMono : TwTest {
    HLCONFIG config() override {
        HLCONFIG c;
        c.mode = PC_MODE_MONO;
        c.crtport = PC_CRTPORT_MONO;
        c.dccBL = 7;
        return c;
    }
};

TEST_F(GoldenMono, OverlappingFramedWindows) {
    // Stops before drawing unless twColorMon returns 0, so a scene in other colours is not held
    // against the golden.
    ASSERT_EQ(0, twColorMon());
    draw_scene();
    twtExpectGolden("windows_mono", "overlapping framed windows, monochrome");
}

} // namespace
