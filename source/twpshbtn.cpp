// Push buttons: creation and placing on a window's form, the message handler that turns the
// Enter key and the mouse into a run of the button's function, and the plain, shadowed and boxed looks.
#include "tw.h"
#include "twctl.h"

#include <cstring>

namespace {

// Builds push buttons and runs them through one message handler. The creation calls make a control
// and tw_FormPBtn places it with ExecPbtn as its handler. From then on Enter becomes a TWM_EXECUTE
// message that calls the button's function, and TWM_REDRAW leads to DrawPbtn, which hands boxed
// buttons on to twPushBox. Focus and disabled bits in the control's flags steer both running and
// colours.
constexpr const char *kModule = "twpshbtn";

// The lines its control checks report, one for each operation (see twObjCheck).
enum CheckLine : int {
    LINE_EXEC = 53,
    LINE_DRAW = 78,
    LINE_BOX = 98,
};

// The shadow that blends into the window: both halves of the cell in its background colour.
uint8_t window_background(const TWWIN *win) {
    int a5 = twWinTextAttr(win);
    int bg = (a5 >> 4) & 0x0F;
    // Text attribute 0x17 has background 1 and gives 0x11, so whatever character the shadow uses
    // cannot be seen.
    return static_cast<uint8_t>(bg << 4 | bg);
}

uint8_t shadow_attr(const TWOBJ *obj) {
    if ((obj->flags & TWPB_FOCUSSHADOW) && !(obj->flags & TWOBJ_FOCUS)) return window_background(obj->win);
    return static_cast<uint8_t>(twObjSlot(obj, 7));
}

} // namespace

TWOBJ *twCreatePBtn(TWWIN *win, int row, int col, const char *label, TWPFI func, TWFLAG flags, void *user,
                    const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter) {
    // The limit applies to the raw bytes, the width to what is visible: "^hOK" is 4 bytes long but
    // 2 columns wide. A null or overlong label gets width 0.
    int width = label && std::strlen(label) <= TWMAXLABEL ? twVstrlen(label) : 0;
    return twObjLabelled(win, TWT_PUSHBTN, row, col, width, label, 0, flags, func, user, stat, help, colr, id, filter);
}

int16_t tw_FormPBtn(TWWIN *win, int row, int col, TWOBJ *obj) {
    return twObjPlace(win, row, col, obj, TWT_PUSHBTN, ExecPbtn, twDefaultMou);
}

TWOBJ *twPushBtnX(TWWIN *win, int row, int col, const char *label, TWPFI func, TWFLAG flags, void *user,
                  const char *stat, const char *help, TWCOLOR *colr) {
    TWOBJ *obj = twCreatePBtn(win, row, col, label, func, flags, user, stat, help, colr, TWPB_DEFAULTID, nullptr);
    return twObjPlaceOrFree(obj, row, col, tw_FormPBtn);
}

TWOBJ *twPushBtn(int row, int col, const char *label, TWPFI func, TWFLAG flags, void *user) {
    return twPushBtnX(nullptr, row, col, label, func, flags, user, nullptr, nullptr, nullptr);
}

int16_t ExecPbtn(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    twObjCheck(obj, kModule, LINE_EXEC);
    switch (msg) {
        case TWM_KEY:
            // An inert button does not swallow Enter; the key goes on to twObjFormKey like any
            // other.
            if (twParamKey(p1) == twkey.retkey && !twObjInert(obj)) {
                twPostMsg(TWM_EXECUTE, obj, 0, 0, 0);
                return 0;
            }
            return twObjFormKey(to, p1, p2, p3);
        case TWM_EXECUTE:
            if (!twObjFormRunning(obj)) return -1;
            // Tested again because TWM_EXECUTE may come from elsewhere than the key case above.
            if (!obj->func || twObjInert(obj)) return 0;
            return obj->func(TWM_EXECUTE, obj, p1, p2, p3);
        case TWM_REDRAW: return DrawPbtn(obj);
        case TWM_MOUSEDOWN:
        case TWM_MOUSEUP:
        case TWM_DBLCLICK: return twObjMouse(TWT_PUSHBTN, msg, to, p1, p2, p3);
        default: return twDefaultSysFilter(msg, to, p1, p2, p3);
    }
}

int16_t DrawPbtn(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_DRAW);
    TWWIN *win = obj->win;
    bool focused = (obj->flags & TWOBJ_FOCUS) != 0;
    // Disabled wins over focus here.
    int attr = (obj->flags & TWOBJ_DISABLED) ? twObjSlot(obj, 3) : focused ? twObjSlot(obj, 1) : twObjSlot(obj, 2);
    if (obj->tag && *obj->tag) {
        twWinPutSASX(win, obj->area.up, obj->area.lf, -1, -1, obj->tag, attr, TWOF_ESCAPES | TWOF_SCREEN);
        // The box comes first because twPushBox draws its own shadow, sized for the frame.
        if (obj->flags & TWPB_BOX)
            twPushBox(obj);
        else if (obj->flags & TWPB_SHADOW)
            DrawHalfShadow(win, obj->area.lo, obj->area.lf, obj->area.width, obj->area.depth,
                           static_cast<uint8_t>(twObjSlot(obj, 7)));
        else if (obj->flags & TWPB_FOCUSSHADOW)
            DrawHalfShadow(win, obj->area.lo, obj->area.lf, obj->area.width, obj->area.depth, shadow_attr(obj));
        // Leaves the cursor mid-label: 5 visible characters from column 10 put it at column 12.
        twWinAt(win, obj->area.up, obj->area.lf + twVstrlen(obj->tag) / 2);
    }
    twUpdateVIO();
    return 0;
}

int16_t twPushBox(TWOBJ *obj) {
    twObjCheck(obj, kModule, LINE_BOX);
    TWWIN *win = obj->win;
    bool focused = (obj->flags & TWOBJ_FOCUS) != 0;
    const TWBOX &a = obj->area;
    // The frame lies one cell outside the area, so a button needs a free row and column on each
    // side.
    twBox(win, a.up - 1, a.lf - 1, a.lo + 1, a.rt + 1, twBorderFromID(focused ? 2 : 1),
          focused ? twObjSlot(obj, 1) : twObjSlot(obj, 2), 0, 0, TWOF_SCREEN);
    // The shadow grows with the frame: a width of 4 becomes 6.
    if (obj->flags & (TWPB_SHADOW | TWPB_FOCUSSHADOW))
        DrawHalfShadow(win, a.lo + 1, a.lf - 1, a.width + 2, a.depth + 2, shadow_attr(obj));
    return 0;
}
