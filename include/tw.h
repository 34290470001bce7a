// The toolkit's one public header: records, constants and operations of the text-mode
// windowing toolkit (screen, lists, windows, messages, keyboard, mouse, forms and controls).
//
// Its sections, in order, with the source files that implement them:
//   Basic types                  magic words, message parameters and positions, TWBOX (here)
//   Lists and memory             the intrusive lists, counted blocks, files, assertions:
//                                llmgr.cpp, twmem.cpp
//   Start-up and video           twStart, twEnd, display detection, twvideo, twFuncTable:
//                                twscreen.cpp
//   Screen image, cursor, bell   output options, the changed box and its flush: twscreen.cpp
//   Messages                     message numbers, queue, dispatch, event loop, system filter,
//                                message box: twmsg.cpp
//   Keyboard                     key codes, the bindings twkey, hot keys: twkeyb.cpp
//   Mouse                        the event queue, mouse messages, capture: twmouse.cpp
//   Borders and colour schemes   frames, shadows, scroll bars, the built-in tables: twborder.cpp
//   Windows                      records and tree: twwin.cpp; painting, visibility, erasing:
//                                twwinout.cpp; moving, sizing, scrolling, hit test: twmove.cpp,
//                                and the mouse on borders and scroll bars: twmnumou.cpp
//   Forms and controls           control and form records, InpFuncTbl, creation: twobjget.cpp
//   Form manager and focus       start, end, abort, groups, focus, lookup: twobjget.cpp
//   Text output at a position    twWinPutSASX, escapes, control codes: twsay.cpp
//   Status line                  twstatus.cpp
//   Buttons and list box         twpshbtn.cpp, twrdobtn.cpp, twlstbox.cpp, twlstmou.cpp
//   Fields and numbers           entry fields and masks: twstrfld.cpp; numeric fields, number
//                                formatting, positioned numbers: twnumfld.cpp
//   Text editor                  twtexted.cpp, twtedit.cpp, twtedisp.cpp, twtedmou.cpp
//   Help windows                 twhelp.cpp
//
// Families of names. A public operation twX often has a worker tw_X that does the work without
// the checks or messages around it; tw_XBranch walks a window and all its descendants
// (twWinOn, tw_WinOnBranch). The function installed in a twFuncTable slot is the tw_ form
// (twPostMsg calls the slot, tw_PostMsg fills it). A creation call ending in X takes every
// argument and the form without X drops the trailing ones (twWinOpenX, twWinOpen); under a
// control's creation call, twCreateX makes the record and tw_FormX places it on the form.
// LL names are the list manager's; control handlers have plain names (ExecPbtn, DrawLBox,
// NextGroup). Constants: TWM_ messages, TWW_ window flags, TWOBJ_ control flags, TWT_ control
// types, TWEF_ field flags, TWOF_ output options, TWKEY_ key codes, TWCUR_ cursor operations.
#pragma once

#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------------------

typedef uint32_t TWFLAG;
typedef int16_t TWMAGIC;

constexpr TWMAGIC TWMAGICWIN = 1;
constexpr TWMAGIC TWMAGICOBJ = 2;

// Message parameters carry pointers, so they are pointer-sized; packed positions
// (row << 16 | col) and sign-extended key codes keep their 32-bit meaning in the low bits.
typedef uintptr_t TWPARAM;

// Every window filter, control handler, hook and the global filter has this form.
typedef int16_t (*TWPFI)(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);

inline TWPARAM twPos(int row, int col) {
    return static_cast<TWPARAM>((static_cast<uint32_t>(row) << 16) | (static_cast<uint32_t>(col) & 0xFFFF));
}
inline int twPosRow(TWPARAM p) { return static_cast<int16_t>(static_cast<uint32_t>(p) >> 16); }
inline int twPosCol(TWPARAM p) { return static_cast<int16_t>(static_cast<uint32_t>(p) & 0xFFFF); }
inline TWPARAM twKeyParam(int key) {
    return static_cast<TWPARAM>(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(key))));
}
inline int16_t twParamKey(TWPARAM p) { return static_cast<int16_t>(p & 0xFFFF); }

// An inclusive rectangle of cells with its width and depth; empty as TWBOX_EMPTYLO/HI say.
struct TWBOX {
    int16_t magic;
    int16_t up;
    int16_t lf;
    int16_t lo;
    int16_t rt;
    int16_t width;
    int16_t depth;
};

constexpr int16_t TWBOX_EMPTYLO = 32000;
constexpr int16_t TWBOX_EMPTYHI = -32000;

// ---------------------------------------------------------------------------------------
// Lists and memory
// ---------------------------------------------------------------------------------------

struct LLIST;

// A list node, the first member of every record kept in a list; it knows its list.
struct LLINK {
    LLINK *next;
    LLINK *prev;
    LLIST *list;
};

typedef int16_t (*LLORDERFN)(LLINK *a, LLINK *b);
typedef int16_t (*LLVISITFN)(LLINK *node, TWPARAM arg);

// A list header: its own node (lists nest), the count, head, current node, tail and the
// order of LLPutOrder.
struct LLIST {
    LLINK link;
    uint32_t nlinks;
    LLINK *head;
    LLINK *curr;
    LLINK *tail;
    LLORDERFN ofunc;
};

extern uint16_t twalocnt;
extern uint16_t llalocnt;

LLIST *LLCreate(void);
void *LLAlloc(size_t count, size_t size);
void LLFree(void *block);
void *twAlloc(size_t count, size_t size);
void twFree(void *block);
void *twRealloc(void *block, size_t size);
char *twStrdup(const char *text);
void twEmpty(char *buf, int len);
FILE *twFOpen(const char *name, const char *mode);
int twFClose(FILE *stream);

int LLPutInList(LLIST *list, LLINK *pred, LLINK *node);
int LLPutHead(LLIST *list, LLINK *node);
int LLPutTail(LLIST *list, LLINK *node);
int LLPutAfter(LLIST *list, LLINK *node);
int LLPutBefore(LLIST *list, LLINK *node);
int LLPutAfterSpec(LLIST *list, LLINK *pred, LLINK *node);
int LLPutOrder(LLIST *list, LLINK *node);

LLINK *LLDelNode(LLIST *list, LLINK *first, LLINK *last);
LLINK *LLDelHead(LLIST *list);
LLINK *LLDelTail(LLIST *list);
LLINK *LLDelSpec(LLIST *list, LLINK *node);
LLINK *LLDelAfter(LLIST *list);
LLINK *LLDelBefore(LLIST *list);
LLINK *LLDelCurToN(LLIST *list, int n);
int LLDeleteList(LLIST *list);

LLINK *LLGetHead(LLIST *list);
LLINK *LLGetTail(LLIST *list);
LLINK *LLGetCurrent(LLIST *list);
LLINK *LLGetCurNode(LLIST *list);
int LLSetCurNode(LLIST *list, LLINK *node);
int LLMakeMeCurrent(LLINK *node);
int LLMoveCurr(LLIST *list, int n);
int LLinkComp(LLINK *a, LLINK *b);

int16_t LLVisitList(LLIST *list, LLINK *from, LLINK *to, LLVISITFN fn, TWPARAM arg);
int16_t LLVisitListUp(LLIST *list, LLINK *from, LLINK *to, LLVISITFN fn, TWPARAM arg);
int16_t LLVisitAll(LLIST *list, LLVISITFN fn, TWPARAM arg);
int16_t LLVisitCurToBot(LLIST *list, LLVISITFN fn, TWPARAM arg);
int16_t LLVisitTopToCur(LLIST *list, LLVISITFN fn, TWPARAM arg);
int16_t LLVisitCurNode(LLIST *list, LLVISITFN fn, TWPARAM arg);
int16_t LLVisitCurToTop(LLIST *list, LLVISITFN fn, TWPARAM arg);

// Programming errors: print "Assertion failed: %s, file %s, line %d\n" and
// "Abnormal program termination" on standard error, restore the terminal, exit code 3.
[[noreturn]] void twAssertFail(const char *cond, const char *module, int line);
#define TWASSERT(cond, text, module, line)                                                                             \
    do {                                                                                                               \
        if (!(cond)) twAssertFail(text, module, line);                                                                 \
    } while (0)

// ---------------------------------------------------------------------------------------
// Forward declarations of the record types
// ---------------------------------------------------------------------------------------

struct TWWIN;
struct TWOBJ;
struct TWFORM;
struct TWCRT;
struct TWMSG;
struct TWCOLOR;
struct TWBORDER;

// ---------------------------------------------------------------------------------------
// Start-up, shutdown and video configuration
// ---------------------------------------------------------------------------------------

// The display description: from TW_VID_SYS or the BIOS, and the DOS screen saved at start-up.
struct TWVIDEO {
    uint8_t *savebuf;
    int16_t saverow, savecol;
    int16_t mode;
    int16_t rows, cols;
    int16_t dispclass;
    int16_t adapter;
    int16_t color;
    int16_t vidoff, vidseg;
    int16_t statport;
    uint8_t snow;
};

// twvideo.adapter: the display adapter the start-up found (none when no test answered).
enum : int16_t {
    TWADAPTER_NONE = 0,
    TWADAPTER_MCGA = 1,
    TWADAPTER_VGA = 2,
    TWADAPTER_EGA = 3,
    TWADAPTER_CGA = 4,
    TWADAPTER_MDA = 5,
};
// twvideo.dispclass: the kind of display on the adapter.
enum : int16_t {
    TWDISPLAY_MONO = 1,
    TWDISPLAY_COLOR = 2,
};

// The screen image holds rows x cols cells whose byte size must fit the 16-bit `imagesize`.
constexpr int TWMAXCELLS = 32767;

// The hook table of the optional modules, filled as each loads; a null slot means the module is
// absent, so every caller tests the slot first.
struct TWFUNCTABLE {
    int16_t (*keybpoll)(TWMSG *rec);
    int16_t (*moupoll)(TWMSG *rec);
    int16_t (*moushow)(void);
    int16_t (*mouhide)(void);
    int16_t (*mousetpos)(uint32_t pos);
    TWOBJ *(*objhit)(TWWIN *win, int row, int col, int border);
    TWPFI postmsg;
    TWPFI sendmsg;
    int16_t (*adjborder)(TWWIN *win);
    int16_t (*startform)(TWWIN *win, TWOBJ *obj);
    int16_t (*endform)(TWWIN *win);
    int16_t (*abortform)(TWWIN *win);
    int16_t (*prevgroup)(TWOBJ *obj);
    int16_t (*prevgroupitem)(TWOBJ *obj);
    int16_t (*nextgroup)(TWOBJ *obj);
    int16_t (*nextgroupitem)(TWOBJ *obj);
    TWOBJ *(*getfocus)(TWOBJ *obj, int forced);
    int16_t (*loosefocus)(TWOBJ *obj, int forced);
};

extern TWVIDEO twvideo;
extern TWFUNCTABLE twFuncTable;
extern TWCRT *twcrt;
extern TWFLAG twStdCrtFlags;

int twStart(int save);
void twEnd(void);
// Blanks the whole display (spaces in 0x07) with the cursor home; also after twEnd.
void twBlankScreen(void);
void twVideoEnv(const char *text);
int twInitVIO(int save);
int twIsMCGA(void);
int twIsVGA(void);
int twIsEGA(void);
int twIsCGA(void);
int twIsMDA(void);
int twGetScreen(void);
int twPutScreen(void);
int twColorMon(void);
[[noreturn]] void twTerror(const char *msg);
// The program's name, set by the program before twStart: the toolkit's fatal messages on
// standard error then begin with it ("kovtest: TERMINAL ERROR: ..."), as a Linux program's
// do. Null (the default) prints them as the toolkit always has.
extern const char *twProgName;
// One line of a fatal message on standard error, after the program's name when there is one.
void tw_error_line(const char *text);

// ---------------------------------------------------------------------------------------
// Screen image, cursor and bell
// ---------------------------------------------------------------------------------------

typedef void (*TWCURFUNC)(TWCRT *crt, int row, int col);
typedef void (*TWCURDRV)(TWCRT *crt, int row, int col, uint8_t op);

// The screen record: the root window, the list of windows in selection order, the screen
// image with its changed box, and the cursor state and drivers.
struct TWCRT {
    TWWIN *root;
    TWFLAG flags;
    LLIST wins;
    TWBOX scrbox;
    TWBOX chgbox;
    int16_t rows, cols;
    uint8_t *image;
    uint16_t imagesize;
    int16_t currow, curcol;
    uint16_t curhide;
    uint8_t curvis;
    uint8_t curchg;
    uint8_t curdrawn;
    TWCURFUNC curfunc;
    TWCURDRV curdrv;
    uint8_t fillattr;
};

// Light grey on black: the attribute of text that no colour scheme colours, and of the
// blank screen.
constexpr uint8_t TWATTR_NORMAL = 0x07;

constexpr int TWOF_WINDOW = 0x01;
constexpr int TWOF_SCREEN = 0x02;
constexpr int TWOF_FLUSH = 0x04;
constexpr int TWOF_ESCAPES = 0x40;
constexpr int TWOF_CTRLCODES = 0x80;
constexpr int TWOF_DEFAULT = 0x8000;

constexpr uint8_t TWCUR_HIDE = 0;
constexpr uint8_t TWCUR_SHOW = 1;
constexpr uint8_t TWCUR_NONE = 2;
constexpr uint8_t TWCUR_INSTALL = 3;
constexpr uint8_t TWCUR_RESTORE = 4;

constexpr int TWCUR_OFFROW = 51; // a hardware cursor row below any text screen

extern int twof_sysdflt;
extern int16_t bellstat;

TWCRT *twOpenCRT(int cols, int rows, uint8_t attr);
void twWinPutCAX(TWWIN *win, int row, int col, uint8_t ch, uint8_t attr, int opts);
void twPutC(int row, int col, uint8_t ch);
void twPutNA(TWWIN *win, int row, int col, int count, uint8_t attr);
// Video memory is exact after every flush, but the display gets one frame per batch of input:
// the platform's wait presents, and a flush presents as well once TWFRAME_MS have passed since
// the last frame or the end of the last wait, so that long work still shows its progress.
constexpr uint32_t TWFRAME_MS = 40;
void twPSOut(TWCRT *crt);
// The frame clock starts again: the work of a new batch of input begins.
void tw_FrameStart(void);
// Presents what the flushes put in video memory now, before work that would otherwise keep
// the frame from the display until the next wait (such as opening a file at the first idle).
void twPresentFrame(void);
void twUpdateVIO(void);
void twRedrawCRT(void);
void twa_put(uint16_t vidseg, int row, int col, const uint8_t *src, int count, int statport, int snow);
void twCurUpdate(TWCRT *crt, TWWIN *win);
void twCurHide(TWCRT *crt);
void twCurShow(TWCRT *crt);
void twCurHard(TWCRT *crt, int row, int col);
void twCurSoft(TWCRT *crt, int row, int col);
void tw_CurHard(TWCRT *crt, int row, int col, uint8_t op);
void tw_CurSoft(TWCRT *crt, int row, int col, uint8_t op);
int twWinCursPos(void *win, int *row, int *col);
// The cursor's shape, which shows how typing acts: the display's own, a block (overwrite) or
// a bar (insert). It is the display's own at start-up, after every change of focus (a control
// that edits asks for its own once it has the focus) and after twEnd.
enum : int { TWSHAPE_NORMAL = 0, TWSHAPE_BLOCK = 1, TWSHAPE_BAR = 2 };
void twCurShape(int shape);
void twBell(void);
// Milliseconds from any start (the PC's timer chip), wrapping after 49 days: for a clock on
// the screen, which the BIOS tick of 55 ms is too coarse for.
uint32_t twClockMs(void);
int twSetBell(int mode);

// ---------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------

// A message in the queue: its number, addressee (a window or a control) and parameters.
struct TWMSG {
    LLINK link;
    int16_t msg;
    void *to;
    TWPARAM p1, p2, p3;
};

enum : int16_t {
    TWM_KEY = 1,
    TWM_NEXTGROUP = 102,
    TWM_PREVGROUP = 103,
    TWM_NEXTITEM = 104,
    TWM_PREVITEM = 105,
    TWM_ABORTFORM = 107,
    TWM_SAVE = 108,
    TWM_STARTFORM = 110,
    TWM_ENDFORM = 114,
    TWM_EXECUTE = 116,
    TWM_REDRAW = 118,
    TWM_SETFOCUS = 301,
    TWM_KILLFOCUS = 302,
    TWM_LB_PREVITEM = 402,
    TWM_LB_NEXTITEM = 403,
    TWM_LB_PREVPAGE = 404,
    TWM_LB_NEXTPAGE = 405,
    TWM_LB_ITEMLEFT = 408,
    TWM_LB_ITEMRIGHT = 409,
    TWM_LB_SCROLLUP = 410,
    TWM_LB_SCROLLDOWN = 411,
    TWM_LB_SCROLLPAGEUP = 412,
    TWM_LB_SCROLLPAGEDOWN = 413,
    TWM_PORT_LINEUP = 450,
    TWM_PORT_LINEDOWN = 451,
    TWM_PORT_COLLEFT = 452,
    TWM_PORT_COLRIGHT = 453,
    TWM_PORT_PAGEUP = 454,
    TWM_PORT_PAGEDOWN = 455,
    TWM_PORT_PAGELEFT = 456,
    TWM_PORT_PAGERIGHT = 457,
    TWM_PORT_THUMB = 458,
    TWM_ENABLE = 501,
    TWM_DISABLE = 502,
    TWM_LOCK = 503,
    TWM_UNLOCK = 504,
    TWM_VALIDATE = 505,
    TWM_MENUOPEN = 706,
    TWM_MENUCLOSE = 710,
    TWM_ED_VIEWLEFT = 802,
    TWM_ED_VIEWRIGHT = 803,
    TWM_ED_CURLEFT = 804,
    TWM_ED_CURRIGHT = 805,
    TWM_ED_HOME = 806,
    TWM_ED_END = 807,
    TWM_ED_DELETE = 809,
    TWM_ED_INSERT = 810,
    TWM_ED_OVERWRITE = 811,
    TWM_ED_RESTORE = 812,
    TWM_ED_LOAD = 813,
    TWM_ED_CLEAR = 814,
    TWM_WINSELECT = 901,
    TWM_WINDELIVER = 902,
    TWM_WINCLOSE = 903,
    TWM_WINDESTROY = 904,
    TWM_WINDESELECT = 905,
    TWM_ADJBORDER = 907,
    TWM_WINADJUST = 915,
    TWM_WINADJUSTEND = 916,
    TWM_QUIT = 999,
    TWM_TED_UP = 1001,
    TWM_TED_DOWN = 1002,
    TWM_TED_LEFT = 1003,
    TWM_TED_RIGHT = 1004,
    TWM_TED_ENTER = 1005,
    TWM_TED_BKSP = 1006,
    TWM_TED_DELETE = 1007,
    TWM_TED_HOME = 1008,
    TWM_TED_END = 1009,
    TWM_TED_RESTORE = 1010,
    TWM_TED_SAVE = 1011,
    TWM_TED_CLEAR = 1012,
    TWM_TED_DELLINE = 1013,
    TWM_TED_INSMODE = 1014,
    TWM_TED_TOGGLEVIEW = 1015,
    TWM_MOUSEDOWN = 1025,
    TWM_MOUSEUP = 1026,
    TWM_MOUSEDRAG = 1027,
    TWM_MOUSEMOVE = 1028,
    TWM_MOUSEWHEELUP = 1029,   // one notch of the wheel away from the user
    TWM_MOUSEWHEELDOWN = 1030, // one notch towards the user
    TWM_DBLCLICK = 1032,
};

extern LLIST *twMsgQ;
// How long the event loop sleeps (unless input comes) after an idle hook found nothing to do:
// one clock tick by default; a hook that knows when it has work next (a clock on the screen)
// sets the time up to then, so that the loop does not wake for nothing.
constexpr int TWIDLEWAIT_MS = 55;
extern int twIdleWaitMs;
extern TWMSG *lastdrag;
extern TWMSG *lastmove;
extern TWPFI twGlobMsgFilter;

int twLoadMsg(void);
int16_t twPostMsg(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t tw_PostMsg(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t twSendMsg(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t tw_SendMsg(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int twGetMsg(TWMSG *rec);
int16_t twMsgDispatch(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
// Drops the queued messages for a window and its controls, before the window is closed.
void twDropMsgsFor(TWWIN *win);
int16_t twProcessEvents(void);
int16_t twDefaultSysFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int twUrgentMsg(const char *text);
// A modal question: its text (a line feed starts the next of up to three rows) over a row of
// boxed buttons, the first one focused. The index of the button pressed, or -1 when the abort
// key closed the box (or it could not be opened).
int twAskMsg(const char *text, const char *const labels[], int count);
int16_t twUrgentFunc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t twUrgentFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);

// Sleeps in the platform's wait until input may be ready (or timeout_ms passes when
// not negative); used by the loops instead of spinning on empty polls. The wait presents
// the pending frame first; every path that waits for input comes through here.
void twWaitInput(int timeout_ms);

// ---------------------------------------------------------------------------------------
// Keyboard and key bindings
// ---------------------------------------------------------------------------------------

// Key codes: 1 .. 255 the character of a keystroke, TWKEY_EXT + scan code a keystroke
// without one (function keys, the keypad's cursor keys, Alt combinations), and with
// TWKEY_ENHANCED added the enhanced keyboard's separate copy of such a key. The names
// below are the keys of the default bindings in twkey and a few Ctrl and Alt combinations.
constexpr int16_t TWKEY_EXT = 0x100;
constexpr int16_t TWKEY_ENHANCED = 0x200;
enum : int16_t {
    TWKEY_BKSP = 8,
    TWKEY_TAB = 9,
    TWKEY_CTRLENTER = 10,
    TWKEY_ENTER = 13,
    TWKEY_ESC = 27,
    TWKEY_SPACE = 32,
    TWKEY_SHTAB = TWKEY_EXT + 0x0F,
    TWKEY_ALTR = TWKEY_EXT + 0x13,
    TWKEY_ALTP = TWKEY_EXT + 0x19,
    TWKEY_ALTD = TWKEY_EXT + 0x20,
    TWKEY_ALTG = TWKEY_EXT + 0x22,
    TWKEY_ALTC = TWKEY_EXT + 0x2E,
    TWKEY_ALTN = TWKEY_EXT + 0x31,
    TWKEY_F1 = TWKEY_EXT + 0x3B,
    TWKEY_F2 = TWKEY_EXT + 0x3C,
    TWKEY_F3 = TWKEY_EXT + 0x3D,
    TWKEY_F8 = TWKEY_EXT + 0x42,
    TWKEY_F10 = TWKEY_EXT + 0x44,
    TWKEY_HOME = TWKEY_EXT + 0x47,
    TWKEY_UP = TWKEY_EXT + 0x48,
    TWKEY_PGUP = TWKEY_EXT + 0x49,
    TWKEY_LEFT = TWKEY_EXT + 0x4B,
    TWKEY_RIGHT = TWKEY_EXT + 0x4D,
    TWKEY_END = TWKEY_EXT + 0x4F,
    TWKEY_DOWN = TWKEY_EXT + 0x50,
    TWKEY_PGDN = TWKEY_EXT + 0x51,
    TWKEY_INS = TWKEY_EXT + 0x52,
    TWKEY_DEL = TWKEY_EXT + 0x53,
    TWKEY_CTRLPGDN = TWKEY_EXT + 0x76,
    TWKEY_CTRLPGUP = TWKEY_EXT + 0x84,
    TWKEY_CTRLUP = TWKEY_EXT + 0x8D,
    TWKEY_CTRLDOWN = TWKEY_EXT + 0x91,
    TWKEY_ALTUP = TWKEY_EXT + 0x98,
    TWKEY_ALTPGUP = TWKEY_EXT + 0x99,
    TWKEY_ALTDOWN = TWKEY_EXT + 0xA0,
    TWKEY_ALTPGDN = TWKEY_EXT + 0xA1,
    TWKEY_UNSTORABLE = TWKEY_EXT + 0xFF, // a typed character code page 437 has no byte for
};

// The key binding table `twkey`: the key code that performs each toolkit action (0: none).
struct TWKEYS {
    int16_t fldup, flddown, fldleft, fldright;
    int16_t menuup, menudown, menuleft, menuright;
    int16_t done, abort, retkey;
    int16_t home, end;
    int16_t clear, restore, insert, twdelete, bksp;
    int16_t curright, curleft, curup, curdown;
    int16_t pageup, pagedown, pageleft, pageright;
    int16_t mainmenu, winmove, winsize;
    int16_t help, helpexit;
    int16_t delline, tedraw;
};

// The keyboard record: the BIOS function numbers, the idle hook and the key capture.
struct TWKEYB {
    int16_t readfn;
    int16_t readyfn;
    int16_t shiftfn;
    int16_t (*idle)(TWMSG *rec);
    void *capture;
};

typedef int16_t (*TWPROKEYFN)(TWMSG *rec, TWPARAM arg);

// A hot key: a key code whose function runs before the key message is dispatched.
struct TWPROKEY {
    LLINK link;
    int16_t key;
    TWPROKEYFN func;
    TWPARAM arg;
};

extern TWKEYS twkey;
extern TWKEYB *twkeyb;
extern LLIST *ProKeyList;

int twLoadKeyb(void);
int twKeybGet(void);
int twkeyrdy(void);
uint16_t twkeyread(void);
int16_t twKeybPoll(TWMSG *rec);
int16_t tw_KeybPoll(TWMSG *rec);
int twGetOne(TWMSG *rec);
int twAddProKey(int key, TWPROKEYFN func, TWPARAM arg);
int twChangeProKey(int key, TWPROKEYFN func, TWPARAM arg);
int twDelProKey(int key);
TWPROKEY *twSearchProKey(int key, LLVISITFN visitor);
int16_t tw_searchprokey(LLINK *node, TWPARAM key);

// ---------------------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------------------

// One mouse event as queued by the driver's routine: cell, event bits and the tick count.
struct TWMOUEVENT {
    int16_t row;
    int16_t col;
    int16_t event;
    uint32_t ticks;
};

// Event codes of the mouse queue: one movement or one press per event (a report of movement
// is a move even when it also reports a press); 0 is a release.
enum : int16_t {
    TWMOU_EV_RELEASE = 0x00,
    TWMOU_EV_MOVE = 0x01,   // moved, no button down
    TWMOU_EV_LDRAG = 0x02,  // moved with the left button down
    TWMOU_EV_LPRESS = 0x04, // left button pressed
    TWMOU_EV_RDRAG = 0x08,  // moved with the right button down (left up)
    TWMOU_EV_RPRESS = 0x10,
    TWMOU_EV_MDRAG = 0x20, // moved with the middle button down (left and right up)
    TWMOU_EV_MPRESS = 0x40,
    TWMOU_EV_WHEEL = 0x80, // the wheel turned; the high byte holds the signed notches, negative up
};

inline int twMouWheelNotches(int16_t event) { return static_cast<int8_t>(static_cast<uint16_t>(event) >> 8); }

constexpr int TWMQSLOTS = 15;

// The mouse event queue: the driver's routine writes at the tail, the program reads the head.
struct TWMOUQ {
    int16_t head;
    int16_t tail;
    uint16_t lost;
    uint8_t unused[4];
    TWMOUEVENT events[TWMQSLOTS];
};

// The mouse record: the double-click time, the capture and the event mask.
struct TWMOU {
    uint32_t dblclick;
    void *capture;
    int16_t capflag;
    int16_t evmask;
};

extern TWMOU *twmou;
extern TWMOUQ mq;
extern uint32_t twStdDoubleClickTime;

int twLoadMou(void);
int16_t twMouPoll(TWMSG *rec);
int16_t tw_MouPoll(TWMSG *rec);
void twMouShow(void);
void twMouHide(void);
void twMouSetPos(int row, int col);
void *twMouGetCapture(int *flag);
int twMouSetCapture(void *target, int flag);
int twMouGetQ(TWMOUEVENT *ev, uint16_t *lost);
void twMouPutQ(TWMOUQ *q, uint16_t mask, uint16_t buttons, uint16_t x, uint16_t y);
void twMouTrap(uint16_t mask, uint16_t buttons, uint16_t x, uint16_t y);
int tw_mbegin(void);
void tw_mend(void);
int16_t tw_MouShow(void);
int16_t tw_MouHide(void);
int16_t tw_MouSetPos(uint32_t pos);
int16_t twDefaultMou(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);

// ---------------------------------------------------------------------------------------
// Borders and colour schemes
// ---------------------------------------------------------------------------------------

// The colour numbers of attribute bytes (the global `tw`): bg multiplies a colour into the
// background, bold and blink are bits, and dflt (-1) asks for a window's own attribute.
struct TWCOLORATTR {
    int16_t black, blue, green, cyan, red, magenta, brown, white;
    int16_t bold, blink, bg, dflt;
};

// A colour scheme in the scheme list: its id and eight attribute slots a1 .. a8.
struct TWCOLOR {
    LLINK link;
    uint16_t id;
    int16_t a1, a2, a3, a4, a5, a6, a7, a8;
};

// A border in the border list: its id and the 22 characters of frames and scroll bars.
struct TWBORDER {
    LLINK link;
    uint16_t id;
    uint8_t tb, lb, bb, rb;
    uint8_t tlc, trc, blc, brc;
    uint8_t tm, lm, bm, rm;
    uint8_t middle;
    uint8_t hrule, vrule;
    uint8_t vsbar, hsbar;
    uint8_t ubtn, lbtn, dbtn, rbtn;
    uint8_t sbarbg;
};

constexpr int TWBORDERCHARS = 22;

// Built-in tables: a border entry is a 16-bit id and its 22 characters; a colour entry is
// a 16-bit id and a1 .. a8. Each table ends at an entry with id 0.
struct TWBORDERDATA {
    uint16_t id;
    uint8_t chars[TWBORDERCHARS];
};
struct TWCOLORDATA {
    uint16_t id;
    int16_t a[8];
};

constexpr uint8_t TWSHADOWATTR = 0x08;

extern const TWCOLORATTR tw;
extern const TWBORDERDATA twBorderData[];
extern const TWCOLORDATA twColorData[];
extern const TWCOLORDATA twMonoData[];
extern const TWCOLORDATA twNoColorData[];
// Set by twStart when NO_COLOR asks for no colours: the schemes come from twNoColorData.
extern int twNoColor;
// The table the scheme list is built from: colour, monochrome, or no colour.
const TWCOLORDATA *twSchemeTable(void);
extern LLIST *twBorderList;
extern LLIST *twColorSchemeList;

TWBORDER *twBorderFromID(int id);
TWBORDER *twStdBorder(void);
TWCOLOR *twColorFromID(int id);
TWCOLOR *twDefaultAttr(int id);
LLIST *twBuildBorderList(const TWBORDERDATA *data);
LLIST *twBuildColorSchemeList(const TWCOLORDATA *data);
TWBORDER *twAddBorder(LLIST *list, int id, const uint8_t *chars);
TWCOLOR *twAddColorScheme(LLIST *list, int id, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
int16_t tw_search_border_list(LLINK *node, TWPARAM id);
int16_t tw_search_scheme_list(LLINK *node, TWPARAM id);
void twWinBorder(TWWIN *win);
void twTopBorderTitle(TWWIN *win, const char *title, uint8_t attr, TWFLAG flags);
void twWinSetVSlider(TWWIN *win);
void twWinSetHSlider(TWWIN *win);
void twWinShadow(TWWIN *win);
void twPutBA(TWWIN *win, int row, int col, uint8_t attr);
int16_t twAdjBorderObjs(TWWIN *win);
void twBox(TWWIN *win, int up, int lf, int lo, int rt, TWBORDER *border, int attr, int vslider, int hslider, int mode);
void DrawHalfShadow(TWWIN *win, int row, int col, int width, int height, uint8_t attr);

// ---------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------

constexpr TWFLAG TWW_NODISPLAY = 0x00000001;
constexpr TWFLAG TWW_CURSOR = 0x00000002;
constexpr TWFLAG TWW_SCROLL = 0x00000004;
constexpr TWFLAG TWW_SHADOW = 0x00000008;
constexpr TWFLAG TWW_VSCROLL = 0x00000100;
constexpr TWFLAG TWW_HSCROLL = 0x00000200;
constexpr TWFLAG TWW_MOVE = 0x00010000;
constexpr TWFLAG TWW_SIZE = 0x00020000;
constexpr TWFLAG TWW_HIDDEN = 0x00100000;
constexpr TWFLAG TWW_TITLELEFT = 0x01000000;
constexpr TWFLAG TWW_TITLERIGHT = 0x02000000;
constexpr TWFLAG TWW_ROOT = 0x40000000;

// A window: its place in the tree and the selection list, its boxes (outer, inner, view port),
// buffer, title, border and scheme, filter, forms and focused control, and the off, hide and
// no-shift counts.
struct TWWIN {
    LLINK link;
    TWMAGIC magic;
    LLINK slink;
    TWWIN *self;
    LLIST children;
    TWWIN *parent;
    TWPFI filter;
    TWFORM *bol;
    TWFORM *form;
    TWOBJ *objfocus;
    char *title;
    TWFLAG flags;
    TWBOX db;
    TWBOX ob;
    TWBOX ib;
    TWBOX vp;
    int16_t nr, nc;
    int16_t r, c;
    TWBORDER *bstyl;
    uint8_t *tbuf;
    uint16_t tlen;
    TWCOLOR *colr;
    uint16_t hslider, vslider;
    int16_t id;
    uint16_t putmode;
    uint16_t offcnt;
    uint16_t hidecnt;
    uint16_t noshiftcnt;
    void *sys;
    void *user;
};

extern TWWIN *wcurrent;

// The window's text attribute: a5 of its colour scheme, TWATTR_NORMAL without one.
inline uint8_t twWinTextAttr(const TWWIN *win) {
    return static_cast<uint8_t>(win && win->colr ? win->colr->a5 : TWATTR_NORMAL);
}
extern TWFLAG twStdWinFlags;
extern TWFLAG twStdRootWinFlags;

TWWIN *twCreateWin(TWWIN *parent, int up, int lf, int lo, int rt, const char *title, TWFLAG flags, int minrows,
                   int mincols, TWBORDER *bstyl, TWCOLOR *colr, int id, TWPFI filter);
TWWIN *twWinOpen(int up, int lf, int lo, int rt, const char *title);
TWWIN *twWinOpenX(int up, int lf, int lo, int rt, const char *title, TWFLAG flags, int minrows, int mincols,
                  TWBORDER *bstyl, TWCOLOR *colr);
int16_t twWinDeliver(TWWIN *win, TWWIN *parent);
int16_t twWinCreate(TWWIN *win);
int16_t twWinLink(TWCRT *crt, TWWIN *parent, TWWIN *win);
// Selection, from the top down: twWinSelect asks by message (TWM_WINDESELECT to the current
// window, TWM_WINSELECT to the new one); NewWinSelect, the system filter's answer, moves the
// focus with it and may be refused; tw_Win_Select raises the window to the head of the
// selection list and makes it current; tw_WinSelect raises it and its ancestors among their
// siblings and repaints them; tw_WinCurrent makes the head of the list the current window.
void twWinSelect(TWWIN *win);
int16_t NewWinSelect(TWWIN *win);
void tw_Win_Select(TWWIN *win);
void tw_WinSelect(TWWIN *win);
void tw_WinCurrent(TWCRT *crt);
TWWIN *twWinFromID(int id);
TWWIN *twWinFromVoid(void *p);
int16_t twDefaultWinFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
void twWinClose(TWWIN *win);
void tw_WinClose(TWWIN *win);
void tw_WinCloseBranch(TWWIN *win);
void tw_WinUnlink(TWWIN *win);
void twAreaRestore(TWWIN *win);

// Window output, visibility and refresh
void twAreaAdd(TWBOX *a, const TWBOX *b);
void twAreaDiff(const TWBOX *area, const TWBOX *box, TWBOX *delta);
int16_t twAreaClip(TWWIN *win, TWBOX *box, TWBOX *src, TWBOX *adj);
void twAreaDirty(TWBOX *area, int up, int lf, int lo, int rt);
void twAreaDirtyBox(TWBOX *area, const TWBOX *box);
void twAreaCopy(TWCRT *crt, const TWBOX *dst, const uint8_t *src, int srcstride, const TWBOX *srcbox);
void twBoxEmpty(TWBOX *box);
// The inclusive box (up, lf) .. (lo, rt) with its width and depth.
void twBoxSet(TWBOX *box, int up, int lf, int lo, int rt);
// Whether (row, col) lies inside the inclusive box.
inline bool twBoxHas(const TWBOX &box, int row, int col) {
    return row >= box.up && row <= box.lo && col >= box.lf && col <= box.rt;
}
void tw_WinPut(TWWIN *win);
void tw_WinPutBranch(TWWIN *win);
TWWIN *tw_PutWinBranch(TWWIN *win);
void twVisitAllAbove(TWWIN *win, TWWIN *(*fn)(TWWIN *));
void tw_WinRefresh(TWWIN *win);
void twWinRefresh(TWWIN *win);
int16_t twObsPoint(TWWIN *win, int *row, int *col);
int16_t twObsByChild(TWWIN *win, int row, int col);
int16_t twObsBySibling(TWWIN *win, int *row, int *col);
int16_t twShadowHit(TWWIN *win, int row, int col);
TWWIN *twLcToPc(TWWIN *win, int *row, int *col);
void twPutBCA(TWWIN *win, int row, int col, uint8_t ch, uint8_t attr);
void twWinEraBox(TWWIN *win, int up, int lf, int lo, int rt, int attr);
void twWinEraEOS(TWWIN *win, int attr);
void twWinEraEOL(TWWIN *win, int attr);
void twWinErase(TWWIN *win, int attr);
void twWinOff(TWWIN *win);
void tw_WinOffBranch(TWWIN *win);
void twWinOn(TWWIN *win);
void tw_WinOnBranch(TWWIN *win);
void twWinShow(TWWIN *win);
void tw_WinShowBranch(TWWIN *win);
int16_t twWinAt(TWWIN *win, int row, int col);
void twAt(int row, int col);

// Moving, sizing and scrolling
extern int16_t twStdPortShift;

void twWinMove(TWWIN *win, int drow, int dcol);
void twWinSize(TWWIN *win, int drow, int dcol);
void twWinMovePort(TWWIN *win, int drow, int dcol);
void tw_WinMovePort(TWWIN *win, int drow, int dcol);
uint16_t twWinAutoShiftOff(TWWIN *win);
void twWinAutoShiftOn(TWWIN *win);
void twWinAutoShift(TWWIN *win);
int16_t twScrollBlock(TWWIN *win, int up, int lf, int lo, int rt, int dir, int n, int attr);
int16_t twWinScrollBarProc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t twWinAdjustProc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
TWWIN *twWinHitTest(int row, int col);
int16_t twMouCalc(TWWIN *win, int *row, int *col);
int16_t twMouBdrHit(const TWBOX *box, int row, int col);
// The outline of an interactive move or size goes straight to video memory, inside the limit
// box: twTempBorder draws or takes away the outline of a box, __TC puts one of its cells and
// __PC puts the screen image's cell back; twPutTCA and twPutPCA do so at a window position.
void twTempBorder(const TWBOX *lim, const TWBOX *box, uint8_t ch, uint8_t attr, int draw);
void twAdjustTB(TWWIN *win, TWBOX *box, int drow, int dcol, int kbd, int move);
void twUpdateTB(const TWBOX *lim, const TWBOX *old, const TWBOX *nw, int move);
int16_t twRefreshTB(void);
void __TC(const TWBOX *lim, int row, int col, uint8_t ch, uint8_t attr);
void __PC(const TWBOX *lim, int row, int col);
void twPutTCA(TWWIN *win, int row, int col, uint8_t ch, uint8_t attr);
void twPutPCA(TWWIN *win, int row, int col);

// ---------------------------------------------------------------------------------------
// Forms and controls: the records every layer needs to tell a control from a window
// ---------------------------------------------------------------------------------------

constexpr TWFLAG TWOBJ_FOCUS = 0x00000001;
constexpr TWFLAG TWOBJ_GROUP = 0x00000002;
constexpr TWFLAG TWOBJ_GROUPMARK = 0x00000004;
constexpr TWFLAG TWOBJ_DISABLED = 0x00000008;
constexpr TWFLAG TWOBJ_LOCKED = 0x00000010;
constexpr TWFLAG TWOBJ_SKIP = 0x00000020;
constexpr TWFLAG TWOBJ_STATIC = 0x00000040;
constexpr TWFLAG TWOBJ_VISITED = 0x00000080;
constexpr TWFLAG TWOBJ_REQUIRED = 0x00000100;
constexpr TWFLAG TWOBJ_MOUSERELEASE = 0x00020000;
constexpr TWFLAG TWOBJ_MOUSEPRESS = 0x00040000;
constexpr TWFLAG TWOBJ_MOUSEDBLCLICK = 0x00080000;

constexpr TWFLAG TWFORM_RUNNING = 0x00000001;

enum : int16_t {
    TWT_PUSHBTN = 10,
    TWT_RADIOBTN = 11,
    TWT_ENTRYFLD = 13,
    TWT_NUMFLD = 14,
    TWT_TEXTED = 17,
    TWT_LISTBOX = 18,
};

// A control on a form: type, area in the window, flags, handlers and functions, texts, the
// application's variable, and its private state in the same allocation.
struct TWOBJ {
    LLINK link;
    TWMAGIC magic;
    TWWIN *win;
    int16_t typenbr;
    TWBOX area;
    TWFLAG flags;
    void *obj;
    TWPFI filter;
    TWCOLOR *colr;
    int16_t id;
    int16_t permlvl;
    TWPFI prefunc;
    TWPFI func;
    TWPFI postfunc;
    char *tag;
    char *help;
    char *stat;
    void *UserVar;
    void *UserSave;
    void *user;
    void *sys;
    int16_t nextra;
};

// A form: the list of a window's controls in focus order, its flags and its four hooks.
struct TWFORM {
    LLINK link;
    TWMAGIC magic;
    LLIST objs;
    TWFLAG flags;
    TWPFI PreForm;
    TWPFI PreObject;
    TWPFI PostObject;
    TWPFI PostForm;
    void *sys;
    void *user;
};

// An entry of InpFuncTbl: the message and mouse handlers of one control type.
struct TWINPFUNC {
    TWPFI handler;
    TWPFI mouse;
};

constexpr int TWINPFUNCS = 32;
extern TWINPFUNC InpFuncTbl[TWINPFUNCS];

TWFORM *twCreateForm(void);
void SetDefaultFormFuncs(TWFORM *form);
int16_t DefaultPreFormFunc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t DefaultPreObjFunc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t DefaultPostObjProc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t DefaultPostFormProc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
TWOBJ *twObjCreate(const TWOBJ *tmpl, int extra);
int AddInpObj(TWWIN *win, int kind, TWOBJ *obj);
int twFormFree(TWFORM *form);
// A control template: window, type, area (row, col, depth x width), flags, function,
// variable, texts, colour scheme (null: the scheme whose id is the type number), id, filter.
TWOBJ twObjTemplate(TWWIN *win, int16_t type, int row, int col, int depth, int width, TWFLAG flags, TWPFI func,
                    void *var, const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter);
// Creates a one-row control whose text is its label, copied into the record's extra area
// (`tag`), with `extra` more bytes after it; the colour scheme defaults to the one whose id
// is the type number. Null for a label longer than TWMAXLABEL (it could not be measured in
// the 16-bit area of the record) or no memory.
constexpr size_t TWMAXLABEL = 32000;
TWOBJ *twObjLabelled(TWWIN *win, int16_t type, int row, int col, int width, const char *label, int extra, TWFLAG flags,
                     TWPFI func, void *var, const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter);
// Places a created control: moves its area to (row, col) unless -1, appends it to the
// window's form, enters its type's handlers in InpFuncTbl on first use, and draws it.
int16_t twObjPlace(TWWIN *win, int row, int col, TWOBJ *obj, int16_t type, TWPFI handler, TWPFI mouse);
int twWinDelForm(TWWIN *win);
int16_t twFormKeys(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);

// ---------------------------------------------------------------------------------------
// Form manager and focus (the operations beyond the records above)
// ---------------------------------------------------------------------------------------
// [section: forms]
// The menu control opened by the menu key; null unless a program registers one.
extern TWOBJ *twmctl;

// Installs the form hooks of twFuncTable: control hit test, border controls, form start,
// end and abort, group and item moves, focus gain and loss.
int twLoadForms(void);

int16_t twStartForm(TWWIN *win, TWOBJ *obj);
int16_t twEndForm(TWWIN *win);
int16_t twAbortForm(TWWIN *win);
int16_t tw_end_form(TWWIN *win);
int16_t tw_abort_form(TWWIN *win);

// Visits the controls of a window's ordinary form from first to last; the first nonzero
// result of fn ends the visit and is returned (-1: no window, form or control).
typedef int16_t (*TWFORMVISITFN)(TWOBJ *obj, TWPARAM arg);
int16_t twForAllInForm(TWWIN *win, TWFORMVISITFN fn, TWPARAM arg);
int16_t tw_check_required_fields(TWOBJ *obj, TWPARAM arg);
int16_t tw_save_all_edits(TWOBJ *obj, TWPARAM arg);
int16_t tw_form_clear_visited_flag(TWOBJ *obj, TWPARAM arg);

int16_t NextGroup(TWOBJ *obj);
int16_t PrevGroup(TWOBJ *obj);
int16_t NextGroupItem(TWOBJ *obj);
int16_t PrevGroupItem(TWOBJ *obj);
TWOBJ *twStdObjGetFocus(TWOBJ *obj, int forced);
int16_t twStdObjLooseFocus(TWOBJ *obj, int forced);
TWOBJ *FindGroupDefault(TWOBJ *obj);

TWOBJ *FindObjHit(TWWIN *win, int row, int col, int border);

// Lookup by ID: the wanted ID and the control found (the last one met in the walk).
struct TWOBJSEARCH {
    int16_t id;
    TWOBJ *found;
};
TWOBJ *twObjFromID(int id);
int16_t twSearchCWinForObj(LLINK *win, TWPARAM search);
int16_t twSearchObjs(LLINK *obj, TWPARAM search);

// An entry field's edit text (dest/src: a string), or a numeric field's value (dest/src:
// a variable of the field's type).
int twGetFldBuf(TWOBJ *obj, void *dest);
int twPutFldBuf(TWOBJ *obj, const void *src);

// ---------------------------------------------------------------------------------------
// Text output at a position
// ---------------------------------------------------------------------------------------
// [section: say]
extern int16_t twstrtabsize;

int16_t twWinPutSASX(TWWIN *win, int row, int col, int first, int last, const char *text, int attr, int options);
int16_t twAtSay(int row, int col, const char *text);
int16_t twAtSayX(int row, int col, const char *text, int attr, int options);
int16_t twWinAtSay(TWWIN *win, int row, int col, const char *text);
int16_t twWinAtSayX(TWWIN *win, int row, int col, const char *text, int attr, int options);
int twVstrlen(const char *text);
// Skips the escapes at text (updating *attr; ^n goes back to startattr) and delivers the
// next visible character in *ch, 0 at the end; returns the position after it.
const char *twStrIntEscSeq(const char *text, uint8_t *ch, uint8_t *attr, uint8_t startattr);
// 1 when ch is a control character acted on; bit 0 of *state is set when the buffer scrolled.
int twIntCtrlCodes(TWWIN *win, int ch, int *state);
// Advances the window's cursor one cell: 0, +1 when the buffer scrolled, +1 when the view
// port moved.
int twWinCurAdvance(TWWIN *win);
uint16_t twHexStrToInt(const char *text);

// ---------------------------------------------------------------------------------------
// Status line
// ---------------------------------------------------------------------------------------
// [section: status]
extern TWWIN *statwin;
extern int16_t statrow, statcol, statattr, statlen;

int twStatOpen(int up, int lf, int lo, int rt, const char *title, int row, int col, TWCOLOR *colr);
int twStatInfo(TWWIN *win, int row, int col, int attr);
TWWIN *twStatWin(TWWIN *win);
int twStatSay(const char *text, int attr);

// ---------------------------------------------------------------------------------------
// Push buttons, radio buttons, list box
// ---------------------------------------------------------------------------------------
// [section: buttons]
// The functions run by executing a push button, a radio button or a list box receive
// TWM_EXECUTE with the control as addressee and the execute message's parameters.

// Push buttons (type 10): style bits in the high word of the control flags.
constexpr TWFLAG TWPB_SHADOW = 0x00010000;
constexpr TWFLAG TWPB_BOX = 0x00100000;
constexpr TWFLAG TWPB_FOCUSSHADOW = 0x00200000;

constexpr int16_t TWPB_DEFAULTID = 11;
constexpr int16_t TWRB_DEFAULTID = 12;

TWOBJ *twPushBtnX(TWWIN *win, int row, int col, const char *label, TWPFI func, TWFLAG flags, void *user,
                  const char *stat, const char *help, TWCOLOR *colr);
TWOBJ *twPushBtn(int row, int col, const char *label, TWPFI func, TWFLAG flags, void *user);
TWOBJ *twCreatePBtn(TWWIN *win, int row, int col, const char *label, TWPFI func, TWFLAG flags, void *user,
                    const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter);
int16_t tw_FormPBtn(TWWIN *win, int row, int col, TWOBJ *obj);
int16_t ExecPbtn(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t DrawPbtn(TWOBJ *obj);
int16_t twPushBox(TWOBJ *obj);

// Radio buttons (type 11): the mark lives in the application's 16-bit variable; bit 1
// (value 2) is also set while the button is disabled through TWM_DISABLE.
TWOBJ *twRadioBtnX(TWWIN *win, int row, int col, const char *label, TWPFI func, TWFLAG flags, int16_t *var,
                   const char *stat, const char *help, TWCOLOR *colr);
TWOBJ *twRadioBtn(int row, int col, const char *label, TWPFI func, TWFLAG flags, int16_t *var);
TWOBJ *twCreateRBtn(TWWIN *win, int row, int col, const char *label, TWPFI func, TWFLAG flags, int16_t *var,
                    const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter);
int16_t tw_FormRBtn(TWWIN *win, int row, int col, TWOBJ *obj);
int16_t ExecRbtn(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t StdRbtnFunc(TWOBJ *obj);
TWOBJ *GetMarkedRbtn(TWOBJ *obj);
int16_t DrawRbtn(TWOBJ *obj);

// List box (type 18): an item array ended by an entry whose str is null.
struct TWLBOXITEM {
    const char *str;
    void *data;
};

// State block of a list box, in the control's extra area (`sys`).
struct TWLBOX {
    int16_t top;
    int16_t cur;
    int16_t prev;
    int16_t cols;
    int16_t rows;
    int16_t nrows;
    int16_t width;
    int16_t last;
    int16_t slider;
    TWFLAG lbflags;
    TWBORDER *border;
    TWLBOXITEM *items;
    int16_t unused;
};

constexpr TWFLAG TWLB_SCROLLBAR = 0x00100000;
constexpr TWFLAG TWLB_DRAWALL = 0x00200000;
constexpr TWFLAG TWLB_DRAWITEMS = 0x00400000;
constexpr TWFLAG TWLB_DRAWFRAME = 0x00800000;

TWOBJ *twListBox(int row, int col, int width, int rows, TWLBOXITEM *items, TWFLAG flags, int16_t *var);
TWOBJ *twListBoxX(TWWIN *win, int row, int col, int width, int rows, TWLBOXITEM *items, TWFLAG flags, int16_t *var,
                  TWPFI func, const char *stat, const char *help, TWCOLOR *colr, TWBORDER *border);
TWOBJ *twCreateLBox(TWWIN *win, int row, int col, int width, int cols, int rows, TWLBOXITEM *items, int16_t *var,
                    TWFLAG flags, TWPFI func, const char *stat, const char *help, TWCOLOR *colr, TWBORDER *border,
                    int id, TWPFI filter);
int16_t tw_FormLBox(TWWIN *win, int row, int col, TWOBJ *obj);
int16_t ExecLBox(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t twListMou(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t DrawLBox(TWOBJ *obj);
int16_t twlb_init(TWOBJ *obj);
int twlb_itemcnt(const TWLBOXITEM *items);
int16_t twAdjPortForObj(TWOBJ *obj);
void twlb_synch(TWLBOX *lb);
int twlb_rc_ndx(const TWLBOX *lb, int row, int col);
void twlb_ndx_rc(const TWLBOX *lb, int ndx, int *row, int *col);
int twlb_onitem(TWOBJ *obj, int row, int col);
int16_t twlb_nextitem(TWLBOX *lb);
int16_t twlb_previtem(TWLBOX *lb);
int16_t twlb_nextpage(TWLBOX *lb);
int16_t twlb_prevpage(TWLBOX *lb);
int16_t twlb_itemright(TWLBOX *lb);
int16_t twlb_itemleft(TWLBOX *lb);
int16_t twlb_scrlitemdown(TWLBOX *lb);
int16_t twlb_scrlitemup(TWLBOX *lb);
int16_t twlb_scrlpagedown(TWLBOX *lb);
int16_t twlb_scrlpageup(TWLBOX *lb);
// Type-ahead: the next item (round from the last to the first) whose shown text begins with
// ch, leading blanks and case aside.
int16_t twlb_seekitem(TWLBOX *lb, int ch);
int tw_sbar_calc(int low, int pos, int range, int track);
void tw_sbar_draw(TWWIN *win, int row, int col, int len, int pos, int horizontal, TWBORDER *border, int attr1,
                  int attr2);

// ---------------------------------------------------------------------------------------
// Entry fields, input masks, numeric fields and number formatting
// ---------------------------------------------------------------------------------------
// [section: fields]
// Field flags (high word of the control flags of entry and numeric fields, and the flags
// of positioned number output). 0x00020000 .. 0x00080000 share their values with the mouse
// activation bits; the numeric field's mouse handler reads them as such.
constexpr TWFLAG TWEF_RESTORE = 0x00020000;
constexpr TWFLAG TWEF_BRACKETS = 0x00040000;
constexpr TWFLAG TWEF_AUTOCLEAR = 0x00080000;
constexpr TWFLAG TWEF_COMMAS = 0x00100000;
constexpr TWFLAG TWEF_CURRENCY = 0x00200000;
constexpr TWFLAG TWEF_NEGPARENS = 0x00400000;
constexpr TWFLAG TWEF_FIXEDPOINT = 0x00800000;
constexpr TWFLAG TWEF_FLOATDEC = 0x01000000;
constexpr TWFLAG TWEF_STRING = 0x0C000000; // either bit selects a string field
constexpr TWFLAG TWEF_INT = 0x10000000;    // int16_t variable
constexpr TWFLAG TWEF_LONG = 0x20000000;   // int32_t variable
constexpr TWFLAG TWEF_FLOAT = 0x40000000;  // float variable
constexpr TWFLAG TWEF_DOUBLE = 0x80000000; // double variable

// The longest mask or string field, and the widest numeric field or number picture: the
// display and reshaping scratch texts are sized by them.
constexpr int TWMAXMASK = 255;
constexpr int TWMAXNUMWIDTH = 63;

// Mask characters: a test takes the typed character and returns the one to store, 0 to
// refuse it.
typedef int (*TWMASKTEST)(int ch);

struct TWMASKCH {
    LLINK link;
    uint8_t ch;
    uint8_t flag;
    TWMASKTEST test;
};

// A table of mask characters, ended by an entry whose ch is 0.
struct TWMASKDATA {
    uint8_t ch;
    uint8_t flag;
    TWMASKTEST test;
};

extern const TWMASKDATA twMaskData[];
extern LLIST *twMaskList;
extern int16_t twinsertmode;

int twTest_x(int ch);
int twTest_X(int ch);
int twTest_9(int ch);
int twTest_Pound(int ch);
int twTest_a(int ch);
int twTest_A(int ch);

// Private state of a string field (type 13), in the control's extra area (`obj`).
struct TWEFLD {
    int16_t vbeg;
    int16_t vend;
    int16_t cur;
    int16_t maxpos;
    int16_t width;
    TWFLAG flags; // TWEFLD_CLEARPENDING
    char *buf;
    char *mask;
};

constexpr TWFLAG TWEFLD_CLEARPENDING = 0x1;

// Creation of entry fields: a string field with TWEF_STRING, else a numeric field.
// flags 0xFFFFFFFF stands for TWEF_STRING | TWEF_RESTORE | TWOBJ_GROUP (0x08020002).
TWOBJ *twEntryFld(int row, int col, void *var, const char *mask, TWFLAG flags);
TWOBJ *twEntryFldX(TWWIN *win, int row, int col, void *var, const char *mask, TWFLAG flags, TWPFI func,
                   const char *stat, const char *help, TWCOLOR *colr);
TWOBJ *twCreateEFld(TWWIN *win, int row, int col, int len, int width, char *var, const char *mask, TWFLAG flags,
                    TWPFI func, const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter);
int16_t tw_FormEFld(TWWIN *win, int row, int col, TWOBJ *obj);
int16_t ExecStr2(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t twStringMou(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t DrawStr2(TWOBJ *obj);
int16_t twEditPutCurs(TWOBJ *obj);
int twUpdateField(const char *buf, const char *mask, char *dst);

// Masks and edit buffers.
int twMaskNextPos(const char *mask, int pos);
int twMaskPrevPos(const char *mask, int pos);
int twMaskFirstPos(const char *mask);
int twMaskLastPos(const char *mask);
int twStrBegRun(const char *str, int pos);
int twStrEndRun(const char *str, int pos);
int twTestMask(int ch, int maskch);
TWMASKCH *twFindMaskCh(LLIST *list, int ch);
TWMASKCH *twAddMaskCh(LLIST *list, int ch, int flag, TWMASKTEST test);
LLIST *twBuildMaskList(const TWMASKDATA *table);
int twMaskMix(const char *text, const char *mask, char *out); // out: strlen(mask) + 1 bytes
int tw_fix_mask(char *buf, const char *mask);
int StrDeleteCh(char *str, int ch, int pos, int beg, int end, int dir);
int StrInsertCh(char *str, int ch, int pos, int beg, int end, int dir);
int twEditClearBuf(TWEFLD *fld, int ch);
int twEditLoadBuf(TWEFLD *fld, const char *text);
int twEditSynchView(TWEFLD *fld);
int twEditViewMove(TWEFLD *fld, int delta);

// Numbers. Locale settings: thousands separator, decimal point, currency symbol.
struct TWILS {
    char thousep;
    char decpt;
    char currency[6];
};

extern TWILS twils;
extern char twnegparens[3];
extern char twstrfillch;
constexpr int TWFMTBUFSIZE = 142;
extern char fmtbuf[TWFMTBUFSIZE];

// Private state of a numeric field (type 14), in the control's extra area (`obj`), also
// built on the stack for positioned output. isize and fsize are the byte sizes of the
// digit buffers, so that no load or keystroke writes past them.
struct TWNUM {
    char *ibuf;
    char *fbuf;
    uint8_t point;
    uint8_t neg;
    int16_t width;
    int16_t decimals; // negative with TWEF_FLOATDEC
    int16_t infrac;
    TWFLAG flags; // TWNUM_CLEARPENDING
    int16_t isize;
    int16_t fsize;
};

constexpr TWFLAG TWNUM_CLEARPENDING = 0x1;

TWOBJ *twCreateENum(TWWIN *win, int row, int col, int width, int decimals, void *var, const char *mask, TWFLAG flags,
                    TWPFI func, const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter);
int16_t tw_FormENum(TWWIN *win, int row, int col, TWOBJ *obj);
int16_t ExecNum(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int twNumLoad(TWNUM *num, const void *value, TWFLAG flags);
int twNumFmt(char *dst, TWNUM *num, TWFLAG flags);        // dst: TWFMTBUFSIZE bytes
int twNumSave(char *dst, const TWNUM *num, TWFLAG flags); // dst: TWFMTBUFSIZE bytes
int twDrawNum(TWOBJ *obj, TWNUM *num);
int twNumClear(TWNUM *num);
int twNumBkspLOD(TWNUM *num);
int twNumBkspROD(TWNUM *num);
int twAddThouSep(char *str);
int twCharCat(char *str, int ch);
int twCharCut(char *str);
int twStrJustR(char *dst, const char *src, int width); // dst: width + 1 bytes

// Positioned output of a number through twWinAtSayX (options = mode | extra).
int twAtSayNumX(TWWIN *win, int row, int col, const void *value, const char *mask, TWFLAG flags, int attr, int mode,
                int extra);
int twAtSayNum(int row, int col, const void *value, const char *mask, TWFLAG flags);

// ---------------------------------------------------------------------------------------
// Text editor
// ---------------------------------------------------------------------------------------
// [section: texted]

// Line end marks, shown as the code page 437 glyphs pilcrow, left-right arrow and diamond.
constexpr uint8_t TWTED_HARDEND = 0x14;
constexpr uint8_t TWTED_SOFTEND = 0x1D;
constexpr uint8_t TWTED_EOT = 0x04;

// Bits of TWTED::dispflags: a region is marked, redraw every visible row, redraw the frame.
constexpr uint8_t TWTED_DISPREGION = 0x01;
constexpr uint8_t TWTED_DISPALL = 0x02;
constexpr uint8_t TWTED_DISPFRAME = 0x04;

// An editor line holds 1 to 127 characters (its length is an 8-bit signed count); a
// width below 2 would leave no room for a word beside the line end.
constexpr int TWTED_MINCOLS = 2;
constexpr int TWTED_MAXCOLS = 127;

// One display line; allocated with cols + 1 bytes of text, every byte past len kept 0.
struct TWTEDLINE {
    LLINK link;
    int8_t len;
    uint8_t end;
    char text[1];
};

// Private state of a text editor (type 17), in the control's extra area (`sys`): the view,
// the line list and its free list, the cursor, the redisplay region and the capacity.
struct TWTED {
    uint16_t top;
    uint16_t newtop;
    int16_t rows;
    TWBORDER *border;
    int16_t lastkey;
    int16_t keycount;
    uint8_t insert;
    uint8_t showmarks;
    int8_t cols;
    LLIST lines;
    LLIST freelines;
    uint16_t row;
    uint16_t col;
    uint8_t dispflags;
    uint16_t dbegrow, dbegcol, dendrow, dendcol;
    int16_t nchars;
    int16_t maxchars;
    TWOBJ *obj;
};

// The control: creation, loading, writing back and the message handlers (twtexted, twtedmou).
TWOBJ *twTextEdX(TWWIN *win, int row, int col, int width, int depth, char *buf, int size, TWFLAG flags, TWPFI func,
                 const char *stat, const char *help, TWCOLOR *colr, TWBORDER *border);
TWOBJ *twTextEd(int row, int col, int width, int depth, char *buf, int size, TWFLAG flags);
TWOBJ *twCreateTed(TWWIN *win, int row, int col, int width, int depth, char *buf, int size, TWFLAG flags, TWPFI func,
                   const char *stat, const char *help, TWCOLOR *colr, TWBORDER *border, int id, TWPFI filter);
int tw_FormTed(TWWIN *win, int row, int col, TWOBJ *obj);
int16_t ExecTed(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t twTedMou(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int isTedChOk(int key);
int twTedLoadFromBuf(TWTED *ted, const char *text, int size);
int twTedWordFromBuf(char *word, int *wlen, const char *text, int *pos, int size, int cols);
int twTedWriteToBuf(TWTED *ted, char *dst, int max);
TWTEDLINE *twTedAllocLine(TWOBJ *obj);
TWTEDLINE *twTedAddLine(TWOBJ *obj);
int twTedFreeLine(TWTED *ted, TWTEDLINE *line);
int twTedFree(TWOBJ *obj);
int twTedZap(TWOBJ *obj);
TWTED *twTedAlloc(int rows, int cols);
TWTED *twTedFromObj(TWOBJ *obj);

// Editing, word wrap, reflow and cursor movement (twtedit).
int twTedPutCh(TWTED *ted, int ch, int insert);
int twTedDelCh(TWOBJ *obj);
int twTedEnterKey(TWOBJ *obj);
int twTedDelLine(TWTED *ted, TWTEDLINE *line, int row);
int twTedWrapWord(TWTED *ted, TWTEDLINE *line, int row);
int tw_ted_find_wrap_col(TWTED *ted, TWTEDLINE *line);
int twTedSplitLine(TWTED *ted, TWTEDLINE *line, int at, int mark);
int twTedFmtPara(TWOBJ *obj);
int twTedPullWords(TWTED *ted, TWTEDLINE *upper, TWTEDLINE *lower, int *freed);
int twTedParaInfo(TWTED *ted, int *first, int *last);
int twTedCurRight(TWOBJ *obj);
int twTedCurLeft(TWOBJ *obj);
int twTedCurUp(TWOBJ *obj);
int twTedCurDown(TWOBJ *obj);
int twTedCurBOL(TWOBJ *obj);
int twTedCurEOL(TWOBJ *obj);
int twTedCurBOP(TWOBJ *obj);
int twTedCurEOP(TWOBJ *obj);
int twTedCurBOF(TWOBJ *obj);
int twTedCurEOF(TWOBJ *obj);

// Display: the redisplay region, drawing and the cursor (twtedisp).
void twTedMarkDispBeg(TWTED *ted, unsigned line, unsigned col);
void twTedMarkDispEnd(TWTED *ted, unsigned line, unsigned col);
void twTedMarkForDisp(TWTED *ted, unsigned line1, unsigned col1, unsigned line2, unsigned col2);
TWTEDLINE *twTedVisRows(TWTED *ted, unsigned *first, unsigned *last);
int16_t display(TWOBJ *obj);
int16_t display_all(TWOBJ *obj);
int16_t twTedPutCursor(TWOBJ *obj);
// While the editor has the focus the cursor's shape shows its mode: a bar inserting, a block
// overwriting.
void twTedShowMode(TWOBJ *obj);

// ---------------------------------------------------------------------------------------
// Help windows
// ---------------------------------------------------------------------------------------
// [section: help]
// The index key: asking for it gives the topic list instead of a topic.
extern const char twHelpIndexText[]; // "TWHELPTEXTINDEX"

// The help index in memory: entry 0 is the header (its offset holds the topic count N),
// entries 1 .. N the topics. A name holds at most 39 characters and its terminator.
constexpr int TWHELPNAMESIZE = 40;
constexpr int TWHELPNDXSIZE = 101;
constexpr int TWHELPMAXTOPICS = TWHELPNDXSIZE - 1;
// A help text line keeps at most this many characters (the rest of a longer line is dropped).
constexpr int TWHELPLINELEN = 78;

struct TWHELPNDX {
    char name[TWHELPNAMESIZE];
    int32_t offset;
};

// The help window settings: its outer box on the screen, a scheme that replaces the three
// default ones when set, the open help text file, and the help list's variable.
struct TWHELPWIN {
    int16_t up, lf, lo, rt;
    TWCOLOR *colr;
    FILE *file;
    uint8_t unused[4];
    int16_t var;
};

extern TWHELPNDX twHelpNdx[TWHELPNDXSIZE];
extern TWHELPWIN twHelpWin;
extern int16_t xhkey;

// A file that is not a regular one (a FIFO, a device) is not opened: -1 for the text, -2 for
// the index, as when it is missing.
int16_t twHelpOpen(const char *textfile, const char *indexfile);
int16_t twHelpClose(void);
// The end of the toolkit for help: a help file left open is closed and the index forgotten.
void tw_HelpEnd(void);
int16_t twHelpLoad(FILE *file, TWHELPNDX *table);
// Help for p, a window (the topic list) or a control (the topic of its help key).
int16_t twHelpWindow(void *p);
int16_t twHelpWord(const char *key);
// A help line list: TWLBOXITEM entries whose str are separately allocated, ended by a null str.
TWLBOXITEM *twHelpTextLoad(const char *key);
int16_t twHelpTextUnload(TWLBOXITEM *list);
// Keys are compared without regard to case; the caller's text is not changed.
int16_t twHelpFind(const char *key);
int16_t twHelpIndexWord(const char *key, TWLBOXITEM *list);
int16_t twBuildNewHelp(TWOBJ *lb, const char *key);
int16_t twHelpPGDN(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t twHelpPGUP(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t twHelpIndexFunc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t twHelpExit(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t NewHelpFunc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t twHelpWinProc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t twHelpKey(int key);
int16_t twHelpExitKey(int key);
