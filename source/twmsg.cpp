// The message queue and its routing: posting with coalesced pointer movement, sending,
// capture-aware dispatch, the event loop with hot keys, the system filter, the modal boxes.
#include "tw.h"
#include "twctl.h"

#include "pc.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

static_assert(offsetof(TWWIN, magic) == offsetof(TWOBJ, magic), "windows and controls share the magic slot");

TWMAGIC magic_of(const void *p) {
    TWMAGIC m;
    std::memcpy(&m, static_cast<const char *>(p) + offsetof(TWWIN, magic), sizeof(m));
    return m;
}

bool is_mouse_message(int16_t msg) {
    switch (msg) {
        case TWM_MOUSEDOWN:
        case TWM_MOUSEUP:
        case TWM_MOUSEDRAG:
        case TWM_MOUSEMOVE:
        case TWM_MOUSEWHEELUP:
        case TWM_MOUSEWHEELDOWN:
        case TWM_DBLCLICK: return true;
        default: return false;
    }
}

// Rows a window with a vertical scroll bar scrolls for one notch of the mouse wheel.
constexpr int WHEEL_ROWS = 3;

int16_t wheel_window(int16_t msg, TWWIN *win) {
    if (win && (win->flags & TWW_VSCROLL)) twWinMovePort(win, msg == TWM_MOUSEWHEELUP ? -WHEEL_ROWS : WHEEL_ROWS, 0);
    return 0;
}

// View port steps of TWM_PORT_LINEUP .. TWM_PORT_PAGERIGHT: rows and columns per step, in
// units of one cell or of the inner box's depth and width.
struct PortStep {
    int16_t rows, cols;
    bool page;
};
constexpr PortStep kPortSteps[] = {
    {.rows = -1, .cols = 0, .page = false}, {.rows = 1, .cols = 0, .page = false},
    {.rows = 0, .cols = -1, .page = false}, {.rows = 0, .cols = 1, .page = false},
    {.rows = -1, .cols = 0, .page = true},  {.rows = 1, .cols = 0, .page = true},
    {.rows = 0, .cols = -1, .page = true},  {.rows = 0, .cols = 1, .page = true},
};

// A window that can use no key: nothing on it takes the focus, it has no filter of its own to
// read keys with, and the keys cannot move or size it. A press on it (a scroll bar, a frame, a
// status line) leaves the keyboard with the current window and its focused control, which
// selecting it would leave with nowhere to go.
bool uses_keys(const TWWIN *win) {
    return win->filter || (win->flags & (TWW_MOVE | TWW_SIZE)) || (win->form && win->form->objs.head);
}

int16_t sys_window(int16_t msg, TWWIN *win, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    const TWFUNCTABLE &ft = twFuncTable;
    if (msg >= TWM_PORT_LINEUP && msg <= TWM_PORT_PAGERIGHT) {
        const PortStep &s = kPortSteps[msg - TWM_PORT_LINEUP];
        int rows = s.page ? s.rows * win->ib.depth : s.rows;
        int cols = s.page ? s.cols * win->ib.width : s.cols;
        twWinMovePort(win, rows, cols);
        return 0;
    }
    int16_t hit = static_cast<int16_t>(p2);
    switch (msg) {
        case TWM_KEY: twFormKeys(msg, win, p1, p2, p3); return 0;
        case TWM_ABORTFORM: return ft.abortform ? ft.abortform(win) : 0;
        case TWM_STARTFORM: return ft.startform ? ft.startform(win, reinterpret_cast<TWOBJ *>(p1)) : 0;
        case TWM_ENDFORM: return ft.endform ? ft.endform(win) : 0;
        case TWM_WINSELECT: NewWinSelect(win); return 0;
        case TWM_WINDELIVER: return twWinDeliver(win, reinterpret_cast<TWWIN *>(p1));
        case TWM_WINCLOSE: tw_WinClose(win); return 0;
        case TWM_ADJBORDER: return ft.adjborder ? ft.adjborder(win) : 0;
        case TWM_WINADJUST: {
            bool move = p3 & 1;
            if ((move && (win->flags & TWW_MOVE)) || (!move && (win->flags & TWW_SIZE)))
                twWinAdjustProc(msg, win, p1, p2, p3);
            return 0;
        }
        case TWM_WINADJUSTEND: twWinAdjustProc(msg, win, p1, p2, p3); return 0;
        case TWM_MOUSEWHEELUP:
        case TWM_MOUSEWHEELDOWN: return wheel_window(msg, win);
        case TWM_MOUSEDOWN:
            if (win != wcurrent && uses_keys(win)) NewWinSelect(win);
            if (hit == 10) twPostMsg(TWM_WINADJUST, win, p1, 0, 0);
            if (hit == 1) twPostMsg(TWM_WINADJUST, win, p1, 0, 1);
            [[fallthrough]];
        case TWM_DBLCLICK:
            if ((win->flags & (TWW_VSCROLL | TWW_HSCROLL)) && (hit == 2 || hit == 8))
                twWinScrollBarProc(msg, win, p1, p2, p3);
            return 0;
        default: return 0;
    }
}

int16_t redraw(TWOBJ *obj) { return twSendMsg(TWM_REDRAW, obj, 0, 0, 0); }

int16_t sys_control(int16_t msg, TWOBJ *obj, TWPARAM p1) {
    const TWFUNCTABLE &ft = twFuncTable;
    int forced = static_cast<int>(p1 & 1);
    switch (msg) {
        case TWM_NEXTGROUP: return ft.nextgroup ? ft.nextgroup(obj) : 0;
        case TWM_PREVGROUP: return ft.prevgroup ? ft.prevgroup(obj) : 0;
        case TWM_NEXTITEM: return ft.nextgroupitem ? ft.nextgroupitem(obj) : 0;
        case TWM_PREVITEM: return ft.prevgroupitem ? ft.prevgroupitem(obj) : 0;
        case TWM_SETFOCUS:
            // Without the form module nothing can take the focus.
            if (!ft.getfocus || !ft.getfocus(obj, forced)) return -1;
            if (statwin) twStatSay(obj->stat, 0);
            twCurShape(TWSHAPE_NORMAL);
            return redraw(obj);
        case TWM_KILLFOCUS: {
            if (ft.loosefocus && ft.loosefocus(obj, forced)) return -1;
            twCurShape(TWSHAPE_NORMAL);
            // The redraw of a control that loses the focus must not drag the view port to it.
            TWWIN *win = obj->win;
            if (win) twWinAutoShiftOff(win);
            redraw(obj);
            if (win) twWinAutoShiftOn(win);
            return 0;
        }
        case TWM_ENABLE:
            obj->flags &= ~TWOBJ_DISABLED;
            redraw(obj);
            return 0;
        case TWM_DISABLE:
            obj->flags |= TWOBJ_DISABLED;
            redraw(obj);
            return 0;
        case TWM_LOCK:
            obj->flags |= TWOBJ_LOCKED;
            redraw(obj);
            return 0;
        case TWM_UNLOCK:
            obj->flags &= ~TWOBJ_LOCKED;
            redraw(obj);
            return 0;
        // A control that has no use for the wheel lies on its window, which may scroll.
        case TWM_MOUSEWHEELUP:
        case TWM_MOUSEWHEELDOWN: return wheel_window(msg, obj->win);
        default: return 0;
    }
}

// Queue records are list nodes from LLAlloc, so that the list manager can free a queue
// with its records in one go (LLDeleteList) when the toolkit ends.
void drain_queue(void) {
    if (twMsgQ)
        for (LLINK *n = LLDelHead(twMsgQ); n; n = LLDelHead(twMsgQ)) LLFree(n);
    lastdrag = lastmove = nullptr;
}

} // namespace

LLIST *twMsgQ = nullptr;
int twIdleWaitMs = TWIDLEWAIT_MS;
TWMSG *lastdrag = nullptr;
TWMSG *lastmove = nullptr;
TWPFI twGlobMsgFilter = nullptr;

// The queue starts empty at every start of the toolkit, also when an earlier run in the
// same process ended with messages still queued for windows that no longer exist; the idle
// sleep starts at its default tick.
int twLoadMsg(void) {
    drain_queue();
    twIdleWaitMs = TWIDLEWAIT_MS;
    if (!twMsgQ) twMsgQ = LLCreate();
    twFuncTable.postmsg = tw_PostMsg;
    twFuncTable.sendmsg = tw_SendMsg;
    return 0;
}

// The platform's wait presents what the flushes left in video memory before it sleeps; what
// follows is the work of the next batch of input.
void twWaitInput(int timeout_ms) {
    if (pc && pc->wait) pc->wait(timeout_ms);
    tw_FrameStart();
}

int16_t twPostMsg(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (twFuncTable.postmsg) twFuncTable.postmsg(msg, to, p1, p2, p3);
    return 0;
}

int16_t tw_PostMsg(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    // A burst of pointer movement costs one queue entry: the waiting one takes the news.
    TWMSG *pending = msg == TWM_MOUSEDRAG ? lastdrag : msg == TWM_MOUSEMOVE ? lastmove : nullptr;
    if (pending) {
        pending->p1 = p1;
        pending->p2 = p2;
        pending->p3 = p3;
        return 0;
    }
    if (!twMsgQ) twMsgQ = LLCreate();
    TWMSG *m = twMsgQ ? static_cast<TWMSG *>(LLAlloc(1, sizeof(TWMSG))) : nullptr;
    if (!m) {
        // The terminal goes back to normal first, so that the message can be read.
        if (pc && pc->restore) pc->restore();
        tw_error_line("ERROR: UNABLE TO CREATE MESSAGE");
        std::fflush(stderr);
        std::exit(1);
    }
    m->msg = msg;
    m->to = to;
    m->p1 = p1;
    m->p2 = p2;
    m->p3 = p3;
    LLPutTail(twMsgQ, &m->link);
    if (msg == TWM_MOUSEDRAG) lastdrag = m;
    if (msg == TWM_MOUSEMOVE) lastmove = m;
    return 0;
}

int16_t twSendMsg(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    return twFuncTable.sendmsg ? twFuncTable.sendmsg(msg, to, p1, p2, p3) : 0;
}

int16_t tw_SendMsg(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (twGlobMsgFilter) return twGlobMsgFilter(msg, to, p1, p2, p3);
    return twMsgDispatch(msg, to, p1, p2, p3);
}

// Input is polled only when the queue is empty, so messages posted by filters are always
// handled before the next keystroke or mouse event.
int twGetMsg(TWMSG *rec) {
    for (;;) {
        TWMSG *m = reinterpret_cast<TWMSG *>(LLDelHead(twMsgQ));
        if (m) {
            if (rec) {
                rec->msg = m->msg;
                rec->to = m->to;
                rec->p1 = m->p1;
                rec->p2 = m->p2;
                rec->p3 = m->p3;
            }
            if (m == lastdrag) lastdrag = nullptr;
            if (m == lastmove) lastmove = nullptr;
            LLFree(m);
            return 1;
        }
        if (twKeybPoll(nullptr)) continue;
        if (twMouPoll(nullptr)) continue;
        return 0;
    }
}

// Messages still queued for a window or its controls would reach freed records once the
// window is closed: the close drops them.
void twDropMsgsFor(TWWIN *win) {
    if (!twMsgQ || !win) return;
    LLINK *n = twMsgQ->head;
    while (n) {
        LLINK *next = n->next;
        TWMSG *m = reinterpret_cast<TWMSG *>(n);
        bool mine = m->to == win;
        if (!mine && win->form)
            for (LLINK *o = win->form->objs.head; o && !mine; o = o->next) mine = m->to == o;
        if (mine) {
            if (m == lastdrag) lastdrag = nullptr;
            if (m == lastmove) lastmove = nullptr;
            LLDelSpec(twMsgQ, n);
            LLFree(n);
        }
        n = next;
    }
}

int16_t twMsgDispatch(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    void *cap = nullptr;
    if (msg == TWM_KEY && twkeyb) cap = twkeyb->capture;
    if (is_mouse_message(msg) && twmou) cap = twmou->capture;
    if (cap && magic_of(cap) == TWMAGICOBJ) return twObjHandle(static_cast<TWOBJ *>(cap), msg, to, p1, p2, p3);
    TWWIN *w = twWinFromVoid(cap ? cap : to);
    if (w && w->filter) return w->filter(msg, to, p1, p2, p3);
    // A message for nobody (a key while no window is open, a quit addressed to null) has
    // no filter to reach; it still ends a loop through the caller.
    if (!to) return 0;
    return twDefaultWinFilter(msg, to, p1, p2, p3);
}

int16_t twProcessEvents(void) {
    // A hot key may rewrite the record into TWM_QUIT and consume it: the loop then ends
    // with the result of the last message it dispatched, 0 when it dispatched none.
    int16_t result = 0;
    for (;;) {
        TWMSG rec = {};
        int r = twGetMsg(&rec);
        while (!r) {
            if (twkeyb && twkeyb->idle) {
                r = twkeyb->idle(&rec);
                if (!r) twWaitInput(twIdleWaitMs > 0 ? twIdleWaitMs : TWIDLEWAIT_MS);
            } else {
                twWaitInput(-1);
            }
            if (!r) r = twGetMsg(&rec);
        }
        bool consumed = false;
        if (ProKeyList && rec.msg == TWM_KEY) {
            TWPROKEY *pk = twSearchProKey(twParamKey(rec.p1), tw_searchprokey);
            if (pk && pk->func && pk->func(&rec, pk->arg) == 0) consumed = true;
        }
        if (!consumed) {
            if (twGlobMsgFilter)
                result = twGlobMsgFilter(rec.msg, rec.to, rec.p1, rec.p2, rec.p3);
            else
                result = twMsgDispatch(rec.msg, rec.to, rec.p1, rec.p2, rec.p3);
        }
        if (rec.msg == TWM_QUIT) return result;
    }
}

int16_t twDefaultSysFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (!to) return 0;
    switch (magic_of(to)) {
        case TWMAGICWIN: return sys_window(msg, static_cast<TWWIN *>(to), p1, p2, p3);
        case TWMAGICOBJ: return sys_control(msg, static_cast<TWOBJ *>(to), p1);
        default: return 0;
    }
}

// ---------------------------------------------------------------------------------------
// The modal message box
// ---------------------------------------------------------------------------------------

int16_t twUrgentFunc(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    twPostMsg(TWM_QUIT, to, 0, 0, 0);
    return 0;
}

// Every mouse message for another window is swallowed, not only presses and releases: the
// second press of a double click, or a drag, would otherwise work the controls behind the box.
int16_t twUrgentFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (is_mouse_message(msg) && twWinFromVoid(to) != wcurrent) return -1;
    if (msg == TWM_KEY && twkey.mainmenu >= 0 && twParamKey(p1) == twkey.mainmenu) return -1;
    return twMsgDispatch(msg, to, p1, p2, p3);
}

namespace {

// A modal box's own loop: its form runs with the global filter that keeps the windows behind
// it from the input, until a quit; then the filter is put back and the box closed.
void run_modal(TWWIN *win, TWPFI filter) {
    twStartForm(win, nullptr);
    TWPFI saved = twGlobMsgFilter;
    twGlobMsgFilter = filter;
    twProcessEvents();
    twGlobMsgFilter = saved;
    twWinClose(win);
}

} // namespace

int twUrgentMsg(const char *text) {
    TWWIN *win = twWinOpenX(7, 22, 16, 54, "[ Message ]", TWW_SHADOW, 0, 0, twBorderFromID(1), nullptr);
    if (!win) return -1;
    const TWCOLOR *scheme = twColorFromID(2);
    int attr = ((scheme ? scheme->a5 : 0x30) & 0xF0) | tw.white | tw.bold;
    twWinAtSayX(win, 1, 1, text, attr, TWOF_DEFAULT);
    if (!twPushBtnX(win, 5, 13, " OK ", twUrgentFunc, TWOBJ_GROUP | TWPB_SHADOW | TWOBJ_MOUSEPRESS | TWPB_BOX, nullptr,
                    nullptr, nullptr, nullptr)) {
        twWinClose(win);
        return -1;
    }
    run_modal(win, twUrgentFilter);
    return 0;
}

// ---------------------------------------------------------------------------------------
// The modal question
// ---------------------------------------------------------------------------------------

namespace {

// The box's outer edges, and the text's room inside them: a row of boxed buttons takes its
// last three inner rows.
constexpr int ASK_UP = 7, ASK_LF = 14, ASK_LO = 16, ASK_RT = 65;
constexpr int ASK_BUTTON_ROW = 5;
constexpr int ASK_TEXT_ROWS = 3;

int ask_answer = -1;

int16_t ask_pressed(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    ask_answer = static_cast<TWOBJ *>(to)->id;
    twPostMsg(TWM_QUIT, to, 0, 0, 0);
    return 0;
}

// The abort key leaves the box as it would leave a page: no button was chosen.
int16_t ask_filter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg == TWM_KEY && twParamKey(p1) == twkey.abort) {
        ask_answer = -1;
        twPostMsg(TWM_QUIT, to, 0, 0, 0);
        return 0;
    }
    return twUrgentFilter(msg, to, p1, p2, p3);
}

} // namespace

int twAskMsg(const char *text, const char *const labels[], int count) {
    if (count < 1) return -1;
    TWWIN *win = twWinOpenX(ASK_UP, ASK_LF, ASK_LO, ASK_RT, "[ Question ]", TWW_SHADOW, 0, 0, twBorderFromID(1),
                            nullptr);
    if (!win) return -1;
    const TWCOLOR *scheme = twColorFromID(2);
    int attr = ((scheme ? scheme->a5 : 0x30) & 0xF0) | tw.white | tw.bold;
    // One line of the text to a row; a line feed starts the next.
    const char *line = text ? text : "";
    for (int row = 1; row <= ASK_TEXT_ROWS && *line; row++) {
        const char *end = std::strchr(line, '\n');
        std::string part = end ? std::string(line, static_cast<size_t>(end - line)) : std::string(line);
        twWinAtSayX(win, row, 1, part.c_str(), attr, TWOF_DEFAULT);
        line = end ? end + 1 : "";
    }
    // The buttons side by side in the middle, each with its box and shadow and a blank between.
    int width = -1;
    for (int i = 0; i < count; i++) width += twVstrlen(labels[i]) + 4;
    int col = (win->nc - width) / 2 + 1;
    bool made = true;
    for (int i = 0; i < count && made; i++) {
        TWOBJ *b = twPushBtnX(win, ASK_BUTTON_ROW, col, labels[i], ask_pressed,
                              TWOBJ_GROUP | TWPB_SHADOW | TWOBJ_MOUSEPRESS | TWPB_BOX, nullptr, nullptr, nullptr,
                              nullptr);
        if (b) b->id = static_cast<int16_t>(i);
        made = b != nullptr;
        col += twVstrlen(labels[i]) + 4;
    }
    if (!made) {
        twWinClose(win);
        return -1;
    }
    ask_answer = -1;
    run_modal(win, ask_filter);
    return ask_answer;
}
