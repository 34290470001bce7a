// Numeric fields and number formatting: calculator-style entry of int, long, float and double
// variables, the display text by picture and flags, and numbers written at a window position.
#include "tw.h"
#include "twctl.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace {

constexpr const char *kModule = "twnumfld";

// The lines its control checks report, one for each operation (see twObjCheck).
enum CheckLine : int {
    LINE_EXEC = 196,
};

// Room for the integer digits of any int or long, and of a float up to 10^40, whatever
// the picture's width: a value wider than its field loads whole (and shows its first cells)
// instead of silently losing digits before it is saved back.
constexpr int kMinIntDigits = 40;

// Printed values: the fixed notation of the largest double has 316 characters.
constexpr int kPrintSize = 400;

// Display texts are built here before they are cut to the caller's TWFMTBUFSIZE bytes.
constexpr int kWorkSize = 512;

TWNUM *num_of(TWOBJ *obj) { return static_cast<TWNUM *>(obj->obj); }

int16_t redraw(TWOBJ *obj) { return twSendMsg(TWM_REDRAW, obj, 0, 0, 0); }

int abs16(int v) { return v < 0 ? -v : v; }

bool is_digit(int ch) { return ch >= '0' && ch <= '9'; }

// Type bits in their order of precedence.
enum NumType { kNone, kInt, kLong, kFloat, kDouble };

NumType type_of(TWFLAG flags) {
    if (flags & TWEF_INT) return kInt;
    if (flags & TWEF_LONG) return kLong;
    if (flags & TWEF_FLOAT) return kFloat;
    if (flags & TWEF_DOUBLE) return kDouble;
    return kNone;
}

bool integral(TWFLAG flags) {
    NumType t = type_of(flags);
    return t == kInt || t == kLong;
}

int isize_of(const TWNUM *n) { return n->isize > 0 ? n->isize : n->width + 1; }
int fsize_of(const TWNUM *n) { return n->fsize > 0 ? n->fsize : abs16(n->decimals) + 1; }

int len(const char *s) { return static_cast<int>(std::strlen(s)); }

// Appends within a buffer of size bytes; false when it is full.
bool put(char *buf, int size, char ch) {
    int n = len(buf);
    if (n + 1 >= size) return false;
    buf[n] = ch;
    buf[n + 1] = 0;
    return true;
}

void puts_to(char *buf, int size, const char *text) {
    for (; *text; text++)
        if (!put(buf, size, *text)) return;
}

// Moves the last k digits of the digit string ibuf to the end of fbuf, padding fbuf with
// zeros first when the string is shorter than k.
void split_digits(TWNUM *n, int k) {
    int fs = fsize_of(n);
    int l = len(n->ibuf);
    while (l < k) {
        put(n->fbuf, fs, '0');
        k--;
    }
    puts_to(n->fbuf, fs, n->ibuf + l - k);
    n->ibuf[l - k] = 0;
}

void join_digits(TWNUM *n) {
    puts_to(n->ibuf, isize_of(n), n->fbuf);
    n->fbuf[0] = 0;
}

// Decimal count and width given by a picture: its length, and the characters after its last
// decimal point.
void picture(const char *mask, int *width, int *decimals) {
    *width = len(mask);
    const char *p = std::strrchr(mask, twils.decpt);
    *decimals = p ? len(p + 1) : 0;
}

int clamp_width(int w) { return w > TWMAXNUMWIDTH ? TWMAXNUMWIDTH : w; }

int load_zero(TWNUM *n, TWFLAG flags) {
    // All-zero bytes read as 0 whichever type the flags name.
    const double zero[1] = {0.0};
    return twNumLoad(n, zero, flags);
}

// Keeps a stored value inside the variable's range instead of wrapping it.
template <typename T>
T saturate(long long v) {
    if (v > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    if (v < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    return static_cast<T>(v);
}

// A float holds a smaller range than the double the text is read as: a value past it becomes
// the largest float of its sign, not an infinity that would load back as no number at all.
float saturate_float(double v) {
    constexpr float kMax = std::numeric_limits<float>::max();
    if (v > static_cast<double>(kMax)) return kMax;
    if (v < -static_cast<double>(kMax)) return -kMax;
    return static_cast<float>(v);
}

long long to_integer(const char *text) {
    long long v = 0;
    const char *end = text + len(text);
    if (std::from_chars(text, end, v).ec == std::errc::result_out_of_range)
        v = text[0] == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    return v;
}

double to_double(const char *text) {
    double v = 0;
    std::from_chars(text, text + len(text), v);
    return v;
}

// Writes the field's number into its variable.
void store(TWOBJ *obj, TWNUM *n) {
    twNumSave(fmtbuf, n, obj->flags);
    twNumTextToVar(fmtbuf, obj->flags, obj->UserVar);
}

// The typing step: a sign toggles, a digit goes to the end of the integer part or of the
// fraction; whatever would make the text wider than the field is undone.
int16_t type_char(TWOBJ *obj, int ch) {
    TWNUM *n = num_of(obj);
    if (n->flags & TWNUM_CLEARPENDING) {
        twNumClear(n);
        load_zero(n, obj->flags);
        n->flags &= ~TWNUM_CLEARPENDING;
    }
    char *into = nullptr;
    if (ch == '-' || ch == '+') {
        n->neg = !n->neg;
    } else if (is_digit(ch) && !n->infrac) {
        if (std::strcmp(n->ibuf, "0") == 0) n->ibuf[0] = 0;
        if (!put(n->ibuf, isize_of(n), static_cast<char>(ch))) return -1;
        into = n->ibuf;
    } else if (is_digit(ch)) {
        if (len(n->fbuf) >= abs16(n->decimals) || !put(n->fbuf, fsize_of(n), static_cast<char>(ch))) return -1;
        into = n->fbuf;
    } else {
        return -1;
    }
    twNumFmt(fmtbuf, n, obj->flags);
    if (len(fmtbuf) <= obj->area.width) {
        redraw(obj);
        return 0;
    }
    if (into)
        twCharCut(into);
    else
        n->neg = !n->neg;
    return -1;
}

int16_t key_dispatch(TWOBJ *obj, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    TWNUM *n = num_of(obj);
    int k = static_cast<uint16_t>(twParamKey(p1));
    if (twKeyIs(k, twkey.bksp, false) || twKeyIs(k, twkey.twdelete, true)) {
        if (twObjInert(obj)) return -1;
        return twSendMsg(TWM_ED_DELETE, obj, 0, 0, 0);
    }
    if (twKeyIs(k, twkey.restore, false)) {
        if (twObjInert(obj) || !(obj->flags & TWEF_RESTORE)) return -1;
        return twSendMsg(TWM_ED_RESTORE, obj, 0, 0, 0);
    }
    if (twKeyIs(k, twkey.clear, false) && !twObjInert(obj)) return twSendMsg(TWM_ED_CLEAR, obj, 0, 0, 0);
    if (k == static_cast<uint8_t>(twils.decpt) && n->decimals != 0 && !(obj->flags & TWEF_FIXEDPOINT)) {
        if (n->flags & TWNUM_CLEARPENDING) {
            twNumClear(n);
            load_zero(n, obj->flags);
            n->flags &= ~TWNUM_CLEARPENDING;
        }
        n->point = 1;
        n->infrac = !n->infrac;
        return redraw(obj);
    }
    if (k < TWKEY_EXT && (is_digit(k) || k == '-' || k == '+')) {
        if (twObjInert(obj)) return -1;
        return twSendMsg(TWM_ED_INSERT, obj, static_cast<TWPARAM>(k), 0, 0);
    }
    return twObjFormKey(obj, p1, p2, p3);
}

// Cursor cell of a drawn number: after the integer part, or after the last fraction digit
// typed so far.
int cursor_cell(const char *text, int width, const TWNUM *n, TWFLAG flags) {
    const char *p = std::strchr(text, twils.decpt);
    if ((flags & TWEF_FIXEDPOINT) || !p) return width - 1;
    int point = static_cast<int>(p - text);
    if (!n->infrac) return point - 1;
    int last = -1;
    for (int i = point + 1; text[i]; i++)
        if (is_digit(text[i]) && text[i] != '0') last = i;
    int cell = last < 0 ? point + 1 : last + 1;
    return cell >= width ? width - 1 : cell;
}

uint8_t window_attr(TWWIN *win, int attr) {
    if (attr != -1) return static_cast<uint8_t>(attr);
    return twWinTextAttr(win);
}

} // namespace

TWILS twils = {.thousep = ',', .decpt = '.', .currency = "$"};
char twnegparens[3] = "()";
char twstrfillch = ' ';
char fmtbuf[TWFMTBUFSIZE];

// One conversion for the end of the form and for reading a field's buffer, so that both give
// the same value: saturated to the variable's range, and independent of the locale.
void twNumTextToVar(const char *text, TWFLAG flags, void *var) {
    if (!text || !var) return;
    switch (type_of(flags)) {
        case kInt: *static_cast<int16_t *>(var) = saturate<int16_t>(to_integer(text)); break;
        case kLong: *static_cast<int32_t *>(var) = saturate<int32_t>(to_integer(text)); break;
        case kFloat: *static_cast<float *>(var) = saturate_float(to_double(text)); break;
        case kDouble: *static_cast<double *>(var) = to_double(text); break;
        case kNone: break;
    }
}

// ---------------------------------------------------------------------------------------
// Strings
// ---------------------------------------------------------------------------------------

int twCharCat(char *str, int ch) {
    int n = len(str);
    str[n] = static_cast<char>(ch);
    str[n + 1] = 0;
    return 0;
}

int twCharCut(char *str) {
    int n = len(str);
    if (n > 0) str[n - 1] = 0;
    return 0;
}

// The string grows by one separator for every three digits; str must have room for them.
int twAddThouSep(char *str) {
    char copy[TWFMTBUFSIZE];
    std::strncpy(copy, str, TWFMTBUFSIZE - 1);
    copy[TWFMTBUFSIZE - 1] = 0;
    int n = len(copy);
    char *out = str;
    for (int i = 0; copy[i]; i++, n--) {
        if (i > 0 && n % 3 == 0) *out++ = twils.thousep;
        *out++ = copy[i];
    }
    *out = 0;
    return 0;
}

int twStrJustR(char *dst, const char *src, int width) {
    if (width < 0) width = 0;
    int fill = width - len(src);
    int i = 0;
    for (; i < fill; i++) dst[i] = twstrfillch;
    for (const char *s = src; *s && i < width; s++) dst[i++] = *s;
    dst[i] = 0;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------

int twNumClear(TWNUM *num) {
    num->ibuf[0] = 0;
    num->fbuf[0] = 0;
    num->point = num->neg = 0;
    num->infrac = 0;
    return 0;
}

int twNumBkspLOD(TWNUM *num) {
    twCharCut(num->ibuf);
    if (num->ibuf[0] == 0) num->neg = 0;
    return 0;
}

int twNumBkspROD(TWNUM *num) {
    if (num->fbuf[0]) {
        twCharCut(num->fbuf);
    } else if (num->decimals > 0) {
        num->infrac = 0;
        twNumBkspLOD(num);
    } else {
        num->point = 0;
        num->infrac = 0;
    }
    return 0;
}

int twNumLoad(TWNUM *num, const void *value, TWFLAG flags) {
    NumType type = type_of(flags);
    if (type == kNone || !value) return -1;
    // Printed without the C locale's help, so that a terminal locale with another decimal
    // point cannot change how the digits are read back.
    char text[kPrintSize];
    char *end = text + sizeof(text) - 1;
    std::to_chars_result r{};
    switch (type) {
        case kInt: r = std::to_chars(text, end, *static_cast<const int16_t *>(value)); break;
        case kLong: r = std::to_chars(text, end, *static_cast<const int32_t *>(value)); break;
        case kFloat:
            r = std::to_chars(text, end, static_cast<double>(*static_cast<const float *>(value)),
                              std::chars_format::fixed, 6);
            break;
        default: r = std::to_chars(text, end, *static_cast<const double *>(value), std::chars_format::fixed, 6); break;
    }
    *(r.ec == std::errc() ? r.ptr : text) = 0;

    if (type == kFloat || type == kDouble) {
        if (char *p = std::strrchr(text, '.')) {
            *p = twils.decpt;
            bool zeros = true;
            for (const char *q = p + 1; *q; q++) zeros = zeros && *q == '0';
            if (zeros) *p = 0;
        }
    }
    int is = isize_of(num), fs = fsize_of(num), d = abs16(num->decimals);
    num->neg = 0;
    num->ibuf[0] = 0;
    num->fbuf[0] = 0;
    const char *t = text;
    for (; *t && *t != twils.decpt; t++) {
        if (*t == '-') num->neg = 1;
        if (is_digit(*t) && (*t != '0' || num->ibuf[0])) put(num->ibuf, is, *t);
    }
    num->point = 0;
    if (*t == twils.decpt && d != 0) {
        num->point = 1;
        bool zeros = true;
        for (int i = 1; i <= d && is_digit(t[i]); i++) {
            put(num->fbuf, fs, t[i]);
            zeros = zeros && t[i] == '0';
        }
        if (zeros) num->fbuf[0] = 0;
    }
    bool fixed = (flags & TWEF_FIXEDPOINT) != 0;
    if (d != 0 && num->ibuf[0] && integral(flags) && !fixed) {
        join_digits(num);
        split_digits(num, d);
        num->point = 1;
    }
    // A fixed-point float or double holds its digits as one string whose last d digits are
    // the fraction, so the fraction it loads must have exactly d digits.
    if (d != 0 && fixed && !integral(flags) && (num->ibuf[0] || num->fbuf[0]))
        while (len(num->fbuf) < d && put(num->fbuf, fs, '0')) {}
    return 0;
}

int twNumFmt(char *dst, TWNUM *num, TWFLAG flags) {
    bool fixed = (flags & TWEF_FIXEDPOINT) != 0;
    int d = fixed ? abs16(num->decimals) : num->decimals;
    if (d > 0) num->point = 1;
    char work[kWorkSize] = "";
    if (num->neg && !(flags & TWEF_NEGPARENS)) put(work, kWorkSize, '-');
    if (flags & TWEF_CURRENCY) puts_to(work, kWorkSize, twils.currency);
    int digits = len(work);
    if (fixed) {
        join_digits(num);
        split_digits(num, d);
    }
    puts_to(work, kWorkSize, num->ibuf[0] ? num->ibuf : "0");
    if (flags & TWEF_COMMAS) twAddThouSep(work + digits);
    if (num->point && d != 0) put(work, kWorkSize, twils.decpt);
    puts_to(work, kWorkSize, num->fbuf);
    for (int f = len(num->fbuf); f < d; f++) put(work, kWorkSize, '0');
    if (fixed) {
        const char *frac = num->fbuf;
        if (!num->ibuf[0])
            while (*frac == '0') frac++;
        puts_to(num->ibuf, isize_of(num), frac);
        num->fbuf[0] = 0;
    }
    std::strncpy(dst, work, TWFMTBUFSIZE - 1);
    dst[TWFMTBUFSIZE - 1] = 0;
    return 0;
}

int twNumSave(char *dst, const TWNUM *num, TWFLAG flags) {
    bool fixed = (flags & TWEF_FIXEDPOINT) != 0;
    int d = abs16(num->decimals);
    dst[0] = 0;
    if (num->neg) put(dst, TWFMTBUFSIZE, '-');
    if (fixed && !integral(flags) && d != 0) {
        // The one digit string of a fixed-point float is saved as the number it shows.
        char digits[kWorkSize] = "";
        puts_to(digits, kWorkSize, num->ibuf);
        puts_to(digits, kWorkSize, num->fbuf);
        int l = len(digits);
        for (int i = 0; i < l - d; i++) put(dst, TWFMTBUFSIZE, digits[i]);
        if (l <= d) put(dst, TWFMTBUFSIZE, '0');
        put(dst, TWFMTBUFSIZE, '.');
        for (int i = l; i < d; i++) put(dst, TWFMTBUFSIZE, '0');
        puts_to(dst, TWFMTBUFSIZE, digits + (l > d ? l - d : 0));
        return 0;
    }
    puts_to(dst, TWFMTBUFSIZE, num->ibuf[0] ? num->ibuf : "0");
    if (num->point && d != 0 && !integral(flags) && !fixed) put(dst, TWFMTBUFSIZE, '.');
    puts_to(dst, TWFMTBUFSIZE, num->fbuf);
    if (integral(flags) && !fixed && d != 0)
        for (int f = len(num->fbuf); f < d; f++) put(dst, TWFMTBUFSIZE, '0');
    return 0;
}

// ---------------------------------------------------------------------------------------
// Creation, placement and drawing
// ---------------------------------------------------------------------------------------

TWOBJ *twCreateENum(TWWIN *win, int row, int col, int width, int decimals, void *var, const char *mask, TWFLAG flags,
                    TWPFI func, const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter) {
    if (!var) return nullptr;
    if (!win) win = wcurrent;
    if (mask) picture(mask, &width, &decimals);
    if (width < 1) width = 11;
    width = clamp_width(width);
    decimals = abs16(decimals);
    if (decimals > TWMAXNUMWIDTH) decimals = TWMAXNUMWIDTH;
    int cells = width + ((flags & TWEF_NEGPARENS) ? 2 : 0);
    int isize = (width > kMinIntDigits ? width : kMinIntDigits) + 1, fsize = decimals + 1;

    TWOBJ tmpl = twObjTemplate(win, TWT_NUMFLD, row, col, 1, cells, flags, func, var, stat, help, colr, id, filter);
    int extra = static_cast<int>(sizeof(TWNUM)) + isize + fsize + 8;
    tmpl.nextra = static_cast<int16_t>(extra);
    TWOBJ *obj = twObjCreate(&tmpl, extra);
    if (!obj) return nullptr;

    TWNUM *n = reinterpret_cast<TWNUM *>(obj + 1);
    obj->obj = n;
    n->ibuf = reinterpret_cast<char *>(n + 1);
    n->fbuf = n->ibuf + isize;
    n->isize = static_cast<int16_t>(isize);
    n->fsize = static_cast<int16_t>(fsize);
    n->width = static_cast<int16_t>(width);
    n->decimals = static_cast<int16_t>((flags & TWEF_FLOATDEC) ? -decimals : decimals);
    twNumLoad(n, var, flags);
    return obj;
}

int16_t tw_FormENum(TWWIN *win, int row, int col, TWOBJ *obj) {
    return twObjPlace(win, row, col, obj, TWT_NUMFLD, ExecNum, twDefaultMou);
}

int twDrawNum(TWOBJ *obj, TWNUM *num) {
    TWWIN *win = obj->win;
    TWFLAG flags = obj->flags;
    char text[TWFMTBUFSIZE], just[TWFMTBUFSIZE];
    int width = obj->area.width;
    twNumFmt(text, num, flags);
    twStrJustR(just, text, width);
    TWCOLOR *c = obj->colr;
    bool focus = (flags & TWOBJ_FOCUS) != 0;
    uint8_t attr = static_cast<uint8_t>(c ? (focus ? c->a1 : c->a2) : TWATTR_NORMAL);
    if (c && (flags & TWOBJ_DISABLED)) attr = static_cast<uint8_t>(c->a3);
    int row = obj->area.up, lf = obj->area.lf, rt = obj->area.rt;
    if (flags & TWEF_NEGPARENS) {
        twWinPutCAX(win, row, lf - 1, num->neg ? twnegparens[0] : ' ', attr, TWOF_SCREEN);
        twWinPutCAX(win, row, rt + 1, num->neg ? twnegparens[1] : ' ', attr, TWOF_SCREEN);
    }
    twWinPutSASX(win, row, lf, -1, -1, just, attr, TWOF_FLUSH);
    if (flags & TWEF_BRACKETS) {
        int b = (flags & TWEF_NEGPARENS) ? 2 : 1;
        uint8_t edge = static_cast<uint8_t>(c ? c->a2 : TWATTR_NORMAL);
        twWinPutCAX(win, row, lf - b, '[', edge, TWOF_DEFAULT);
        twWinPutCAX(win, row, rt + b, ']', edge, TWOF_DEFAULT);
    }
    int col = lf + cursor_cell(just, width, num, flags);
    twWinAt(win, row, col < lf ? lf : col);
    twCurUpdate(twcrt, win);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------

int16_t ExecNum(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    twObjCheck(obj, kModule, LINE_EXEC);
    TWNUM *n = num_of(obj);
    switch (msg) {
        case TWM_KEY: return key_dispatch(obj, p1, p2, p3);
        case TWM_SAVE:
            if (!twObjInert(obj)) store(obj, n);
            return 0;
        case TWM_REDRAW: twDrawNum(obj, n); return 0;
        case TWM_SETFOCUS:
            if (obj->flags & TWEF_AUTOCLEAR) n->flags |= TWNUM_CLEARPENDING;
            n->infrac = 0;
            return twDefaultSysFilter(msg, to, p1, p2, p3);
        case TWM_VALIDATE:
            if (!twObjFormRunning(obj)) return -1;
            if (obj->func && !twObjInert(obj)) return obj->func(msg, to, p1, p2, p3);
            return 0;
        case TWM_ED_DELETE:
            n->flags &= ~TWNUM_CLEARPENDING;
            if (n->infrac)
                twNumBkspROD(n);
            else
                twNumBkspLOD(n);
            redraw(obj);
            return 0;
        case TWM_ED_INSERT: return type_char(obj, static_cast<int>(p1 & 0xFF));
        case TWM_ED_RESTORE:
            n->flags &= ~TWNUM_CLEARPENDING;
            twNumLoad(n, obj->UserVar, obj->flags);
            return redraw(obj);
        case TWM_ED_CLEAR:
            n->flags &= ~TWNUM_CLEARPENDING;
            twNumClear(n);
            load_zero(n, obj->flags);
            return redraw(obj);
        case TWM_MOUSEDOWN:
        case TWM_MOUSEUP: return twObjMouse(TWT_NUMFLD, msg, to, p1, p2, p3);
        default: return twDefaultSysFilter(msg, to, p1, p2, p3);
    }
}

// ---------------------------------------------------------------------------------------
// Numbers at a window position
// ---------------------------------------------------------------------------------------

int twAtSayNumX(TWWIN *win, int row, int col, const void *value, const char *mask, TWFLAG flags, int attr, int mode,
                int extra) {
    if (!mask) return -1;
    if (!win) win = wcurrent;
    int width = 0, decimals = 0;
    picture(mask, &width, &decimals);
    width = clamp_width(width);
    if (decimals > TWMAXNUMWIDTH) decimals = TWMAXNUMWIDTH;
    char ibuf[kMinIntDigits + 24] = "", fbuf[TWMAXNUMWIDTH + 1] = "";
    TWNUM num = {};
    num.ibuf = ibuf;
    num.fbuf = fbuf;
    num.isize = sizeof(ibuf);
    num.fsize = sizeof(fbuf);
    num.width = static_cast<int16_t>(width);
    num.decimals = static_cast<int16_t>((flags & TWEF_FLOATDEC) ? -decimals : decimals);
    twNumLoad(&num, value, flags);
    char text[TWFMTBUFSIZE], just[TWFMTBUFSIZE];
    twNumFmt(text, &num, flags);
    twStrJustR(just, text, width);
    if ((flags & TWEF_NEGPARENS) && num.neg) {
        uint8_t a = window_attr(win, attr);
        twWinPutCAX(win, row, col - 1, static_cast<uint8_t>(twnegparens[0]), a, TWOF_SCREEN);
        twWinPutCAX(win, row, col + width, static_cast<uint8_t>(twnegparens[1]), a, TWOF_SCREEN);
    }
    return twWinAtSayX(win, row, col, just, attr, mode | extra);
}

int twAtSayNum(int row, int col, const void *value, const char *mask, TWFLAG flags) {
    return twAtSayNumX(wcurrent, row, col, value, mask, flags, -1, TWOF_FLUSH, 0);
}
