// Terminal PC: BIOS data area, video memory, cursor, keyboard and mouse driver emulated on a
// terminal (terminfo and the frame writer for output, raw reads decoded by termkeys), and its restoration.
#include "pc_term.h"

#include "cp437.h"
#include "termattr.h"
#include "termcursor.h"
#include "termframe.h"
#include "termkeys.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

// term.h would bring the terminfo capability names in as macros (bell, lines, columns...),
// which collide with ordinary names; these declarations are all the backend needs from it.
extern "C" int setupterm(const char *term, int fd, int *err);
extern "C" char *tigetstr(const char *capname);
extern "C" int tigetnum(const char *capname);
extern "C" int tigetflag(const char *capname);
extern "C" int tputs(const char *str, int affcnt, int (*putc)(int));

namespace {

// The toolkit's hardware cursor driver parks the cursor at this row to hide it (below any PC
// text screen); on a terminal taller than that it must still read as hidden.
constexpr int kCursorOffRow = 51;
constexpr int kDefaultEscDelay = 25; // ms
constexpr size_t kMaxKeys = 1024;    // typed ahead and not yet read

// ---- State the signal handlers touch: plain data, prepared before any handler is installed.

volatile sig_atomic_t g_active = 0;  // the terminal is in program mode
volatile sig_atomic_t g_repaint = 0; // a resume or a resize asks for a full repaint
volatile sig_atomic_t g_resize = 0;
int g_pipe[2] = {-1, -1}; // self-pipe: a handler wakes the wait
struct termios g_saved, g_raw;
char g_leave[256];
size_t g_leavelen = 0;
char g_enter[256];
size_t g_enterlen = 0;

const char kMouseOn[] = "\033[?1000h\033[?1002h\033[?1006h";
const char kMouseOff[] = "\033[?1006l\033[?1002l\033[?1000l";
// xterm sends Ctrl+Enter as plain CR unless modifyOtherKeys is on; level 1 keeps every other
// key as it was. Only xterm-like terminals get it: others may read the sequence as colours.
const char kKeysOn[] = "\033[>4;1m";
const char kKeysOff[] = "\033[>4m";
// Asks whether the terminal has synchronized output (DEC private mode 2026); a terminal that
// has it answers with a mode report, one that does not ignores the request.
const char kSyncQuery[] = "\033[?2026$p";
constexpr int kSyncMode = 2026;
char g_progmode[96];
size_t g_progmodelen = 0;
char g_bell[32];
size_t g_belllen = 0;
sigset_t g_held;                  // the signals whose handlers write to the terminal
const char *g_progname = nullptr; // what the backend's messages on standard error begin with

void write_all(const char *s, size_t n) {
    while (n > 0) {
        ssize_t w = write(STDOUT_FILENO, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

void wake(void) {
    if (g_pipe[1] >= 0) {
        char c = 1;
        ssize_t r = write(g_pipe[1], &c, 1);
        (void)r; // a full pipe already wakes the wait
    }
}

// Leaving and entering program mode with prepared bytes and the saved modes only, so that
// the same code serves the normal end, the fatal paths and every signal handler.
void term_leave(void) {
    if (!g_active) return;
    g_active = 0;
    write_all(g_leave, g_leavelen);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
}

void term_enter(void) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_raw);
    write_all(g_enter, g_enterlen);
    g_active = 1;
}

// Every signal whose default action ends the process restores the terminal first. Those sent
// to end the program (Ctrl+C, kill, a hang-up, a timer, a user signal) then exit with
// 128 + the signal, as a shell reports a death by it. Those the program's own doing raises
// (a crash, a write to a closed pipe or past the file size limit, the CPU limit, a bad
// system call, a trap) die by the same signal, so that whoever waits for the program sees
// what it would have seen without the restore; the program never carries on after them.
void signals_ending(sigset_t *set) {
    sigemptyset(set);
    for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO})
        sigaddset(set, s);
#ifdef SIGSTKFLT
    sigaddset(set, SIGSTKFLT);
#endif
#ifdef SIGPWR
    sigaddset(set, SIGPWR);
#endif
    for (int s = SIGRTMIN; s <= SIGRTMAX; s++) sigaddset(set, s);
}

void signals_dying(sigset_t *set) {
    sigemptyset(set);
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGPIPE, SIGXFSZ, SIGXCPU, SIGSYS, SIGTRAP})
        sigaddset(set, s);
#ifdef SIGEMT
    sigaddset(set, SIGEMT);
#endif
}

void on_fatal(int sig) {
    term_leave();
    _exit(128 + sig);
}

void on_crash(int sig) {
    // Installed with SA_RESETHAND: the raise dies by the signal's default action.
    term_leave();
    raise(sig);
}

void on_tstp(int) {
    int saved = errno;
    bool was = g_active;
    term_leave();
    struct sigaction dfl {
    }, ours{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &ours);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Continued (fg): back into program mode and a full repaint on the next turn.
    sigaction(SIGTSTP, &ours, nullptr);
    if (was) term_enter();
    g_repaint = 1;
    wake();
    errno = saved;
}

void on_cont(int) {
    int saved = errno;
    // A stop by SIGSTOP leaves no chance to restore; the shell may have reset the modes.
    if (g_active) term_enter();
    g_repaint = 1;
    wake();
    errno = saved;
}

void on_winch(int) {
    int saved = errno;
    g_resize = 1;
    wake();
    errno = saved;
}

// ---- The backend's own state, touched only from the program's thread of control.

// How an attribute byte shows: colours and renditions, and whether the glyph is blanked.
struct AttrLook {
    int16_t fg, bg;
    uint8_t flags;
    bool blank;
};

struct Term {
    bool open = false;
    bool utf8 = false;
    int mode = TA_MONO;
    int rows = 25, cols = 80;   // the emulated screen
    int trows = 25, tcols = 80; // the terminal
    std::vector<uint8_t> vid; // rows x cols x 2
    bool changed = true;      // video memory written since the last frame
    std::vector<uint8_t> rowdirty; // per row of video memory: written since the last frame
    int currow = 0, curcol = 0;
    bool curdirty = true;
    int shape = PC_CURSOR_NORMAL, shapeshown = PC_CURSOR_NORMAL; // wanted, and last sent
    bool curshown = false; // the last frame showed the cursor
    TCSHAPES shapes; // empty where the terminal's cursor keeps its shape
    TFCELL glyph[256];      // each code page 437 character as the terminal shows it
    AttrLook attrlook[256]; // each attribute byte in the colour mode
    TFWRITER writer;
    std::vector<TFCELL> frame; // the cells handed to the writer
    TKDECODER dec;
    std::deque<uint16_t> keys;
    long long lastbyte = 0;
    int escdelay = kDefaultEscDelay;
    PCMOUSEROUTINE routine = nullptr;
    uint16_t routinemask = 0;
    int mouserow = -1, mousecol = -1; // last reported pointer cell, -1 before the first
    uint16_t mousebuttons = 0;
    long mousereports = 0;
    uint8_t crtstatus = 0;
    bool syncanswered = false;
};

Term T;

long long now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A prepared byte string that the signal handlers write as it stands.
struct Prepared {
    char *buf;
    size_t cap;
    size_t *len;
};

void append(Prepared to, const char *s) {
    if (!s) return;
    size_t n = std::strlen(s);
    if (*to.len + n >= to.cap) return;
    std::memcpy(to.buf + *to.len, s, n);
    *to.len += n;
}

// tputs hands its output to a putc-like function that knows no buffer: it fills this one.
Prepared g_capto;
size_t g_capat = 0;
bool g_capfull = false;

int cap_putc(int c) {
    if (g_capat + 1 >= g_capto.cap) {
        g_capfull = true;
        return c;
    }
    g_capto.buf[g_capat++] = static_cast<char>(c);
    return c;
}

// A capability as terminfo's own output routine sends it: delays written as padding ("$<2>"
// on a VT100 is no text to show) and the rest as it stands; all of it or nothing.
void append_cap(Prepared to, const char *name) {
    char *s = tigetstr(name);
    if (!s || s == reinterpret_cast<char *>(-1)) return;
    g_capto = to;
    g_capat = *to.len;
    g_capfull = false;
    tputs(s, 1, cap_putc);
    if (!g_capfull) *to.len = g_capat;
}

// GNU screen (STY names its session in each of its windows, and in whatever runs inside
// them) holds a lone Esc for as long as a program there has mouse reporting on, in any of
// its modes, taking it for the start of a mouse report until another byte comes: there
// Esc must act, so the mouse is not asked for and the keys do it all.
bool mouse_wanted(void) {
    const char *sty = std::getenv("STY");
    return !(sty && *sty);
}

void prepare_strings(const char *term) {
    bool xterm = std::strncmp(term, "xterm", 5) == 0;
    bool mouse = mouse_wanted();
    g_leavelen = g_enterlen = g_progmodelen = g_belllen = 0;
    Prepared progmode{g_progmode, sizeof g_progmode, &g_progmodelen};
    Prepared leave{g_leave, sizeof g_leave, &g_leavelen};
    Prepared enter{g_enter, sizeof g_enter, &g_enterlen};
    if (mouse) append(progmode, kMouseOn);
    if (xterm) append(progmode, kKeysOn);
    if (mouse) append(leave, kMouseOff);
    if (xterm) append(leave, kKeysOff);
    append(leave, T.shapes.seq[PC_CURSOR_NORMAL].c_str());
    append_cap(leave, "sgr0");
    append_cap(leave, "cnorm");
    append_cap(leave, "rmcup");
    append_cap(enter, "smcup");
    // Terminals whose line-drawing set must be enabled before it can be selected.
    append_cap(enter, "enacs");
    if (g_enterlen + g_progmodelen < sizeof g_enter) {
        std::memcpy(g_enter + g_enterlen, g_progmode, g_progmodelen);
        g_enterlen += g_progmodelen;
    }
    Prepared bell{g_bell, sizeof g_bell, &g_belllen};
    append_cap(bell, "bel");
    if (!g_belllen) append(bell, "\a");
}

// Whether the terminal is a multiplexer (GNU screen, tmux): one draws the line-drawing set
// into cells of its own in a UTF-8 locale too, whatever terminal it runs in, although the
// terminfo entries of both (U8#1) ask for Unicode lines there.
bool line_set_in_utf8(const char *term) {
    return std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0;
}

// Each character in the locale's code set where it has the character, else the terminal's
// line-drawing set where that has a stand-in, else an ASCII look-alike. On a multiplexer a
// character the line-drawing set shows as it is goes through the set: one byte, not three.
void prepare_glyphs(const char *term) {
    bool line_set = line_set_in_utf8(term);
    for (int b = 0; b < 256; b++) {
        wchar_t wc = static_cast<wchar_t>(cp437_to_unicode(static_cast<uint8_t>(b)));
        char mb[MB_LEN_MAX + 1] = {};
        std::mbstate_t st{};
        size_t n = wcwidth(wc) == 1 ? std::wcrtomb(mb, wc, &st) : static_cast<size_t>(-1);
        char same = line_set ? taLineSetSame(static_cast<uint8_t>(b)) : 0;
        if (n != static_cast<size_t>(-1) && n > 1 && same && T.writer.acsmap[static_cast<uint8_t>(same)]) {
            char one[2] = {same, '\0'};
            T.glyph[b] = tfCell(one, 0, 0, TF_ACS);
            continue;
        }
        if (n != static_cast<size_t>(-1) && n <= sizeof T.glyph[b].text) {
            mb[n] = '\0';
            T.glyph[b] = tfCell(mb, 0, 0, 0);
            continue;
        }
        TAGLYPH f = taFallback(static_cast<uint8_t>(b));
        char one[2] = {f.ascii, '\0'};
        if (f.acs && T.writer.acsmap[static_cast<uint8_t>(f.acs)]) {
            one[0] = f.acs;
            T.glyph[b] = tfCell(one, 0, 0, TF_ACS);
        } else {
            T.glyph[b] = tfCell(one, 0, 0, 0);
        }
    }
}

// NO_COLOR set and not empty: the terminal is driven as a monochrome adapter, renditions
// only, and says so to the BIOS reads, so that the toolkit picks the monochrome schemes.
bool colour_refused(void) {
    const char *s = std::getenv("NO_COLOR");
    return s && *s;
}

// The colour mode from the terminal's colours (a terminal that cannot set both colours has
// none), and how each attribute byte shows in it: in the renditions the terminal has.
void prepare_colors(bool colours) {
    uint8_t can = tfRenditions(&T.writer);
    T.mode = colours && !colour_refused() ? taModeFor(tigetnum("colors"), tigetnum("pairs")) : TA_MONO;
    for (int a = 0; a < 256; a++) {
        TAREND r = taMap(static_cast<uint8_t>(a), T.mode);
        uint8_t flags = 0;
        if (r.bold) flags |= TF_BOLD;
        if (r.blink) flags |= TF_BLINK;
        if (r.reverse) flags |= TF_REVERSE;
        if (r.underline) flags |= TF_UNDERLINE;
        if (r.dim) flags |= TF_DIM;
        if (r.invisible) flags |= TF_INVIS;
        flags &= can;
        bool mono = T.mode == TA_MONO;
        T.attrlook[a] = AttrLook{static_cast<int16_t>(mono ? TF_DEFAULT : r.fg),
                                 static_cast<int16_t>(mono ? TF_DEFAULT : r.bg), flags, r.blank};
    }
}

void terminal_size(int *rows, int *cols) {
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        *rows = ws.ws_row;
        *cols = ws.ws_col;
    } else {
        int r = tigetnum("lines"), c = tigetnum("cols");
        *rows = r > 0 ? r : 25;
        *cols = c > 0 ? c : 80;
    }
}

// The emulated screen: at most 255 columns (a BIOS byte), 256 rows (rows - 1 is a byte) and
// 32767 cells (the toolkit's screen image size is 16-bit).
void emulated_size(int trows, int tcols, int *rows, int *cols) {
    int c = tcols > 255 ? 255 : tcols;
    int r = trows > 256 ? 256 : trows;
    if (r * c > 32767) r = 32767 / c;
    *rows = r;
    *cols = c;
}

// The emulated screen at the terminal's present size, blank (0x20 in 0x07), all to be drawn.
void screen_fit(void) {
    emulated_size(T.trows, T.tcols, &T.rows, &T.cols);
    size_t cells = static_cast<size_t>(T.rows) * T.cols;
    T.vid.assign(cells * 2, 0);
    for (size_t i = 0; i < cells; i++) {
        T.vid[2 * i] = 0x20;
        T.vid[2 * i + 1] = 0x07;
    }
    tfResize(&T.writer, T.rows, T.cols, T.trows, T.tcols);
    T.frame.assign(static_cast<size_t>(T.writer.rows) * T.writer.cols, TFCELL{});
    T.rowdirty.assign(static_cast<size_t>(T.rows), 1);
    T.changed = T.curdirty = true;
}

bool on_screen(int row, int col) { return row >= 0 && col >= 0 && row < T.rows && col < T.cols; }

void put_cell(int row, int col, uint8_t ch, uint8_t attr) {
    size_t i = static_cast<size_t>(row) * T.cols + col;
    if (T.vid[2 * i] == ch && T.vid[2 * i + 1] == attr) return;
    T.vid[2 * i] = ch;
    T.vid[2 * i + 1] = attr;
    T.rowdirty[static_cast<size_t>(row)] = 1;
    T.changed = true;
}

// A cell of video memory as the terminal is to show it.
TFCELL look_of(size_t i) {
    uint8_t ch = T.vid[2 * i], attr = T.vid[2 * i + 1];
    const AttrLook &a = T.attrlook[attr];
    TFCELL c = a.blank ? tfCell(" ", 0, 0, 0) : T.glyph[ch];
    c.fg = a.fg;
    c.bg = a.bg;
    c.flags = static_cast<uint8_t>(c.flags | a.flags);
    return c;
}

// Output runs with the signals that write to the terminal held back, so that a restore never
// lands in the middle of an escape sequence.
struct SignalHold {
    sigset_t old;
    SignalHold() { sigprocmask(SIG_BLOCK, &g_held, &old); }
    ~SignalHold() { sigprocmask(SIG_SETMASK, &old, nullptr); }
};

// From the program's side the restore runs with the terminal-writing signals held, so that
// a Ctrl+C in the middle cannot end the program before the bytes are out.
// An answer to the synchronized output query still on its way is not left for the shell to
// read as typed keys.
void term_restore(void) {
    SignalHold hold;
    bool was = g_active;
    term_leave();
    if (was && !T.syncanswered) tcflush(STDIN_FILENO, TCIFLUSH);
}

// KOV_FRAME_TRACE names a file that receives every frame's cells as video memory holds them,
// for the tests that compare what a terminal shows with what the program meant it to show.
// The record is tfTraceRecord's.
int g_trace = -1;

void trace_frame(int rows, int cols, int currow, int curcol) {
    // Read from video memory itself, not from the cells the frame was built from, so that a
    // row left out of the frame shows in the comparison.
    std::vector<TFCELL> cells(static_cast<size_t>(rows) * cols);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            cells[static_cast<size_t>(r) * cols + c] = look_of(static_cast<size_t>(r) * T.cols + c);
    std::string rec;
    tfTraceRecord(cells.data(), rows, cols, currow, curcol, &rec);
    for (size_t at = 0; at < rec.size();) {
        ssize_t n = write(g_trace, rec.data() + at, rec.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += static_cast<size_t>(n);
    }
}

// The frame: the writer compares the cells with what the terminal shows and sends the difference.
void present(void) {
    if (!g_active) return;
    if (!T.changed && !T.curdirty) return;
    int rows = T.writer.rows, cols = T.writer.cols;
    // Only the rows written since the last frame are looked at again.
    for (int r = 0; r < rows; r++)
        if (T.rowdirty[static_cast<size_t>(r)])
            for (int c = 0; c < cols; c++)
                T.frame[static_cast<size_t>(r) * cols + c] = look_of(static_cast<size_t>(r) * T.cols + c);
    std::fill(T.rowdirty.begin(), T.rowdirty.end(), 0);
    // The toolkit hides the cursor by parking it below the screen.
    bool visible = on_screen(T.currow, T.curcol) && T.currow < rows && T.curcol < cols &&
                   !(T.currow == kCursorOffRow && T.curcol == 0);
    // Showing the cursor again may reset its shape as well (the Linux console's cnorm does).
    bool shown_again = visible && !T.curshown;
    T.curshown = visible;
    std::string shape;
    if (T.shape != T.shapeshown || (shown_again && T.shape != PC_CURSOR_NORMAL)) {
        shape = T.shapes.seq[T.shape];
        T.shapeshown = T.shape;
    }
    std::string out;
    tfFrame(&T.writer, T.frame.data(), visible ? T.currow : -1, visible ? T.curcol : -1, &out, shape);
    T.changed = T.curdirty = false;
    if (g_trace >= 0) trace_frame(rows, cols, visible ? T.currow : -1, visible ? T.curcol : -1);
    if (out.empty()) return;
    SignalHold hold;
    if (g_active) write_all(out.data(), out.size());
}

// After a suspend, a resize or anything else that may have written to the terminal: the next
// frame draws the whole screen from a clear one.
void repaint(void) {
    if (!g_active) return;
    tfForget(&T.writer);
    // After a stop the terminal has its own cursor shape again: the wanted one goes with the
    // cursor when the next frame shows it.
    T.curshown = false;
    T.changed = T.curdirty = true;
}

// The emulated screen keeps its size (at most 255 x 256, whatever the window); the writer
// keeps only the part of it the terminal can show, so no window size costs more than that.
void resize(void) {
    int r, c;
    terminal_size(&r, &c);
    T.trows = r;
    T.tcols = c;
    tfResize(&T.writer, T.rows, T.cols, T.trows, T.tcols);
    T.frame.assign(static_cast<size_t>(T.writer.rows) * T.writer.cols, TFCELL{});
    std::fill(T.rowdirty.begin(), T.rowdirty.end(), 1);
    repaint();
}

void check_signals(void) {
    if (g_pipe[0] >= 0) {
        char buf[64];
        while (read(g_pipe[0], buf, sizeof buf) > 0) {}
    }
    if (g_resize) {
        g_resize = 0;
        resize();
    }
    if (g_repaint) {
        g_repaint = 0;
        repaint();
    }
}

// A message of the backend's own on standard error, after the program's name.
void term_report(const char *text) {
    if (g_progname)
        std::fprintf(stderr, "%s: %s\n", g_progname, text);
    else
        std::fprintf(stderr, "%s\n", text);
}

[[noreturn]] void hang_up(void) {
    term_restore();
    term_report("the terminal has gone away (end of input); ending.");
    std::exit(129);
}

void deliver(const TKEVENT &ev) {
    if (ev.kind == TK_KEY) {
        if (T.keys.size() < kMaxKeys) T.keys.push_back(ev.key);
        for (uint8_t i = 0; i < ev.nmore && T.keys.size() < kMaxKeys; i++) T.keys.push_back(ev.more[i]);
        return;
    }
    if (ev.kind == TK_MODE) {
        // Set or reset, the terminal can switch it: each frame is sent inside it from now on.
        if (ev.row == kSyncMode) {
            T.syncanswered = true;
            T.writer.sync = ev.col == 1 || ev.col == 2;
        }
        return;
    }
    if (ev.kind != TK_MOUSE) return;
    T.mousereports++;
    int row = ev.row < T.rows ? ev.row : T.rows - 1;
    int col = ev.col < T.cols ? ev.col : T.cols - 1;
    // A terminal reports no movement while no button is down, so a pointer that jumped to
    // another cell is reported as moved first, as a mouse driver would have done: two quick
    // clicks on different cells are two clicks, not a double click.
    bool moved = (ev.cond & PC_MOU_MOVED) || row != T.mouserow || col != T.mousecol;
    if (moved && !(ev.cond & PC_MOU_MOVED) && T.mouserow >= 0 && T.routine && (T.routinemask & PC_MOU_MOVED))
        T.routine(PC_MOU_MOVED, T.mousebuttons, static_cast<uint16_t>(col * 8), static_cast<uint16_t>(row * 8));
    T.mouserow = row;
    T.mousecol = col;
    // A wheel report's high byte counts its notches, not buttons.
    T.mousebuttons = ev.buttons & PC_MOU_HELD;
    if (!T.routine || !(ev.cond & T.routinemask)) return;
    T.routine(ev.cond, ev.buttons, static_cast<uint16_t>(col * 8), static_cast<uint16_t>(row * 8));
}

void decode(bool flush) {
    TKEVENT ev;
    int r;
    while ((r = tkNext(&T.dec, &ev, flush)) != TK_MORE)
        if (r == TK_DONE) deliver(ev);
}

// Reads whatever the terminal has ready, without blocking (poll before each read), and
// decodes it; a lone ESC (or another unfinished sequence) waits out the Esc delay.
void pump(void) {
    if (!g_active) return;
    check_signals();
    for (;;) {
        struct pollfd pfd {
            STDIN_FILENO, POLLIN, 0
        };
        int pr = poll(&pfd, 1, 0);
        if (pr < 0 && errno == EINTR) continue;
        if (pr <= 0) break;
        if (pfd.revents & POLLNVAL) hang_up();
        uint8_t buf[TK_BUFSIZE];
        size_t room = tkSpace(&T.dec);
        ssize_t n = read(STDIN_FILENO, buf, room < sizeof buf ? room : sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) hang_up();
        tkFeed(&T.dec, buf, static_cast<size_t>(n));
        T.lastbyte = now_ms();
        decode(false);
    }
    if (tkPending(&T.dec) && now_ms() - T.lastbyte >= T.escdelay) decode(true);
}

// ---- A terminal too small for the program: a notice, centred, until a resize makes room.

void notice_line(int row, const char *text) {
    int len = static_cast<int>(std::strlen(text));
    int col = len < T.cols ? (T.cols - len) / 2 : 0;
    for (int i = 0; i < len && col + i < T.cols; i++) put_cell(row, col + i, static_cast<uint8_t>(text[i]), 0x07);
}

void notice_draw(int rows, int cols, const char *who) {
    char need[160], now[64];
    std::snprintf(need, sizeof need, "%s needs %d x %d (columns x rows);", who, cols, rows);
    std::snprintf(now, sizeof now, "this terminal is %d x %d:", T.tcols, T.trows);
    const char *lines[] = {need, now, "enlarge the window, or press Esc to leave"};
    screen_fit();
    int top = T.rows > 3 ? (T.rows - 3) / 2 : 0;
    for (int i = 0; i < 3 && top + i < T.rows; i++) notice_line(top + i, lines[i]);
    T.currow = kCursorOffRow;
    T.curcol = 0;
    T.curdirty = true;
    present();
}

// ---- The services.

uint8_t term_bios_byte(uint16_t off) {
    switch (off) {
        case PC_BDA_MODE: return T.mode == TA_MONO ? 7 : 3;
        case PC_BDA_COLS: return static_cast<uint8_t>(T.cols);
        case PC_BDA_ROWS: return static_cast<uint8_t>(T.rows - 1);
        default: return 0;
    }
}

uint32_t ticks(void) { return static_cast<uint32_t>(static_cast<unsigned long long>(now_ms()) * 182 / 10000); }

uint16_t term_bios_word(uint16_t off) {
    switch (off) {
        case PC_BDA_CURSOR: return static_cast<uint16_t>((T.currow & 0xFF) << 8 | (T.curcol & 0xFF));
        case PC_BDA_CRTPORT: return T.mode == TA_MONO ? PC_CRTPORT_MONO : PC_CRTPORT_COLOR;
        case PC_BDA_TICKS: return static_cast<uint16_t>(ticks());
        default: return 0;
    }
}

uint32_t term_bios_dword(uint16_t off) { return off == PC_BDA_TICKS ? ticks() : term_bios_word(off); }

uint8_t term_display_code(uint8_t *bl) {
    *bl = T.mode == TA_MONO ? 7 : 8;
    return PC_DCC_SUPPORTED;
}

void term_vid_put(uint16_t, int row, int col, const uint8_t *cells, int count) {
    for (int i = 0; i < count; i++)
        if (on_screen(row, col + i)) put_cell(row, col + i, cells[2 * i], cells[2 * i + 1]);
}

void term_vid_read(uint16_t, int row, int col, uint8_t *cells, int count) {
    for (int i = 0; i < count; i++) {
        if (on_screen(row, col + i)) {
            size_t at = (static_cast<size_t>(row) * T.cols + col + i) * 2;
            cells[2 * i] = T.vid[at];
            cells[2 * i + 1] = T.vid[at + 1];
        } else {
            cells[2 * i] = 0x20;
            cells[2 * i + 1] = 0x07;
        }
    }
}

void term_vid_set_attr(uint16_t, int row, int col, uint8_t attr) {
    if (on_screen(row, col)) put_cell(row, col, T.vid[(static_cast<size_t>(row) * T.cols + col) * 2], attr);
}

void term_vid_present(void) { present(); }

// No retrace to wait for: the status bit flips at every read so that a retrace wait ends.
uint8_t term_port_in(uint16_t) {
    T.crtstatus ^= 1;
    return T.crtstatus;
}

void term_cursor_shape(int shape) {
    if (shape != PC_CURSOR_BLOCK && shape != PC_CURSOR_BAR) shape = PC_CURSOR_NORMAL;
    if (!tcHasShapes(T.shapes) || shape == T.shape) return;
    T.shape = shape;
    T.curdirty = true;
}

void term_cursor_at(int row, int col) {
    T.currow = row;
    T.curcol = col;
    T.curdirty = true;
}

int term_key_ready(void) {
    pump();
    return T.keys.empty() ? 0 : 1;
}

uint16_t term_key_read(void) {
    if (T.keys.empty()) return 0;
    uint16_t w = T.keys.front();
    T.keys.pop_front();
    return w;
}

// The terminal draws its own pointer and cannot be told where to put it; the driver's
// remaining job is the event routine.
int term_mou_reset(void) {
    T.routine = nullptr;
    T.routinemask = 0;
    return 1;
}
void term_mou_show(void) {}
void term_mou_hide(void) {}
void term_mou_set_pos(int, int) {}
void term_mou_text_pointer(int, uint16_t, uint16_t) {}
void term_mou_set_routine(uint16_t mask, PCMOUSEROUTINE routine) {
    T.routinemask = mask;
    T.routine = routine;
}

void term_bell(void) {
    if (!g_active) return;
    SignalHold hold;
    write_all(g_bell, g_belllen);
}

int term_wait(int timeout_ms) {
    if (!g_active) return PC_WAIT_TIMEOUT;
    present();
    long reports = T.mousereports;
    pump();
    if (!T.keys.empty() || T.mousereports != reports) return PC_WAIT_INPUT;
    long long deadline = timeout_ms >= 0 ? now_ms() + timeout_ms : -1;
    for (;;) {
        long long now = now_ms();
        long long t = deadline >= 0 ? (deadline > now ? deadline - now : 0) : -1;
        if (tkPending(&T.dec)) {
            long long esc = T.lastbyte + T.escdelay - now;
            if (esc < 0) esc = 0;
            if (t < 0 || esc < t) t = esc;
        }
        struct pollfd pfd[2] = {{STDIN_FILENO, POLLIN, 0}, {g_pipe[0], POLLIN, 0}};
        int pr = poll(pfd, 2, t < 0 ? -1 : static_cast<int>(t));
        if (pr < 0 && errno != EINTR) hang_up();
        // A signal (poll interrupted, or the self-pipe written) may have asked for a repaint:
        // it is drawn before the caller hears of it.
        bool signalled = pr < 0 || (pfd[1].revents & POLLIN);
        pump();
        if (!g_active) return PC_WAIT_TIMEOUT;
        present();
        if (signalled || !T.keys.empty() || T.mousereports != reports) return PC_WAIT_INPUT;
        if (deadline >= 0 && now_ms() >= deadline) return PC_WAIT_TIMEOUT;
    }
}

uint32_t term_clock_ms(void) { return static_cast<uint32_t>(now_ms()); }

const PCSERVICES kTerminal = {
    .name = "terminal",
    .biosByte = term_bios_byte,
    .biosWord = term_bios_word,
    .biosDword = term_bios_dword,
    .displayCode = term_display_code,
    .vidPut = term_vid_put,
    .vidRead = term_vid_read,
    .vidSetAttr = term_vid_set_attr,
    .vidPresent = term_vid_present,
    .portIn = term_port_in,
    .cursorAt = term_cursor_at,
    .keyReady = term_key_ready,
    .keyRead = term_key_read,
    .mouReset = term_mou_reset,
    .mouShow = term_mou_show,
    .mouHide = term_mou_hide,
    .mouSetPos = term_mou_set_pos,
    .mouTextPointer = term_mou_text_pointer,
    .mouSetRoutine = term_mou_set_routine,
    .bell = term_bell,
    .wait = term_wait,
    .restore = term_restore,
    .clockMs = term_clock_ms,
    .cursorShape = term_cursor_shape,
};

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// While one restore runs, another ending signal waits: it would find the terminal already
// marked as left and end the program before the bytes are out. A signal the program was
// started with ignored stays ignored (a write past the file size limit then fails with EFBIG,
// one to a closed pipe with EPIPE), as whoever started it asked.
void install_ending(void) {
    sigset_t ending, dying;
    signals_ending(&ending);
    signals_dying(&dying);
    g_held = ending;
    for (int s : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&g_held, s);
    for (int s = 1; s < NSIG; s++) {
        bool ends = sigismember(&ending, s) == 1, dies = sigismember(&dying, s) == 1;
        if (!ends && !dies) continue;
        struct sigaction was {};
        if (sigaction(s, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = ends ? on_fatal : on_crash;
        sa.sa_flags = ends ? 0 : SA_RESETHAND | SA_NODEFER;
        sa.sa_mask = ending;
        sigaction(s, &sa, nullptr);
    }
}

void at_exit(void) { term_restore(); }

int esc_delay_from_env(void) {
    const char *s = std::getenv("ESCDELAY");
    if (!s || !*s) return kDefaultEscDelay;
    char *end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*end || v < 0) return kDefaultEscDelay;
    return v > 10000 ? 10000 : static_cast<int>(v);
}

bool fail(const char *what) {
    char text[160];
    std::snprintf(text, sizeof text, "cannot use the terminal: %s.", what);
    term_report(text);
    return false;
}

// The entry's Ss for DECSCUSR's block and bar and its Se, expanded ("" where it has none).
TCSHAPES cursor_shapes(const char *term) {
    const char *ss = tfCap("Ss");
    std::string block = tfExpand(ss, 2), bar = tfExpand(ss, 6), se = tfExpand(tfCap("Se"));
    return tcCursorShapes(term, block.c_str(), bar.c_str(), se.c_str());
}

bool open_terminal(void) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return fail("standard input and output must be a terminal");
    const char *term = std::getenv("TERM");
    if (!term || !*term || std::strcmp(term, "dumb") == 0) return fail("TERM names no usable terminal type");
    if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return fail("its modes cannot be read");
    std::setlocale(LC_ALL, "");
    // The user's locale decides the character set only: numbers are read and written with
    // a decimal point whatever the locale says, as the study guide's files and fields expect.
    std::setlocale(LC_NUMERIC, "C");
    const char *cs = nl_langinfo(CODESET);
    T.utf8 = cs && std::strcmp(cs, "UTF-8") == 0;

    int err = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &err) != 0) return fail("terminfo has no entry for TERM (is TERM right?)");
    if (!tfCap("cup") || !tfCap("clear")) return fail("TERM names a terminal without cursor addressing");
    if (pipe(g_pipe) != 0) return fail("no pipe for signals");
    for (int fd : g_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    TFCAPS caps = tfTerminfoCaps();
    tfInit(&T.writer, &caps);
    T.shapes = cursor_shapes(term);
    prepare_strings(term);
    prepare_glyphs(term);
    prepare_colors(caps.colors > 0 && caps.setaf && caps.setab);

    // Raw enough for every key, with the signal keys kept: no echo, no line editing, no
    // CR to NL (Enter is 13, Ctrl+J 10), no XON/XOFF (Ctrl+S and Ctrl+Q reach the program).
    g_raw = g_saved;
    g_raw.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK));
    g_raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
    g_raw.c_lflag |= ISIG;
    // The frame writer's bytes go out as they are: a line feed moves down, nothing more.
    g_raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
    g_raw.c_cc[VMIN] = 1;
    g_raw.c_cc[VTIME] = 0;
    // The way back is in place before the terminal leaves the user's modes.
    std::atexit(at_exit);
    install_ending();
    install(SIGTSTP, on_tstp, SA_RESTART);
    install(SIGCONT, on_cont, SA_RESTART);
    install(SIGWINCH, on_winch, SA_RESTART);
    {
        SignalHold hold;
        term_enter();
        write_all(kSyncQuery, sizeof kSyncQuery - 1);
    }

    terminal_size(&T.trows, &T.tcols);
    screen_fit();
    tkInit(&T.dec, T.utf8);
    T.escdelay = esc_delay_from_env();
    if (const char *trace = std::getenv("KOV_FRAME_TRACE"); trace && *trace)
        g_trace = open(trace, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);

    T.open = true;
    return true;
}

} // namespace

const PCSERVICES *pcTerminal(const char *progname) {
    if (T.open) return &kTerminal;
    g_progname = progname;
    return open_terminal() ? &kTerminal : nullptr;
}

bool pcTerminalAwaitSize(int rows, int cols, const char *who) {
    if (!T.open) return false;
    int shownrows = -1, showncols = -1;
    while (T.trows < rows || T.tcols < cols) {
        if (T.trows != shownrows || T.tcols != showncols) {
            notice_draw(rows, cols, who);
            shownrows = T.trows;
            showncols = T.tcols;
        }
        // Blocks until a key, a mouse report or a signal; a resize is taken in by then.
        term_wait(-1);
        if (!g_active) return false;
        while (term_key_ready()) {
            uint8_t ascii = static_cast<uint8_t>(term_key_read() & 0xFF);
            if (ascii == 27 || ascii == 'q' || ascii == 'Q') return false;
        }
    }
    // The program starts on a blank screen of the size the terminal has now.
    if (shownrows >= 0) screen_fit();
    return true;
}

void pcTerminalClose(void) { term_restore(); }
