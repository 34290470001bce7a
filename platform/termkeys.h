// Terminal input decoder: raw bytes from a terminal in, BIOS keystroke words and mouse-driver
// reports out. Pure and resumable (no terminal, no globals), so it is table-tested and fuzzed.
#pragma once

#include "pc.h"

#include <cstddef>
#include <cstdint>

// What one decoding step found.
enum : int {
    TK_MORE = 0,    // the pending bytes are the start of a sequence (or there are none)
    TK_DONE = 1,    // an event was decoded and its bytes consumed
    TK_NOTMINE = 2, // bytes consumed that make no event (unknown sequence, bad UTF-8)
};

enum : int {
    TK_NONE = 0,
    TK_KEY = 1,   // key holds the BIOS keystroke word, scan << 8 | ascii
    TK_MOUSE = 2, // cond, buttons, row and col hold a mouse-driver report
    TK_MODE = 3,  // the terminal's answer about one of its DEC private modes (DECRPM):
                  // row holds the mode, col its state (0 unknown, 1 set, 2 reset, 3 and 4 fixed)
};

struct TKEVENT {
    int kind;
    uint16_t key;
    uint16_t cond;    // the driver's condition mask: PC_MOU_MOVED, PC_MOU_LPRESS, ..., PC_MOU_WHEEL
    uint16_t buttons; // after the report: PC_MOU_LEFT, ...; a wheel report adds its notches (pcMouWheelState)
    int row, col;     // zero-based cell
    // A typed character stands for several keys when its plain form is longer ("…" is "...",
    // "™" is "(TM)", the longest): the keystroke words that follow key, in order.
    uint16_t more[3];
    uint8_t nmore;
};

// No sequence that makes an event is longer than this. A control sequence that runs past it,
// and every string (OSC, DCS, APC, PM, SOS), is discarded up to its end as its bytes come, so
// the buffer always drains and holds no more of them than this, whatever their length.
constexpr size_t TK_MAXSEQ = 48;
constexpr size_t TK_BUFSIZE = 512;

// What the decoder is discarding up to its end, across reads.
enum : uint8_t {
    TK_SKIP_NONE = 0,
    TK_SKIP_CSI = 1,    // the rest of an overlong control sequence, up to its final byte
    TK_SKIP_STRING = 2, // a string, up to ST (ESC \) or BEL
};

struct TKDECODER {
    uint8_t buf[TK_BUFSIZE];
    size_t len;
    uint16_t buttons; // mouse buttons held, from the reports seen so far
    bool latin1;      // bytes above 0x7F are ISO 8859-1 characters instead of UTF-8
    uint8_t skip;     // TK_SKIP_*
};

void tkInit(TKDECODER *d, bool utf8);
// Room left in the buffer, and how many of the n bytes were taken (at most that room).
size_t tkSpace(const TKDECODER *d);
size_t tkFeed(TKDECODER *d, const uint8_t *bytes, size_t n);
// Input that waits for the rest of a sequence: the bytes held, and one more while a sequence
// is being discarded, so that the Esc delay ends that too.
size_t tkPending(const TKDECODER *d);
// Decodes the next event from the buffer. With flush (the Esc delay has passed with no
// further byte) the pending bytes are taken as complete: a lone ESC becomes the Esc key,
// ESC [ and ESC O become Alt+[ and Alt+O, a string opener alone its key as typed (ESC ] is
// Alt+]), and a truncated sequence or string is dropped; TK_MORE is then answered only for
// an empty buffer. TK_DONE and TK_NOTMINE always consume a byte.
int tkNext(TKDECODER *d, TKEVENT *ev, bool flush);

// The step under tkNext: decodes from p[0..n) and says how many bytes it used. buttons is
// the mouse button state, updated by mouse reports; skip (TK_SKIP_*) what is being
// discarded, set when a long sequence or a string begins and cleared at its end.
int tkDecode(const uint8_t *p, size_t n, bool flush, bool latin1, uint16_t *buttons, uint8_t *skip, TKEVENT *ev,
             size_t *used);
