// The PC services the toolkit stands on: BIOS data area, text-mode video memory, cursor,
// keyboard, mouse driver, clock ticks, bell, and a sleeping wait for input. Backends fill one table.
#pragma once

#include <cstdint>

// The event routine a program hands to the mouse driver: condition mask, button state and
// the pointer position in pixels (cell x 8).
typedef void (*PCMOUSEROUTINE)(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y);

// Condition mask bits: what happened since the last call; also the event mask a program
// gives the driver (which of them call its routine).
enum : uint16_t {
    PC_MOU_MOVED = 0x01,
    PC_MOU_LPRESS = 0x02,
    PC_MOU_LRELEASE = 0x04,
    PC_MOU_RPRESS = 0x08,
    PC_MOU_RRELEASE = 0x10,
    PC_MOU_MPRESS = 0x20,
    PC_MOU_MRELEASE = 0x40,
    // The wheel turned, as the wheel mouse drivers of DOS report it: the button state's
    // high byte holds the signed count of notches, negative away from the user (up).
    PC_MOU_WHEEL = 0x80,
    PC_MOU_ALLEVENTS = 0xFF,
};

// Button state after the event, low byte: the buttons held.
enum : uint16_t {
    PC_MOU_LEFT = 0x01,
    PC_MOU_RIGHT = 0x02,
    PC_MOU_MIDDLE = 0x04,
    PC_MOU_HELD = 0x00FF,
};

// The button state of a wheel report: the buttons held and the notches turned.
constexpr uint16_t pcMouWheelState(int notches, uint16_t held) {
    return static_cast<uint16_t>((static_cast<unsigned>(notches) & 0xFFu) << 8 | (held & PC_MOU_HELD));
}
constexpr int pcMouWheelNotches(uint16_t buttons) { return static_cast<int8_t>(buttons >> 8); }

// BIOS data area offsets (segment 0x40) that the toolkit reads.
enum : uint16_t {
    PC_BDA_MODE = 0x49,    // byte: video mode (PC_MODE_COLOR80, PC_MODE_MONO)
    PC_BDA_COLS = 0x4A,    // byte: text columns
    PC_BDA_CURSOR = 0x50,  // word: cursor of page 0, row in the high byte
    PC_BDA_CRTPORT = 0x63, // word: CRT controller port, PC_CRTPORT_MONO on a monochrome adapter
    PC_BDA_TICKS = 0x6C,   // dword: clock ticks, 18.2 per second
    PC_BDA_ROWS = 0x84,    // byte: text rows minus one
};

// Video values the BIOS reports and the toolkit tests: the text modes, the CRT controller
// and status ports and the video segments of the monochrome and colour adapter families.
enum : uint16_t {
    PC_MODE_COLOR80 = 3, // 80 x 25 colour text
    PC_MODE_MONO = 7,    // monochrome text
    PC_CRTPORT_MONO = 0x3B4,
    PC_CRTPORT_COLOR = 0x3D4,
    PC_STATPORT_MONO = 0x3BA,
    PC_STATPORT_COLOR = 0x3DA,
    PC_SEG_MONO = 0xB000,
    PC_SEG_COLOR = 0xB800,
};

// The AL answer of interrupt 0x10, AX = 0x1A00 when the display combination service exists.
constexpr uint8_t PC_DCC_SUPPORTED = 0x1A;

// BIOS keystroke words (scan code << 8 | ASCII) of the keys the toolkit binds by default and
// the study guide's scroll keys, for backends and tests that produce them. The separate cursor block of an enhanced
// keyboard reports the same scan codes with ASCII byte PC_KEY_E0 instead of 0.
enum : uint16_t {
    PC_KEY_ESC = 0x011B,
    PC_KEY_BKSP = 0x0E08,
    PC_KEY_TAB = 0x0F09,
    PC_KEY_SHTAB = 0x0F00,
    PC_KEY_ALTR = 0x1300,
    PC_KEY_ALTP = 0x1900,
    PC_KEY_CTRLENTER = 0x1C0A,
    PC_KEY_ENTER = 0x1C0D,
    PC_KEY_ALTD = 0x2000,
    PC_KEY_ALTG = 0x2200,
    PC_KEY_ALTC = 0x2E00,
    PC_KEY_ALTN = 0x3100,
    PC_KEY_SPACE = 0x3920,
    PC_KEY_F1 = 0x3B00,
    PC_KEY_F2 = 0x3C00,
    PC_KEY_F3 = 0x3D00,
    PC_KEY_F8 = 0x4200,
    PC_KEY_F10 = 0x4400,
    PC_KEY_HOME = 0x4700,
    PC_KEY_UP = 0x4800,
    PC_KEY_PGUP = 0x4900,
    PC_KEY_LEFT = 0x4B00,
    PC_KEY_RIGHT = 0x4D00,
    PC_KEY_END = 0x4F00,
    PC_KEY_DOWN = 0x5000,
    PC_KEY_PGDN = 0x5100,
    PC_KEY_INS = 0x5200,
    PC_KEY_DEL = 0x5300,
    PC_KEY_CTRLPGDN = 0x7600,
    PC_KEY_CTRLPGUP = 0x8400,
    PC_KEY_CTRLUP = 0x8D00,
    PC_KEY_CTRLDOWN = 0x9100,
    PC_KEY_ALTUP = 0x9800,
    PC_KEY_ALTPGUP = 0x9900,
    PC_KEY_ALTDOWN = 0xA000,
    PC_KEY_ALTPGDN = 0xA100,
    PC_KEY_E0 = 0x00E0,
    // Not a BIOS key: a character was typed that code page 437 cannot hold (the euro sign, a
    // CJK character). Scan code 0xFF is one no keyboard sends.
    PC_KEY_UNSTORABLE = 0xFF00,
};

// The cursor's shape. The PC sets the scan lines the cursor covers (interrupt 0x10, AH = 1); a
// terminal draws shapes instead, so the service names the one wanted.
enum : int {
    PC_CURSOR_NORMAL = 0, // the shape the terminal had before the program
    PC_CURSOR_BLOCK = 1,  // the whole cell: typing overwrites
    PC_CURSOR_BAR = 2,    // a bar before the cell: typing inserts
};

// Returned by wait(): what woke the program.
enum : int {
    PC_WAIT_TIMEOUT = 0, // the timeout ran out with nothing to read
    PC_WAIT_INPUT = 1,   // a key or mouse report may be ready (or a signal asks for a repaint)
};

struct PCSERVICES {
    const char *name;

    // BIOS data area reads; offsets the backend does not emulate read as 0.
    uint8_t (*biosByte)(uint16_t off);
    uint16_t (*biosWord)(uint16_t off);
    uint32_t (*biosDword)(uint16_t off);

    // Interrupt 0x10, AX = 0x1A00: returns AL (PC_DCC_SUPPORTED when supported), BL in *bl.
    uint8_t (*displayCode)(uint8_t *bl);

    // Text page of video memory. seg is the segment the caller believes it writes to
    // (PC_SEG_COLOR, PC_SEG_MONO); cells are (character, attribute) byte pairs.
    // Cells outside the backend's screen are ignored: the toolkit may have been told of
    // a larger display than the one that exists.
    void (*vidPut)(uint16_t seg, int row, int col, const uint8_t *cells, int count);
    void (*vidRead)(uint16_t seg, int row, int col, uint8_t *cells, int count);
    void (*vidSetAttr)(uint16_t seg, int row, int col, uint8_t attr);
    // Push whatever changed in video memory (and the cursor) to the real screen, as one
    // update; nothing is sent when nothing changed.
    void (*vidPresent)(void);

    // CRT status register (bit 0: 0 while the display is active, 1 during retrace).
    uint8_t (*portIn)(uint16_t port);

    // Interrupt 0x10, AH = 2, page 0. A row past the last text row hides the cursor.
    void (*cursorAt)(int row, int col);

    // Interrupt 0x16: AH = 1 (is a keystroke waiting) and AH = 0 (read it: scan code in
    // the high byte, ASCII in the low byte). keyRead is called only after keyReady said yes.
    int (*keyReady)(void);
    uint16_t (*keyRead)(void);

    // Interrupt 0x33. mouReset answers nonzero when a driver is present. The event
    // routine is called from within keyReady() and wait(), the single-threaded form of
    // the driver's interrupt.
    int (*mouReset)(void);
    void (*mouShow)(void);
    void (*mouHide)(void);
    void (*mouSetPos)(int x, int y);
    void (*mouTextPointer)(int type, uint16_t screenmask, uint16_t cursormask);
    void (*mouSetRoutine)(uint16_t mask, PCMOUSEROUTINE routine);

    // Interrupt 0x21, AH = 2, DL = 7.
    void (*bell)(void);

    // Sleep until a key or mouse report arrives, a signal wants attention, or timeout_ms
    // passes (negative: no timeout). Presents pending output before sleeping.
    int (*wait)(int timeout_ms);

    // Give the terminal back to the user (idempotent); called before the program prints a
    // final message and exits, and at the normal end.
    void (*restore)(void);

    // A millisecond clock from any starting point (the PC's timer chip; wraps after 49 days),
    // finer than the BIOS tick: the toolkit paces its screen updates with it.
    uint32_t (*clockMs)(void);

    // Interrupt 0x10, AH = 1, as a PC_CURSOR_ shape. A backend whose display cannot change the
    // shape ignores it; restore() gives the terminal its own shape back.
    void (*cursorShape)(int shape);
};

// The services in use. Set once, before twStart, by the program's main or a test fixture.
extern const PCSERVICES *pc;
void pcUse(const PCSERVICES *services);
