// Text output at a position: the run writer twWinPutSASX and its short forms, the caret
// colour escapes, the control characters, the window cursor's advance and visible lengths.
#include "tw.h"

#include "pc.h"

namespace {

constexpr uint8_t BLANK = 0x20;
constexpr int OPT_BUFFER = TWOF_WINDOW | TWOF_SCREEN | TWOF_FLUSH;
constexpr int OPT_IMAGE = TWOF_SCREEN | TWOF_FLUSH;

bool displayed(const TWWIN *win) { return !(win->flags & TWW_NODISPLAY) && !win->hidecnt && !win->offcnt; }

bool in_buffer(const TWWIN *win) { return win->r >= 0 && win->r < win->nr && win->c >= 0 && win->c < win->nc; }

// The last row has gone by: a scrolling window moves its text up and keeps the cursor on
// the last row, any other window starts again at the top. True when the buffer scrolled.
bool next_row(TWWIN *win) {
    win->r++;
    if (win->r < win->nr) return false;
    if (win->flags & TWW_SCROLL) {
        win->r = static_cast<int16_t>(win->nr - 1);
        twScrollBlock(win, 0, 0, win->nr - 1, win->nc - 1, 0, 1, -1);
        return true;
    }
    win->r = 0;
    return false;
}

uint8_t hex_digits(const char *text, int n) {
    char digits[3] = {text[0], n > 1 ? text[1] : '\0', '\0'};
    return static_cast<uint8_t>(twHexStrToInt(digits));
}

// One character of the text as the options see it: through the escape parser or byte by
// byte. 0 at the end of the text; the position then stays at the end.
uint8_t next_char(const char *&p, uint8_t &attr, uint8_t start, int options) {
    if (!p) return 0;
    uint8_t ch = 0;
    if (options & TWOF_ESCAPES) {
        p = twStrIntEscSeq(p, &ch, &attr, start);
    } else if (*p) {
        ch = static_cast<uint8_t>(*p++);
    }
    return ch;
}

bool is_ctrl_code(uint8_t ch) { return ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 13; }

// How many output positions the rest of the text takes under these options: escapes are
// not counted when they are interpreted, and handled control characters never.
int rest_length(const char *p, uint8_t attr, int options) {
    int n = 0;
    for (uint8_t ch; (ch = next_char(p, attr, attr, options)) != 0;)
        if (!((options & TWOF_CTRLCODES) && is_ctrl_code(ch))) n++;
    return n;
}

void put_cell(TWWIN *win, uint8_t ch, uint8_t attr, int options, bool visible) {
    if (options & OPT_BUFFER) {
        uint8_t *cell = win->tbuf + (static_cast<size_t>(win->r) * win->nc + win->c) * 2;
        cell[0] = ch;
        cell[1] = attr;
    }
    if (!(options & OPT_IMAGE) || !visible || !twcrt) return;
    int row = win->r, col = win->c;
    int16_t k = twObsPoint(win, &row, &col);
    if (k == -1 || row < 0 || col < 0 || row >= twcrt->rows || col >= twcrt->cols) return;
    twAreaDirty(&twcrt->chgbox, row, col, row, col);
    uint8_t *cell = twcrt->image + (static_cast<size_t>(row) * twcrt->cols + col) * 2;
    cell[0] = ch;
    if (k == 0) cell[1] = attr; // a shadow keeps its own attribute
}

} // namespace

int16_t twstrtabsize = 8;

uint16_t twHexStrToInt(const char *text) {
    uint16_t value = 0;
    for (const char *p = text; p && *p; p++) {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else
            continue;
        value = static_cast<uint16_t>(value * 16 + d);
    }
    return value;
}

const char *twStrIntEscSeq(const char *text, uint8_t *ch, uint8_t *attr, uint8_t startattr) {
    const char *p = text ? text : "";
    for (;;) {
        if (*p != '^') {
            *ch = static_cast<uint8_t>(*p);
            return *p ? p + 1 : p;
        }
        char code = p[1];
        if (code == '\0') { // a caret that ends the text shows nothing
            *ch = 0;
            return p + 1;
        }
        p += 2;
        switch (code) {
            case 'B':
            case 'F': {
                if (*p == '\0') break;
                uint8_t h = hex_digits(p, 1);
                *attr = code == 'B' ? static_cast<uint8_t>((*attr & 0x0F) | (h << 4))
                                    : static_cast<uint8_t>((*attr & 0xF0) | (h & 0x0F));
                p += 1;
                break;
            }
            case 'x':
                if (p[0] == '\0' || p[1] == '\0') { // an unfinished code at the end changes nothing
                    while (*p) p++;
                    break;
                }
                *attr = hex_digits(p, 2);
                p += 2;
                break;
            case 'b': *attr ^= 0x80; break;
            case 'h': *attr ^= 0x08; break;
            case 'n': *attr = startattr; break;
            case 'r': *attr = static_cast<uint8_t>(((*attr << 4) & 0x70) | ((*attr >> 4) & 0x07)); break;
            default: *ch = static_cast<uint8_t>(code); return p; // "^^" and unknown letters show the letter
        }
    }
}

int twVstrlen(const char *text) {
    if (!text) return 0;
    return rest_length(text, TWATTR_NORMAL, TWOF_ESCAPES);
}

int twWinCurAdvance(TWWIN *win) {
    int result = 0;
    win->c++;
    if (win->c >= win->nc) {
        win->c = 0;
        if (next_row(win)) result = 1;
    }
    bool outside = win->r < win->vp.up || win->r > win->vp.lo || win->c < win->vp.lf || win->c > win->vp.rt;
    if (outside && !win->noshiftcnt) {
        TWBOX before = win->vp;
        twWinAutoShift(win);
        if (before.up != win->vp.up || before.lf != win->vp.lf) result++;
    }
    return result;
}

int twIntCtrlCodes(TWWIN *win, int ch, int *state) {
    if (!win) return 0;
    switch (ch) {
        case 7:
            if (pc && pc->bell) pc->bell();
            return 1;
        case 8:
            if (win->c > 0) win->c--;
            return 1;
        case 9: {
            int size = twstrtabsize > 0 ? twstrtabsize : 1;
            int col = (win->c / size + 1) * size;
            if (col < win->nc) {
                win->c = static_cast<int16_t>(col);
                return 1;
            }
            win->c = 0;
            if (next_row(win) && state) *state |= 1;
            return 1;
        }
        case 10:
            if (next_row(win) && state) *state |= 1;
            return 1;
        case 13: win->c = 0; return 1;
        default: return 0;
    }
}

// A start outside the buffer writes nothing: there is no cell to begin with, and the cursor
// is not moved there.
int16_t twWinPutSASX(TWWIN *win, int row, int col, int first, int last, const char *text, int attr, int options) {
    if (options & TWOF_DEFAULT) options |= twof_sysdflt & (TWOF_DEFAULT - 1); // its bits below the default bit
    if (!win) win = wcurrent;
    if (!win || !win->tbuf) return -1;
    if (row == -1) row = win->r;
    if (col == -1) col = win->c;
    if (twWinAt(win, row, col) != 0) return -1;
    bool visible = displayed(win);
    uint8_t start = attr < 0 ? twWinTextAttr(win) : static_cast<uint8_t>(attr);
    uint8_t cur = start;
    bool ctrl = options & TWOF_CTRLCODES;
    int state = 0, moved = 0;

    const char *p = text;
    if (first < 0) first = 0;
    for (int taken = 0; taken < first;) {
        uint8_t ch = next_char(p, cur, start, options);
        if (!ch) break;
        if (ctrl && twIntCtrlCodes(win, ch, &state)) continue;
        taken++;
    }
    if (last < 0) last = first + rest_length(p, cur, options) - 1;

    int16_t result = 0;
    for (int i = first; i <= last;) {
        uint8_t ch = next_char(p, cur, start, options);
        if (!ch) ch = BLANK; // a range longer than the text is padded with blanks
        if (ctrl && twIntCtrlCodes(win, ch, &state)) continue;
        if ((options & OPT_BUFFER) && !in_buffer(win)) {
            result = -1;
            break;
        }
        put_cell(win, ch, cur, options, visible);
        moved |= twWinCurAdvance(win);
        i++;
    }

    if ((options & TWOF_FLUSH) && visible) {
        if (moved || (state & 1)) {
            tw_PutWinBranch(win);
            twVisitAllAbove(win, tw_PutWinBranch);
        }
        twUpdateVIO();
    }
    return result;
}

int16_t twAtSay(int row, int col, const char *text) {
    if (!wcurrent) return -1;
    return twWinPutSASX(wcurrent, row, col, -1, -1, text, twWinTextAttr(wcurrent), TWOF_DEFAULT);
}

int16_t twAtSayX(int row, int col, const char *text, int attr, int options) {
    if (!wcurrent) return -1;
    return twWinPutSASX(wcurrent, row, col, -1, -1, text, attr, options);
}

int16_t twWinAtSay(TWWIN *win, int row, int col, const char *text) {
    return twWinPutSASX(win, row, col, -1, -1, text, -1, TWOF_FLUSH);
}

int16_t twWinAtSayX(TWWIN *win, int row, int col, const char *text, int attr, int options) {
    return twWinPutSASX(win, row, col, -1, -1, text, attr, options);
}
