// Moving and sizing windows (by program, keyboard and mouse drag), view ports and their
// automatic shift, block scrolling of a buffer, and the window hit test of the mouse.
#include "tw.h"

#include "pc.h"

#include <initializer_list>

namespace {

constexpr uint8_t OUTLINE_CH = 0xB1;   // medium shade
constexpr uint8_t OUTLINE_ATTR = 0x7F; // bright white on light grey

// The one interactive adjustment that may run at a time.
struct Adjust {
    bool adjusting;
    bool keyboard;
    // 1 moves the window, 0 sizes it.
    int16_t move;
    TWWIN *win;
    // The window's own filter, kept while twWinAdjustProc stands in for it.
    TWPFI filter;
    int16_t startrow, startcol;
    // The captures found at the start, put back by release_window.
    void *moucap;
    int moucapflag;
    void *keycap;
    // All in screen coordinates: L limits where the outline is drawn, S is the window at the
    // start, C the outline wanted now, B the outline last drawn.
    TWBOX L, S, C, B;
};
Adjust adj = {};

// A window may be hidden by its flag or by either count, so both counts must be back at 0.
bool displayed(const TWWIN *win) { return !(win->flags & TWW_NODISPLAY) && !win->offcnt && !win->hidecnt; }

// Edges are inclusive: up 3 and lo 7 give a depth of 5.
void set_box(TWBOX &b, int up, int lf, int lo, int rt) {
    b.up = static_cast<int16_t>(up);
    b.lf = static_cast<int16_t>(lf);
    b.lo = static_cast<int16_t>(lo);
    b.rt = static_cast<int16_t>(rt);
    b.width = static_cast<int16_t>(rt - lf + 1);
    b.depth = static_cast<int16_t>(lo - up + 1);
}

// Carries a box given in space's buffer space up to the screen.
TWBOX box_to_screen(const TWBOX &box, const TWWIN *space) {
    TWBOX b = box;
    for (const TWWIN *a = space; a; a = a->parent) {
        int dr = a->ib.up - a->vp.up, dc = a->ib.lf - a->vp.lf;
        b.up = static_cast<int16_t>(b.up + dr);
        b.lo = static_cast<int16_t>(b.lo + dr);
        b.lf = static_cast<int16_t>(b.lf + dc);
        b.rt = static_cast<int16_t>(b.rt + dc);
    }
    return b;
}

// Moving or sizing uncovers cells of any window below, so the whole tree is repainted into
// the screen image; only the changed box then reaches video memory.
void repaint_all(void) {
    if (!twcrt || !twcrt->root) return;
    tw_WinPut(twcrt->root);
    tw_WinPutBranch(twcrt->root);
}

// Shifts all four edges alike, so width and depth stay valid. It serves any box, not only view
// ports.
void port_step(TWBOX &vp, int drow, int dcol) {
    vp.up = static_cast<int16_t>(vp.up + drow);
    vp.lo = static_cast<int16_t>(vp.lo + drow);
    vp.lf = static_cast<int16_t>(vp.lf + dcol);
    vp.rt = static_cast<int16_t>(vp.rt + dcol);
}

void capture_window(TWWIN *win) {
    if (twmou) {
        adj.moucap = twMouGetCapture(&adj.moucapflag);
        // Flag 1 makes twMouCalc measure from the window's outer corner wherever the pointer is.
        // The window itself stays put until the end, so drag positions share one origin with the
        // starting one.
        twMouSetCapture(win, 1);
    }
    if (twkeyb) {
        adj.keycap = twkeyb->capture;
        twkeyb->capture = win;
    }
}

void release_window(void) {
    if (twmou) twMouSetCapture(adj.moucap, adj.moucapflag);
    if (twkeyb) twkeyb->capture = adj.keycap;
}

int16_t adjust_begin(TWWIN *win, TWPARAM p1, TWPARAM p3) {
    // Only one adjustment runs at a time, and a window without a parent has no limits to move in.
    if (adj.adjusting || !win->parent) return 0;
    // Selecting first: the selection messages must still reach the window's own filter.
    if (win != wcurrent) twWinSelect(win);
    adj.win = win;
    adj.filter = win->filter;
    win->filter = twWinAdjustProc;
    capture_window(win);
    // Each box needs the buffer it is given in: the parent's inner box lies in the grandparent's,
    // the window's outer box in the parent's.
    adj.L = box_to_screen(win->parent->ib, win->parent->parent);
    adj.S = box_to_screen(win->ob, win->parent);
    adj.C = adj.B = adj.S;
    adj.startrow = static_cast<int16_t>(twPosRow(p1));
    adj.startcol = static_cast<int16_t>(twPosCol(p1));
    // Bit 0 of p3 asks for a move, bit 1 for the keyboard, so 3 is a move by keyboard.
    adj.move = (p3 & 1) ? 1 : 0;
    adj.keyboard = (p3 & 2) != 0;
    adj.adjusting = true;
    twTempBorder(&adj.L, &adj.S, OUTLINE_CH, OUTLINE_ATTR, 1);
    return 0;
}

// Key steps add up on C, unlike a mouse drag, which starts again from S each time.
void adjust_step(int drow, int dcol) {
    twAdjustTB(adj.win, &adj.C, drow, dcol, adj.keyboard, adj.move);
    twUpdateTB(&adj.L, &adj.B, &adj.C, adj.move);
    adj.B = adj.C;
}

int16_t adjust_key(int key) {
    switch (key) {
        // With its own filter back in place, the window sees the end message first. After Esc the
        // message goes straight to twWinAdjustProc, with p3 = 1 to cancel.
        case TWKEY_ENTER: adj.win->filter = adj.filter; return twPostMsg(TWM_WINADJUSTEND, adj.win, 0, 0, 0);
        case TWKEY_ESC: return twPostMsg(TWM_WINADJUSTEND, adj.win, 0, 0, 1);
    }
    switch (key & ~TWKEY_ENHANCED) {
        case TWKEY_UP: adjust_step(-1, 0); break;
        case TWKEY_DOWN: adjust_step(1, 0); break;
        case TWKEY_LEFT: adjust_step(0, -1); break;
        case TWKEY_RIGHT: adjust_step(0, 1); break;
    }
    return 0;
}

int16_t adjust_end(TWPARAM p3) {
    if (!adj.adjusting) return 0;
    TWWIN *win = adj.win;
    // With draw 0 the cells come from the screen image, and the character and attribute passed
    // here have no effect.
    twTempBorder(&adj.L, &adj.C, OUTLINE_ATTR, 0, 0);
    release_window();
    adj.adjusting = false;
    // Needed for the Esc path, where twWinAdjustProc is still the filter. After Enter or a mouse
    // release it changes nothing.
    win->filter = adj.filter;
    if (!(adj.keyboard && p3)) {
        // The lower right corner tells both results: in a move it shifts with the whole box, in a
        // sizing it alone moves. From lo 10 to lo 13 is 3 rows down or 3 rows more.
        int drow = adj.C.lo - adj.S.lo, dcol = adj.C.rt - adj.S.rt;
        if (adj.move)
            twWinMove(win, drow, dcol);
        else
            twWinSize(win, drow, dcol);
    }
    adj.keyboard = false;
    return 0;
}

} // namespace

int16_t twStdPortShift = 8;

void twWinMove(TWWIN *win, int drow, int dcol) {
    if (!win || !(win->flags & TWW_MOVE)) return;
    // Only the place on the parent changes. The view port stays, so the same part of the buffer
    // shows.
    for (TWBOX *b : {&win->ob, &win->ib}) port_step(*b, drow, dcol);
    if (!displayed(win)) return;
    repaint_all();
    twUpdateVIO();
}

void twWinSize(TWWIN *win, int drow, int dcol) {
    if (!win || !(win->flags & TWW_SIZE)) return;
    int w = win->ib.width + dcol, d = win->ib.depth + drow;
    // The inner box must keep at least one cell and may not outgrow the buffer. Otherwise nothing
    // changes at all: with nc 40, a width of 38 and dcol 3 is refused.
    if (w < 1 || w > win->nc || d < 1 || d > win->nr) return;
    win->ob.lo = static_cast<int16_t>(win->ob.lo + drow);
    win->ib.lo = static_cast<int16_t>(win->ib.lo + drow);
    // The port grows at its lower edge, then slides back if that passes the buffer's end. With 20
    // rows, a port on 10 to 19 that grows by 2 becomes 10 to 21 and then 8 to 19.
    win->vp.lo = static_cast<int16_t>(win->vp.lo + drow);
    while (win->vp.lo >= win->nr && win->vp.up > 0) port_step(win->vp, -1, 0);
    win->ob.rt = static_cast<int16_t>(win->ob.rt + dcol);
    win->ib.rt = static_cast<int16_t>(win->ib.rt + dcol);
    win->vp.rt = static_cast<int16_t>(win->vp.rt + dcol);
    while (win->vp.rt >= win->nc && win->vp.lf > 0) port_step(win->vp, 0, -1);
    // Only edges were changed above and port_step leaves sizes alone, so the sizes are brought up
    // to date once here.
    for (TWBOX *b : {&win->ob, &win->ib, &win->vp}) {
        b->width = static_cast<int16_t>(b->width + dcol);
        b->depth = static_cast<int16_t>(b->depth + drow);
    }
    if (!displayed(win)) return;
    repaint_all();
    if (win->bstyl) twWinBorder(win);
    twUpdateVIO();
}

// Changes the port without drawing. It is pushed back from the top and left first, then from the
// bottom and right, but never above 0, so a port larger than its buffer rests at 0. With 20 rows,
// a port on 5 to 14 moved by 10 ends on 10 to 19.
void tw_WinMovePort(TWWIN *win, int drow, int dcol) {
    if (!win) return;
    TWBOX &vp = win->vp;
    port_step(vp, drow, dcol);
    while (vp.up < 0) port_step(vp, 1, 0);
    while (vp.lf < 0) port_step(vp, 0, 1);
    while (vp.lo >= win->nr && vp.up > 0) port_step(vp, -1, 0);
    while (vp.rt >= win->nc && vp.lf > 0) port_step(vp, 0, -1);
}

void twWinMovePort(TWWIN *win, int drow, int dcol) {
    if (!win) return;
    tw_WinMovePort(win, drow, dcol);
    if (!displayed(win)) return;
    tw_PutWinBranch(win);
    twVisitAllAbove(win, tw_PutWinBranch);
    twUpdateVIO();
}

uint16_t twWinAutoShiftOff(TWWIN *win) {
    if (!win) return 0;
    // The count stops at its maximum, since wrapping to 0 would switch the shift back on. Calls
    // nest, and each needs its twWinAutoShiftOn.
    if (win->noshiftcnt != UINT16_MAX) win->noshiftcnt++;
    return win->noshiftcnt;
}

void twWinAutoShiftOn(TWWIN *win) {
    if (win && win->noshiftcnt) win->noshiftcnt--;
}

// Each loop also stops when a step no longer moves the port (a cursor outside the buffer,
// or a shift of 0 columns), so a bad cursor cannot hang the output.
void twWinAutoShift(TWWIN *win) {
    if (!win || win->noshiftcnt) return;
    const TWBOX &vp = win->vp;
    // vp refers to the live box, so the copy taken before each step shows whether the step had any
    // effect.
    auto shift = [win, &vp](bool (*outside)(const TWWIN *), int drow, int dcol) {
        while (outside(win)) {
            TWBOX before = vp;
            tw_WinMovePort(win, drow, dcol);
            if (before.up == vp.up && before.lf == vp.lf) break;
        }
    };
    // Columns go in jumps, rows one by one: with 80 columns, a cursor in column 45 takes a port on
    // 0 to 39 to 8 to 47 in one step.
    shift([](const TWWIN *w) { return w->c > w->vp.rt; }, 0, twStdPortShift);
    shift([](const TWWIN *w) { return w->c < w->vp.lf; }, 0, -twStdPortShift);
    shift([](const TWWIN *w) { return w->r > w->vp.lo; }, 1, 0);
    shift([](const TWWIN *w) { return w->r < w->vp.up; }, -1, 0);
}

// dir 0 scrolls up, 1 scrolls down, and a negative attr takes the window's own text attribute.
// Returns -1 for a missing buffer or an empty block, -2 for another dir. Only the buffer changes;
// showing it is left to the caller.
int16_t twScrollBlock(TWWIN *win, int up, int lf, int lo, int rt, int dir, int n, int attr) {
    if (!win || !win->tbuf) return -1;
    auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    up = clamp(up, win->nr - 1);
    lo = clamp(lo, win->nr - 1);
    lf = clamp(lf, win->nc - 1);
    rt = clamp(rt, win->nc - 1);
    if (lo < up || rt < lf) return -1;
    if (dir != 0 && dir != 1) return -2;
    if (attr < 0) attr = twWinTextAttr(win);
    int k = lo - up;
    if (n > k) n = k;
    if (n < 0) n = 0;
    int ncells = rt - lf + 1;
    auto cell = [win, lf](int row) { return win->tbuf + (static_cast<long>(row) * win->nc + lf) * 2; };
    // Up: row i takes row i + n, from the top down; down: the mirror, from the bottom up.
    int step = dir == 0 ? 1 : -1;
    int first = dir == 0 ? up : lo;
    for (int i = 0; i <= k; i++) {
        int row = first + i * step;
        uint8_t *dst = cell(row);
        if (i <= k - n) {
            // This order reads each source row before it is overwritten. For rows 2 to 6 and n 2
            // upward, rows 2 to 4 take rows 4 to 6, then 5 and 6 are blanked.
            const uint8_t *src = cell(row + n * step);
            for (int j = 0; j < ncells * 2; j++) dst[j] = src[j];
        } else {
            for (int j = 0; j < ncells; j++) {
                dst[2 * j] = ' ';
                dst[2 * j + 1] = static_cast<uint8_t>(attr);
            }
        }
    }
    return 0;
}

// Called both as the window's temporary filter and from the system filter's defaults. As the
// filter it answers 0 to messages it does not handle, so they go no further during an adjustment.
int16_t twWinAdjustProc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    (void)p2;
    switch (msg) {
        case TWM_WINADJUST: return to ? adjust_begin(static_cast<TWWIN *>(to), p1, p3) : 0;
        case TWM_KEY: return adj.adjusting && adj.keyboard ? adjust_key(twParamKey(p1)) : 0;
        case TWM_MOUSEDRAG:
            if (adj.adjusting && !adj.keyboard) {
                // Starting from S again means that drags merged in the queue or cut short by a
                // limit leave no error behind.
                adj.C = adj.S;
                twAdjustTB(adj.win, &adj.C, twPosRow(p1) - adj.startrow, twPosCol(p1) - adj.startcol, 0, adj.move);
                twUpdateTB(&adj.L, &adj.B, &adj.C, adj.move);
                adj.B = adj.C;
            }
            return 0;
        case TWM_MOUSEUP:
            if (adj.adjusting && !adj.keyboard) {
                adj.win->filter = adj.filter;
                return twPostMsg(TWM_WINADJUSTEND, adj.win, 0, 0, 0);
            }
            return 0;
        case TWM_WINADJUSTEND: return adjust_end(p3);
        default: return 0;
    }
}

// A move has no limits here; the limit box only clips the drawing of the outline. Sizing keeps the
// upper left corner fixed.
void twAdjustTB(TWWIN *win, TWBOX *box, int drow, int dcol, int kbd, int move) {
    if (move) {
        port_step(*box, drow, dcol);
        return;
    }
    int lo = box->lo + drow, rt = box->rt + dcol;
    int k = win->bstyl ? 2 : 0;
    int minlo = box->up + 2, minrt = box->lf + 2;
    // The inner box may be as large as the buffer, and a border adds two. With up 5, 10 rows and a
    // border, lo may reach 16, which is 12 rows in all.
    int maxlo = box->up + win->nr + k - 1, maxrt = box->lf + win->nc + k - 1;
    bool limited = false;
    if (lo < minlo) lo = minlo, limited = true;
    if (rt < minrt) rt = minrt, limited = true;
    if (lo > maxlo) lo = maxlo, limited = true;
    if (rt > maxrt) rt = maxrt, limited = true;
    set_box(*box, box->up, box->lf, lo, rt);
    // The pointer goes back onto the outline's corner, so it never runs ahead of the frame.
    if (limited && !kbd) twMouSetPos(lo, rt);
}

// Writes to video memory only. The screen image keeps what lies beneath, which is how __PC can
// take the outline away again.
void __TC(const TWBOX *lim, int row, int col, uint8_t ch, uint8_t attr) {
    if (!pc || !pc->vidPut || !twBoxHas(*lim, row, col)) return;
    uint8_t cells[2] = {ch, attr};
    pc->vidPut(static_cast<uint16_t>(twvideo.vidseg), row, col, cells, 1);
}

// The limit box may reach past the screen (a parent moved partly off it); the screen image
// is read only inside the screen.
void __PC(const TWBOX *lim, int row, int col) {
    if (!pc || !pc->vidPut || !twcrt || !twcrt->image || !twBoxHas(*lim, row, col)) return;
    if (row < 0 || col < 0 || row >= twcrt->rows || col >= twcrt->cols) return;
    const uint8_t *cell = twcrt->image + (static_cast<long>(row) * twcrt->cols + col) * 2;
    pc->vidPut(static_cast<uint16_t>(twvideo.vidseg), row, col, cell, 1);
}

void twTempBorder(const TWBOX *lim, const TWBOX *box, uint8_t ch, uint8_t attr, int draw) {
    auto cell = [lim, ch, attr, draw](int row, int col) {
        if (draw)
            __TC(lim, row, col, ch, attr);
        else
            __PC(lim, row, col);
    };
    cell(box->up, box->lf);
    cell(box->lo, box->lf);
    for (int c = box->lf + 1; c <= box->rt - 1; c++) {
        cell(box->up, c);
        cell(box->lo, c);
    }
    // In a box one column wide, the right corners are the left ones already done.
    if (box->width >= 2) {
        cell(box->up, box->rt);
        cell(box->lo, box->rt);
    }
    for (int r = box->up + 1; r <= box->lo - 1; r++) {
        cell(r, box->lf);
        cell(r, box->rt);
    }
}

void twUpdateTB(const TWBOX *lim, const TWBOX *old, const TWBOX *nw, int move) {
    (void)move;
    // The old outline goes first, as erasing it later would tear holes in the new one where they
    // overlap.
    twTempBorder(lim, old, OUTLINE_ATTR, 0, 0);
    twTempBorder(lim, nw, OUTLINE_CH, OUTLINE_ATTR, 1);
    twRefreshTB();
}

// Video memory is shown by the platform's own present at the next wait; nothing to do.
int16_t twRefreshTB(void) { return 0; }

void twPutTCA(TWWIN *win, int row, int col, uint8_t ch, uint8_t attr) {
    if (!win || !twcrt || !twLcToPc(win->parent, &row, &col)) return;
    TWBOX screen = twcrt->scrbox;
    // The limit here is the whole screen, not the parent's inner box.
    set_box(screen, 0, 0, twcrt->rows - 1, twcrt->cols - 1);
    __TC(&screen, row, col, ch, attr);
}

void twPutPCA(TWWIN *win, int row, int col) {
    if (!win || !twcrt || !twLcToPc(win->parent, &row, &col)) return;
    TWBOX screen = twcrt->scrbox;
    set_box(screen, 0, 0, twcrt->rows - 1, twcrt->cols - 1);
    __PC(&screen, row, col);
}

// Walks down from the root's children to the innermost window at the position. The root itself is
// not returned; null leaves that choice to the caller.
TWWIN *twWinHitTest(int row, int col) {
    if (!twcrt || !twcrt->root) return nullptr;
    TWWIN *found = nullptr;
    LLINK *n = LLGetHead(&twcrt->root->children);
    while (n) {
        // The cast relies on the link being at the very start of a window.
        TWWIN *w = reinterpret_cast<TWWIN *>(n);
        if (w->hidecnt) {
            n = n->next;
        } else if (twBoxHas(w->ib, row, col)) {
            found = w;
            // Children's boxes are given in this window's buffer, so the position is carried there
            // before they are tried: row 8 with ib.up 5 and vp.up 3 becomes 6. From here on the
            // siblings are out of reach, and found stands if no child matches.
            row += w->vp.up - w->ib.up;
            col += w->vp.lf - w->ib.lf;
            n = LLGetHead(&w->children);
        } else if (w->bstyl && twBoxHas(w->ob, row, col)) {
            // Children lie within the inner box, so a border hit ends the search.
            return w;
        } else {
            n = n->next;
        }
    }
    return found;
}
