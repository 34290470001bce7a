// The mouse: the driver's event routine and its ring buffer, turning events into mouse
// messages for the window and control under the pointer, capture, and the default handler.
#include "tw.h"

#include "pc.h"

TWMOU *twmou = nullptr;
TWMOUQ mq;
uint32_t twStdDoubleClickTime = 5;

namespace {

constexpr int16_t MQ_LAST = TWMQSLOTS - 1;

// The poll's state: the left button is considered down (the bit of its press event).
constexpr uint16_t MS_LEFTDOWN = TWMOU_EV_LPRESS;
// The presses and releases of a driver report: a report that has one is no wheel report.
constexpr uint16_t kButtonConds =
    PC_MOU_LPRESS | PC_MOU_LRELEASE | PC_MOU_RPRESS | PC_MOU_RRELEASE | PC_MOU_MPRESS | PC_MOU_MRELEASE;

uint16_t mstate = 0;    // MS_LEFTDOWN while the left button is considered down
uint32_t lastpress = 0; // tick of the last left press; 0 after any movement

int16_t next_slot(int16_t i) { return i == MQ_LAST ? 0 : static_cast<int16_t>(i + 1); }

bool executable(const TWOBJ *o, TWFLAG how) {
    return (o->flags & how) && !(o->flags & (TWOBJ_DISABLED | TWOBJ_LOCKED));
}

// The window and control under a screen position; (row, col) become the window's
// coordinates and the border hit code is returned.
void *locate(int *row, int *col, int16_t *hit) {
    TWWIN *w = twWinHitTest(*row, *col);
    if (!w) w = twcrt->root;
    *hit = twMouCalc(w, row, col);
    TWOBJ *c = twFuncTable.objhit ? twFuncTable.objhit(w, *row, *col, *hit) : nullptr;
    return c ? static_cast<void *>(c) : static_cast<void *>(w);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Driver calls
// ---------------------------------------------------------------------------------------

static int tw_mreset(void) { return pc->mouReset(); }
static void tw_mShowCurs(void) { pc->mouShow(); }
static void tw_mHideCurs(void) { pc->mouHide(); }
static void tw_mSetPtrPos(int row, int col) { pc->mouSetPos(col * 8, row * 8); }
static void tw_mSetTextCurs(int type, uint16_t smask, uint16_t cmask) { pc->mouTextPointer(type, smask, cmask); }
static void m_SubInpMask(uint16_t mask, PCMOUSEROUTINE routine) { pc->mouSetRoutine(mask, routine); }

int tw_mbegin(void) {
    if (!tw_mreset()) return -1;
    // Software pointer: the cell keeps its character and shows its colours inverted.
    tw_mSetTextCurs(0, 0x77FF, 0x7700);
    tw_mShowCurs();
    return 0;
}

void tw_mend(void) {
    if (!twmou || !pc) return;
    tw_mHideCurs();
    tw_mreset();
}

// ---------------------------------------------------------------------------------------
// Loading, the event queue
// ---------------------------------------------------------------------------------------

int twLoadMou(void) {
    if (twmou) return -1;
    mq.head = mq.tail = 0;
    mq.lost = 0;
    mstate = 0;
    lastpress = 0;
    TWMOU *m = static_cast<TWMOU *>(twAlloc(1, sizeof(TWMOU)));
    if (!m) return -1;
    if (tw_mbegin() != 0) {
        twFree(m);
        return -1;
    }
    twmou = m;
    m->evmask = PC_MOU_ALLEVENTS;
    m_SubInpMask(PC_MOU_ALLEVENTS, twMouTrap);
    twFuncTable.moupoll = tw_MouPoll;
    twFuncTable.moushow = tw_MouShow;
    twFuncTable.mouhide = tw_MouHide;
    twFuncTable.mousetpos = tw_MouSetPos;
    m->dblclick = twStdDoubleClickTime;
    twMouShow();
    return 0;
}

void twMouTrap(uint16_t mask, uint16_t buttons, uint16_t x, uint16_t y) { twMouPutQ(&mq, mask, buttons, x, y); }

void twMouPutQ(TWMOUQ *q, uint16_t mask, uint16_t buttons, uint16_t x, uint16_t y) {
    if (next_slot(q->tail) == q->head) {
        if (q->lost != 0xFFFF) q->lost++;
        return;
    }
    TWMOUEVENT &e = q->events[q->tail];
    e.row = static_cast<int16_t>(y / 8);
    e.col = static_cast<int16_t>(x / 8);
    // A wheel report of its own keeps its notches; one that also reports a press or a
    // release is taken as that, so that the wheel never costs a click.
    int notches = pcMouWheelNotches(buttons);
    if ((mask & PC_MOU_WHEEL) && !(mask & kButtonConds) && notches != 0)
        e.event = static_cast<int16_t>(static_cast<uint16_t>(notches & 0xFF) << 8 | TWMOU_EV_WHEEL);
    else if (mask & PC_MOU_MOVED)
        e.event = (buttons & PC_MOU_LEFT)     ? TWMOU_EV_LDRAG
                  : (buttons & PC_MOU_RIGHT)  ? TWMOU_EV_RDRAG
                  : (buttons & PC_MOU_MIDDLE) ? TWMOU_EV_MDRAG
                                              : TWMOU_EV_MOVE;
    else
        e.event = (mask & PC_MOU_LPRESS)   ? TWMOU_EV_LPRESS
                  : (mask & PC_MOU_RPRESS) ? TWMOU_EV_RPRESS
                  : (mask & PC_MOU_MPRESS) ? TWMOU_EV_MPRESS
                                           : TWMOU_EV_RELEASE;
    e.ticks = pc->biosDword(PC_BDA_TICKS);
    q->tail = next_slot(q->tail);
}

int twMouGetQ(TWMOUEVENT *ev, uint16_t *lost) {
    if (mq.head == mq.tail) return 0;
    *ev = mq.events[mq.head];
    *lost = mq.lost;
    mq.lost = 0;
    mq.head = next_slot(mq.head);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Polling
// ---------------------------------------------------------------------------------------

int16_t twMouPoll(TWMSG *rec) { return twFuncTable.moupoll ? twFuncTable.moupoll(rec) : 0; }

int16_t tw_MouPoll(TWMSG *rec) {
    TWMOUEVENT ev;
    uint16_t lost;
    if (!twMouGetQ(&ev, &lost)) return 0;

    int row = ev.row, col = ev.col;
    int16_t hit;
    void *to;
    if (twmou && twmou->capture) {
        int r2 = ev.row, c2 = ev.col;
        int16_t hit2;
        to = locate(&r2, &c2, &hit2);
        hit = twMouCalc(twWinFromVoid(twmou->capture), &row, &col);
    } else {
        to = locate(&row, &col, &hit);
    }

    int16_t msgs[2];
    int n = 0, repeat = 1;
    if (ev.event & TWMOU_EV_WHEEL) {
        // The wheel leaves the buttons and the double-click clock alone: a drag or a click
        // goes on across it. One message per notch.
        int notches = twMouWheelNotches(ev.event);
        msgs[n++] = notches < 0 ? TWM_MOUSEWHEELUP : TWM_MOUSEWHEELDOWN;
        repeat = notches < 0 ? -notches : notches;
    } else if ((ev.event & TWMOU_EV_LPRESS) && !(mstate & MS_LEFTDOWN)) {
        msgs[n++] =
            (ev.ticks - lastpress) < (twmou ? twmou->dblclick : twStdDoubleClickTime) ? TWM_DBLCLICK : TWM_MOUSEDOWN;
        lastpress = ev.ticks;
        mstate |= MS_LEFTDOWN;
    } else if (ev.event & TWMOU_EV_LDRAG) {
        if (!(mstate & MS_LEFTDOWN)) {
            msgs[n++] = TWM_MOUSEDOWN;
            mstate |= MS_LEFTDOWN;
        }
        msgs[n++] = TWM_MOUSEDRAG;
        lastpress = 0;
    } else if (!(ev.event & TWMOU_EV_LPRESS) && (mstate & MS_LEFTDOWN)) {
        msgs[n++] = TWM_MOUSEUP;
        mstate &= ~MS_LEFTDOWN;
    } else if (ev.event & TWMOU_EV_MOVE) {
        msgs[n++] = TWM_MOUSEMOVE;
        lastpress = 0;
    }

    TWPARAM p1 = twPos(row, col), p2 = twKeyParam(hit), p3 = twPos(ev.row, ev.col);
    if (rec) {
        rec->msg = n ? msgs[n - 1] : 0;
        rec->to = to;
        rec->p1 = p1;
        rec->p2 = p2;
        rec->p3 = p3;
    }
    if (twFuncTable.postmsg)
        for (int i = 0; i < n; i++)
            for (int k = 0; k < repeat; k++) twPostMsg(msgs[i], to, p1, p2, p3);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Pointer and capture
// ---------------------------------------------------------------------------------------

void twMouShow(void) {
    if (twFuncTable.moushow) twFuncTable.moushow();
}

void twMouHide(void) {
    if (twFuncTable.mouhide) twFuncTable.mouhide();
}

void twMouSetPos(int row, int col) {
    if (twFuncTable.mousetpos)
        twFuncTable.mousetpos((static_cast<uint32_t>(col) << 16) | (static_cast<uint32_t>(row) & 0xFFFF));
}

int16_t tw_MouShow(void) {
    tw_mShowCurs();
    return 0;
}

int16_t tw_MouHide(void) {
    tw_mHideCurs();
    return 0;
}

int16_t tw_MouSetPos(uint32_t pos) {
    tw_mSetPtrPos(static_cast<int16_t>(pos & 0xFFFF), static_cast<int16_t>(pos >> 16));
    return 0;
}

void *twMouGetCapture(int *flag) {
    if (!twmou) {
        if (flag) *flag = 0;
        return nullptr;
    }
    if (flag) *flag = twmou->capflag;
    return twmou->capture;
}

int twMouSetCapture(void *target, int flag) {
    if (!twmou) return -1;
    twmou->capture = target;
    twmou->capflag = static_cast<int16_t>(flag);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Default mouse handler of the simple controls
// ---------------------------------------------------------------------------------------

int16_t twDefaultMou(int16_t msg, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWOBJ *o = static_cast<TWOBJ *>(to);
    switch (msg) {
        case TWM_MOUSEDOWN:
            if (twSendMsg(TWM_SETFOCUS, to, 0, 0, 0)) return -1;
            if (executable(o, TWOBJ_MOUSEPRESS)) return twSendMsg(TWM_EXECUTE, to, 0, 0, 0);
            return 0;
        case TWM_MOUSEUP:
            if (executable(o, TWOBJ_MOUSERELEASE) && (o->flags & TWOBJ_FOCUS)) twPostMsg(TWM_EXECUTE, to, 0, 0, 0);
            return 0;
        case TWM_DBLCLICK:
            if (executable(o, TWOBJ_MOUSEDBLCLICK) && (o->flags & TWOBJ_FOCUS)) twPostMsg(TWM_EXECUTE, to, 0, 0, 0);
            return 0;
        default: return 0;
    }
}
