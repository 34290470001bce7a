// The mouse on window frames: screen positions to window coordinates with the border hit
// code, and presses on the scroll bars turned into view port messages.
#include "tw.h"

namespace {

// Bits, so that a corner carries two of them: top left is 1 + 4 = 5, bottom right is 2 + 8 = 10.
enum : int16_t { HIT_TOP = 1, HIT_BOTTOM = 2, HIT_LEFT = 4, HIT_RIGHT = 8 };

int16_t capture_flag(void) { return twmou ? twmou->capflag : 0; }

// Which frame messages a press on a scroll bar sends: buttons at both ends, the slider
// itself, and the track before and after it.
struct BarMessages {
    int16_t back, fwd, pageback, pagefwd;
};
constexpr BarMessages kHBar = {
    .back = TWM_PORT_COLLEFT, .fwd = TWM_PORT_COLRIGHT, .pageback = TWM_PORT_PAGELEFT, .pagefwd = TWM_PORT_PAGERIGHT};
constexpr BarMessages kVBar = {
    .back = TWM_PORT_LINEUP, .fwd = TWM_PORT_LINEDOWN, .pageback = TWM_PORT_PAGEUP, .pagefwd = TWM_PORT_PAGEDOWN};

// pos and len count cells of the outer box from 0, with the corner at 0. The slider value starts
// at the first track cell, hence the + 2. With len 10 and slider 3, cell 1 is the back button, 8
// the forward button, 5 the slider, 2 to 4 page back and 6 to 7 page forward.
void bar_press(TWWIN *win, const BarMessages &m, int pos, int len, int slider) {
    if (pos == 1)
        twSendMsg(m.back, win, 0, 0, 0);
    else if (pos == len - 2)
        twSendMsg(m.fwd, win, 0, 0, 0);
    else if (pos == slider + 2)
        twPostMsg(TWM_PORT_THUMB, win, 0, 0, 0);
    else if (pos < slider + 2)
        twSendMsg(m.pageback, win, 0, 0, 0);
    else
        twSendMsg(m.pagefwd, win, 0, 0, 0);
}

} // namespace

// While the capture flag is set, each position counts as a hit, even one far from the box.
int16_t twMouBdrHit(const TWBOX *box, int row, int col) {
    if (capture_flag()) return 1;
    bool rows = row >= box->up && row <= box->lo, cols = col >= box->lf && col <= box->rt;
    return ((row == box->up || row == box->lo) && cols) || ((col == box->lf || col == box->rt) && rows);
}

int16_t twMouCalc(TWWIN *win, int *row, int *col) {
    if (!win) return 0;
    int r0 = win->ob.up, c0 = win->ob.lf;
    // A window's box is given in its parent's buffer. Each level adds where the parent's inner box
    // starts, less what its view port has scrolled away: ob.up 4 in a parent with ib.up 5 and
    // vp.up 2 lies on row 7.
    for (const TWWIN *a = win->parent; a; a = a->parent) {
        r0 += a->ib.up - a->vp.up;
        c0 += a->ib.lf - a->vp.lf;
    }
    int r1 = r0 + win->ob.depth - 1, c1 = c0 + win->ob.width - 1;
    if (!win->bstyl && !capture_flag()) {
        *row += win->vp.up - r0;
        *col += win->vp.lf - c0;
        return 0;
    }
    TWBOX outer = {};
    outer.up = static_cast<int16_t>(r0);
    outer.lf = static_cast<int16_t>(c0);
    outer.lo = static_cast<int16_t>(r1);
    outer.rt = static_cast<int16_t>(c1);
    outer.width = win->ob.width;
    outer.depth = win->ob.depth;
    if (twMouBdrHit(&outer, *row, *col)) {
        int16_t code = 0;
        // Under the capture flag the position may be anywhere, so an edge counts only within the
        // box's extent. Off the edges the code stays 0, but the result is still relative to the
        // outer corner.
        bool rows = *row >= r0 && *row <= r1, cols = *col >= c0 && *col <= c1;
        if (*row == r0 && cols) code |= HIT_TOP;
        if (*row == r1 && cols) code |= HIT_BOTTOM;
        if (*col == c0 && rows) code |= HIT_LEFT;
        if (*col == c1 && rows) code |= HIT_RIGHT;
        *row -= r0;
        *col -= c0;
        return code;
    }
    if (*row < r0 || *row > r1 || *col < c0 || *col > c1) {
        *row -= r0;
        *col -= c0;
    } else {
        *row += win->vp.up - r0 - 1;
        *col += win->vp.lf - c0 - 1;
    }
    return 0;
}

int16_t twWinScrollBarProc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    (void)p3;
    if (!to || (msg != TWM_MOUSEDOWN && msg != TWM_DBLCLICK)) return 0;
    TWWIN *win = static_cast<TWWIN *>(to);
    int16_t hit = static_cast<int16_t>(p2);
    int row = twPosRow(p1), col = twPosCol(p1);
    // The code must match exactly, so a press on the bottom right corner (10) works neither bar.
    if (hit == HIT_BOTTOM && (win->flags & TWW_HSCROLL))
        bar_press(win, kHBar, col, win->ob.width, win->hslider);
    else if (hit == HIT_RIGHT && (win->flags & TWW_VSCROLL))
        bar_press(win, kVBar, row, win->ob.depth, win->vslider);
    return 0;
}
