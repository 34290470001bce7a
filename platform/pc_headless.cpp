// Headless PC for the tests: video memory as an array, the script of keys and mouse events,
// the virtual clock and the counters the tests read. No terminal, no real time.
#include "pc_headless.h"

#include "cp437.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

namespace {

// One scripted input, in the form both queues' producers share. For a key only word and tick
// matter; hlPushKey fills the pointer fields with 0.
struct Item {
    bool mouse;
    uint16_t word; // key: scan << 8 | ascii; mouse: condition mask
    uint16_t buttons;
    int row, col;
    uint32_t tick;
};

// All of the backend's state sits in one value, so that hlReset can drop it with a single
// assignment. vid and touched get their size only there, so hlReset must run before the first
// write to a cell.
struct State {
    HLCONFIG cfg;
    std::vector<uint8_t> vid; // rows x cols x 2
    std::deque<Item> script;
    std::deque<uint16_t> keys; // keystrokes delivered, not yet read
    uint32_t ticks = 0;
    uint16_t lastseg = 0;
    int currow = 0, curcol = 0;
    int bells = 0, presents = 0, shown = 0, restores = 0;
    int shape = PC_CURSOR_NORMAL;
    std::vector<int> shapes; // every change of the cursor's shape, in order
    bool changed = false;         // video memory or the cursor changed since the last frame
    // The last entry is the open one: a presented frame is added to it until the next item is
    // taken.
    std::vector<int> inputframes; // frames presented since each input item was taken
    long statusreads = 0;
    uint8_t status = 0;
    int mousex = -1, mousey = -1;
    PCMOUSEROUTINE routine = nullptr;
    uint16_t routinemask = 0;
    HLIDLEHOOK idle = nullptr;
    void *idlearg = nullptr;
    bool woken = false;
    std::vector<uint8_t> touched;
    long touchedcells = 0;
    // Inclusive bounds of the cells written; tlo below tup means that nothing was written yet.
    int tup = 0, tlf = 0, tlo = -1, trt = -1;
};

State S;

bool on_screen(int row, int col) { return row >= 0 && col >= 0 && row < S.cfg.rows && col < S.cfg.cols; }

// Counts writes, not distinct cells: writing one cell twice adds 2. The first write sets the box
// to that cell and later ones widen it, so (3,10) and then (5,4) give rows 3 to 5 and columns 4 to
// 10. The caller must have checked on_screen, since the index is not checked here.
void touch(int row, int col) {
    size_t i = static_cast<size_t>(row) * S.cfg.cols + col;
    S.touched[i] = 1;
    S.touchedcells++;
    if (S.tlo < S.tup) {
        S.tup = S.tlo = row;
        S.tlf = S.trt = col;
        return;
    }
    if (row < S.tup) S.tup = row;
    if (row > S.tlo) S.tlo = row;
    if (col < S.tlf) S.tlf = col;
    if (col > S.trt) S.trt = col;
}

// The clock never runs backwards: at tick 100 an item stamped 120 moves it to 120, while one
// stamped 50 or 0 leaves it at 100.
void advance_to(uint32_t tick) {
    if (tick > S.ticks) S.ticks = tick;
}

// Hands the script's leading mouse events to the driver routine, stopping at a key so
// that keys and mouse events reach the program in the order they were scripted.
void pump_mouse(void) {
    while (!S.script.empty() && S.script.front().mouse) {
        Item it = S.script.front();
        // Copied and removed before the routine runs, so a routine that polls again or pushes
        // input does not meet the same event twice.
        S.script.pop_front();
        advance_to(it.tick);
        S.mousex = it.col * 8;
        S.mousey = it.row * 8;
        // Opened before the routine is called, so that a frame presented from inside it counts for
        // this event. An event that the mask filters out gets its entry too.
        S.inputframes.push_back(0);
        if (S.routine && (it.word & S.routinemask))
            S.routine(it.word, it.buttons, static_cast<uint16_t>(it.col * 8), static_cast<uint16_t>(it.row * 8));
        // One event per poll: the program drains the mouse queue between deliveries.
        return;
    }
}

// Moves a single key, and only once the previous one was read, so that the stamp of a later key
// cannot advance the clock early. A mouse event at the front holds back the keys behind it.
void pump_key(void) {
    if (!S.keys.empty() || S.script.empty() || S.script.front().mouse) return;
    Item it = S.script.front();
    S.script.pop_front();
    advance_to(it.tick);
    S.keys.push_back(it.word);
}

uint8_t hl_bios_byte(uint16_t off) {
    switch (off) {
        case PC_BDA_MODE: return S.cfg.mode;
        case PC_BDA_COLS: return static_cast<uint8_t>(S.cfg.cols);
        case PC_BDA_ROWS: return static_cast<uint8_t>(S.cfg.rows - 1);
        default: return 0;
    }
}

uint16_t hl_bios_word(uint16_t off) {
    switch (off) {
        // The configured start position; hl_cursor_at does not change what is read here.
        case PC_BDA_CURSOR: return S.cfg.cursor;
        case PC_BDA_CRTPORT: return S.cfg.crtport;
        case PC_BDA_TICKS: return static_cast<uint16_t>(S.ticks);
        default: return 0;
    }
}

// Only the tick count uses all 32 bits; other offsets give the word value, zero-extended.
uint32_t hl_bios_dword(uint16_t off) { return off == PC_BDA_TICKS ? S.ticks : hl_bios_word(off); }

uint8_t hl_display_code(uint8_t *bl) {
    *bl = S.cfg.dccBL;
    return S.cfg.dccAL;
}

void hl_vid_put(uint16_t seg, int row, int col, const uint8_t *cells, int count) {
    S.lastseg = seg;
    for (int i = 0; i < count; i++, col++) {
        // Clipping goes cell by cell while i keeps counting, so the visible cells keep their own
        // data: with col = -2 the first two pairs are skipped and the third lands in column 0.
        if (!on_screen(row, col)) continue;
        size_t at = (static_cast<size_t>(row) * S.cfg.cols + col) * 2;
        if (S.vid[at] != cells[2 * i] || S.vid[at + 1] != cells[2 * i + 1]) S.changed = true;
        S.vid[at] = cells[2 * i];
        S.vid[at + 1] = cells[2 * i + 1];
        // Marked even when the cell already held these values: the touched bookkeeping follows
        // writes, whereas changed follows differences.
        touch(row, col);
    }
}

void hl_vid_read(uint16_t, int row, int col, uint8_t *cells, int count) {
    for (int i = 0; i < count; i++, col++) {
        if (on_screen(row, col)) {
            size_t at = (static_cast<size_t>(row) * S.cfg.cols + col) * 2;
            cells[2 * i] = S.vid[at];
            cells[2 * i + 1] = S.vid[at + 1];
        } else {
            cells[2 * i] = 0x20;
            cells[2 * i + 1] = 0x07;
        }
    }
}

void hl_vid_set_attr(uint16_t seg, int row, int col, uint8_t attr) {
    S.lastseg = seg;
    if (!on_screen(row, col)) return;
    uint8_t &cell = S.vid[(static_cast<size_t>(row) * S.cfg.cols + col) * 2 + 1];
    if (cell != attr) S.changed = true;
    cell = attr;
    touch(row, col);
}

// A frame is counted only when it has something to show: a terminal sends nothing otherwise.
void hl_vid_present(void) {
    if (!S.changed) return;
    S.changed = false;
    S.presents++;
    // Frames presented before the first input item count in presents only.
    if (!S.inputframes.empty()) S.inputframes.back()++;
}

// The retrace bit flips at every read, so a wait for "active, then retrace" takes two reads.
uint8_t hl_port_in(uint16_t) {
    S.statusreads++;
    S.status ^= 1;
    return S.status;
}

void hl_cursor_at(int row, int col) {
    if (row != S.currow || col != S.curcol) S.changed = true;
    S.currow = row;
    S.curcol = col;
}

// Answers 0 even when it has just delivered a mouse event; a key scripted behind that event is
// found by the next call.
int hl_key_ready(void) {
    pump_key();
    if (!S.keys.empty()) return 1;
    pump_mouse();
    return 0;
}

uint16_t hl_key_read(void) {
    // Lets a read succeed without a keyReady call before it, provided a key is next in the script.
    pump_key();
    if (S.keys.empty()) {
        std::fprintf(stderr, "headless: keyboard read with no keystroke scripted\n");
        std::abort();
    }
    uint16_t w = S.keys.front();
    S.keys.pop_front();
    // A key's frame count starts when the program reads it, not when pump_key queues it.
    S.inputframes.push_back(0);
    return w;
}

int hl_mou_reset(void) {
    S.shown = 0;
    S.routine = nullptr;
    return S.cfg.mouse ? 1 : 0;
}
void hl_mou_show(void) { S.shown++; }
void hl_mou_hide(void) { S.shown--; }
void hl_mou_set_pos(int x, int y) {
    S.mousex = x;
    S.mousey = y;
}
void hl_mou_text_pointer(int, uint16_t, uint16_t) {}
void hl_mou_set_routine(uint16_t mask, PCMOUSEROUTINE routine) {
    S.routinemask = mask;
    S.routine = routine;
}

void hl_bell(void) { S.bells++; }

int hl_wait(int timeout_ms) {
    // Presented first, so that the frame counts for the input just handled and the idle hook sees
    // the finished screen.
    hl_vid_present();
    // Nothing is delivered here: the caller must poll keyReady to take the item, or the next wait
    // returns at once again.
    if (!S.keys.empty() || !S.script.empty()) return PC_WAIT_INPUT;
    if (S.idle) S.idle(S.idlearg);
    // The script is tested again because the hook may have pushed input.
    if (!S.script.empty() || S.woken) {
        S.woken = false;
        return PC_WAIT_INPUT;
    }
    if (timeout_ms >= 0) {
        // 18.2 ticks a second: a timeout advances the virtual clock instead of sleeping.
        uint32_t ticks = static_cast<uint32_t>((timeout_ms * 182 + 5000) / 10000);
        // At least one tick, so that repeated short waits still move time on. 100 ms gives (18200
        // + 5000) / 10000 = 2 ticks; 10 ms gives 0 and is raised to 1.
        hlAdvance(ticks ? ticks : 1);
        return PC_WAIT_TIMEOUT;
    }
    std::fprintf(stderr, "headless: the program waits for input and the script is over\n");
    std::abort();
}

void hl_restore(void) { S.restores++; }

void hl_cursor_shape(int shape) {
    S.shape = shape;
    // Repeated requests for the same shape are recorded too, and a request alone does not make a
    // frame.
    S.shapes.push_back(shape);
}

// The virtual clock in milliseconds: one tick is about 55 ms.
uint32_t hl_clock_ms(void) { return static_cast<uint32_t>(static_cast<uint64_t>(S.ticks) * 10000 / 182); }

// Designated initializers must keep the order in which PCSERVICES declares its members.
const PCSERVICES kHeadless = {
    .name = "headless",
    .biosByte = hl_bios_byte,
    .biosWord = hl_bios_word,
    .biosDword = hl_bios_dword,
    .displayCode = hl_display_code,
    .vidPut = hl_vid_put,
    .vidRead = hl_vid_read,
    .vidSetAttr = hl_vid_set_attr,
    .vidPresent = hl_vid_present,
    .portIn = hl_port_in,
    .cursorAt = hl_cursor_at,
    .keyReady = hl_key_ready,
    .keyRead = hl_key_read,
    .mouReset = hl_mou_reset,
    .mouShow = hl_mou_show,
    .mouHide = hl_mou_hide,
    .mouSetPos = hl_mou_set_pos,
    .mouTextPointer = hl_mou_text_pointer,
    .mouSetRoutine = hl_mou_set_routine,
    .bell = hl_bell,
    .wait = hl_wait,
    .restore = hl_restore,
    .clockMs = hl_clock_ms,
    .cursorShape = hl_cursor_shape,
};

} // namespace

void hlReset(const HLCONFIG &cfg) {
    S = State();
    S.cfg = cfg;
    S.vid.assign(static_cast<size_t>(cfg.rows) * cfg.cols * 2, 0);
    for (size_t i = 0; i < S.vid.size(); i += 2) {
        S.vid[i] = 0x20;
        S.vid[i + 1] = 0x07;
    }
    S.touched.assign(static_cast<size_t>(cfg.rows) * cfg.cols, 0);
    // The row is the high byte: 0x0A05 starts the cursor at row 10, column 5.
    S.currow = cfg.cursor >> 8;
    S.curcol = cfg.cursor & 0xFF;
}

const PCSERVICES *hlServices(void) { return &kHeadless; }

void hlPushKey(uint16_t word, uint32_t tick) { S.script.push_back(Item{false, word, 0, 0, 0, tick}); }

void hlPushText(const char *text) {
    for (; *text; text++) {
        // The cast through uint8_t stops sign extension, which could otherwise fill the scan code
        // byte for characters above 0x7F. Apart from Enter, these words carry scan code 0.
        uint16_t word = static_cast<uint8_t>(*text);
        if (word == '\r') word = PC_KEY_ENTER;
        hlPushKey(word);
    }
}

void hlPushMouse(uint16_t cond, uint16_t buttons, int row, int col, uint32_t tick) {
    S.script.push_back(Item{true, cond, buttons, row, col, tick});
}

void hlWake(void) { S.woken = true; }

void hlSetIdleHook(HLIDLEHOOK hook, void *arg) {
    S.idle = hook;
    S.idlearg = arg;
}

// A key that keyReady has already queued still counts until keyRead takes it.
int hlPending(void) { return static_cast<int>(S.script.size() + S.keys.size()); }

uint32_t hlTicks(void) { return S.ticks; }
void hlAdvance(uint32_t ticks) { S.ticks += ticks; }

// Off the screen the answer is 0, which differs from the 0x20 of a cell blanked by hlReset.
uint8_t hlChar(int row, int col) {
    return on_screen(row, col) ? S.vid[(static_cast<size_t>(row) * S.cfg.cols + col) * 2] : 0;
}
uint8_t hlAttr(int row, int col) {
    return on_screen(row, col) ? S.vid[(static_cast<size_t>(row) * S.cfg.cols + col) * 2 + 1] : 0;
}

std::string hlRowText(int row) {
    std::string out;
    // Characters outside ASCII take several bytes in UTF-8, so a byte offset in the result is not
    // a column; hlCells keeps one byte per cell.
    for (int c = 0; c < S.cfg.cols; c++) cp437_append_utf8(out, hlChar(row, c));
    return out;
}

std::string hlCells(int row, int col, int n) {
    std::string out;
    for (int c = col; c < col + n && c < S.cfg.cols; c++) out += static_cast<char>(hlChar(row, c));
    return out;
}

uint16_t hlLastSegment(void) { return S.lastseg; }

// Leaves the changed flag alone, so a frame still waiting to be presented is counted as before.
void hlClearTouched(void) {
    S.touched.assign(S.touched.size(), 0);
    S.touchedcells = 0;
    S.tup = S.tlf = 0;
    S.tlo = S.trt = -1;
}
long hlTouchedCells(void) { return S.touchedcells; }
void hlTouchedBox(int *up, int *lf, int *lo, int *rt) {
    *up = S.tup;
    *lf = S.tlf;
    *lo = S.tlo;
    *rt = S.trt;
}
bool hlTouched(int row, int col) {
    return on_screen(row, col) && S.touched[static_cast<size_t>(row) * S.cfg.cols + col];
}

void hlCursor(int *row, int *col, bool *visible) {
    *row = S.currow;
    *col = S.curcol;
    *visible = on_screen(S.currow, S.curcol);
}

int hlBellCount(void) { return S.bells; }
long hlStatusReads(void) { return S.statusreads; }
int hlPresents(void) { return S.presents; }
// A reference to the live list, which grows as input is taken; copy it to compare two moments.
const std::vector<int> &hlPresentsPerInput(void) { return S.inputframes; }
// Goes negative when hides outnumber shows; a mouse reset sets it back to 0.
int hlMouseShown(void) { return S.shown; }
void hlMouseLastPos(int *x, int *y) {
    *x = S.mousex;
    *y = S.mousey;
}
int hlRestores(void) { return S.restores; }
int hlCursorShape(void) { return S.shape; }
const std::vector<int> &hlCursorShapes(void) { return S.shapes; }
