// Start-up and shutdown, display detection, the screen image and its flush to video memory,
// the hardware and soft cursors, the bell, and the terminal-error exit.
#include "tw.h"

#include "pc.h"
#include "visible.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

TWVIDEO twvideo;
TWFUNCTABLE twFuncTable;
TWCRT *twcrt = nullptr;
TWFLAG twStdCrtFlags = 0;
// Flushed output by default; 0x20 is a bit of no meaning to the toolkit that the default
// has always carried.
int twof_sysdflt = TWOF_FLUSH | 0x20;
int16_t bellstat = 1;
const char *twProgName = nullptr;

namespace {

// When the display last got a frame, or the program last came back from waiting for input.
uint32_t frame_start = 0;

uint32_t clock_ms(void) { return pc && pc->clockMs ? pc->clockMs() : 0; }

// The shape last asked of the display: it is told only of changes.
int cursor_shape = TWSHAPE_NORMAL;

bool screen_size_ok(int rows, int cols) {
    return rows >= 1 && cols >= 1 && static_cast<long long>(rows) * cols <= TWMAXCELLS;
}

// The fields of TW_VID_SYS in order, read as "%d %d %d %d %d %x %x" reads them, each with the
// range of the member it goes to: a value outside it is refused, never cut to fit (rows of
// 4294967321 would read as 25).
enum VidSysIndex { VS_MODE, VS_ADAPTER, VS_ROWS, VS_COLS, VS_CLASS, VS_SEGMENT, VS_PORT, VS_COUNT };

struct VidSysField {
    int base;
    long lo, hi;
};

constexpr VidSysField kVidSysFields[VS_COUNT] = {
    {.base = 10, .lo = INT16_MIN, .hi = INT16_MAX}, // VS_MODE
    {.base = 10, .lo = INT16_MIN, .hi = INT16_MAX}, // VS_ADAPTER
    {.base = 10, .lo = INT16_MIN, .hi = INT16_MAX}, // VS_ROWS
    {.base = 10, .lo = INT16_MIN, .hi = INT16_MAX}, // VS_COLS
    {.base = 10, .lo = INT16_MIN, .hi = INT16_MAX}, // VS_CLASS
    {.base = 16, .lo = 0, .hi = 0xFFFF},            // VS_SEGMENT
    {.base = 16, .lo = 0, .hi = 0xFFFF},            // VS_PORT
};

// Past this no field's range is in reach: digits beyond it no longer grow the value.
constexpr long kVidSysCap = 1L << 20;

int vidsys_digit(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One field at *at: blanks, a sign, for hexadecimal an optional 0x, then its digits.
bool vidsys_field(const char **at, const VidSysField &f, long *out) {
    const char *s = *at;
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) s++;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') s++;
    if (f.base == 16 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && vidsys_digit(s[2], 16) >= 0) s += 2;
    if (vidsys_digit(*s, f.base) < 0) return false;
    long v = 0;
    for (int d; (d = vidsys_digit(*s, f.base)) >= 0; s++)
        if (v <= kVidSysCap) v = v * f.base + d;
    if (negative) v = -v;
    *at = s;
    *out = v;
    return v >= f.lo && v <= f.hi;
}

bool vidsys_parse(const char *text, long v[VS_COUNT]) {
    for (int i = 0; i < VS_COUNT; i++)
        if (!vidsys_field(&text, kVidSysFields[i], &v[i])) return false;
    return true;
}

// A fatal message goes to standard error, where a Linux program's messages go; without the
// program's name it keeps the blank line the DOS text screen needed in front of it.
void fatal_begin(void) {
    tw_mend();
    if (pc && pc->restore) pc->restore();
    if (!twProgName) std::fputc('\n', stderr);
}

[[noreturn]] void startup_error(int code) {
    fatal_begin();
    char line[64];
    std::snprintf(line, sizeof line, "Startup error %d in %s%c", code, "twscreen", 7);
    tw_error_line(line);
    std::fflush(stderr);
    std::exit(911);
}

[[noreturn]] void terminal_error(const char *msg, const std::string &detail) {
    fatal_begin();
    tw_error_line((std::string("TERMINAL ERROR: ") + msg).c_str());
    if (!detail.empty()) tw_error_line(detail.c_str());
    std::fflush(stderr);
    std::exit(1);
}

// The value is the user's, shown with its controls made visible so that it cannot drive the
// terminal the message is read on.
[[noreturn]] void vid_env_error(const char *text) {
    terminal_error("Invalid environment variable", "TW_VID_SYS is \"" + text_visible(text) +
                                                       "\" (expected seven fields such as \"3 2 25 80 2 B800 3DA\")");
}

uint8_t *image_cell(TWCRT *crt, int row, int col) {
    return crt->image + (static_cast<size_t>(row) * crt->cols + col) * 2;
}

bool on_image(const TWCRT *crt, int row, int col) { return row >= 0 && col >= 0 && row < crt->rows && col < crt->cols; }

void free_list(LLIST *&list) {
    if (!list) return;
    LLDeleteList(list);
    LLFree(list);
    list = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Display detection
// ---------------------------------------------------------------------------------------

void twVideoEnv(const char *text) {
    long v[VS_COUNT];
    bool ok = vidsys_parse(text, v);
    // A screen the image cannot hold is as unusable as a missing field.
    if (!ok || !screen_size_ok(static_cast<int>(v[VS_ROWS]), static_cast<int>(v[VS_COLS]))) vid_env_error(text);
    twvideo.mode = static_cast<int16_t>(v[VS_MODE]);
    twvideo.adapter = static_cast<int16_t>(v[VS_ADAPTER]);
    twvideo.rows = static_cast<int16_t>(v[VS_ROWS]);
    twvideo.cols = static_cast<int16_t>(v[VS_COLS]);
    twvideo.dispclass = static_cast<int16_t>(v[VS_CLASS]);
    twvideo.statport = static_cast<int16_t>(v[VS_PORT]);
    twvideo.snow = v[VS_ADAPTER] == TWADAPTER_CGA ? 1 : 0;
    twvideo.color = v[VS_ADAPTER] == TWADAPTER_MDA ? 0 : 1;
    twvideo.vidseg = static_cast<int16_t>(v[VS_SEGMENT]);
    twvideo.vidoff = 0;
    twvideo.saverow = static_cast<int16_t>(v[VS_ROWS] - 1);
    twvideo.savecol = 0;
}

int twIsMCGA(void) {
    uint8_t bl;
    if (pc->displayCode(&bl) == PC_DCC_SUPPORTED && bl >= 9) {
        twvideo.adapter = TWADAPTER_MCGA;
        return 1;
    }
    return 0;
}

int twIsVGA(void) {
    uint8_t bl;
    if (pc->displayCode(&bl) == PC_DCC_SUPPORTED && bl >= 7 && bl <= 9) {
        twvideo.adapter = TWADAPTER_VGA;
        return 1;
    }
    return 0;
}

int twIsEGA(void) {
    uint8_t bl;
    pc->displayCode(&bl);
    if (bl == 4 || bl == 5) {
        twvideo.adapter = TWADAPTER_EGA;
        return 1;
    }
    return 0;
}

int twIsCGA(void) {
    if (pc->biosByte(PC_BDA_MODE) == PC_MODE_COLOR80) {
        twvideo.adapter = TWADAPTER_CGA;
        twvideo.rows = 25;
        return 1;
    }
    return 0;
}

int twIsMDA(void) {
    if (pc->biosByte(PC_BDA_MODE) == PC_MODE_MONO) {
        twvideo.adapter = TWADAPTER_MDA;
        twvideo.rows = 25;
        return 1;
    }
    return 0;
}

int twInitVIO(int save) {
    twvideo.cols = pc->biosByte(PC_BDA_COLS);
    twvideo.mode = pc->biosByte(PC_BDA_MODE);
    uint16_t cur = pc->biosWord(PC_BDA_CURSOR);
    twvideo.saverow = static_cast<int16_t>(cur >> 8);
    twvideo.savecol = static_cast<int16_t>(cur & 0xFF);
    twvideo.rows = static_cast<int16_t>(pc->biosByte(PC_BDA_ROWS) + 1);
    if (pc->biosWord(PC_BDA_CRTPORT) == PC_CRTPORT_MONO) {
        twvideo.color = 0;
        twvideo.vidseg = static_cast<int16_t>(PC_SEG_MONO);
        twvideo.statport = PC_STATPORT_MONO;
        twvideo.dispclass = TWDISPLAY_MONO;
    } else {
        twvideo.color = 1;
        twvideo.vidseg = static_cast<int16_t>(PC_SEG_COLOR);
        twvideo.statport = PC_STATPORT_COLOR;
        twvideo.dispclass = TWDISPLAY_COLOR;
    }
    twvideo.vidoff = 0;
    if (!twIsMCGA() && !twIsVGA() && !twIsEGA() && !twIsCGA() && !twIsMDA()) return -1;
    if (save == 1 && screen_size_ok(twvideo.rows, twvideo.cols)) {
        twvideo.savebuf = static_cast<uint8_t *>(twAlloc(static_cast<size_t>(twvideo.rows) * twvideo.cols * 2, 1));
        if (twvideo.savebuf) twGetScreen();
    }
    return 0;
}

int twGetScreen(void) {
    for (int r = 0; r < twvideo.rows; r++)
        pc->vidRead(static_cast<uint16_t>(twvideo.vidseg), r, 0,
                    twvideo.savebuf + static_cast<size_t>(r) * twvideo.cols * 2, twvideo.cols);
    return 0;
}

int twPutScreen(void) {
    for (int r = 0; r < twvideo.rows; r++)
        pc->vidPut(static_cast<uint16_t>(twvideo.vidseg), r, 0,
                   twvideo.savebuf + static_cast<size_t>(r) * twvideo.cols * 2, twvideo.cols);
    return 0;
}

int twColorMon(void) { return twvideo.color; }

// ---------------------------------------------------------------------------------------
// Start-up, shutdown, terminal error
// ---------------------------------------------------------------------------------------

int twStart(int save) {
    const char *env = std::getenv("TW_VID_SYS");
    if (env)
        twVideoEnv(env);
    else
        twInitVIO(save);
    // NO_COLOR set and not empty asks for no colours: the display is taken as monochrome,
    // whatever it says of itself, and gets the no-colour schemes (a monochrome display
    // without it keeps the monochrome ones).
    const char *nocolor = std::getenv("NO_COLOR");
    twNoColor = nocolor && *nocolor;
    if (twNoColor) twvideo.color = 0;

    tw_FrameStart();
    cursor_shape = TWSHAPE_NORMAL;
    TWCRT *crt = twOpenCRT(twvideo.cols, twvideo.rows, TWATTR_NORMAL);
    if (crt) {
        for (size_t i = 0; i < static_cast<size_t>(crt->rows) * crt->cols; i++) {
            crt->image[2 * i] = ' ';
            crt->image[2 * i + 1] = crt->fillattr;
        }
        crt->chgbox = crt->scrbox;
        crt->root = twCreateWin(nullptr, 0, 0, crt->rows - 1, crt->cols - 1, nullptr, twStdRootWinFlags, 0, 0, nullptr,
                                nullptr, 0, nullptr);
    }
    twcrt = crt;
    // Nothing of the toolkit works without the screen record and its root window.
    if (!twcrt || !twcrt->root || twWinCreate(twcrt->root) != 0) startup_error(72);
    twWinLink(twcrt, nullptr, twcrt->root);
    tw_CurHard(twcrt, 0, 0, TWCUR_INSTALL);
    twcrt->curvis = 1;
    NewWinSelect(twcrt->root);

    twLoadMsg();
    twLoadKeyb();
    twLoadMou();
    twLoadForms();

    if (!twMaskList) twMaskList = twBuildMaskList(twMaskData);
    if (!twBorderList) twBorderList = twBuildBorderList(twBorderData);
    if (!twColorSchemeList) twColorSchemeList = twBuildColorSchemeList(twSchemeTable());
    return 0;
}

void twEnd(void) {
    tw_mend();
    twCurShape(TWSHAPE_NORMAL);
    if (twcrt && twcrt->curdrv) twcrt->curdrv(twcrt, twcrt->currow, twcrt->curcol, TWCUR_RESTORE);
    if (twvideo.savebuf) {
        twPutScreen();
        twAt(twvideo.saverow, twvideo.savecol);
        twFree(twvideo.savebuf);
        twvideo.savebuf = nullptr;
    } else {
        twAt(24, 0);
    }
    free_list(twBorderList);
    free_list(twColorSchemeList);
    free_list(twMaskList);
    if (twmou) twFree(twmou);
    if (twkeyb) twFree(twkeyb);
    twmou = nullptr;
    twkeyb = nullptr;
    if (twcrt) {
        if (twcrt->root) tw_WinCloseBranch(twcrt->root);
        twFree(twcrt->image);
        twFree(twcrt);
    }
    // Messages still queued and the hot keys die with the toolkit, so that every block
    // allocated since start-up is back.
    free_list(twMsgQ);
    free_list(ProKeyList);
    tw_HelpEnd();
    lastdrag = lastmove = nullptr;
    twGlobMsgFilter = nullptr;
    twcrt = nullptr;
    wcurrent = nullptr;
    twFuncTable = TWFUNCTABLE();
    twvideo = TWVIDEO(); // the next start finds out about its display afresh
    if (pc && pc->vidPresent) pc->vidPresent();
}

void twBlankScreen(void) {
    if (!pc || !pc->vidPut) return;
    // Called after twEnd too, when twvideo is forgotten: the display is read from the BIOS.
    int rows = pc->biosByte(PC_BDA_ROWS) + 1, cols = pc->biosByte(PC_BDA_COLS);
    uint16_t seg = pc->biosWord(PC_BDA_CRTPORT) == PC_CRTPORT_MONO ? PC_SEG_MONO : PC_SEG_COLOR;
    const uint8_t blank[2] = {' ', TWATTR_NORMAL};
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) pc->vidPut(seg, r, c, blank, 1);
    pc->cursorAt(0, 0);
    pc->vidPresent();
}

void twTerror(const char *msg) { terminal_error(msg, std::string()); }

void tw_error_line(const char *text) {
    if (twProgName)
        std::fprintf(stderr, "%s: %s\n", twProgName, text);
    else
        std::fprintf(stderr, "%s\n", text);
}

// ---------------------------------------------------------------------------------------
// Screen image and flush
// ---------------------------------------------------------------------------------------

TWCRT *twOpenCRT(int cols, int rows, uint8_t attr) {
    if (!screen_size_ok(rows, cols)) return nullptr;
    TWCRT *crt = static_cast<TWCRT *>(twAlloc(1, sizeof(TWCRT)));
    if (!crt) return nullptr;
    crt->image = static_cast<uint8_t *>(twAlloc(static_cast<size_t>(rows) * cols * 2, 1));
    if (!crt->image) {
        twFree(crt);
        return nullptr;
    }
    crt->imagesize = static_cast<uint16_t>(rows * cols * 2);
    crt->rows = static_cast<int16_t>(rows);
    crt->cols = static_cast<int16_t>(cols);
    twBoxSet(&crt->scrbox, 0, 0, rows - 1, cols - 1);
    twBoxEmpty(&crt->chgbox);
    crt->fillattr = attr;
    crt->flags = twStdCrtFlags;
    return crt;
}

void twWinPutCAX(TWWIN *win, int row, int col, uint8_t ch, uint8_t attr, int opts) {
    if (opts & TWOF_DEFAULT) opts = twof_sysdflt;
    // Writing outside the buffer would overrun it; such a cell does not exist. Nor does any
    // cell of a window whose filter answered its delivery without making the buffer.
    if (!win || !win->tbuf || row < 0 || col < 0 || row >= win->nr || col >= win->nc) return;
    if (opts & (TWOF_WINDOW | TWOF_SCREEN | TWOF_FLUSH)) {
        uint8_t *cell = win->tbuf + (static_cast<size_t>(row) * win->nc + col) * 2;
        cell[0] = ch;
        cell[1] = attr;
    }
    bool visible = false;
    if (opts & (TWOF_SCREEN | TWOF_FLUSH)) {
        visible = !(win->flags & TWW_NODISPLAY) && win->hidecnt == 0 && win->offcnt == 0;
        if (visible) {
            int r = row, c = col;
            int16_t k = twObsPoint(win, &r, &c);
            if (k != -1 && on_image(twcrt, r, c)) {
                twAreaDirty(&twcrt->chgbox, r, c, r, c);
                uint8_t *cell = image_cell(twcrt, r, c);
                cell[0] = ch;
                if (k == 0) cell[1] = attr;
            }
        }
    }
    if ((opts & TWOF_FLUSH) && visible) twUpdateVIO();
}

void twPutC(int row, int col, uint8_t ch) {
    if (!wcurrent) return;
    twWinPutCAX(wcurrent, row, col, ch, twWinTextAttr(wcurrent), TWOF_FLUSH);
}

void twPutNA(TWWIN *win, int row, int col, int count, uint8_t attr) {
    if (!win || !win->tbuf || row < 0 || col < 0) return;
    long at = static_cast<long>(row) * win->nc + col;
    long cells = static_cast<long>(win->nr) * win->nc;
    for (; count > 0 && at < cells; count--, at++) win->tbuf[at * 2 + 1] = attr;
}

void twa_put(uint16_t vidseg, int row, int col, const uint8_t *src, int count, int statport, int snow) {
    if (!snow) {
        pc->vidPut(vidseg, row, col, src, count);
        return;
    }
    // A CGA shows snow when video memory is written while the display is active: each
    // cell waits for the start of a retrace.
    for (int i = 0; i < count; i++) {
        while (pc->portIn(static_cast<uint16_t>(statport)) & 1) {}
        while (!(pc->portIn(static_cast<uint16_t>(statport)) & 1)) {}
        pc->vidPut(vidseg, row, col + i, src + 2 * i, 1);
    }
}

void twPSOut(TWCRT *crt) {
    if (!crt || crt->chgbox.up == TWBOX_EMPTYLO) return;
    twMouHide();
    // Painting may widen the box past the screen's edge; only screen cells exist.
    int lo = crt->chgbox.lo < crt->rows - 1 ? crt->chgbox.lo : crt->rows - 1;
    int rt = crt->chgbox.rt < crt->cols - 1 ? crt->chgbox.rt : crt->cols - 1;
    int lf = crt->chgbox.lf;
    for (int row = crt->chgbox.up; row <= lo && lf <= rt; row++)
        twa_put(static_cast<uint16_t>(twvideo.vidseg), row, lf, image_cell(crt, row, lf), rt - lf + 1, twvideo.statport,
                twvideo.snow);
    twBoxEmpty(&crt->chgbox);
    twCurUpdate(crt, wcurrent ? wcurrent : crt->root);
    twMouShow();
    // Every flush of one input's work would otherwise be a frame of its own, intermediate
    // states included (a window blanked before it is refilled).
    if (clock_ms() - frame_start >= TWFRAME_MS) twPresentFrame();
}

void tw_FrameStart(void) { frame_start = clock_ms(); }

void twPresentFrame(void) {
    if (!pc || !pc->vidPresent) return;
    pc->vidPresent();
    tw_FrameStart();
}

uint32_t twClockMs(void) { return clock_ms(); }

void twUpdateVIO(void) { twPSOut(twcrt); }

void twRedrawCRT(void) {
    if (!twcrt) return;
    twcrt->chgbox.up = 0;
    twcrt->chgbox.lf = 0;
    twcrt->chgbox.lo = static_cast<int16_t>(twcrt->rows - 1);
    twcrt->chgbox.rt = static_cast<int16_t>(twcrt->cols - 1);
    twPSOut(twcrt);
}

// ---------------------------------------------------------------------------------------
// Cursor
// ---------------------------------------------------------------------------------------

void twAt(int row, int col) { pc->cursorAt(row, col); }

void twCurShape(int shape) {
    if (shape != TWSHAPE_BLOCK && shape != TWSHAPE_BAR) shape = TWSHAPE_NORMAL;
    if (shape == cursor_shape) return;
    cursor_shape = shape;
    // The toolkit's shapes are the PC's, number for number.
    static_assert(int{TWSHAPE_NORMAL} == int{PC_CURSOR_NORMAL} && int{TWSHAPE_BLOCK} == int{PC_CURSOR_BLOCK} &&
                  int{TWSHAPE_BAR} == int{PC_CURSOR_BAR});
    if (pc && pc->cursorShape) pc->cursorShape(shape);
}

void twCurUpdate(TWCRT *crt, TWWIN *win) {
    if (!crt || !win || win->offcnt || (win->flags & TWW_NODISPLAY)) return;
    int row = win->r, col = win->c;
    bool hidden = crt->curhide || win->hidecnt || !(win->flags & TWW_CURSOR) || twObsPoint(win, &row, &col) == -1;
    if (hidden) {
        if (crt->curvis == 1) {
            crt->curvis = 0;
            crt->curchg = 1;
        }
    } else if (crt->curvis == 0) {
        crt->curvis = 1;
        crt->curchg = 1;
    }
    if (crt->curfunc) crt->curfunc(crt, row, col);
}

void twCurHide(TWCRT *crt) {
    if (!crt) return;
    if (crt->curhide != UINT16_MAX) crt->curhide++;
    twCurUpdate(crt, wcurrent ? wcurrent : crt->root);
}

void twCurShow(TWCRT *crt) {
    if (!crt || crt->curhide == 0) return;
    if (--crt->curhide == 0) twCurUpdate(crt, wcurrent ? wcurrent : crt->root);
}

void twCurHard(TWCRT *crt, int row, int col) {
    if (crt->curchg) {
        crt->curdrv(crt, crt->currow, crt->curcol, TWCUR_HIDE);
        crt->curchg = 0;
    }
    if (crt->curvis) {
        crt->curdrv(crt, row, col, TWCUR_SHOW);
        crt->currow = static_cast<int16_t>(row);
        crt->curcol = static_cast<int16_t>(col);
        crt->curdrawn = 1;
    }
}

void twCurSoft(TWCRT *crt, int row, int col) {
    if (crt->curdrawn) {
        crt->curdrv(crt, crt->currow, crt->curcol, TWCUR_HIDE);
        crt->curdrawn = 0;
    }
    if (crt->curvis) {
        crt->curdrv(crt, row, col, TWCUR_SHOW);
        crt->currow = static_cast<int16_t>(row);
        crt->curcol = static_cast<int16_t>(col);
        crt->curdrawn = 1;
    }
}

void tw_CurHard(TWCRT *crt, int row, int col, uint8_t op) {
    switch (op) {
        case TWCUR_HIDE: twAt(TWCUR_OFFROW, 0); break;
        case TWCUR_SHOW: twAt(row, col); break;
        case TWCUR_INSTALL:
            crt->curfunc = twCurHard;
            crt->curdrv = tw_CurHard;
            crt->curvis = 1;
            break;
        case TWCUR_RESTORE: twAt(row, col); break;
        default: break;
    }
}

void tw_CurSoft(TWCRT *crt, int row, int col, uint8_t op) {
    uint16_t seg = static_cast<uint16_t>(twvideo.vidseg);
    bool cell = on_image(crt, row, col);
    uint8_t a = cell ? image_cell(crt, row, col)[1] : 0;
    switch (op) {
        case TWCUR_HIDE:
            if (cell) pc->vidSetAttr(seg, row, col, a);
            break;
        case TWCUR_SHOW:
            if (cell) pc->vidSetAttr(seg, row, col, static_cast<uint8_t>((~a & 0x7F) | (a & 0x80)));
            break;
        case TWCUR_INSTALL:
            crt->curfunc = twCurSoft;
            crt->curdrv = tw_CurSoft;
            twAt(TWCUR_OFFROW, 0);
            break;
        case TWCUR_RESTORE:
            if (cell) pc->vidSetAttr(seg, row, col, a);
            twAt(crt->currow, crt->curcol);
            break;
        default: break;
    }
}

int twWinCursPos(void *win, int *row, int *col) {
    TWWIN *w = static_cast<TWWIN *>(win);
    if (!w || w->magic != TWMAGICWIN) return -1;
    *row = w->r;
    *col = w->c;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Bell
// ---------------------------------------------------------------------------------------

void twBell(void) {
    if (bellstat) pc->bell();
}

int twSetBell(int mode) {
    switch (mode) {
        case 0: bellstat = 0; return 0;
        case 1: bellstat = 1; return 0;
        case 2: bellstat = bellstat == 1 ? 0 : 1; return 0;
        default: return -1;
    }
}
