// Window output onto the screen image: rectangle arithmetic, painting in stacking order, the
// covered-cell test, window-to-screen positions, erasing, and the off, on and show counts.
#include "tw.h"

namespace {

// Carries a position from a window's buffer space into its parent's space.
void carry(const TWWIN *w, int *row, int *col) {
    *row += w->ib.up - w->vp.up;
    *col += w->ib.lf - w->vp.lf;
}

// A move keeps the size, so width and depth need no change.
void box_shift(TWBOX *b, int drow, int dcol) {
    b->up = static_cast<int16_t>(b->up + drow);
    b->lo = static_cast<int16_t>(b->lo + drow);
    b->lf = static_cast<int16_t>(b->lf + dcol);
    b->rt = static_cast<int16_t>(b->rt + dcol);
}

// The column range includes both ends. Nothing is checked here, so callers must clip row and
// columns to the buffer first; a range with col1 below col0 writes nothing.
void blank(TWWIN *win, int row, int col0, int col1, uint8_t attr) {
    uint8_t *cell = win->tbuf + (static_cast<size_t>(row) * win->nc + col0) * 2;
    for (int c = col0; c <= col1; c++, cell += 2) {
        cell[0] = ' ';
        cell[1] = attr;
    }
}

uint8_t text_attr(const TWWIN *win, int attr, bool any_negative) {
    // The erase functions use two rules: some take any negative value as the default colour,
    // others only -1. An attr of -2 gives the window's own colour under the first rule and the
    // byte 254 under the second.
    bool dflt = any_negative ? attr < 0 : attr == -1;
    if (dflt) return twWinTextAttr(win);
    return static_cast<uint8_t>(attr);
}

// The repaint after an erase: the window alone, then what can lie above it.
void repaint_erased(TWWIN *win) {
    tw_WinPut(win);
    twVisitAllAbove(win, tw_PutWinBranch);
    twUpdateVIO();
}

// Walks from the given sibling towards the top. A shadow doesn't end the walk, because a window
// further up may still cover the cell: -1 means covered, 1 shadowed, 0 free.
int16_t cover_test(LLINK *from, int row, int col) {
    int16_t shadow = 0;
    for (LLINK *l = from; l; l = l->prev) {
        TWWIN *w = reinterpret_cast<TWWIN *>(l);
        if (w->hidecnt == 0 && twBoxHas(w->ob, row, col)) return -1;
        if (twShadowHit(w, row, col)) shadow = 1;
    }
    return shadow;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Rectangle arithmetic
// ---------------------------------------------------------------------------------------

void twBoxSet(TWBOX *b, int up, int lf, int lo, int rt) {
    b->up = static_cast<int16_t>(up);
    b->lf = static_cast<int16_t>(lf);
    b->lo = static_cast<int16_t>(lo);
    b->rt = static_cast<int16_t>(rt);
    // Both edges belong to the box, so columns 3 to 7 give a width of 5.
    b->width = static_cast<int16_t>(rt - lf + 1);
    b->depth = static_cast<int16_t>(lo - up + 1);
}

// Leaves width and depth as they were, so an empty box can be told only by its edges.
void twBoxEmpty(TWBOX *box) {
    box->up = box->lf = TWBOX_EMPTYLO;
    box->lo = box->rt = TWBOX_EMPTYHI;
}

void twAreaAdd(TWBOX *a, const TWBOX *b) {
    a->up = static_cast<int16_t>(a->up + b->up);
    a->lf = static_cast<int16_t>(a->lf + b->lf);
    a->lo = static_cast<int16_t>(a->lo + b->lo);
    a->rt = static_cast<int16_t>(a->rt + b->rt);
    a->width = static_cast<int16_t>(a->width + b->width);
    a->depth = static_cast<int16_t>(a->depth + b->depth);
}

// Works out the signed corrections that cut box down to area. Only sides that stick out are
// written, so delta must come in zeroed. With area columns 0 to 9 and box columns 7 to 14, rt and
// width both get -5, and adding them leaves columns 7 to 9 with a width of 3.
void twAreaDiff(const TWBOX *area, const TWBOX *box, TWBOX *delta) {
    if (box->up < area->up) {
        delta->up = static_cast<int16_t>(area->up - box->up);
        delta->depth = static_cast<int16_t>(delta->depth - delta->up);
    }
    if (box->lf < area->lf) {
        delta->lf = static_cast<int16_t>(area->lf - box->lf);
        delta->width = static_cast<int16_t>(delta->width - delta->lf);
    }
    if (box->lo > area->lo) {
        delta->lo = static_cast<int16_t>(area->lo - box->lo);
        delta->depth = static_cast<int16_t>(delta->depth + delta->lo);
    }
    if (box->rt > area->rt) {
        delta->rt = static_cast<int16_t>(area->rt - box->rt);
        delta->width = static_cast<int16_t>(delta->width + delta->rt);
    }
}

// Takes a drawing one level up the tree. The box is the outline tested for visibility, src the
// target rectangle, and adj the matching part of the source buffer. The cut made to src is applied
// to adj as well, so both keep matching cells, but only box and src move on into the next
// coordinate space.
int16_t twAreaClip(TWWIN *win, TWBOX *box, TWBOX *src, TWBOX *adj) {
    const TWBOX &vp = win->vp;
    // The outline decides, not src, so a window of which only the border shows still passes. Its
    // src may then have no width left, which twAreaCopy ignores.
    if (box->up > vp.lo || box->lf > vp.rt || box->lo < vp.up || box->rt < vp.lf) return -1;
    TWBOX d{};
    twAreaDiff(&vp, src, &d);
    twAreaAdd(src, &d);
    twAreaAdd(adj, &d);
    TWBOX e{};
    twAreaDiff(&vp, box, &e);
    twAreaAdd(box, &e);
    // With ib.up 5 and vp.up 2, buffer row 4 appears in row 7 of the next space.
    int drow = win->ib.up - vp.up, dcol = win->ib.lf - vp.lf;
    box_shift(src, drow, dcol);
    box_shift(box, drow, dcol);
    return 0;
}

// The area only ever grows. Upper and left edges are held at 0, the others are taken as given, and
// width and depth are not kept up to date.
void twAreaDirty(TWBOX *area, int up, int lf, int lo, int rt) {
    int nup = up < area->up ? up : area->up;
    int nlf = lf < area->lf ? lf : area->lf;
    area->up = static_cast<int16_t>(nup < 0 ? 0 : nup);
    area->lf = static_cast<int16_t>(nlf < 0 ? 0 : nlf);
    if (lo > area->lo) area->lo = static_cast<int16_t>(lo);
    if (rt > area->rt) area->rt = static_cast<int16_t>(rt);
}

void twAreaDirtyBox(TWBOX *area, const TWBOX *box) { twAreaDirty(area, box->up, box->lf, box->lo, box->rt); }

// src points at the first cell to copy and srcstride is in bytes; srcbox supplies only the size.
// The smaller of the two sizes is used.
void twAreaCopy(TWCRT *crt, const TWBOX *dst, const uint8_t *src, int srcstride, const TWBOX *srcbox) {
    int w = dst->width < srcbox->width ? dst->width : srcbox->width;
    int d = dst->depth < srcbox->depth ? dst->depth : srcbox->depth;
    if (w <= 0 || d <= 0) return;
    // Only cells of the image are written, whatever box a caller computed.
    int c0 = dst->lf < 0 ? -dst->lf : 0;
    // On an 80-column screen, 10 cells placed at column 75 are cut to 5. Placed at column -2, they
    // lose their first two instead.
    int c1 = dst->lf + w > crt->cols ? crt->cols - dst->lf : w;
    if (c1 <= c0) return;
    for (int i = 0; i < d; i++, src += srcstride) {
        int row = dst->up + i;
        // A row outside the image is skipped, but src still moves on, so later rows keep their own
        // source line.
        if (row < 0 || row >= crt->rows) continue;
        uint8_t *to = crt->image + (static_cast<size_t>(row) * crt->cols + dst->lf + c0) * 2;
        const uint8_t *from = src + c0 * 2;
        for (int k = 0; k < (c1 - c0) * 2; k++) to[k] = from[k];
    }
}

// ---------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------

void tw_WinPut(TWWIN *win) {
    // Paints without regard to windows lying above this one, so the caller has to repaint those
    // afterwards, as twVisitAllAbove does.
    if (!win) return;
    if (win->hidecnt || win->offcnt || !win->tbuf) {
        twBoxEmpty(&win->db);
        return;
    }
    // Three boxes climb together: s is where the contents go, e which buffer cells they come from,
    // and b the outline to be marked as changed.
    TWBOX s = win->ib, e = win->vp, b = win->ob;
    for (TWWIN *a = win->parent; a; a = a->parent) {
        if (twAreaClip(a, &b, &s, &e) == -1) {
            twBoxEmpty(&win->db);
            return;
        }
    }
    // After the climb e holds both the scroll position and the clipping, so its upper left corner
    // is the first buffer cell still visible.
    twAreaCopy(twcrt, &s, win->tbuf + (static_cast<size_t>(e.up) * win->nc + e.lf) * 2, win->nc * 2, &e);
    if (win->bstyl) twWinBorder(win);
    if (win->flags & TWW_SHADOW) {
        twWinShadow(win);
        // The shadow falls outside the outline, so the changed area has to include it, as far as
        // the screen reaches.
        if (b.lo + 1 < twcrt->rows) b.lo++;
        if (b.rt + 1 < twcrt->cols) b.rt++;
        if (b.rt + 1 < twcrt->cols) b.rt++;
    }
    twAreaDirtyBox(&twcrt->chgbox, &b);
    twBoxEmpty(&win->db);
}

// Does not paint win itself. Siblings go from the bottom up, each with its whole branch before the
// next, so a higher sibling covers everything inside a lower one.
void tw_WinPutBranch(TWWIN *win) {
    for (LLINK *l = win->children.tail; l; l = l->prev) {
        TWWIN *w = reinterpret_cast<TWWIN *>(l);
        tw_WinPut(w);
        tw_WinPutBranch(w);
    }
}

// Returns its argument so that it can serve as the callback of twVisitAllAbove, which continues
// from the returned window.
TWWIN *tw_PutWinBranch(TWWIN *win) {
    tw_WinPut(win);
    tw_WinPutBranch(win);
    return win;
}

// Visits the siblings above the window one by one and, once at the head of their list, goes on
// with those above the parent, until it reaches the root. For the third of three children this
// means the second, the first, then the parent's upper siblings. The callback must return a window
// that is still linked, or null to stop.
void twVisitAllAbove(TWWIN *win, TWWIN *(*fn)(TWWIN *)) {
    while (win && win->parent) {
        TWWIN *p = win->parent;
        if (p->children.head == &win->link)
            win = p;
        else
            win = fn(reinterpret_cast<TWWIN *>(win->link.prev));
    }
}

void tw_WinRefresh(TWWIN *win) {
    tw_PutWinBranch(win);
    // Selection has raised the current window and its ancestors to the front, so the walk is
    // spared for it.
    if (win != wcurrent) twVisitAllAbove(win, tw_PutWinBranch);
    twBoxEmpty(&win->db);
}

void twWinRefresh(TWWIN *win) {
    tw_WinRefresh(win);
    twUpdateVIO();
}

// ---------------------------------------------------------------------------------------
// Visibility and screen positions
// ---------------------------------------------------------------------------------------

int16_t twShadowHit(TWWIN *win, int row, int col) {
    if (!(win->flags & TWW_SHADOW)) return 0;
    const TWBOX &o = win->ob;
    // For a window in rows 2 to 5 and columns 10 to 20, the lower strip is row 6, columns 12 to
    // 22, and the right strip is columns 21 and 22, rows 3 to 6.
    if (row == o.lo + 1 && col >= o.lf + 2 && col <= o.rt + 2) return 1;
    if ((col == o.rt + 1 || col == o.rt + 2) && row >= o.up + 1 && row <= o.lo + 1) return 1;
    return 0;
}

int16_t twObsByChild(TWWIN *win, int row, int col) {
    // Walking from the head down: the topmost child decides first.
    int16_t shadow = 0;
    for (LLINK *l = win->children.head; l; l = l->next) {
        TWWIN *w = reinterpret_cast<TWWIN *>(l);
        if (w->hidecnt == 0 && twBoxHas(w->ob, row, col)) return -1;
        if (twShadowHit(w, row, col)) shadow = 1;
    }
    return shadow;
}

// Works on copies of the position, because twObsPoint carries the original upward itself. The
// topmost sibling has nothing above it and answers 0 at once.
int16_t twObsBySibling(TWWIN *win, int *row, int *col) {
    if (!win->parent || win->parent->children.head == &win->link) return 0;
    int r = *row, c = *col;
    carry(win, &r, &c);
    return cover_test(win->link.prev, r, c);
}

// Returns -1 for a cell that is covered or outside a viewport, 1 for one in shadow and 0 for one
// in plain view. The position is converted in place on the way up, even when the answer is -1.
int16_t twObsPoint(TWWIN *win, int *row, int *col) {
    if (!win || !twBoxHas(win->vp, *row, *col)) return -1;
    int16_t k = twObsByChild(win, *row, *col);
    if (k == -1) return -1;
    int16_t shadow = k;
    for (TWWIN *w = win;;) {
        k = twObsBySibling(w, row, col);
        if (k == -1) return -1;
        if (k == 1) shadow = 1;
        carry(w, row, col);
        w = w->parent;
        if (!w || !w->parent) break;
        // A cell visible in its own window can still be scrolled or clipped out of an ancestor.
        if (!twBoxHas(w->vp, *row, *col)) return -1;
    }
    if (!twcrt || !twcrt->root || !twBoxHas(twcrt->root->vp, *row, *col)) return -1;
    return shadow;
}

// Converts the position in place and returns the outermost window, or null if some viewport on the
// way doesn't show it. After null the position may be converted only partly, so callers that still
// need it should pass copies. With ib.up 5 and vp.up 3, row 4 becomes 6.
TWWIN *twLcToPc(TWWIN *win, int *row, int *col) {
    if (!win || !twBoxHas(win->vp, *row, *col)) return nullptr;
    for (TWWIN *w = win;;) {
        carry(w, row, col);
        TWWIN *p = w->parent;
        if (!p) return w;
        if (!twBoxHas(p->vp, *row, *col)) return nullptr;
        w = p;
    }
}

void twPutBCA(TWWIN *win, int row, int col, uint8_t ch, uint8_t attr) {
    if (!win) return;
    int r = row, c = col;
    // Border and shadow cells lie outside the window's own contents, so their position is given in
    // the parent's space and the climb starts there. A window without a parent draws nothing, and
    // marking the area as changed is left to the caller.
    if (!twLcToPc(win->parent, &r, &c)) return;
    if (r < 0 || c < 0 || r >= twcrt->rows || c >= twcrt->cols) return;
    uint8_t *cell = twcrt->image + (static_cast<size_t>(r) * twcrt->cols + c) * 2;
    cell[0] = ch;
    cell[1] = attr;
}

// ---------------------------------------------------------------------------------------
// Erasing
// ---------------------------------------------------------------------------------------

void twWinEraBox(TWWIN *win, int up, int lf, int lo, int rt, int attr) {
    if (!win || !win->tbuf) return;
    uint8_t a = text_attr(win, attr, false);
    if (up < 0) up = 0;
    if (lf < 0) lf = 0;
    if (lo > win->nr - 1) lo = win->nr - 1;
    if (rt > win->nc - 1) rt = win->nc - 1;
    // A box wholly outside the buffer ends up with its edges crossed after the limits above, and
    // nothing is blanked.
    for (int r = up; r <= lo && lf <= rt; r++) blank(win, r, lf, rt, a);
    // The buffer changes even when display is suppressed, so the erased text is gone at the next
    // painting.
    if (!(win->flags & (TWW_NODISPLAY | TWW_HIDDEN))) repaint_erased(win);
}

void twWinEraEOL(TWWIN *win, int attr) {
    if (!win || !win->tbuf) return;
    // Clears from the cursor to the end of the buffer row, including any part scrolled out of
    // view. A cursor outside the buffer blanks nothing.
    if (win->r >= 0 && win->r < win->nr && win->c >= 0 && win->c < win->nc)
        blank(win, win->r, win->c, win->nc - 1, text_attr(win, attr, true));
    if (!(win->flags & (TWW_NODISPLAY | TWW_HIDDEN))) repaint_erased(win);
}

void twWinEraEOS(TWWIN *win, int attr) {
    if (!win || !win->tbuf) return;
    uint8_t a = text_attr(win, attr, true);
    // The rows below are blanked first, without display. twWinEraEOL then clears the cursor's row
    // and repaints once for everything, so swapping the two would show the old rows.
    for (int r = win->r + 1; r < win->nr; r++)
        if (r >= 0) blank(win, r, 0, win->nc - 1, a);
    twWinEraEOL(win, attr);
}

void twWinErase(TWWIN *win, int attr) {
    if (!win || !win->tbuf) return;
    uint8_t a = text_attr(win, attr, false);
    for (int r = 0; r < win->nr; r++) blank(win, r, 0, win->nc - 1, a);
    if (!(win->flags & TWW_NODISPLAY) && !win->hidecnt && !win->offcnt) repaint_erased(win);
}

// ---------------------------------------------------------------------------------------
// Off, on and show
// ---------------------------------------------------------------------------------------

void tw_WinOffBranch(TWWIN *win) {
    for (LLINK *l = win->children.tail; l; l = l->prev) tw_WinOffBranch(reinterpret_cast<TWWIN *>(l));
    // Offs are counted, so two of them need two ons. At the maximum the count stays put, since
    // wrapping to 0 would make the window visible again.
    if (win->offcnt != UINT16_MAX) win->offcnt++;
}

void tw_WinOnBranch(TWWIN *win) {
    for (LLINK *l = win->children.tail; l; l = l->prev) tw_WinOnBranch(reinterpret_cast<TWWIN *>(l));
    // Stops at 0, so a surplus on is not saved up against a later off.
    if (win->offcnt) win->offcnt--;
}

void tw_WinShowBranch(TWWIN *win) {
    for (LLINK *l = win->children.tail; l; l = l->prev) tw_WinShowBranch(reinterpret_cast<TWWIN *>(l));
    if (win->hidecnt) win->hidecnt--;
}

void twWinOff(TWWIN *win) {
    // Only the counts change. The window's picture stays in the image until something else paints
    // over it.
    if (win) tw_WinOffBranch(win);
}

void twWinOn(TWWIN *win) {
    if (!win) return;
    // The counts come first, because tw_WinPut skips a window whose off count is not 0. A window
    // turned off twice therefore stays unpainted here.
    tw_WinOnBranch(win);
    tw_PutWinBranch(win);
    twVisitAllAbove(win, tw_PutWinBranch);
    twUpdateVIO();
}

void twWinShow(TWWIN *win) {
    if (!win) return;
    tw_WinShowBranch(win);
    // Repaints everything on the root from the bottom up, which brings the shown windows in at
    // their proper height.
    tw_WinPutBranch(twcrt->root);
    twUpdateVIO();
}

int16_t twWinAt(TWWIN *win, int row, int col) {
    // The position counts from 0 in the buffer and may lie outside the viewport. A refused one
    // leaves the cursor where it was.
    if (!win || row < 0 || col < 0 || row >= win->nr || col >= win->nc) return -1;
    win->r = static_cast<int16_t>(row);
    win->c = static_cast<int16_t>(col);
    return 0;
}
