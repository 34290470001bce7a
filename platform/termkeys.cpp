// Terminal input decoding: single bytes, UTF-8, Alt (ESC-prefixed) keys, CSI and SS3 keys of xterm,
// VT220, rxvt, the Linux console and tmux/screen, xterm mouse reports; strings and long sequences dropped.
#include "termkeys.h"

#include "cp437.h"

#include <cstring>
#include <iterator>

namespace {

constexpr uint8_t ESC = 0x1B, BEL = 0x07, CAN = 0x18, SUB = 0x1A;
constexpr uint16_t kEsc = 0x011B;

// BIOS scan codes of the US keyboard for the printable ASCII characters 0x20..0x7E.
constexpr uint8_t kScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35, // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // 0 .. 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, // @ A .. G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, // H .. O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, // P .. W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C, // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, // ` a .. g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, // h .. o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, // p .. w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,       // x y z { | } ~
};

// The keystroke word of one byte below 0x80 (ESC aside): control characters as the BIOS
// reports Ctrl+letter, with the keys a terminal sends as control bytes given their own keys.
// Both 0x08 and 0x7F are Backspace: terminals disagree about which one the key sends.
uint16_t byte_key(uint8_t b) {
    switch (b) {
        case 0x00: return 0x0300; // Ctrl+@, the BIOS Ctrl+2
        case 0x08: return 0x0E08;
        case 0x09: return 0x0F09;
        case 0x0A: return 0x1C0A; // Ctrl+J, what Ctrl+Enter sends
        case 0x0D: return 0x1C0D;
        case 0x1C: return 0x2B1C;
        case 0x1D: return 0x1B1D;
        case 0x1E: return 0x071E;
        case 0x1F: return 0x0C1F;
        case 0x7F: return 0x0E08;
        default: break;
    }
    if (b < 0x20) return static_cast<uint16_t>(kScan['a' + b - 1 - 0x20] << 8 | b);
    return static_cast<uint16_t>(kScan[b - 0x20] << 8 | b);
}

// Alt+key, ascii 0: letters take their key's scan code, the digit row has its own codes.
uint16_t alt_key(uint8_t c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(kScan[c - 0x20] << 8);
    if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + c - '1') << 8);
    switch (c) {
        case '0': return 0x8100;
        case '-': return 0x8200;
        case '=': return 0x8300;
        case '[': return 0x1A00;
        case ']': return 0x1B00;
        case ';': return 0x2700;
        case '\'': return 0x2800;
        case '`': return 0x2900;
        case '\\': return 0x2B00;
        case ',': return 0x3300;
        case '.': return 0x3400;
        case '/': return 0x3500;
        default: return 0;
    }
}

// Named keys of the cursor and function blocks, with their BIOS words plain, with Shift,
// with Ctrl and with Alt.
enum Named { UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL, CENTER, F1, F12 = F1 + 11, NNAMED };

struct NamedWords {
    uint16_t plain, shift, ctrl, alt;
};

constexpr NamedWords kNamed[NNAMED] = {
    {0x4800, 0x4800, 0x8D00, 0x9800}, // Up
    {0x5000, 0x5000, 0x9100, 0xA000}, // Down
    {0x4B00, 0x4B00, 0x7300, 0x9B00}, // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00}, // Right
    {0x4700, 0x4700, 0x7700, 0x9700}, // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00}, // End
    {0x4900, 0x4900, 0x8400, 0x9900}, // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100}, // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200}, // Ins
    {0x5300, 0x5300, 0x9300, 0xA300}, // Del
    {0x4C00, 0x4C00, 0x8F00, 0x4C00}, // keypad 5
    {0x3B00, 0x5400, 0x5E00, 0x6800}, // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900}, {0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00}, {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00}, {0x4300, 0x5C00, 0x6600, 0x7000}, {0x4400, 0x5D00, 0x6700, 0x7100}, // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},                                                                     // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},                                                                     // F12
};

// xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
constexpr unsigned MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4;

unsigned mod_bits(unsigned param) { return param > 1 ? (param - 1) & 0xFF : 0; }

uint16_t named_key(int k, unsigned mods) {
    const NamedWords &w = kNamed[k];
    if (mods & MOD_CTRL) return w.ctrl;
    if (mods & MOD_ALT) return w.alt;
    if (mods & MOD_SHIFT) return w.shift;
    return w.plain;
}

// Cursor-key finals shared by CSI and SS3.
int cursor_final(uint8_t f) {
    switch (f) {
        case 'A': return UP;
        case 'B': return DOWN;
        case 'C': return RIGHT;
        case 'D': return LEFT;
        case 'H': return HOME;
        case 'F': return END;
        case 'E': return CENTER;
        case 'P': return F1;
        case 'Q': return F1 + 1;
        case 'R': return F1 + 2;
        case 'S': return F1 + 3;
        default: return -1;
    }
}

// CSI n ~ numbers (VT220, xterm, rxvt, Linux console).
int tilde_key(unsigned n) {
    switch (n) {
        case 1:
        case 7: return HOME; // VT220 Find; rxvt Home
        case 2: return INS;
        case 3: return DEL;
        case 4:
        case 8: return END; // VT220 Select; rxvt End
        case 5: return PGUP;
        case 6: return PGDN;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return F1 + static_cast<int>(n - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return F1 + 5 + static_cast<int>(n - 17);
        case 23: return F1 + 10;
        case 24: return F1 + 11;
        default: return -1;
    }
}

// A key given as a Unicode code point with modifiers (CSI u, xterm modifyOtherKeys).
uint16_t codepoint_key(unsigned cp, unsigned mods) {
    bool ctrl = mods & MOD_CTRL, alt = mods & MOD_ALT, shift = mods & MOD_SHIFT;
    switch (cp) {
        case 13: return ctrl ? 0x1C0A : alt ? 0x1C00 : 0x1C0D;
        case 9: return shift ? 0x0F00 : ctrl ? 0x9400 : alt ? 0xA500 : 0x0F09;
        case 27: return alt ? 0x0100 : kEsc;
        case 8:
        case 127: return alt ? 0x0E00 : 0x0E08;
        default: break;
    }
    if (cp < 0x20) return byte_key(static_cast<uint8_t>(cp));
    if (cp < 0x7F) {
        uint8_t c = static_cast<uint8_t>(cp);
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (ctrl && letter) return byte_key(static_cast<uint8_t>((c | 0x20) - 'a' + 1));
        if (alt) {
            uint16_t w = alt_key(c);
            if (w) return w;
        }
        if (shift && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
        return byte_key(c);
    }
    int ch = cp437_from_unicode(static_cast<char32_t>(cp));
    if (ch < 0) return 0;
    return ch >= 0x20 && ch < 0x7F ? byte_key(static_cast<uint8_t>(ch)) : static_cast<uint16_t>(ch);
}

int key_event(TKEVENT *ev, uint16_t word, size_t n, size_t *used) {
    ev->kind = TK_KEY;
    ev->key = word;
    ev->nmore = 0;
    *used = n;
    return TK_DONE;
}

int drop(size_t n, size_t *used) {
    *used = n;
    return TK_NOTMINE;
}

// A typed character as a code point: its code page 437 byte, scan code 0 for those outside
// printable ASCII (the BIOS gives none for characters typed as Alt+number either), so that a
// typed symbol of the control range never reads as Backspace or Enter. Typographic marks an
// editor or a keyboard layout puts in for plain ones are typed as those, as kovbank's
// --typography reads them; any other character the code page lacks is PC_KEY_UNSTORABLE, so
// that the program can say so instead of dropping it without a sign.
int char_event(char32_t cp, TKEVENT *ev, size_t n, size_t *used) {
    static_assert(std::size(TKEVENT{}.more) + 1 >= cp437_plain_longest, "a plain form's keys fit an event");
    const Cp437Plain *plain = cp437_plain_form(cp);
    if (plain && plain->typography) {
        key_event(ev, byte_key(static_cast<uint8_t>(plain->use[0])), n, used);
        for (const char *p = plain->use + 1; *p && ev->nmore < std::size(ev->more); p++)
            ev->more[ev->nmore++] = byte_key(static_cast<uint8_t>(*p));
        return TK_DONE;
    }
    int ch = cp437_from_unicode(cp);
    if (ch < 0) return key_event(ev, PC_KEY_UNSTORABLE, n, used);
    uint16_t w = ch >= 0x20 && ch < 0x7F ? byte_key(static_cast<uint8_t>(ch)) : static_cast<uint16_t>(ch);
    return key_event(ev, w, n, used);
}

int decode_utf8(const uint8_t *p, size_t n, bool flush, TKEVENT *ev, size_t *used) {
    uint8_t b = p[0];
    size_t need;
    char32_t cp;
    uint8_t lo = 0x80, hi = 0xBF; // valid range of the second byte: no overlongs, surrogates
    if (b >= 0xC2 && b <= 0xDF) {
        need = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 3;
        cp = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 4;
        cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return drop(1, used);
    }
    for (size_t i = 1; i < need; i++) {
        if (i >= n) return flush ? drop(n, used) : TK_MORE;
        uint8_t c = p[i];
        if (i == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return drop(i, used);
        cp = cp << 6 | (c & 0x3F);
    }
    return char_event(cp, ev, need, used);
}

// xterm's button byte: buttons 0 to 2 (3 is a release in the X10 form), 32 for motion, 64
// for the wheel (64 up, 65 down, 66 and 67 sideways) and 128 for the extra buttons 8 to 11;
// 4, 8 and 16 are Shift, Meta and Ctrl.
constexpr unsigned XB_BUTTON = 3, XB_NOBUTTON = 3, XB_MOTION = 32, XB_WHEEL = 64, XB_EXTRA = 128;

void mouse_cell(TKEVENT *ev, int row, int col) {
    ev->col = col < 0 ? 0 : col;
    ev->row = row < 0 ? 0 : row;
}

// Terminals report each wheel notch as a press of button 64 (up) or 65 (down) without a
// release: it becomes the driver's wheel report of one notch, the held buttons unchanged.
// Sideways turns, and the release form some terminals send as well, make no event.
int wheel_event(unsigned b, bool release, int col, int row, uint16_t buttons, TKEVENT *ev, size_t n, size_t *used) {
    unsigned dir = b & XB_BUTTON;
    if (release || dir > 1) return drop(n, used);
    ev->kind = TK_MOUSE;
    ev->cond = PC_MOU_WHEEL;
    ev->buttons = pcMouWheelState(dir == 0 ? -1 : 1, buttons);
    mouse_cell(ev, row, col);
    *used = n;
    return TK_DONE;
}

// Mouse report, already split into the xterm button byte and a zero-based cell.
int mouse_event(unsigned b, bool release, int col, int row, uint16_t *buttons, TKEVENT *ev, size_t n, size_t *used) {
    static constexpr uint16_t kBit[3] = {PC_MOU_LEFT, PC_MOU_MIDDLE, PC_MOU_RIGHT};
    static constexpr uint16_t kPress[3] = {PC_MOU_LPRESS, PC_MOU_MPRESS, PC_MOU_RPRESS};
    static constexpr uint16_t kRelease[3] = {PC_MOU_LRELEASE, PC_MOU_MRELEASE, PC_MOU_RRELEASE};
    if (b & XB_EXTRA) return drop(n, used);
    if (b & XB_WHEEL) return wheel_event(b, release, col, row, *buttons, ev, n, used);
    unsigned btn = b & XB_BUTTON;
    uint16_t cond = 0;
    if (b & XB_MOTION) {
        cond = PC_MOU_MOVED;
        if (btn == XB_NOBUTTON)
            *buttons = 0;
        else
            *buttons |= kBit[btn];
    } else if (btn == XB_NOBUTTON) {
        // X10 release: the report does not say which button, so all held ones go up.
        for (int i = 0; i < 3; i++)
            if (*buttons & kBit[i]) cond |= kRelease[i];
        *buttons = 0;
        if (!cond) return drop(n, used);
    } else if (release) {
        cond = kRelease[btn];
        *buttons &= static_cast<uint16_t>(~kBit[btn]);
    } else {
        cond = kPress[btn];
        *buttons |= kBit[btn];
    }
    ev->kind = TK_MOUSE;
    ev->cond = cond;
    ev->buttons = *buttons;
    mouse_cell(ev, row, col);
    *used = n;
    return TK_DONE;
}

// Parameters of a CSI sequence: up to four numbers separated by ';' (':' sub-parameters are
// skipped), each clamped so that no input can overflow them.
struct Params {
    unsigned v[4];
    int count;
};

Params parse_params(const uint8_t *p, size_t n) {
    Params ps{{0, 0, 0, 0}, 0};
    if (n == 0) return ps;
    ps.count = 1;
    bool sub = false;
    for (size_t i = 0; i < n; i++) {
        uint8_t c = p[i];
        if (c == ';') {
            if (ps.count == 4) break;
            ps.count++;
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9' && !sub) {
            unsigned &v = ps.v[ps.count - 1];
            v = v * 10 + (c - '0');
            if (v > 65535) v = 65535;
        }
    }
    return ps;
}

int csi_final(const uint8_t *p, size_t parlen, uint8_t f, size_t n, uint16_t *buttons, TKEVENT *ev, size_t *used) {
    const uint8_t *par = p + 2;
    if (parlen && (par[0] == '<' || par[0] == '=' || par[0] == '>' || par[0] == '?')) {
        if (par[0] != '<' || (f != 'M' && f != 'm')) return drop(n, used);
        Params ps = parse_params(par + 1, parlen - 1);
        if (ps.count != 3) return drop(n, used);
        return mouse_event(ps.v[0], f == 'm', static_cast<int>(ps.v[1]) - 1, static_cast<int>(ps.v[2]) - 1, buttons, ev,
                           n, used);
    }
    Params ps = parse_params(par, parlen);
    unsigned first = ps.v[0], mods = mod_bits(ps.v[1]);
    switch (f) {
        case '~':
            if (first == 27 && ps.count >= 3) {
                uint16_t w = codepoint_key(ps.v[2], mod_bits(ps.v[1]));
                if (!w && ps.v[2] >= 0x80) return char_event(ps.v[2], ev, n, used);
                return w ? key_event(ev, w, n, used) : drop(n, used);
            }
            [[fallthrough]];
        case '^': // rxvt: Ctrl, Shift and Ctrl+Shift forms of the CSI n ~ keys
        case '$':
        case '@': {
            int k = tilde_key(first);
            if (k < 0) return drop(n, used);
            if (f == '^' || f == '@') mods |= MOD_CTRL;
            if (f == '$') mods |= MOD_SHIFT;
            return key_event(ev, named_key(k, mods), n, used);
        }
        case 'u': {
            uint16_t w = codepoint_key(first, mods);
            if (!w && first >= 0x80) return char_event(first, ev, n, used);
            return w ? key_event(ev, w, n, used) : drop(n, used);
        }
        case 'Z': return key_event(ev, 0x0F00, n, used);
        case 'a': return key_event(ev, named_key(UP, 0), n, used); // rxvt Shift+arrows
        case 'b': return key_event(ev, named_key(DOWN, 0), n, used);
        case 'c': return key_event(ev, named_key(RIGHT, 0), n, used);
        case 'd': return key_event(ev, named_key(LEFT, 0), n, used);
        default: break;
    }
    int k = cursor_final(f);
    if (k < 0) return drop(n, used);
    return key_event(ev, named_key(k, mods), n, used);
}

int decode_csi(const uint8_t *p, size_t n, bool flush, uint16_t *buttons, uint8_t *skip, TKEVENT *ev, size_t *used) {
    if (n == 2) return flush ? key_event(ev, alt_key('['), 2, used) : TK_MORE;
    if (p[2] == '[') { // Linux console F1..F5: ESC [ [ A .. E
        if (n == 3) return flush ? drop(n, used) : TK_MORE;
        if (p[3] >= 'A' && p[3] <= 'E') return key_event(ev, kNamed[F1 + p[3] - 'A'].plain, 4, used);
        return drop(3, used);
    }
    if (p[2] == 'M') { // X10 mouse: ESC [ M b x y, each byte offset by 32
        if (n < 6) return flush ? drop(n, used) : TK_MORE;
        return mouse_event(static_cast<unsigned>(p[3] - 32) & 0xFF, false, p[4] - 33, p[5] - 33, buttons, ev, 6, used);
    }
    // The scan stops at the longest sequence whether or not more bytes are there, so that a
    // run decodes the same however it was split into reads.
    size_t lim = n < TK_MAXSEQ ? n : TK_MAXSEQ;
    size_t i = 2;
    while (i < lim && p[i] >= 0x30 && p[i] <= 0x3F) i++;
    size_t parlen = i - 2;
    // Intermediates; rxvt ends its Shift forms with '$', which is taken as the final here,
    // except after a private marker, where no key has it (a mode report ends in "$y").
    bool priv = parlen && p[2] == '?';
    while (i < lim && p[i] >= 0x20 && p[i] <= 0x2F && (p[i] != '$' || priv)) i++;
    if (i == TK_MAXSEQ) {
        // Longer than any key or report: what is held goes, the rest is discarded as it comes.
        *skip = TK_SKIP_CSI;
        return drop(i, used);
    }
    if (i == n) return flush ? drop(n, used) : TK_MORE;
    uint8_t f = p[i];
    if (f < 0x40 && f != '$') return drop(i, used); // broken sequence: the odd byte decodes anew
    if (f > 0x7E) return drop(i, used);
    if (priv && f == 'y' && i == parlen + 3 && p[i - 1] == '$') {
        Params ps = parse_params(p + 3, parlen - 1);
        if (ps.count != 2) return drop(i + 1, used);
        *ev = TKEVENT{};
        ev->kind = TK_MODE;
        ev->row = static_cast<int>(ps.v[0]);
        ev->col = static_cast<int>(ps.v[1]);
        *used = i + 1;
        return TK_DONE;
    }
    if (i > parlen + 2) return drop(i + 1, used); // intermediates name no key
    return csi_final(p, parlen, f, i + 1, buttons, ev, used);
}

// SS3 finals of the application keypad (digits and operators) as the keypad's BIOS words.
uint16_t keypad_key(uint8_t f) {
    static constexpr uint16_t kDigits[10] = {0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34,
                                             0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939};
    if (f >= 'p' && f <= 'y') return kDigits[f - 'p'];
    switch (f) {
        case 'M': return 0x1C0D;
        case 'I': return 0x0F09;
        case 'j': return 0x372A;
        case 'k': return 0x4E2B;
        case 'l': return 0x332C;
        case 'm': return 0x4A2D;
        case 'n': return 0x532E;
        case 'o': return 0x352F;
        case 'X': return 0x0D3D;
        case 'a': return named_key(UP, MOD_CTRL); // rxvt Ctrl+arrows
        case 'b': return named_key(DOWN, MOD_CTRL);
        case 'c': return named_key(RIGHT, MOD_CTRL);
        case 'd': return named_key(LEFT, MOD_CTRL);
        default: return 0;
    }
}

int decode_ss3(const uint8_t *p, size_t n, bool flush, TKEVENT *ev, size_t *used) {
    if (n == 2) return flush ? key_event(ev, alt_key('O'), 2, used) : TK_MORE;
    size_t i = 2;
    unsigned mod = 0;
    while (i < n && i < 6 && ((p[i] >= '0' && p[i] <= '9') || p[i] == ';')) {
        mod = p[i] == ';' ? 0 : mod * 10 + (p[i] - '0');
        i++;
    }
    if (i == n) return flush ? drop(n, used) : TK_MORE;
    uint8_t f = p[i];
    if (f < 0x20 || f > 0x7E) return i == 2 ? key_event(ev, alt_key('O'), 2, used) : drop(i, used);
    int k = cursor_final(f);
    if (k >= 0) return key_event(ev, named_key(k, mod_bits(mod)), i + 1, used);
    uint16_t w = keypad_key(f);
    return w ? key_event(ev, w, i + 1, used) : drop(i + 1, used);
}

// Openers of the strings a terminal may send (OSC: a colour or clipboard reply; DCS: a
// status report; SOS, PM, APC): never a key, whatever they hold.
bool string_opener(uint8_t c) { return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_'; }

int decode_esc(const uint8_t *p, size_t n, bool flush, uint16_t *buttons, uint8_t *skip, TKEVENT *ev, size_t *used) {
    if (n == 1) return flush ? key_event(ev, kEsc, 1, used) : TK_MORE;
    uint8_t c = p[1];
    if (c == '[') return decode_csi(p, n, flush, buttons, skip, ev, used);
    if (c == 'O') return decode_ss3(p, n, flush, ev, used);
    // An opener alone when the Esc delay ran out was typed (Alt+], Alt+P); with more behind
    // it, it starts a string.
    if (string_opener(c) && n == 2 && !flush) return TK_MORE;
    if (string_opener(c) && n > 2) {
        *skip = TK_SKIP_STRING;
        return drop(2, used);
    }
    if (c >= 0x20 && c < 0x7F) {
        uint16_t w = alt_key(c);
        if (w) return key_event(ev, w, 2, used);
    }
    // Anything else after ESC (another ESC, Tab, Enter, Backspace, Space, a control byte, a
    // character without an Alt code): the Esc key alone, the next byte decodes on its own.
    // A terminal multiplexer that holds a lone Esc sends it with the next key: neither may be
    // lost as an Alt key that means nothing.
    return key_event(ev, kEsc, 1, used);
}

// How many bytes of p[0..n) belong to the sequence being discarded; *skip is cleared at its
// end, and what follows decodes anew. A string ends at BEL or ST, is cancelled by CAN or SUB,
// and is cut by any other ESC, which begins a sequence of its own; a control sequence ends at
// its final byte, or before a byte that cannot be in it. With flush both end where the input
// does: they were cut short.
size_t skip_rest(const uint8_t *p, size_t n, bool flush, uint8_t *skip) {
    size_t i = 0;
    if (*skip == TK_SKIP_CSI) {
        while (i < n && p[i] >= 0x20 && p[i] <= 0x3F) i++;
        if (i < n) {
            *skip = TK_SKIP_NONE;
            return p[i] >= 0x40 && p[i] <= 0x7E ? i + 1 : i;
        }
    } else {
        for (; i < n; i++) {
            uint8_t b = p[i];
            if (b == BEL || b == CAN || b == SUB) {
                *skip = TK_SKIP_NONE;
                return i + 1;
            }
            if (b != ESC) continue;
            if (i + 1 == n && !flush) return i; // ST or a new sequence: the next byte says
            *skip = TK_SKIP_NONE;
            if (i + 1 == n) return n;
            return p[i + 1] == '\\' ? i + 2 : i;
        }
    }
    if (flush) *skip = TK_SKIP_NONE;
    return n;
}

} // namespace

int tkDecode(const uint8_t *p, size_t n, bool flush, bool latin1, uint16_t *buttons, uint8_t *skip, TKEVENT *ev,
             size_t *used) {
    *ev = TKEVENT{};
    *used = 0;
    if (*skip != TK_SKIP_NONE) {
        size_t k = skip_rest(p, n, flush, skip);
        if (k > 0) return drop(k, used);
        if (*skip != TK_SKIP_NONE) return TK_MORE;
    }
    if (n == 0) return TK_MORE;
    uint8_t b = p[0];
    if (b == ESC) return decode_esc(p, n, flush, buttons, skip, ev, used);
    if (b < 0x80) return key_event(ev, byte_key(b), 1, used);
    if (latin1) return char_event(b, ev, 1, used);
    return decode_utf8(p, n, flush, ev, used);
}

void tkInit(TKDECODER *d, bool utf8) {
    d->len = 0;
    d->buttons = 0;
    d->latin1 = !utf8;
    d->skip = TK_SKIP_NONE;
}

size_t tkSpace(const TKDECODER *d) { return TK_BUFSIZE - d->len; }

size_t tkPending(const TKDECODER *d) { return d->len + (d->skip != TK_SKIP_NONE ? 1 : 0); }

size_t tkFeed(TKDECODER *d, const uint8_t *bytes, size_t n) {
    size_t take = n < tkSpace(d) ? n : tkSpace(d);
    std::memcpy(d->buf + d->len, bytes, take);
    d->len += take;
    return take;
}

int tkNext(TKDECODER *d, TKEVENT *ev, bool flush) {
    size_t used = 0;
    int r = tkDecode(d->buf, d->len, flush, d->latin1, &d->buttons, &d->skip, ev, &used);
    if (r == TK_MORE) return r;
    // Every decoding step consumes at least one byte; clamping here keeps the buffer draining
    // whatever a future table change does.
    if (used == 0 || used > d->len) used = 1;
    std::memmove(d->buf, d->buf + used, d->len - used);
    d->len -= used;
    return r;
}
