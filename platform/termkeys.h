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
};

struct TKEVENT {
    int kind;
    uint16_t key;
    uint16_t cond;    // the driver's condition mask: PC_MOU_MOVED, PC_MOU_LPRESS, ..., PC_MOU_WHEEL
    uint16_t buttons; // after the report: PC_MOU_LEFT, ...; a wheel report adds its notches (pcMouWheelState)
    int row, col;     // zero-based cell
};

// No complete sequence is longer than this; a longer run without an end is dropped, so the
// buffer always drains.
constexpr size_t TK_MAXSEQ = 48;
constexpr size_t TK_BUFSIZE = 512;

struct TKDECODER {
    uint8_t buf[TK_BUFSIZE];
    size_t len;
    uint16_t buttons; // mouse buttons held, from the reports seen so far
    bool latin1;      // bytes above 0x7F are ISO 8859-1 characters instead of UTF-8
};

void tkInit(TKDECODER *d, bool utf8);
// Room left in the buffer, and how many of the n bytes were taken (at most that room).
size_t tkSpace(const TKDECODER *d);
size_t tkFeed(TKDECODER *d, const uint8_t *bytes, size_t n);
size_t tkPending(const TKDECODER *d);
// Decodes the next event from the buffer. With flush (the Esc delay has passed with no
// further byte) the pending bytes are taken as complete: a lone ESC becomes the Esc key,
// ESC [ and ESC O become Alt+[ and Alt+O, and a truncated sequence is dropped; TK_MORE is
// then answered only for an empty buffer. TK_DONE and TK_NOTMINE always consume a byte.
int tkNext(TKDECODER *d, TKEVENT *ev, bool flush);

// The stateless step under tkNext: decodes from p[0..n) and says how many bytes it used.
// buttons is the mouse button state, updated by mouse reports.
int tkDecode(const uint8_t *p, size_t n, bool flush, bool latin1, uint16_t *buttons, TKEVENT *ev, size_t *used);
