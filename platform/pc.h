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
    PC_BDA_MODE = 0x49,    // byte: video mode (3 colour text, 7 monochrome text)
    PC_BDA_COLS = 0x4A,    // byte: text columns
    PC_BDA_CURSOR = 0x50,  // word: cursor of page 0, row in the high byte
    PC_BDA_CRTPORT = 0x63, // word: CRT controller port, 0x3B4 on a monochrome adapter
    PC_BDA_TICKS = 0x6C,   // dword: clock ticks, 18.2 per second
    PC_BDA_ROWS = 0x84,    // byte: text rows minus one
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

    // Interrupt 0x10, AX = 0x1A00: returns AL (0x1A when supported), BL in *bl.
    uint8_t (*displayCode)(uint8_t *bl);

    // Text page of video memory. seg is the segment the caller believes it writes to
    // (0xB800 colour, 0xB000 monochrome); cells are (character, attribute) byte pairs.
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
};

// The services in use. Set once, before twStart, by the program's main or a test fixture.
extern const PCSERVICES *pc;
void pcUse(const PCSERVICES *services);
