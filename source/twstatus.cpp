// The status line: one window where the focused control's status text (or a text of the
// program's own) is shown, with the position and attribute its texts start with.
#include "tw.h"

TWWIN *statwin = nullptr;
int16_t statrow = 0, statcol = 0, statattr = 0, statlen = 0;

namespace {

constexpr int STATUS_SCHEME = 3;

// The status window may have been closed (or the toolkit restarted) since it was named;
// a window that is no longer on the screen's list takes no more texts.
bool status_window_alive(void) {
    if (!statwin || !twcrt) return false;
    for (LLINK *l = twcrt->wins.head; l; l = l->next)
        if (*reinterpret_cast<TWWIN **>(l + 1) == statwin) return true;
    return false;
}

} // namespace

TWWIN *twStatWin(TWWIN *win) {
    TWWIN *previous = statwin;
    statwin = win;
    return previous;
}

int twStatInfo(TWWIN *win, int row, int col, int attr) {
    if (!win) win = statwin;
    if (!win || row >= win->nr || col >= win->nc) return -1;
    twStatWin(win);
    if (row >= 0) statrow = static_cast<int16_t>(row);
    if (col >= 0) statcol = static_cast<int16_t>(col);
    statattr = static_cast<int16_t>(attr);
    return 0;
}

// A window that cannot serve as the status line (its text position lies outside it) is
// closed again rather than left on the screen with no use.
int twStatOpen(int up, int lf, int lo, int rt, const char *title, int row, int col, TWCOLOR *colr) {
    if (!colr) colr = twDefaultAttr(STATUS_SCHEME);
    TWWIN *win = twCreateWin(nullptr, up, lf, lo, rt, title, 0, 0, 0, nullptr, colr, 0, nullptr);
    if (!win) return -1;
    if (twStatInfo(win, row, col, twWinTextAttr(win)) != 0) {
        twWinClose(win);
        return -1;
    }
    return 0;
}

// The blanks that wipe the rest of a longer earlier text stop at the end of the buffer, so
// that they never wrap round onto the start of the text just written.
int twStatSay(const char *text, int attr) {
    if (!status_window_alive()) {
        statwin = nullptr;
        statlen = 0;
        return 0;
    }
    int n = 0;
    if (text) {
        n = twVstrlen(text);
        if (attr < 1) attr = statattr;
        twWinPutSASX(statwin, statrow, statcol, -1, -1, text, attr, TWOF_ESCAPES | TWOF_SCREEN);
    } else {
        twWinAt(statwin, statrow, statcol);
    }
    if (n < statlen) {
        long room = static_cast<long>(statwin->nr - statwin->r) * statwin->nc - statwin->c;
        long blanks = statlen - n + 1;
        if (blanks > room) blanks = room;
        if (blanks > 0) twWinPutSASX(statwin, -1, -1, 0, static_cast<int>(blanks - 1), nullptr, -1, TWOF_SCREEN);
    }
    statlen = static_cast<int16_t>(n);
    return 0;
}
