// List box: the control that shows an item array in columns inside an optional frame with a
// scroll bar, its movements of the current item and the view, its messages and its drawing.
#include "tw.h"
#include "twctl.h"

#include <cctype>

namespace {

// Holds a list's selection and scroll position as two numbers, the current index `cur` and the
// first shown row `top`, over items laid out column by column. twCreateLBox puts this state behind
// the object and lets twlb_init derive the rows per column, which the movements and the drawing
// divide by. ExecLBox turns bound keys into TWM_LB_ messages to the same object, and these run a
// movement. A movement that changed something leaves `prev` and a draw flag behind and answers 0,
// upon which ExecLBox sends TWM_REDRAW. DrawLBox uses up the flags and stores the slider place
// that the mouse handler reads.
constexpr const char *kModule = "twlstbox";

// The lines its control checks report, one for each operation (see twObjCheck).
enum CheckLine : int {
    LINE_INIT = 59,
    LINE_EXEC = 223,
    LINE_ADJPORT = 338,
    LINE_DRAW = 349,
};

TWLBOX *state_of(const TWOBJ *obj) { return static_cast<TWLBOX *>(obj->sys); }

// `nrows` counts the rows of a whole column, `rows` only those in view. With `nrows` 4, item 9
// lies in row 1 of column 2.
int row_of(const TWLBOX *lb, int ndx) { return ndx % lb->nrows; }
bool on_last_row(const TWLBOX *lb) { return row_of(lb, lb->cur) + 1 >= lb->nrows; }
// `top` may grow only up to `nrows - rows`; past that, a cell would show an item of the next
// column.
bool can_scroll_down(const TWLBOX *lb) { return lb->top + lb->rows < lb->nrows; }

// Ends a movement: remembers the old item for the next drawing and says what must be redrawn.
int16_t moved(TWLBOX *lb, int oldcur, int oldtop) {
    // The -1 spares the caller a redraw when the key had no effect, as at the end of a column.
    if (lb->cur == oldcur && lb->top == oldtop) return -1;
    lb->prev = static_cast<int16_t>(oldcur);
    // A new `top` changes what the cells show, so the whole view is due; otherwise only the old
    // and the new current item differ.
    lb->lbflags |= lb->top != oldtop ? TWLB_DRAWALL : TWLB_DRAWITEMS;
    return 0;
}

void draw_item(TWOBJ *obj, int ndx, int normal, int current) {
    const TWLBOX *lb = state_of(obj);
    int row, col;
    twlb_ndx_rc(lb, ndx, &row, &col);
    // The old or the current item may be scrolled out of view; drawing it would write over the
    // frame or beyond the box.
    if (row < 0 || row >= lb->rows || col < 0 || col >= lb->cols) return;
    int b = lb->border ? 1 : 0;
    // An index outside the array (blank rows under the last item) shows as blanks.
    const char *text = ndx >= 0 && ndx <= lb->last ? lb->items[ndx].str : "";
    // With a frame, `area.up` 5, `area.lf` 10 and `width` 12, the cell at row 2, column 1 starts
    // at row 8, column 23. The colour follows from `cur` at the time of drawing, so the same call
    // takes the highlight off one item and puts it on another.
    twWinPutSASX(obj->win, obj->area.up + b + row, obj->area.lf + b + lb->width * col, 0, lb->width - 1, text,
                 ndx == lb->cur ? current : normal, TWOF_ESCAPES | TWOF_FLUSH);
}

// A typed character that looks for an item: printable and not a blank.
bool is_seek_key(int k) { return k > ' ' && k < 0x7F; }

// The first character an item shows: leading blanks and colour escapes do not count.
int first_shown(const char *text) {
    // Unsigned, because std::toupper is defined only for unsigned char values and EOF; a plain
    // char above 0x7F could be negative.
    uint8_t ch = 0, attr = 0;
    const char *p = text;
    do p = twStrIntEscSeq(p, &ch, &attr, 0);
    while (ch == ' ');
    return std::toupper(ch);
}

} // namespace

// The array has no length of its own: the first entry with a null `str` ends it, and a null array
// counts as empty.
int twlb_itemcnt(const TWLBOXITEM *items) {
    int n = 0;
    if (items)
        while (items[n].str) n++;
    return n;
}

// Items run down the columns. With `nrows` 4 and `top` 1, row 1 of column 2 is item 4 * 2 + 1 + 1
// = 10.
int twlb_rc_ndx(const TWLBOX *lb, int row, int col) { return lb->nrows * col + lb->top + row; }

// The inverse of twlb_rc_ndx. The row is relative to the view, so it comes out negative or at
// least `rows` for an item scrolled out, and the caller must test it.
void twlb_ndx_rc(const TWLBOX *lb, int ndx, int *row, int *col) {
    *row = ndx % lb->nrows - lb->top;
    *col = ndx / lb->nrows;
}

// Moves the view no further than needed to show the current row: with 5 rows from `top` 0, row 7
// brings `top` to 3, which puts the item on the lowest line.
void twlb_synch(TWLBOX *lb) {
    int r = row_of(lb, lb->cur);
    while (lb->top + lb->rows - 1 < r) lb->top++;
    while (r < lb->top) lb->top--;
}

int16_t twlb_init(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_INIT);
    TWLBOX *lb = state_of(obj);
    lb->prev = lb->cur;
    lb->last = static_cast<int16_t>(twlb_itemcnt(lb->items) - 1);
    // Without a variable the box starts at its first item.
    int v = obj->UserVar ? *static_cast<int16_t *>(obj->UserVar) : 1;
    // The variable counts from 1 so that its sign can carry the disabled state: -3 disables the
    // box and selects index 2. TWM_SAVE writes the same form back.
    if (v < 0) {
        obj->flags |= TWOBJ_DISABLED;
        v = -v;
    }
    // A variable of 0 or beyond the last item would name an item that does not exist;
    // the nearest one is taken.
    int cur = v - 1;
    if (cur > lb->last) cur = lb->last;
    // Must follow the upper limit: an empty array has `last` -1, which that limit would leave in
    // `cur`. An empty box therefore has `cur` 0 and `last` -1.
    if (cur < 0) cur = 0;
    lb->cur = static_cast<int16_t>(cur);
    int count = lb->last + 1;
    // The whole remainder is added, so the columns hold every item: 11 items in 3 columns give 3 +
    // 2 = 5 rows, filled 5, 5 and 1.
    int nrows = count / lb->cols + count % lb->cols;
    // If the visible cells outnumber the items, nothing needs to scroll: 11 items in 4 columns of
    // 3 rows first give 2 + 3 = 5, then 3. This also keeps `nrows` at least `rows`, so an empty
    // array causes no division by zero below.
    if (nrows < lb->rows || lb->cols * lb->rows > count) nrows = lb->rows;
    lb->nrows = static_cast<int16_t>(nrows);
    int top = lb->cur % nrows;
    if (top < 0) top = 0;
    // The view starts at the current row, is held back at the end of the column, and then backs up
    // until the item is about halfway down. With `nrows` 20, `rows` 5 and item 10, `top` goes from
    // 10 to 8.
    if (top + lb->rows >= nrows) top = nrows - lb->rows;
    while (lb->cur % nrows - top < lb->rows / 2 && top > 0) top--;
    lb->top = static_cast<int16_t>(top);
    twlb_synch(lb);
    lb->lbflags |= TWLB_DRAWALL | TWLB_DRAWFRAME;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Movements: 0 when the current item or the view moved, -1 when nothing did
// ---------------------------------------------------------------------------------------

int16_t twlb_nextitem(TWLBOX *lb) {
    int oc = lb->cur, ot = lb->top;
    // The movement stops at the foot of a column instead of going on at the head of the next.
    if (!on_last_row(lb)) {
        // The last item may stand above the foot of a short column. The view then scrolls on to
        // show the rest of the longer columns, until twlb_synch holds it back with the item on the
        // top line.
        if (lb->cur < lb->last)
            lb->cur++;
        else if (can_scroll_down(lb))
            lb->top++;
    }
    twlb_synch(lb);
    return moved(lb, oc, ot);
}

int16_t twlb_previtem(TWLBOX *lb) {
    int oc = lb->cur, ot = lb->top;
    // Row 0 is the head of a column; one index less would be the foot of the column before.
    if (row_of(lb, lb->cur) != 0) lb->cur--;
    twlb_synch(lb);
    return moved(lb, oc, ot);
}

int16_t twlb_nextpage(TWLBOX *lb) {
    int oc = lb->cur, ot = lb->top;
    // Item and view advance together, so the item keeps its line until the view reaches its end.
    // In a short column the item stops first, and twlb_synch takes back the steps that pushed it
    // out of view.
    for (int i = 0; i < lb->rows && !on_last_row(lb); i++) {
        if (lb->cur < lb->last) lb->cur++;
        if (can_scroll_down(lb)) lb->top++;
    }
    twlb_synch(lb);
    return moved(lb, oc, ot);
}

int16_t twlb_prevpage(TWLBOX *lb) {
    int oc = lb->cur, ot = lb->top;
    // The mirror of twlb_nextpage: it ends at the head of the column, and the view may stop at 0
    // while the item still climbs.
    for (int i = 0; i < lb->rows && row_of(lb, lb->cur) != 0; i++) {
        if (lb->cur > 0) lb->cur--;
        if (lb->top > 0) lb->top--;
    }
    twlb_synch(lb);
    return moved(lb, oc, ot);
}

int16_t twlb_itemright(TWLBOX *lb) {
    int oc = lb->cur, ot = lb->top;
    // Adding `nrows` changes the column and keeps the row. With `nrows` 4 and `last` 9, item 5
    // goes to 9, but item 6 stays because there is no item 10.
    if (lb->cols > 1 && lb->cur + lb->nrows <= lb->last) lb->cur = static_cast<int16_t>(lb->cur + lb->nrows);
    return moved(lb, oc, ot);
}

int16_t twlb_itemleft(TWLBOX *lb) {
    int oc = lb->cur, ot = lb->top;
    if (lb->cur >= lb->nrows) lb->cur = static_cast<int16_t>(lb->cur - lb->nrows);
    return moved(lb, oc, ot);
}

int16_t twlb_scrlitemdown(TWLBOX *lb) {
    int oc = lb->cur, ot = lb->top;
    // Only the view moves, without twlb_synch, which would pull it straight back to the current
    // item. The item may leave the view, and the next vertical movement brings it back.
    if (can_scroll_down(lb)) lb->top++;
    return moved(lb, oc, ot);
}

int16_t twlb_scrlitemup(TWLBOX *lb) {
    int oc = lb->cur, ot = lb->top;
    if (lb->top > 0) lb->top--;
    return moved(lb, oc, ot);
}

int16_t twlb_scrlpagedown(TWLBOX *lb) {
    int oc = lb->cur, ot = lb->top;
    for (int i = 0; i < lb->rows && can_scroll_down(lb); i++) lb->top++;
    return moved(lb, oc, ot);
}

int16_t twlb_scrlpageup(TWLBOX *lb) {
    int oc = lb->cur, ot = lb->top;
    for (int i = 0; i < lb->rows && lb->top > 0; i++) lb->top--;
    return moved(lb, oc, ot);
}

int16_t twlb_seekitem(TWLBOX *lb, int ch) {
    int oc = lb->cur, ot = lb->top;
    int count = lb->last + 1, want = std::toupper(ch);
    // From the item after the current one round to the current one itself, so that typing
    // the same letter again steps through the items it begins.
    for (int k = 1; k <= count; k++) {
        // With 5 items and item 3 current, the order is 4, 0, 1, 2, 3. An empty array skips the
        // loop, so there is no remainder by zero.
        int i = (oc + k) % count;
        if (first_shown(lb->items[i].str) == want) {
            lb->cur = static_cast<int16_t>(i);
            break;
        }
    }
    twlb_synch(lb);
    return moved(lb, oc, ot);
}

// ---------------------------------------------------------------------------------------
// Creation and placing
// ---------------------------------------------------------------------------------------

TWOBJ *twCreateLBox(TWWIN *win, int row, int col, int width, int cols, int rows, TWLBOXITEM *items, int16_t *var,
                    TWFLAG flags, TWPFI func, const char *stat, const char *help, TWCOLOR *colr, TWBORDER *border,
                    int id, TWPFI filter) {
    // A box needs an item array and room for at least one cell; the 16-bit area bounds the rest.
    if (!items || width < 1 || cols < 1 || rows < 1) return nullptr;
    int b = border ? 1 : 0;
    long boxwidth = static_cast<long>(width) * cols + 2 * b;
    // The limit lies below the 16-bit maximum of 32767, as the frame adds two lines each way: 3
    // columns of 20 make a box 62 wide.
    if (boxwidth > 32000 || rows + 2 * b > 32000) return nullptr;
    TWOBJ t = twObjTemplate(win ? win : wcurrent, TWT_LISTBOX, row, col, rows + 2 * b, static_cast<int>(boxwidth),
                            flags, func, var, stat, help, colr, id, filter);
    // The extra bytes are the list state, in the same block right behind the object, so `sys`
    // stays valid just as long as the object does.
    TWOBJ *obj = twObjCreate(&t, static_cast<int>(sizeof(TWLBOX)));
    if (!obj) return nullptr;
    TWLBOX *lb = reinterpret_cast<TWLBOX *>(obj + 1);
    obj->sys = lb;
    lb->lbflags = flags & TWLB_SCROLLBAR;
    lb->items = items;
    lb->border = border;
    lb->cols = static_cast<int16_t>(cols);
    lb->rows = static_cast<int16_t>(rows);
    lb->width = static_cast<int16_t>(width);
    // Reads the items, columns and rows, so it must come after they are set.
    twlb_init(obj);
    return obj;
}

int16_t tw_FormLBox(TWWIN *win, int row, int col, TWOBJ *obj) {
    return twObjPlace(win, row, col, obj, TWT_LISTBOX, ExecLBox, twListMou);
}

TWOBJ *twListBoxX(TWWIN *win, int row, int col, int width, int rows, TWLBOXITEM *items, TWFLAG flags, int16_t *var,
                  TWPFI func, const char *stat, const char *help, TWCOLOR *colr, TWBORDER *border) {
    TWOBJ *obj =
        twCreateLBox(win, row, col, width, 1, rows, items, var, flags, func, stat, help, colr, border, 0, nullptr);
    return twObjPlaceOrFree(obj, -1, -1, tw_FormLBox);
}

TWOBJ *twListBox(int row, int col, int width, int rows, TWLBOXITEM *items, TWFLAG flags, int16_t *var) {
    return twListBoxX(nullptr, row, col, width, rows, items, flags, var, nullptr, nullptr, nullptr, nullptr,
                      twStdBorder());
}

// ---------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------

int16_t ExecLBox(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    twObjCheck(obj, kModule, LINE_EXEC);
    TWLBOX *lb = state_of(obj);
    switch (msg) {
        case TWM_KEY: {
            // Both sides of the key comparison below are taken as 16 unsigned bits, so a code with
            // its top bit set does not differ by sign extension.
            int k = static_cast<uint16_t>(twParamKey(p1));
            struct Binding {
                int16_t key;
                int16_t msg;
            };
            const Binding keys[] = {
                {.key = twkey.menudown, .msg = TWM_LB_NEXTITEM},   {.key = twkey.menuup, .msg = TWM_LB_PREVITEM},
                {.key = twkey.menuright, .msg = TWM_LB_ITEMRIGHT}, {.key = twkey.menuleft, .msg = TWM_LB_ITEMLEFT},
                {.key = twkey.pagedown, .msg = TWM_LB_NEXTPAGE},   {.key = twkey.pageup, .msg = TWM_LB_PREVPAGE},
            };
            // Bound keys come first and go out as messages to the box itself, so a key and a
            // message from the program take the same path and meet the same twObjInert test.
            for (const Binding &b : keys)
                if (twKeyIs(k, b.key, true)) return twSendMsg(b.msg, obj, 0, 0, 0);
            // A key of 0 in the table means none is bound, and must not match.
            if (twkey.retkey != 0 && k == static_cast<uint16_t>(twkey.retkey))
                return twSendMsg(TWM_EXECUTE, obj, 0, 0, 0);
            // The form's keys are tried before the letter search, so a printable key the form uses
            // does not select an item.
            if (twFormKeys(msg, to, p1, p2, p3) == 1) return 0;
            if (is_seek_key(k)) {
                // A disabled or locked box swallows the character and does not hand it to the
                // default filter.
                if (twObjInert(obj)) return 0;
                return twlb_seekitem(lb, k) == 0 ? twSendMsg(TWM_REDRAW, obj, 0, 0, 0) : 0;
            }
            return twDefaultSysFilter(msg, to, p1, p2, p3);
        }
        case TWM_NEXTITEM:
        case TWM_PREVITEM: return 0;
        case TWM_SAVE:
            if (int16_t *var = static_cast<int16_t *>(obj->UserVar)) {
                int v = lb->cur + 1;
                *var = static_cast<int16_t>((obj->flags & TWOBJ_DISABLED) ? -v : v);
            }
            return 0;
        case TWM_EXECUTE:
            // Answers -1 when no form is running the box, but 0 when the box merely has no
            // function or is inert.
            if (!twObjFormRunning(obj)) return -1;
            if (!obj->func || twObjInert(obj)) return 0;
            return obj->func(TWM_EXECUTE, obj, p1, p2, p3);
        case TWM_REDRAW: return DrawLBox(obj);
        case TWM_LB_PREVITEM:
        case TWM_LB_NEXTITEM:
        case TWM_LB_PREVPAGE:
        case TWM_LB_NEXTPAGE:
        case TWM_LB_ITEMLEFT:
        case TWM_LB_ITEMRIGHT: {
            // These messages change the choice, so a disabled or locked box ignores them, whoever
            // sent them.
            if (twObjInert(obj)) return 0;
            int16_t (*move)(TWLBOX *) = msg == TWM_LB_PREVITEM   ? twlb_previtem
                                        : msg == TWM_LB_NEXTITEM ? twlb_nextitem
                                        : msg == TWM_LB_PREVPAGE ? twlb_prevpage
                                        : msg == TWM_LB_NEXTPAGE ? twlb_nextpage
                                        : msg == TWM_LB_ITEMLEFT ? twlb_itemleft
                                                                 : twlb_itemright;
            return move(lb) == 0 ? twSendMsg(TWM_REDRAW, obj, 0, 0, 0) : 0;
        }
        // The scroll bar moves the view of a disabled or locked box too: it changes no choice.
        case TWM_LB_SCROLLUP:
        case TWM_LB_SCROLLDOWN:
        case TWM_LB_SCROLLPAGEUP:
        case TWM_LB_SCROLLPAGEDOWN: {
            int16_t (*move)(TWLBOX *) = msg == TWM_LB_SCROLLUP       ? twlb_scrlitemup
                                        : msg == TWM_LB_SCROLLDOWN   ? twlb_scrlitemdown
                                        : msg == TWM_LB_SCROLLPAGEUP ? twlb_scrlpageup
                                                                     : twlb_scrlpagedown;
            return move(lb) == 0 ? twSendMsg(TWM_REDRAW, obj, 0, 0, 0) : 0;
        }
        // A notch of the wheel scrolls the view a row, as the scroll bar's buttons do.
        case TWM_MOUSEWHEELUP: return twSendMsg(TWM_LB_SCROLLUP, obj, 0, 0, 0);
        case TWM_MOUSEWHEELDOWN: return twSendMsg(TWM_LB_SCROLLDOWN, obj, 0, 0, 0);
        case TWM_ENABLE: obj->flags &= ~TWOBJ_DISABLED; return 0;
        case TWM_DISABLE: obj->flags |= TWOBJ_DISABLED; return 0;
        case TWM_LOCK: obj->flags |= TWOBJ_LOCKED; return 0;
        case TWM_UNLOCK: obj->flags &= ~TWOBJ_LOCKED; return 0;
        case TWM_MOUSEDOWN:
        case TWM_MOUSEUP:
        case TWM_MOUSEDRAG:
        case TWM_DBLCLICK: return twObjMouse(TWT_LISTBOX, msg, to, p1, p2, p3);
        default: return twDefaultSysFilter(msg, to, p1, p2, p3);
    }
}

// ---------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------

int tw_sbar_calc(int low, int pos, int range, int track) {
    // Returns the slider's offset on the track, from 0 to `track`. Position 5 of range 20 on a
    // track of 7 is 25 percent, which gives 1; position 1 would round to 0 but is raised to 1, so
    // the slider shows that the view has left the start.
    if (pos == low || range <= 0 || track <= 0) return 0;
    unsigned pct = static_cast<unsigned>(pos) * 100u / static_cast<unsigned>(range);
    if (pct >= 100) return track;
    int r = static_cast<int>(pct * static_cast<unsigned>(track) / 100u);
    return r < 1 ? 1 : r;
}

void tw_sbar_draw(TWWIN *win, int row, int col, int len, int pos, int horizontal, TWBORDER *border, int attr1,
                  int attr2) {
    if (!win || !border || len < 2) return;
    uint8_t a1 = static_cast<uint8_t>(attr1), a2 = static_cast<uint8_t>(attr2);
    // Cell i of the bar, along its row or down its column.
    auto put = [&](int i, uint8_t ch, uint8_t a) {
        if (horizontal)
            twWinPutCAX(win, row, col + i, ch, a, TWOF_SCREEN);
        else
            twWinPutCAX(win, row + i, col, ch, a, TWOF_SCREEN);
    };
    put(0, horizontal ? border->lbtn : border->ubtn, a1);
    for (int i = 1; i <= len - 2; i++) put(i, border->sbarbg, a2);
    put(len - 1, horizontal ? border->rbtn : border->dbtn, a1);
    // A bar of two cells has no track; the slider stays on the track between the buttons.
    int at = len - 1;
    if (len >= 3) {
        // The buttons take two of the `len` cells, so the offset runs from 0 to `len - 3`. A bar
        // of 10 cells allows 0 to 7, which matches the `rows - 3` that DrawLBox passes as track.
        int p = pos < 0 ? 0 : pos > len - 3 ? len - 3 : pos;
        at = len > 3 ? p + 1 : 1;
        put(at, horizontal ? border->hsbar : border->vsbar, a2);
    }
    if (horizontal)
        twWinAt(win, row, col + len - 1);
    else
        twWinAt(win, row + at, col);
}

int16_t twAdjPortForObj(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_ADJPORT);
    TWWIN *win = obj->win;
    if (!win) return -1;
    // Only rows are adjusted, and by one more than the gap: `area.up` 3 against `vp.up` 5 asks for
    // -3. A box that sticks out at both ends is brought in at its upper edge.
    if (obj->area.up < win->vp.up)
        twWinMovePort(win, -(win->vp.up - obj->area.up + 1), 0);
    else if (obj->area.lo > win->vp.lo)
        twWinMovePort(win, obj->area.lo - win->vp.lo + 1, 0);
    return 0;
}

int16_t DrawLBox(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_DRAW);
    TWLBOX *lb = state_of(obj);
    TWWIN *win = obj->win;
    if (!win) return -1;
    bool disabled = (obj->flags & TWOBJ_DISABLED) != 0;
    int normal = disabled ? twObjSlot(obj, 5) : twObjSlot(obj, 3);
    // Focus outranks the disabled colour, so the current item of a disabled box still shows where
    // the focus is.
    int current = (obj->flags & TWOBJ_FOCUS) ? twObjSlot(obj, 4) : disabled ? twObjSlot(obj, 5) : twObjSlot(obj, 2);
    int frame = twObjSlot(obj, 1);
    const TWBOX &a = obj->area;
    bool off = false;
    if (lb->border) {
        if (lb->lbflags & TWLB_SCROLLBAR)
            lb->slider = static_cast<int16_t>(tw_sbar_calc(0, lb->top, lb->nrows - lb->rows, lb->rows - 3));
        // The frame is drawn once for each request, and before the scroll bar, which lies on its
        // right edge and would be overwritten.
        if (lb->lbflags & TWLB_DRAWFRAME) {
            twWinOff(win);
            off = true;
            twBox(win, a.up, a.lf, a.lo, a.rt, lb->border, frame, 0, 0, TWOF_FLUSH);
            lb->lbflags &= ~TWLB_DRAWFRAME;
        }
        if (lb->lbflags & TWLB_SCROLLBAR) {
            // `off` makes sure that one twWinOff matches the single twWinOn at the end, whichever
            // parts are drawn.
            if (!off) twWinOff(win);
            off = true;
            tw_sbar_draw(win, a.up + 1, a.rt, lb->rows, lb->slider, 0, lb->border, frame, frame);
        }
    }
    if (!off) twWinOff(win);
    if (lb->lbflags & TWLB_DRAWALL) {
        for (int j = 0; j < lb->cols; j++)
            for (int r = 0; r < lb->rows; r++) draw_item(obj, twlb_rc_ndx(lb, r, j), normal, current);
        lb->lbflags &= ~(TWLB_DRAWALL | TWLB_DRAWITEMS);
    } else {
        // `prev` is no longer current and so gets the normal colour. If both are the same item it
        // is drawn once, which also shows a change of focus that moved nothing.
        draw_item(obj, lb->prev, normal, current);
        if (lb->prev != lb->cur) draw_item(obj, lb->cur, normal, current);
        lb->lbflags &= ~TWLB_DRAWITEMS;
    }
    // A current item scrolled out of view keeps the cursor where it was.
    int row, col;
    twlb_ndx_rc(lb, lb->cur, &row, &col);
    int b = lb->border ? 1 : 0;
    if (row >= 0 && row < lb->rows) twWinAt(win, a.up + b + row, a.lf + b + lb->width * col);
    // Runs while the window is still off, so a shifted view and the new contents come before the
    // twWinOn.
    twAdjPortForObj(obj);
    twWinOn(win);
    return 0;
}
