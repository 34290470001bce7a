// Forms of controls: the form and control records, the handler table by control type, form
// start, end and abort, the focus and group rules, form keys, control lookup, field buffers.
#include "tw.h"
#include "twctl.h"

#include <cstring>

// Keeps a window's controls in one linked list and bases form order, groups and lookup on the
// order of that list. Placing a control adds it to the window's form and fills the handler entry
// of its type. Starting a form raises the running flag and sends TWM_SETFOCUS; without that flag
// twStdObjGetFocus grants no focus. Form keys are turned into posted messages, and the group and
// item moves choose a target and send it TWM_SETFOCUS. Ending checks the required controls before
// it asks them to save, while aborting just drops the running flag. twLoadForms puts these
// operations into twFuncTable.
TWINPFUNC InpFuncTbl[TWINPFUNCS];

// The control that the main menu key opens and focuses; null means there is none, and twFormKeys
// then answers -1.
TWOBJ *twmctl = nullptr;

namespace {

constexpr const char *kModule = "twobjget";

// The lines its control checks report, one for each operation (see twObjCheck).
enum CheckLine : int {
    LINE_GETFOCUS = 412,
    LINE_LOOSEFOCUS = 447,
    LINE_NEXTGROUP = 486,
    LINE_PREVGROUP = 521,
    LINE_NEXTITEM = 559,
    LINE_PREVITEM = 596,
    LINE_GROUPDEFAULT = 633,
};

// The cast holds as long as the link is the first member of TWOBJ, since list nodes are turned
// back into controls without any offset.
TWOBJ *as_obj(LLINK *l) { return reinterpret_cast<TWOBJ *>(l); }
TWOBJ *next_of(const TWOBJ *obj) { return as_obj(obj->link.next); }
TWOBJ *prev_of(const TWOBJ *obj) { return as_obj(obj->link.prev); }
bool leader(const TWOBJ *obj) { return obj->flags & TWOBJ_GROUP; }
bool skipped(const TWOBJ *obj) { return obj->flags & TWOBJ_SKIP; }

// The walks of the group moves go round the form: after the last control comes the first.
TWOBJ *next_round(const TWOBJ *obj) {
    // A control that is in no list gives null, which ends the walk in group_move; a control alone
    // in its form gives itself.
    return obj->link.next ? next_of(obj) : as_obj(obj->link.list ? obj->link.list->head : nullptr);
}
TWOBJ *prev_round(const TWOBJ *obj) {
    return obj->link.prev ? prev_of(obj) : as_obj(obj->link.list ? obj->link.list->tail : nullptr);
}

// A group runs from a control with TWOBJ_GROUP up to the next such control. Controls ahead of the
// first flagged one also form a group, and the head of the list then stands in as its leader.
TWOBJ *group_leader(TWOBJ *p) {
    while (!leader(p) && p->link.prev) p = prev_of(p);
    return p;
}

TWOBJ *group_last(TWOBJ *p) {
    while (p->link.next && !leader(next_of(p))) p = next_of(p);
    return p;
}

bool form_running(const TWWIN *win) { return win && win->form && (win->form->flags & TWFORM_RUNNING); }

bool has_controls(const TWWIN *win) { return win && win->form && win->form->objs.head; }

int16_t focus_to(TWOBJ *obj) { return twSendMsg(TWM_SETFOCUS, obj, 0, 0, 0) ? -1 : 0; }

// The group moves leave the focus where it is when no other group can take it, and
// the item moves when no other member of the group can: the walks end at their start.
int16_t group_move(TWOBJ *obj, bool forward) {
    if (!obj->link.list) return 0;
    // In a form that opens with a leader, the first leader met when walking back from a member is
    // that of its own group, so it is passed over once. With groups A a1 and B b1, going back from
    // b1 meets B, passes it, and stops at A.
    bool pass_own_leader = !forward && !leader(obj);
    TWOBJ *target = nullptr;
    for (TWOBJ *p = forward ? next_round(obj) : prev_round(obj); p && p != obj;
         p = forward ? next_round(p) : prev_round(p)) {
        if (!leader(p)) continue;
        if (pass_own_leader) {
            pass_own_leader = false;
            continue;
        }
        // The skip flag is tested on the leader alone, so a skipped leader takes its whole group
        // out of the group moves.
        if (!skipped(p)) {
            target = p;
            break;
        }
    }
    if (!target) return 0;
    // The mark must be set before FindGroupDefault runs. In a form with one group, the forward
    // walk from a member comes round to its own leader; the mark then leads back to obj, and the
    // move ends without a focus change.
    if (!leader(obj)) obj->flags |= TWOBJ_GROUPMARK;
    TWOBJ *dest = FindGroupDefault(target);
    return dest == obj ? 0 : focus_to(dest);
}

int16_t item_move(TWOBJ *obj, bool forward) {
    TWOBJ *p = obj;
    do {
        // The steps form a ring inside the group: with leader L and members a and b, forward goes
        // L, a, b, L and backward goes L, b, a, L.
        if (forward)
            p = !p->link.next || leader(next_of(p)) ? group_leader(p) : next_of(p);
        else
            p = !p->link.prev || leader(p) ? group_last(p) : prev_of(p);
        // Tested before the skip flag, so that the loop ends after one full round even when every
        // other member is skipped.
        if (p == obj) return 0;
    } while (skipped(p));
    return focus_to(p);
}

int16_t search_id(TWOBJ *obj, TWOBJSEARCH *s) {
    if (obj->id != s->id) return 0;
    s->found = obj;
    return 1;
}

} // namespace

int16_t DefaultPreFormFunc(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWWIN *win = static_cast<TWWIN *>(to);
    if (win && win->form) LLSetCurNode(&win->form->objs, win->form->objs.head);
    return 0;
}

int16_t DefaultPreObjFunc(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) { return 0; }
int16_t DefaultPostObjProc(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) { return 0; }
int16_t DefaultPostFormProc(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) { return 0; }

void SetDefaultFormFuncs(TWFORM *form) {
    form->PreForm = DefaultPreFormFunc;
    form->PreObject = DefaultPreObjFunc;
    form->PostObject = DefaultPostObjProc;
    form->PostForm = DefaultPostFormProc;
}

TWFORM *twCreateForm(void) {
    // The list and the flags are not set here, so the form depends on twAlloc returning zeroed
    // memory.
    TWFORM *form = static_cast<TWFORM *>(twAlloc(1, sizeof(TWFORM)));
    if (form) SetDefaultFormFuncs(form);
    return form;
}

// The extra bytes lie directly behind the record in the same block, so one twFree releases both. A
// numeric field keeps its TWNUM and digit buffers there. Pointers into that space can be set only
// after this call, because the block's address is not known when the template is filled.
TWOBJ *twObjCreate(const TWOBJ *tmpl, int extra) {
    if (!tmpl || extra < 0) return nullptr;
    TWOBJ *obj = static_cast<TWOBJ *>(twAlloc(1, sizeof(TWOBJ) + static_cast<size_t>(extra)));
    if (obj) *obj = *tmpl;
    return obj;
}

int AddInpObj(TWWIN *win, int kind, TWOBJ *obj) {
    if (!obj) return -1;
    if (!win) win = obj->win;
    if (!win || (kind != 1 && kind != 2)) return -1;
    // A reference to the window's own pointer, so a form created here stays with the window. Kind
    // 1 is the list of border controls, kind 2 the form proper. If the append fails, a new form
    // remains empty, which has_controls treats as no form to run.
    TWFORM *&form = kind == 1 ? win->bol : win->form;
    if (!form) form = twCreateForm();
    if (!form) return -1;
    return LLPutTail(&form->objs, &obj->link) == 1 ? 0 : -1;
}

TWOBJ twObjTemplate(TWWIN *win, int16_t type, int row, int col, int depth, int width, TWFLAG flags, TWPFI func,
                    void *var, const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter) {
    TWOBJ t = {};
    t.magic = TWMAGICOBJ;
    t.win = win;
    t.typenbr = type;
    t.area.up = static_cast<int16_t>(row);
    t.area.lf = static_cast<int16_t>(col);
    t.area.depth = static_cast<int16_t>(depth);
    t.area.width = static_cast<int16_t>(width);
    // The lower and right edges are inclusive: column 10 with width 8 ends at column 17, and a
    // depth of 1 gives lo equal to row.
    t.area.lo = static_cast<int16_t>(row + depth - 1);
    t.area.rt = static_cast<int16_t>(col + width - 1);
    t.flags = flags;
    t.filter = filter;
    t.colr = colr ? colr : twDefaultAttr(type);
    t.id = static_cast<int16_t>(id);
    t.func = func;
    t.help = const_cast<char *>(help);
    t.stat = const_cast<char *>(stat);
    t.UserVar = var;
    return t;
}

TWOBJ *twObjLabelled(TWWIN *win, int16_t type, int row, int col, int width, const char *label, int extra, TWFLAG flags,
                     TWPFI func, void *var, const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter) {
    size_t len = label ? std::strlen(label) : 0;
    if (len > TWMAXLABEL || extra < 0) return nullptr;
    TWOBJ t =
        twObjTemplate(win ? win : wcurrent, type, row, col, 1, width, flags, func, var, stat, help, colr, id, filter);
    // One byte more than the label is reserved for its terminator. The copy below does not write
    // that byte and relies on the block being zeroed. "Save" with no extra space takes 5 bytes.
    TWOBJ *obj = twObjCreate(&t, static_cast<int>(len) + 1 + extra);
    if (!obj) return nullptr;
    obj->tag = reinterpret_cast<char *>(obj + 1);
    if (len) std::memcpy(obj->tag, label, len);
    return obj;
}

int16_t twObjPlace(TWWIN *win, int row, int col, TWOBJ *obj, int16_t type, TWPFI handler, TWPFI mouse) {
    if (!obj || obj->magic != TWMAGICOBJ || type < 0 || type >= TWINPFUNCS) return -1;
    if (!win) win = obj->win;
    // A row or column of -1 keeps the position given at creation. The far edge is recomputed with
    // the near one, so depth and width stay as they were.
    if (row != -1) {
        obj->area.up = static_cast<int16_t>(row);
        obj->area.lo = static_cast<int16_t>(row + obj->area.depth - 1);
    }
    if (col != -1) {
        obj->area.lf = static_cast<int16_t>(col);
        obj->area.rt = static_cast<int16_t>(col + obj->area.width - 1);
    }
    if (!win || AddInpObj(win, 2, obj) != 0) return -1;
    obj->win = win;
    TWINPFUNC &entry = InpFuncTbl[type];
    // The entry is shared by all controls of the type, so a handler already in the table stays and
    // the one passed in is ignored.
    if (!entry.handler) entry.handler = handler;
    if (!entry.mouse) entry.mouse = mouse;
    twSendMsg(TWM_REDRAW, obj, 0, 0, 0);
    return 0;
}

// Takes over the control: it is freed when placement fails, so after a null result the caller must
// not touch it again.
TWOBJ *twObjPlaceOrFree(TWOBJ *obj, int row, int col, TWOBJFORMFN form) {
    if (!obj) return nullptr;
    if (form(obj->win, row, col, obj) != 0) {
        twObjFree(obj);
        return nullptr;
    }
    return obj;
}

void twObjFree(TWOBJ *obj) {
    // A text editor's lines are blocks of their own; they go with the control.
    if (obj->typenbr == TWT_TEXTED) twTedFree(obj);
    twFree(obj);
}

int twFormFree(TWFORM *form) {
    if (!form) return -1;
    // Controls are unlinked before they are freed. Static ones are just unlinked, as their memory
    // does not belong to the form.
    while (LLINK *l = LLDelHead(&form->objs)) {
        TWOBJ *obj = reinterpret_cast<TWOBJ *>(l);
        if (!(obj->flags & TWOBJ_STATIC)) twObjFree(obj);
    }
    twFree(form);
    return 0;
}

int twWinDelForm(TWWIN *win) {
    if (!win || !win->form) return -1;
    twFormFree(win->form);
    win->form = nullptr;
    // The focused control may just have been freed, so the pointer to it must go together with the
    // form.
    win->objfocus = nullptr;
    return 0;
}

int16_t twFormKeys(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg != TWM_KEY) return 0;
    int k = static_cast<uint16_t>(twParamKey(p1));
    struct Post {
        int16_t binding;
        bool either;
        int16_t msg;
    };
    // Built on each call because the bindings are read from twkey at run time. The first match
    // wins, so a key bound to two actions performs the earlier one in this list.
    const Post posts[] = {
        {twkey.fldup, true, TWM_PREVGROUP}, {twkey.flddown, true, TWM_NEXTGROUP}, {twkey.abort, false, TWM_ABORTFORM},
        {twkey.done, false, TWM_ENDFORM},   {twkey.menuup, true, TWM_PREVITEM},   {twkey.menudown, true, TWM_NEXTITEM},
    };
    for (const Post &p : posts) {
        if (twKeyIs(k, p.binding, p.either)) {
            twPostMsg(p.msg, to, p1, p2, p3);
            return 1;
        }
    }
    if (twKeyIs(k, twkey.mainmenu, false)) {
        if (!twmctl) return -1;
        twPostMsg(TWM_MENUOPEN, twmctl, 0, 0, 0);
        twPostMsg(TWM_SETFOCUS, twmctl, 0, 0, 0);
        return 0;
    }
    if (twKeyIs(k, twkey.help, false)) {
        twHelpWindow(to);
        return 1;
    }
    bool size = twKeyIs(k, twkey.winsize, false), move = twKeyIs(k, twkey.winmove, false);
    if (size || move) {
        TWWIN *w = twWinFromVoid(to);
        // The corner is packed with the lower row in the high 16 bits and the right column in the
        // low ones: row 10, column 40 gives 655400. A window without the matching flag is left
        // alone, yet the key still counts as used.
        if (w && (w->flags & (size ? TWW_SIZE : TWW_MOVE)))
            twPostMsg(TWM_WINADJUST, w,
                      (static_cast<TWPARAM>(static_cast<uint16_t>(w->ob.lo)) << 16) + static_cast<uint16_t>(w->ob.rt),
                      0, size ? 2 : 3);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Loading, form start, end and abort
// ---------------------------------------------------------------------------------------

// Controls and windows of an earlier run of the toolkit are gone: no menu control and no
// status line are known until the program names them again.
int twLoadForms(void) {
    twmctl = nullptr;
    twStatWin(nullptr);
    statrow = statcol = statattr = statlen = 0;
    TWFUNCTABLE &ft = twFuncTable;
    ft.objhit = FindObjHit;
    ft.adjborder = twAdjBorderObjs;
    ft.startform = twStartForm;
    ft.endform = tw_end_form;
    ft.abortform = tw_abort_form;
    ft.prevgroup = PrevGroup;
    ft.prevgroupitem = PrevGroupItem;
    ft.nextgroup = NextGroup;
    ft.nextgroupitem = NextGroupItem;
    ft.getfocus = twStdObjGetFocus;
    ft.loosefocus = twStdObjLooseFocus;
    return 0;
}

int16_t twStartForm(TWWIN *win, TWOBJ *obj) {
    if (!has_controls(win)) return -1;
    if (win->form->flags & TWFORM_RUNNING) return 0;
    if (!obj) {
        // The skip flag is looked at only when no control was named; a control passed in by the
        // caller is used as it is.
        obj = as_obj(win->form->objs.head);
        while (obj && skipped(obj)) obj = next_of(obj);
        if (!obj) twTerror("No valid object to focus on in form");
    }
    twForAllInForm(win, tw_form_clear_visited_flag, 0);
    // Must come before TWM_SETFOCUS, since twStdObjGetFocus refuses a form that is not running.
    // The visited flags are cleared earlier still, because taking the focus sets the first of them
    // again.
    win->form->flags |= TWFORM_RUNNING;
    twSendMsg(TWM_SETFOCUS, obj, 0, 0, 0);
    return 0;
}

// Posts the request, whereas tw_end_form does the work at once and returns its result.
int16_t twEndForm(TWWIN *win) {
    twPostMsg(TWM_ENDFORM, win, 0, 0, 0);
    return 0;
}

int16_t twAbortForm(TWWIN *win) {
    twPostMsg(TWM_ABORTFORM, win, 0, 0, 0);
    return 0;
}

int16_t tw_end_form(TWWIN *win) {
    if (!has_controls(win)) return -1;
    // A missing required control stops the end here: nothing has been saved and the form goes on
    // running.
    if (twForAllInForm(win, tw_check_required_fields, 0)) return -1;
    // Saving stops at the first control that answers nonzero; those before it have already handled
    // TWM_SAVE. The running flag is cleared in either case.
    int16_t r = twForAllInForm(win, tw_save_all_edits, 0);
    win->form->flags &= ~TWFORM_RUNNING;
    return r;
}

// Sends no TWM_SAVE, so numbers typed into the fields are not written to their variables.
int16_t tw_abort_form(TWWIN *win) {
    if (!win || !win->form) return -1;
    win->form->flags &= ~TWFORM_RUNNING;
    return 0;
}

int16_t twForAllInForm(TWWIN *win, TWFORMVISITFN fn, TWPARAM arg) {
    if (!has_controls(win) || !fn) return -1;
    for (LLINK *l = win->form->objs.head; l;) {
        // Read before the call, so that fn may unlink or free the control it is given. The first
        // nonzero result ends the walk and is returned.
        LLINK *next = l->next;
        if (int16_t r = fn(as_obj(l), arg)) return r;
        l = next;
    }
    return 0;
}

int16_t tw_check_required_fields(TWOBJ *obj, TWPARAM) {
    // Required means that the control has had the focus since the form started, as
    // twStdObjGetFocus records it; the value itself is not examined.
    return (obj->flags & TWOBJ_REQUIRED) && !(obj->flags & TWOBJ_VISITED) ? 1 : 0;
}

int16_t tw_save_all_edits(TWOBJ *obj, TWPARAM) { return twSendMsg(TWM_SAVE, obj, 0, 0, 0); }

int16_t tw_form_clear_visited_flag(TWOBJ *obj, TWPARAM) {
    obj->flags &= ~TWOBJ_VISITED;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Focus and groups
// ---------------------------------------------------------------------------------------

TWOBJ *twStdObjGetFocus(TWOBJ *obj, int forced) {
    twObjCheck(obj, kModule, LINE_GETFOCUS);
    TWWIN *w = obj->win;
    if (!form_running(w)) return nullptr;
    if (w != wcurrent) {
        // Selecting the window hands the focus on to its objfocus.
        w->objfocus = obj;
        return twSendMsg(TWM_WINSELECT, w, 0, 0, 0) ? nullptr : obj;
    }
    // A refusal here leaves the focus and the flags of obj untouched. The old control must let go
    // first, because twStdObjLooseFocus clears objfocus, which is set to the new control below.
    if (w->objfocus && twSendMsg(TWM_KILLFOCUS, w->objfocus, static_cast<TWPARAM>(forced), 0, 0)) return nullptr;
    w->objfocus = obj;
    obj->flags |= TWOBJ_FOCUS;
    LLSetCurNode(&w->form->objs, &obj->link);
    // Called for its side effect of clearing an old group mark. In a group L, a, b, c with b
    // marked, focus going straight to c would otherwise leave two marks later, and the next entry
    // would stop at b.
    FindGroupDefault(obj);
    obj->flags |= TWOBJ_VISITED;
    return obj;
}

// The focus bit is cleared rather than flipped, and the window's focus is dropped only when
// it is this control's: a control asked to let go of a focus it does not hold must neither
// come out of it marked as focused nor take the focus away from the control that has it.
int16_t twStdObjLooseFocus(TWOBJ *obj, int forced) {
    twObjCheck(obj, kModule, LINE_LOOSEFOCUS);
    TWWIN *w = obj->win;
    // The question goes to the control that holds the focus, which need not be obj. A nonzero
    // answer keeps everything as it is; a forced release does not ask.
    if (w && w->objfocus && !forced && twSendMsg(TWM_VALIDATE, w->objfocus, 0, 0, 0)) return -1;
    // A leader needs no mark: group_move asks with the leader, and FindGroupDefault gives back the
    // control it was asked about when it finds no mark.
    if (!leader(obj)) obj->flags |= TWOBJ_GROUPMARK;
    obj->flags &= ~TWOBJ_FOCUS;
    if (w && w->objfocus == obj) w->objfocus = nullptr;
    return 0;
}

int16_t NextGroup(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_NEXTGROUP);
    return group_move(obj, true);
}

int16_t PrevGroup(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_PREVGROUP);
    return group_move(obj, false);
}

int16_t NextGroupItem(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_NEXTITEM);
    return item_move(obj, true);
}

int16_t PrevGroupItem(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_PREVITEM);
    return item_move(obj, false);
}

// Finds the member that a group was last left from, and uses up its mark. In a group L, a, b with
// b marked, the first call gives b and a second call for L gives L. A call therefore changes state
// and must not serve as a mere query.
TWOBJ *FindGroupDefault(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_GROUPDEFAULT);
    TWOBJ *p = group_leader(obj);
    if (!p->link.next || leader(next_of(p)) || (p->flags & TWOBJ_GROUPMARK)) return p;
    TWOBJ *q = next_of(p);
    while (!(q->flags & TWOBJ_GROUPMARK) && q->link.next && !leader(next_of(q))) q = next_of(q);
    if (!(q->flags & TWOBJ_GROUPMARK)) return obj;
    q->flags &= ~TWOBJ_GROUPMARK;
    return q;
}

// ---------------------------------------------------------------------------------------
// Lookup
// ---------------------------------------------------------------------------------------

TWOBJ *FindObjHit(TWWIN *win, int row, int col, int border) {
    if (!win) return nullptr;
    TWFORM *form = border ? win->bol : win->form;
    if (!form) return nullptr;
    for (LLINK *l = form->objs.head; l; l = l->next) {
        const TWBOX &a = as_obj(l)->area;
        // Edges count as inside, and of overlapping controls the first in the list wins.
        // Parentheses and brackets drawn around a numeric field lie outside its area and do not
        // hit it.
        if (a.up <= row && row <= a.lo && a.lf <= col && col <= a.rt) return as_obj(l);
    }
    return nullptr;
}

int16_t twSearchObjs(LLINK *obj, TWPARAM search) {
    return search_id(as_obj(obj), reinterpret_cast<TWOBJSEARCH *>(search));
}

// Windows are reached through their link, which must be their first member. The children are
// searched before the window's own form, so if both hold the id, the form's control is written
// last and stays in found.
int16_t twSearchCWinForObj(LLINK *win, TWPARAM search) {
    TWWIN *w = reinterpret_cast<TWWIN *>(win);
    LLVisitAll(&w->children, twSearchCWinForObj, search);
    if (w->form) LLVisitAll(&w->form->objs, twSearchObjs, search);
    return 0;
}

TWOBJ *twObjFromID(int id) {
    if (!twcrt || !twcrt->root) return nullptr;
    TWOBJSEARCH s = {static_cast<int16_t>(id), nullptr};
    // The search begins with the children of the root window, so controls in a form of the root
    // itself are not found. The record travels as an integer, which must be wide enough for a
    // pointer.
    LLVisitAll(&twcrt->root->children, twSearchCWinForObj, reinterpret_cast<TWPARAM>(&s));
    return s.found;
}

// ---------------------------------------------------------------------------------------
// Field buffers
// ---------------------------------------------------------------------------------------

int twGetFldBuf(TWOBJ *obj, void *dest) {
    if (!obj || !obj->obj || !dest) return -1;
    if (obj->typenbr == TWT_ENTRYFLD) {
        const TWEFLD *fld = static_cast<const TWEFLD *>(obj->obj);
        // The caller must provide room for the whole field text and its terminator; no size is
        // passed.
        std::strcpy(static_cast<char *>(dest), fld->buf);
        return 0;
    }
    if (obj->typenbr != TWT_NUMFLD) return -1;
    char text[TWFMTBUFSIZE] = {};
    // An integer field with 2 decimals, no fixed point, and the digits 12 and 5 gives "1250", so
    // dest receives 1250. The variable at dest must have the type that the flags name.
    twNumSave(text, static_cast<const TWNUM *>(obj->obj), obj->flags);
    // The value the end of the form would store; with several type bits the narrowest wins.
    twNumTextToVar(text, obj->flags, dest);
    return 0;
}

int twPutFldBuf(TWOBJ *obj, const void *src) {
    if (!obj || !obj->obj || !src) return -1;
    if (obj->typenbr == TWT_ENTRYFLD) {
        TWEFLD *fld = static_cast<TWEFLD *>(obj->obj);
        const char *text = static_cast<const char *>(src);
        size_t len = std::strlen(text);
        // maxpos is the last position, so with maxpos 9 a text of 10 characters fits and one of 11
        // is refused before the buffer changes.
        if (len > static_cast<size_t>(fld->maxpos) + 1) return -1;
        std::memcpy(fld->buf, text, len + 1);
        tw_fix_mask(fld->buf, fld->mask);
        return 0;
    }
    if (obj->typenbr != TWT_NUMFLD) return -1;
    // Changes the digits held by the field; its variable is written later, on TWM_SAVE. No redraw
    // is sent, so the caller must ask for one to show the new number.
    twNumLoad(static_cast<TWNUM *>(obj->obj), src, obj->flags);
    return 0;
}
