// What every control type asks of a control (is it a control, may it act, does its form run,
// which colour is slot n), of a key against a binding, and a numeric field's text as its variable.
#pragma once

#include "tw.h"

// A handler given anything but a control stops the program: only a programming error does it.
// Each module names the lines its checks report once, as fixed numbers, so that a report reads
// the same whatever is edited around the check.
inline void twObjCheck(const TWOBJ *obj, const char *module, int line) {
    if (!obj || obj->magic != TWMAGICOBJ) twAssertFail("obj->magic == TWMAGICOBJ", module, line);
}

// Disabled or locked: the control is never executed.
inline bool twObjInert(const TWOBJ *obj) { return (obj->flags & (TWOBJ_DISABLED | TWOBJ_LOCKED)) != 0; }

inline bool twObjFormRunning(const TWOBJ *obj) {
    return obj->win && obj->win->form && (obj->win->form->flags & TWFORM_RUNNING);
}

// Attribute slot a1 .. a8 of the control's scheme; plain light grey without a scheme.
inline int twObjSlot(const TWOBJ *obj, int n) {
    const TWCOLOR *c = obj->colr;
    if (!c || n < 1 || n > 8) return TWATTR_NORMAL;
    const int16_t a[] = {c->a1, c->a2, c->a3, c->a4, c->a5, c->a6, c->a7, c->a8};
    return a[n - 1];
}

// A message for a control goes to the control's own filter when it has one, else to the
// handler of its type, else to the system filter; `to` stays what the message named.
inline int16_t twObjHandle(const TWOBJ *obj, int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (obj->filter) return obj->filter(msg, to, p1, p2, p3);
    if (obj->typenbr >= 0 && obj->typenbr < TWINPFUNCS && InpFuncTbl[obj->typenbr].handler)
        return InpFuncTbl[obj->typenbr].handler(msg, to, p1, p2, p3);
    return twDefaultSysFilter(msg, to, p1, p2, p3);
}

// The mouse messages a control type's handler passes on go to the mouse handler its type
// entered in InpFuncTbl; without one they are taken as handled.
inline int16_t twObjMouse(int16_t type, int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    TWPFI mouse = type >= 0 && type < TWINPFUNCS ? InpFuncTbl[type].mouse : nullptr;
    return mouse ? mouse(msg, to, p1, p2, p3) : 0;
}

// A key a control does not use itself: the form's keys, else the system filter.
inline int16_t twObjFormKey(void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (twFormKeys(TWM_KEY, to, p1, p2, p3) > 0) return 0;
    return twDefaultSysFilter(TWM_KEY, to, p1, p2, p3);
}

// A key code against a binding (0 binds nothing); `either` also takes the enhanced-keyboard
// twin of the bound key (the code with TWKEY_ENHANCED set).
inline bool twKeyIs(int k, int16_t binding, bool either) {
    if (binding == 0) return false;
    return k == binding || (either && (k & ~TWKEY_ENHANCED) == binding);
}

// Frees a control's record and what hangs off it (a text editor's lines).
void twObjFree(TWOBJ *obj);

// Places a control just created (null passes through) on its window with its type's placing
// routine; a control that cannot be placed is freed. Returns the control, or null.
typedef int16_t (*TWOBJFORMFN)(TWWIN *win, int row, int col, TWOBJ *obj);
TWOBJ *twObjPlaceOrFree(TWOBJ *obj, int row, int col, TWOBJFORMFN form);

// A numeric field's saved text into a variable of the type its flags name (nothing without one).
void twNumTextToVar(const char *text, TWFLAG flags, void *var);
