// Demo for the terminal runs: three overlapping framed windows with titles, shadows and a
// scroll bar over a dotted background; any key ends it.
#include "pc_term.h"
#include "tw.h"

#include <cstdio>

namespace {

// Dots are put into the root window cell by cell and three windows are stacked over it, each with
// one line of text. Nothing is pushed out until all of that is in place, so one redraw shows the
// finished stack. The first message to arrive then ends the run.
void say(TWWIN *w, int row, const char *text) {
    for (int c = 0; text[c] && c < w->nc; c++)
        twWinPutCAX(w, row, c, static_cast<uint8_t>(text[c]), static_cast<uint8_t>(w->colr->a5), TWOF_WINDOW);
}

} // namespace

int main(void) {
    const PCSERVICES *services = pcTerminal();
    if (!services) return 1;
    pcUse(services);
    twStart(0);
    TWWIN *root = twcrt->root;
    for (int r = 0; r < root->nr; r++)
        for (int c = 0; c < root->nc; c++) twWinPutCAX(root, r, c, 0xFA, 0x07, TWOF_WINDOW);

    // Corners run top, left, bottom, right: this window and the second share rows 6 to 12, columns
    // 20 to 40.
    TWWIN *a = twCreateWin(nullptr, 2, 4, 12, 40, " First ", TWW_SHADOW | TWW_VSCROLL, 20, 0, twBorderFromID(2),
                           nullptr, 1, nullptr);
    TWWIN *b = twCreateWin(nullptr, 6, 20, 16, 60, " Second ", TWW_SHADOW, 0, 0, twBorderFromID(1), twColorFromID(4), 2,
                           nullptr);
    TWWIN *c = twCreateWin(nullptr, 10, 36, 20, 76, " Third ", TWW_SHADOW | TWW_TITLERIGHT, 0, 0, twBorderFromID(3),
                           twColorFromID(9), 3, nullptr);
    if (!a || !b || !c) {
        // The terminal is given back first, so that the message reaches an ordinary screen.
        twEnd();
        pcTerminalClose();
        std::fputs("windemo: no memory for the windows\n", stderr);
        return 1;
    }
    say(a, 0, "the first window");
    say(b, 0, "the second window");
    say(c, 0, "the third window, on top");
    tw_WinPut(root);
    tw_WinPutBranch(root);
    twRedrawCRT();

    TWMSG m;
    twGetOne(&m);
    twEnd();
    pcTerminalClose();
    return 0;
}
