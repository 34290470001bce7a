// The list box's mouse handler: a press, release, drag or double click on an item makes it
// current (and may execute the box); on the scroll bar it scrolls the view instead.
#include "tw.h"
#include "twctl.h"

namespace {

constexpr const char *kModule = "twlstmou";

// The lines its control checks report, one for each operation (see twObjCheck).
enum CheckLine : int {
    LINE_ONITEM = 39,
    LINE_MOUSE = 55,
};

// The scroll message for a press at (row, col) of the scroll bar, or 0 off its zones (the
// slider itself, the corners, anywhere else).
int16_t scroll_zone(const TWOBJ *obj, int row, int col) {
    const TWLBOX *lb = static_cast<const TWLBOX *>(obj->sys);
    const TWBOX &a = obj->area;
    if (!lb->border || !(lb->lbflags & TWLB_SCROLLBAR) || col != a.rt) return 0;
    if (row == a.up + 1) return TWM_LB_SCROLLUP;
    if (row == a.lo - 1) return TWM_LB_SCROLLDOWN;
    int slider = a.up + lb->slider + 2;
    if (row > a.up && row < slider) return TWM_LB_SCROLLPAGEUP;
    if (row > slider && row < a.lo) return TWM_LB_SCROLLPAGEDOWN;
    return 0;
}

// A press or a double click: the scroll bar scrolls, elsewhere the item under the pointer
// becomes current; `exec` is the flag that lets the press execute the box.
int16_t press(TWOBJ *obj, int row, int col, bool lockedout, TWFLAG exec) {
    if (!lockedout) {
        if (int16_t zone = scroll_zone(obj, row, col)) return twSendMsg(zone, obj, 0, 0, 0);
        twlb_onitem(obj, row, col);
    }
    twSendMsg(TWM_REDRAW, obj, 0, 0, 0);
    if ((obj->flags & exec) && !lockedout) return twSendMsg(TWM_EXECUTE, obj, 0, 0, 0);
    return 0;
}

} // namespace

int twlb_onitem(TWOBJ *obj, int row, int col) {
    twObjCheck(obj, kModule, LINE_ONITEM);
    TWLBOX *lb = static_cast<TWLBOX *>(obj->sys);
    int b = lb->border ? 1 : 0;
    const TWBOX &a = obj->area;
    int r0 = a.up + b, c0 = a.lf + b;
    if (row < r0 || row > a.lo - b || col < c0 || col > a.rt - b) return -1;
    int i = lb->nrows * ((col - c0) / lb->width) + (row - r0) + lb->top;
    if (i < 0 || i > lb->last) return -1;
    lb->prev = lb->cur;
    lb->cur = static_cast<int16_t>(i);
    lb->lbflags |= TWLB_DRAWITEMS;
    return i;
}

int16_t twListMou(int16_t msg, void *to, TWPARAM p1, TWPARAM, TWPARAM) {
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    twObjCheck(obj, kModule, LINE_MOUSE);
    int row = twPosRow(p1), col = twPosCol(p1);
    bool lockedout = (obj->flags & (TWOBJ_DISABLED | TWOBJ_LOCKED)) != 0;
    switch (msg) {
        case TWM_MOUSEDOWN:
            if (twSendMsg(TWM_SETFOCUS, obj, 0, 0, 0)) return -1;
            return press(obj, row, col, lockedout, TWOBJ_MOUSEPRESS);
        case TWM_DBLCLICK: return press(obj, row, col, lockedout, TWOBJ_MOUSEDBLCLICK);
        case TWM_MOUSEUP:
            if (!(obj->flags & TWOBJ_MOUSERELEASE) || lockedout || twlb_onitem(obj, row, col) < 0) return 0;
            twSendMsg(TWM_REDRAW, obj, 0, 0, 0);
            return twSendMsg(TWM_EXECUTE, obj, 0, 0, 0);
        case TWM_MOUSEDRAG:
            if (!lockedout && twlb_onitem(obj, row, col) >= 0) twSendMsg(TWM_REDRAW, obj, 0, 0, 0);
            return 0;
        default: return -1;
    }
}
