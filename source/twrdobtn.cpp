// Radio buttons: creation and placing on a window's form, the message handler, the marking of
// one button of a group (unmarking the group's marked one) and the "( ) label" look.
#include "tw.h"
#include "twctl.h"

#include <cstring>

namespace {

constexpr const char *kModule = "twrdobtn";

// The lines its control checks report, one for each operation (see twObjCheck).
enum CheckLine : int {
    LINE_EXEC = 55,
    LINE_MARKED = 98,
    LINE_MARK = 109,
    LINE_DRAW = 121,
};

// The disabled bit kept in the variable next to the mark.
constexpr int16_t kVarDisabled = 2;

int16_t *var_of(const TWOBJ *obj) { return static_cast<int16_t *>(obj->UserVar); }

bool is_leader(const TWOBJ *obj) { return (obj->flags & TWOBJ_GROUP) != 0; }

// Only a radio button's datum is a mark; other controls of the group carry other data.
bool marked_radio(const TWOBJ *obj) { return obj->typenbr == TWT_RADIOBTN && var_of(obj) && *var_of(obj) != 0; }

TWOBJ *next_of(const TWOBJ *obj) { return reinterpret_cast<TWOBJ *>(obj->link.next); }
TWOBJ *prev_of(const TWOBJ *obj) { return reinterpret_cast<TWOBJ *>(obj->link.prev); }

} // namespace

TWOBJ *twCreateRBtn(TWWIN *win, int row, int col, const char *label, TWPFI func, TWFLAG flags, int16_t *var,
                    const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter) {
    // "( ) " and the label.
    int width = static_cast<int>(label ? std::strlen(label) : 0) + 4;
    return twObjLabelled(win, TWT_RADIOBTN, row, col, width, label, 4, flags, func, var, stat, help, colr, id, filter);
}

int16_t tw_FormRBtn(TWWIN *win, int row, int col, TWOBJ *obj) {
    return twObjPlace(win, row, col, obj, TWT_RADIOBTN, ExecRbtn, twDefaultMou);
}

TWOBJ *twRadioBtnX(TWWIN *win, int row, int col, const char *label, TWPFI func, TWFLAG flags, int16_t *var,
                   const char *stat, const char *help, TWCOLOR *colr) {
    TWOBJ *obj = twCreateRBtn(win, row, col, label, func, flags, var, stat, help, colr, TWRB_DEFAULTID, nullptr);
    return twObjPlaceOrFree(obj, row, col, tw_FormRBtn);
}

TWOBJ *twRadioBtn(int row, int col, const char *label, TWPFI func, TWFLAG flags, int16_t *var) {
    return twRadioBtnX(nullptr, row, col, label, func, flags, var, nullptr, nullptr, nullptr);
}

int16_t ExecRbtn(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    twObjCheck(obj, kModule, LINE_EXEC);
    int16_t *var = var_of(obj);
    switch (msg) {
        case TWM_KEY:
            if (twParamKey(p1) == TWKEY_SPACE) {
                if (!twObjInert(obj)) twPostMsg(TWM_EXECUTE, obj, 0, 0, 0);
                return 0;
            }
            return twObjFormKey(to, p1, p2, p3);
        case TWM_EXECUTE:
            if (!twObjFormRunning(obj)) return -1;
            if (twObjInert(obj)) return 0;
            if (obj->func) {
                int16_t r = obj->func(TWM_EXECUTE, obj, p1, p2, p3);
                if (r) return r;
            }
            StdRbtnFunc(obj);
            return 0;
        case TWM_REDRAW: return DrawRbtn(obj);
        // The disabled state is kept in the variable too, so the application sees it; the
        // redraw is left to whoever disabled the button.
        case TWM_ENABLE:
            if (var) *var = static_cast<int16_t>(*var & ~kVarDisabled);
            obj->flags &= ~TWOBJ_DISABLED;
            return 0;
        case TWM_DISABLE:
            if (var) *var = static_cast<int16_t>(*var | kVarDisabled);
            obj->flags |= TWOBJ_DISABLED;
            return 0;
        case TWM_LOCK: obj->flags |= TWOBJ_LOCKED; return 0;
        case TWM_UNLOCK: obj->flags &= ~TWOBJ_LOCKED; return 0;
        case TWM_MOUSEDOWN:
        case TWM_MOUSEUP:
        case TWM_DBLCLICK: return twObjMouse(TWT_RADIOBTN, msg, to, p1, p2, p3);
        default: return twDefaultSysFilter(msg, to, p1, p2, p3);
    }
}

TWOBJ *GetMarkedRbtn(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_MARKED);
    for (TWOBJ *p = next_of(obj); p && !is_leader(p); p = next_of(p))
        if (marked_radio(p)) return p;
    TWOBJ *p = obj;
    for (; p && !is_leader(p); p = prev_of(p))
        if (marked_radio(p)) return p;
    if (p && marked_radio(p)) return p;
    return nullptr;
}

int16_t StdRbtnFunc(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_MARK);
    if (twObjInert(obj)) return 0;
    if (TWOBJ *m = GetMarkedRbtn(obj)) {
        *var_of(m) = 0;
        twSendMsg(TWM_REDRAW, m, 0, 0, 0);
    }
    if (int16_t *var = var_of(obj)) *var = 1;
    twSendMsg(TWM_REDRAW, obj, 0, 0, 0);
    return 0;
}

int16_t DrawRbtn(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_DRAW);
    const int16_t *var = var_of(obj);
    if (!var) return 0;
    TWWIN *win = obj->win;
    bool focused = (obj->flags & TWOBJ_FOCUS) != 0;
    int attr = focused ? twObjSlot(obj, 1) : (obj->flags & TWOBJ_DISABLED) ? twObjSlot(obj, 3) : twObjSlot(obj, 2);
    int row = obj->area.up, col = obj->area.lf;
    // A button without a label is only its mark: the program draws whatever surrounds it.
    if (!focused && obj->tag && *obj->tag) {
        twWinPutSASX(win, row, col, -1, -1, "( ) ", attr, TWOF_DEFAULT);
        twWinPutSASX(win, row, col + 4, -1, -1, obj->tag, attr, TWOF_DEFAULT);
    }
    twWinPutSASX(win, row, col + 1, -1, -1, *var ? "*" : " ", attr, TWOF_DEFAULT);
    twWinAt(win, row, col + 1);
    return 0;
}
