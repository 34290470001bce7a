// Forms of controls: the form and control records, the handler table by control type, the
// freeing of a window's forms, and the translation of navigation keys into form messages.
#include "tw.h"

TWINPFUNC InpFuncTbl[TWINPFUNCS];

// The menu control that the menu key opens; none exists unless a program registers one.
TWOBJ *twmctl = nullptr;

namespace {

bool key_is(int k, int16_t binding, bool either) {
    if (binding == 0) return false;
    return k == binding || (either && (k & 0xFDFF) == binding);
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
    TWFORM *form = static_cast<TWFORM *>(twAlloc(1, sizeof(TWFORM)));
    if (form) SetDefaultFormFuncs(form);
    return form;
}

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
    TWFORM *&form = kind == 1 ? win->bol : win->form;
    if (!form) form = twCreateForm();
    if (!form) return -1;
    return LLPutTail(&form->objs, &obj->link) == 1 ? 0 : -1;
}

int twFormFree(TWFORM *form) {
    if (!form) return -1;
    while (LLINK *l = LLDelHead(&form->objs)) {
        TWOBJ *obj = reinterpret_cast<TWOBJ *>(l);
        if (!(obj->flags & TWOBJ_STATIC)) twFree(obj);
    }
    twFree(form);
    return 0;
}

int twWinDelForm(TWWIN *win) {
    if (!win || !win->form) return -1;
    twFormFree(win->form);
    win->form = nullptr;
    win->objfocus = nullptr;
    return 0;
}

int16_t twFormKeys(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg != TWM_KEY) return 0;
    int k = static_cast<uint16_t>(p1 & 0xFFFF);
    struct Post {
        int16_t binding;
        bool either;
        int16_t msg;
    };
    const Post posts[] = {
        {twkey.fldup, true, TWM_PREVGROUP},   {twkey.flddown, true, TWM_NEXTGROUP},
        {twkey.abort, false, TWM_ABORTFORM},  {twkey.done, false, TWM_ENDFORM},
        {twkey.menuup, true, TWM_PREVITEM},   {twkey.menudown, true, TWM_NEXTITEM},
    };
    for (const Post &p : posts) {
        if (key_is(k, p.binding, p.either)) {
            twPostMsg(p.msg, to, p1, p2, p3);
            return 1;
        }
    }
    if (key_is(k, twkey.mainmenu, false)) {
        if (!twmctl) return -1;
        twPostMsg(TWM_MENUOPEN, twmctl, 0, 0, 0);
        twPostMsg(TWM_SETFOCUS, twmctl, 0, 0, 0);
        return 0;
    }
    bool size = key_is(k, twkey.winsize, false), move = key_is(k, twkey.winmove, false);
    if (size || move) {
        TWWIN *w = twWinFromVoid(to);
        if (w && (w->flags & (size ? TWW_SIZE : TWW_MOVE)))
            twPostMsg(TWM_WINADJUST, w, (static_cast<TWPARAM>(static_cast<uint16_t>(w->ob.lo)) << 16) +
                                            static_cast<uint16_t>(w->ob.rt),
                      0, size ? 2 : 3);
        return 1;
    }
    return 0;
}
