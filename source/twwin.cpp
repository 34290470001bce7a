// Window records and the window tree: creation and delivery, linking, selection and the
// current window, lookup, the default window filter, and closing a window with its branch.
#include "tw.h"
#include "twctl.h"

// Keeps each window in two lists: `link` joins it to its siblings under a parent, `slink` to the
// screen's `wins` list, whose head becomes `wcurrent`. Creation fills a record, then delivers it
// through a message, the window's filter or a direct call. `twWinDeliver` allocates the buffer,
// links the window and selects it, which moves it to the front of both lists. Closing works the
// other way: it restores the area underneath, destroys the branch children first, then repaints
// from the root.
TWWIN *wcurrent = nullptr;
TWFLAG twStdWinFlags = TWW_CURSOR | TWW_SCROLL | TWW_SHADOW | TWW_MOVE | TWW_SIZE;
TWFLAG twStdRootWinFlags = TWW_ROOT | TWW_SCROLL;

namespace {

TWWIN *win_of_slink(LLINK *l) {
    // `self` follows `slink` in the record, so the link leads back to its window.
    return l ? *reinterpret_cast<TWWIN **>(l + 1) : nullptr;
}

bool send_hook(void) { return twFuncTable.sendmsg != nullptr; }

// The record twWinDeliver freed last: a refused delivery that never reached twWinDeliver
// leaves its record to the creator, which must free it.
TWWIN *freed_by_deliver = nullptr;

// Frees just the buffer, the title and the record. Forms and list membership must be dealt with
// first, as `tw_WinCloseBranch` does.
void free_record(TWWIN *win) {
    if (win->tbuf) twFree(win->tbuf);
    if (win->title) twFree(win->title);
    twFree(win);
}

struct IdSearch {
    int id;
    TWWIN *found;
};

// The cast from node to window relies on `link` being the first member of the record. The result
// of the nested visit is not passed up, so after a match among the children the outer list goes
// on, and a later match there with the same id replaces the deeper one.
int16_t twSearchChildren(LLINK *node, TWPARAM arg) {
    TWWIN *w = reinterpret_cast<TWWIN *>(node);
    IdSearch *s = reinterpret_cast<IdSearch *>(arg);
    if (w->id == s->id) {
        s->found = w;
        return 1; // stop visiting this sibling list
    }
    LLVisitAll(&w->children, twSearchChildren, arg);
    return 0;
}

// Focus goes to the window's own focused control, else to its form's current control.
TWOBJ *focus_target(TWWIN *w) {
    if (!w) return nullptr;
    if (w->objfocus) return w->objfocus;
    if (w->form) return reinterpret_cast<TWOBJ *>(LLGetCurrent(&w->form->objs));
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------

TWWIN *twCreateWin(TWWIN *parent, int up, int lf, int lo, int rt, const char *title, TWFLAG flags, int minrows,
                   int mincols, TWBORDER *bstyl, TWCOLOR *colr, int id, TWPFI filter) {
    TWWIN *win = static_cast<TWWIN *>(twAlloc(1, sizeof(TWWIN)));
    if (!win) return nullptr;
    win->self = win;
    win->magic = TWMAGICWIN;
    // A border takes one cell on each side. Rows 1 to 22 and columns 0 to 79 with a border give 22
    // - 1 + 1 - 2 = 20 rows and 78 columns. A larger `minrows` or `mincols` makes the buffer
    // bigger than the visible part.
    int k = bstyl ? 2 : 0;
    int nr = lo - up + 1 - k, nc = rt - lf + 1 - k;
    win->nr = static_cast<int16_t>(minrows > nr ? minrows : nr);
    win->nc = static_cast<int16_t>(mincols > nc ? mincols : nc);
    // A buffer needs at least one cell and must fit the 16-bit size; anything else is a
    // window that cannot exist.
    long cells = static_cast<long>(win->nr) * win->nc;
    // At two bytes a cell the limit is 32767 cells: 400 by 80 needs 64000 bytes and passes, 410 by
    // 80 needs 65600 and is refused.
    if (win->nr < 1 || win->nc < 1 || cells * 2 > UINT16_MAX) {
        twFree(win);
        return nullptr;
    }
    win->tlen = static_cast<uint16_t>(cells * 2);
    twBoxSet(&win->ob, up, lf, lo, rt);
    twBoxSet(&win->ib, up, lf, lo, rt);
    // The viewport counts from zero in buffer cells, unlike `ob` and `ib`, which hold the
    // coordinates passed in.
    twBoxSet(&win->vp, 0, 0, lo - up, rt - lf);
    twBoxEmpty(&win->db);
    if (title) win->title = twStrdup(title);
    win->flags = flags;
    if (flags & TWW_HIDDEN) win->hidecnt = 1;
    win->colr = colr ? colr : twDefaultAttr((flags & TWW_ROOT) ? 1 : 2);
    win->id = static_cast<int16_t>(id);
    win->filter = filter;
    if (bstyl) {
        if (!twBorderList) twBorderList = twBuildBorderList(twBorderData);
        win->bstyl = bstyl;
        // Width and depth are stored beside the edges, so both must shrink by the same two cells.
        win->ib.up++;
        win->ib.lf++;
        win->ib.lo--;
        win->ib.rt--;
        win->ib.width -= 2;
        win->ib.depth -= 2;
        win->vp.lo -= 2;
        win->vp.rt -= 2;
        win->vp.width -= 2;
        win->vp.depth -= 2;
    }
    // A root window comes back undelivered: it has no text buffer yet and is in no list.
    if (flags & TWW_ROOT) return win;
    // A filter may create windows of its own while it delivers this one: their creation
    // must not make this one forget that its record is already gone.
    TWWIN *outer = freed_by_deliver;
    freed_by_deliver = nullptr;
    int16_t r;
    if (send_hook())
        r = twSendMsg(TWM_WINDELIVER, win, reinterpret_cast<TWPARAM>(parent), 0, 0);
    else if (filter)
        r = filter(TWM_WINDELIVER, win, reinterpret_cast<TWPARAM>(parent), 0, 0);
    else
        r = twWinDeliver(win, parent);
    // Only the address is compared, because the record may already be freed. This must be settled
    // before the test below reads `win->link`.
    bool gone = freed_by_deliver == win;
    freed_by_deliver = outer;
    if (r == 0) return win;
    // A record that is still in a list belongs to the window tree and is not freed here, though
    // the creator still gets null.
    if (!gone && !win->link.list && !win->slink.list) free_record(win);
    return nullptr;
}

TWWIN *twWinOpen(int up, int lf, int lo, int rt, const char *title) {
    return twCreateWin(nullptr, up, lf, lo, rt, title, twStdWinFlags, 0, 0, twStdBorder(), nullptr, 0, nullptr);
}

TWWIN *twWinOpenX(int up, int lf, int lo, int rt, const char *title, TWFLAG flags, int minrows, int mincols,
                  TWBORDER *bstyl, TWCOLOR *colr) {
    return twCreateWin(nullptr, up, lf, lo, rt, title, flags, minrows, mincols, bstyl, colr, 0, nullptr);
}

// The buffer and parent tests let a window that is already created or linked be delivered again,
// which then just selects it. On failure the record is freed and noted for `twCreateWin`, so the
// caller must not touch it after -1.
int16_t twWinDeliver(TWWIN *win, TWWIN *parent) {
    if (!win) return -1;
    int16_t r = 0;
    if (!win->tbuf) r = twWinCreate(win);
    if (r == 0 && !win->parent) r = twWinLink(twcrt, parent, win);
    if (r == 0) {
        // The result is not used: if the current window refuses to be deselected, the new one
        // stays open and linked without becoming current.
        NewWinSelect(win);
        return 0;
    }
    free_record(win);
    freed_by_deliver = win;
    return -1;
}

int16_t twWinCreate(TWWIN *win) {
    if (!win) return 0;
    win->tbuf = static_cast<uint8_t *>(twAlloc(win->tlen, 1));
    if (!win->tbuf) return -1;
    uint8_t attr = twWinTextAttr(win);
    // Each cell is a character byte followed by its attribute byte; `tlen` is twice the cell
    // count, so `i + 1` stays inside the buffer.
    for (size_t i = 0; i < win->tlen; i += 2) {
        win->tbuf[i] = ' ';
        win->tbuf[i + 1] = attr;
    }
    return 0;
}

// Both failures return before any list is touched. A root joins only `wins`; any other window
// needs `crt->root` to exist, and hangs from it when no parent is given.
int16_t twWinLink(TWCRT *crt, TWWIN *parent, TWWIN *win) {
    if (!crt) return -1;
    if (win->flags & TWW_ROOT) {
        LLPutHead(&crt->wins, &win->slink);
        return 0;
    }
    if (!crt->root) return -1;
    win->parent = parent ? parent : crt->root;
    LLPutHead(&win->parent->children, &win->link);
    LLPutHead(&crt->wins, &win->slink);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Selection and lookup
// ---------------------------------------------------------------------------------------

void tw_WinSelect(TWWIN *win) {
    TWWIN *parent = win->parent;
    if (!parent) return;
    // Ancestors are raised first, so the outermost branch comes forward before the windows inside
    // it are repainted.
    if (parent->parent) tw_WinSelect(parent);
    LLDelSpec(&parent->children, &win->link);
    LLPutHead(&parent->children, &win->link);
    // Painting runs from tail to head, so the front window is drawn last and covers its siblings.
    for (LLINK *l = parent->children.tail; l; l = l->prev) {
        TWWIN *w = reinterpret_cast<TWWIN *>(l);
        tw_WinPut(w);
        tw_WinPutBranch(w);
    }
}

void tw_WinCurrent(TWCRT *crt) { wcurrent = win_of_slink(crt->wins.head); }

void tw_Win_Select(TWWIN *win) {
    if (!win) return;
    if (win->parent) tw_WinSelect(win);
    LLDelSpec(&twcrt->wins, &win->slink);
    LLPutHead(&twcrt->wins, &win->slink);
    tw_WinCurrent(twcrt);
    twUpdateVIO();
}

// A nonzero answer to either message vetoes the change and is returned before any list moves.
// `wcurrent` is read again after the selection, so the focus goes to the new current window.
int16_t NewWinSelect(TWWIN *win) {
    if (wcurrent) {
        int16_t r = twSendMsg(TWM_WINDESELECT, wcurrent, reinterpret_cast<TWPARAM>(win), 0, 0);
        if (r) return r;
        if (wcurrent->objfocus) {
            r = twSendMsg(TWM_KILLFOCUS, wcurrent->objfocus, 1, 0, 0);
            if (r) return r;
        }
    }
    tw_Win_Select(win);
    if (TWOBJ *obj = focus_target(wcurrent)) twSendMsg(TWM_SETFOCUS, obj, 1, 0, 0);
    return 0;
}

void twWinSelect(TWWIN *win) {
    if (!send_hook()) {
        tw_Win_Select(win);
        return;
    }
    // Unlike in `NewWinSelect`, the answer is ignored here and cannot stop the selection.
    if (wcurrent) twSendMsg(TWM_WINDESELECT, wcurrent, reinterpret_cast<TWPARAM>(win), 0, 0);
    twSendMsg(TWM_WINSELECT, win, 0, 0, 0);
}

// Only windows below the root are searched, so the root's own id is not found.
TWWIN *twWinFromID(int id) {
    if (!twcrt || !twcrt->root) return nullptr;
    IdSearch s{id, nullptr};
    LLVisitAll(&twcrt->root->children, twSearchChildren, reinterpret_cast<TWPARAM>(&s));
    return s.found;
}

TWWIN *twWinFromVoid(void *p) {
    if (!p) return nullptr;
    TWMAGIC magic = static_cast<TWWIN *>(p)->magic;
    if (magic == TWMAGICWIN) return static_cast<TWWIN *>(p);
    if (magic == TWMAGICOBJ) return static_cast<TWOBJ *>(p)->win;
    return nullptr;
}

int16_t twDefaultWinFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (!to) return 0;
    if (static_cast<TWWIN *>(to)->magic == TWMAGICWIN) return twDefaultSysFilter(msg, to, p1, p2, p3);
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    if (obj->magic != TWMAGICOBJ) return 0;
    return twObjHandle(obj, msg, to, p1, p2, p3);
}

// ---------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------

void twWinClose(TWWIN *win) {
    if (!send_hook()) {
        tw_WinClose(win);
        return;
    }
    // Kept only to compare addresses, since the close may free that window. Focus is sent only if
    // another window became current.
    TWWIN *before = wcurrent;
    twSendMsg(TWM_WINCLOSE, win, 0, 0, 0);
    if (wcurrent && wcurrent != before)
        if (TWOBJ *obj = focus_target(wcurrent)) twSendMsg(TWM_SETFOCUS, obj, 0, 0, 0);
}

void twAreaRestore(TWWIN *win) {
    TWBOX b = win->ob, s = win->ob, e = win->ob;
    for (TWWIN *a = win->parent; a; a = a->parent) {
        // Clipping against each ancestor in turn leaves the part that could show; if nothing is
        // left, there is nothing to restore.
        if (twAreaClip(a, &b, &s, &e) == -1) return;
    }
    // The shadow adds one row below and two columns to the right, stopping at the screen edge:
    // with 80 columns, a right edge of 78 grows only to 79.
    if (win->flags & TWW_SHADOW) {
        if (b.lo + 1 < twcrt->rows) b.lo++;
        if (b.rt + 1 < twcrt->cols) b.rt++;
        if (b.rt + 1 < twcrt->cols) b.rt++;
    }
    b.width = static_cast<int16_t>(b.rt - b.lf + 1);
    b.depth = static_cast<int16_t>(b.lo - b.up + 1);
    TWWIN *root = twcrt->root;
    if (b.up < 0 || b.lf < 0 || b.width <= 0 || b.depth <= 0) return;
    // The source is the same cell in the root's buffer: row 2, column 5 with 80 columns starts at
    // (2 * 80 + 5) * 2 = 330 bytes.
    twAreaCopy(twcrt, &b, root->tbuf + (static_cast<size_t>(b.up) * root->nc + b.lf) * 2, root->nc * 2, &b);
    twAreaDirtyBox(&twcrt->chgbox, &b);
}

void tw_WinClose(TWWIN *win) {
    if (!win || (win->flags & TWW_ROOT)) return;
    // This needs the window's box and parent chain, so it must run before the branch is freed.
    twAreaRestore(win);
    TWBOX saved = twcrt->chgbox;
    twAreaDirtyBox(&twcrt->chgbox, &win->ob);
    tw_WinCloseBranch(win);
    tw_WinPut(twcrt->root);
    tw_WinPutBranch(twcrt->root);
    // Drops what the closed window's unclipped box and the repaint added, leaving earlier changes
    // and the area marked by `twAreaRestore` for the update.
    twcrt->chgbox = saved;
    twUpdateVIO();
}

void tw_WinCloseBranch(TWWIN *win) {
    while (LLINK *l = win->children.tail) tw_WinCloseBranch(reinterpret_cast<TWWIN *>(l));
    // Sent after the children are gone but while the window is still linked and its form and
    // buffer exist, so a handler can still use them.
    if (send_hook()) twSendMsg(TWM_WINDESTROY, win, 0, 0, 0);
    tw_WinUnlink(win);
    // What is still queued for the window or its controls would reach them freed.
    twDropMsgsFor(win);
    twWinDelForm(win);
    if (win->bol) {
        twFormFree(win->bol);
        win->bol = nullptr;
    }
    free_record(win);
}

// Recomputing `wcurrent` hands it to the next window in `wins`, so it does not keep pointing at a
// record about to be freed. The loop over children in `tw_WinCloseBranch` also ends only because
// each child leaves its parent's list here.
void tw_WinUnlink(TWWIN *win) {
    LLDelSpec(&twcrt->wins, &win->slink);
    if (win->parent) LLDelSpec(&win->parent->children, &win->link);
    tw_WinCurrent(twcrt);
}
