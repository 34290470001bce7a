// Demo for the terminal runs: one framed window over a patterned background that the user
// moves with F2 and sizes with F3 (arrows, Enter to apply, Esc to cancel); q ends it.
#include "pc_term.h"
#include "tw.h"

#include <cstdio>
#include <cstring>

namespace {

// Row r of the background repeats the digits from r on, so that every cell is known and a
// test can tell whether the cells under an outline came back.
void fill_background(TWWIN *root) {
    for (int r = 0; r < root->nr; r++)
        for (int c = 0; c < root->nc; c++)
            twWinPutCAX(root, r, c, static_cast<uint8_t>('0' + (r + c) % 10), 0x07, TWOF_WINDOW);
    tw_WinPut(root);
    tw_WinPutBranch(root);
    twUpdateVIO();
}

void say(TWWIN *win, int row, const char *text) {
    uint8_t attr = twWinTextAttr(win);
    for (int c = 0; text[c]; c++) twWinPutCAX(win, row, c + 1, static_cast<uint8_t>(text[c]), attr, TWOF_WINDOW);
}

int16_t demo_filter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg == TWM_KEY && twParamKey(p1) == 'q') {
        twPostMsg(TWM_QUIT, nullptr, 0, 0, 0);
        return 0;
    }
    return twDefaultWinFilter(msg, to, p1, p2, p3);
}

} // namespace

int main(void) {
    const PCSERVICES *services = pcTerminal();
    if (!services) return 1;
    pcUse(services);
    twStart(0);
    fill_background(twcrt->root);

    // A buffer larger than the first view, so that the window can grow with F3.
    TWWIN *win = twWinOpenX(5, 10, 11, 40, " Move me ", twStdWinFlags, 12, 50, twStdBorder(), nullptr);
    if (!win) {
        twEnd();
        pcTerminalClose();
        std::fputs("movedemo: no memory for the window\n", stderr);
        return 1;
    }
    win->filter = demo_filter;
    say(win, 0, "F2 move, F3 size");
    say(win, 1, "arrows, then Enter");
    say(win, 2, "or Esc; q quits");
    twWinRefresh(win);

    twProcessEvents();

    twEnd();
    pcTerminalClose();
    return 0;
}
