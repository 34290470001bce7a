// Headless PC: in-memory video memory, a scripted queue of keys and mouse events with tick
// stamps, and a virtual clock. Tests drive the toolkit through it and read the screen back.
#pragma once

#include "pc.h"

#include <cstdint>
#include <string>
#include <vector>

struct HLCONFIG {
    int rows = 25;
    int cols = 80;
    uint8_t mode = PC_MODE_COLOR80;      // BIOS video mode byte
    uint16_t crtport = PC_CRTPORT_COLOR; // PC_CRTPORT_MONO makes the toolkit pick monochrome
    uint8_t dccAL = PC_DCC_SUPPORTED;    // display combination answer: AL
    uint8_t dccBL = 8;                   // and BL (8 = VGA with colour display)
    uint16_t cursor = 0;                 // BIOS cursor word at start (row << 8 | col)
    bool mouse = true;                   // a mouse driver answers the reset
};

// Called when the program waits for input and the script is empty. It may push more
// input (or inspect the screen); when it pushes nothing the script is over and the
// backend ends the test run with a message, since a real program would wait for ever.
typedef void (*HLIDLEHOOK)(void *arg);

// Start afresh: blank video memory (0x20, 0x07), empty script, clock at 0, counters at 0.
void hlReset(const HLCONFIG &cfg = HLCONFIG());
const PCSERVICES *hlServices(void);

// Script. Items are delivered in the order pushed; a tick stamp of 0 means "now".
// Keys are BIOS keystroke words (scan << 8 | ascii).
void hlPushKey(uint16_t word, uint32_t tick = 0);
void hlPushText(const char *text); // printable ASCII as keystrokes, \r as Enter
void hlPushMouse(uint16_t cond, uint16_t buttons, int row, int col, uint32_t tick = 0);
void hlSetIdleHook(HLIDLEHOOK hook, void *arg);
// From an idle hook that posted a message instead of input: the wait returns so that the
// program finds it.
void hlWake(void);
int hlPending(void); // script items not yet delivered

// Virtual clock (18.2 ticks a second).
uint32_t hlTicks(void);
void hlAdvance(uint32_t ticks);

// Video memory.
uint8_t hlChar(int row, int col);
uint8_t hlAttr(int row, int col);
std::string hlRowText(int row); // one row as UTF-8 (code page 437 shown as Unicode)
// n cells of a row from col on as their code page bytes, one byte a cell; the row ends at the
// screen's right edge.
std::string hlCells(int row, int col, int n);
uint16_t hlLastSegment(void); // segment named by the last video memory write

// Bookkeeping of video memory writes since the last hlClearTouched(): how many cells
// were written, and the bounding rectangle of them (up > lo when none).
void hlClearTouched(void);
long hlTouchedCells(void);
void hlTouchedBox(int *up, int *lf, int *lo, int *rt);
bool hlTouched(int row, int col);

// Cursor: the last position given to cursorAt; visible when it lies on the screen.
void hlCursor(int *row, int *col, bool *visible);

// The cursor's shape as last asked for (PC_CURSOR_NORMAL at the start), and every request for one.
int hlCursorShape(void);
const std::vector<int> &hlCursorShapes(void);

// Counters.
int hlBellCount(void);
long hlStatusReads(void); // CRT status register reads (the retrace wait)
// Frames sent to the display: presents that had a changed cell or cursor to show.
int hlPresents(void);
// Frames presented after each scripted input item the program took (keys and mouse events, in
// order): what its work and the wait after it sent. An item taken while the work of the one
// before still ran (typed ahead) starts its count at 0 and shares the frame of the batch.
const std::vector<int> &hlPresentsPerInput(void);
int hlMouseShown(void); // show calls minus hide calls
void hlMouseLastPos(int *x, int *y);
int hlRestores(void);
