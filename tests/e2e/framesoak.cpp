// Random screens through the frame writer for the terminal named by TERM: each frame's bytes
// and the cells it was meant to show, for a soak that reads the bytes with a terminal model.
//
// framesoak SEED FRAMES ROWS COLS writes, per frame, "bytes N\n" and the N bytes the writer
// sent, then the frame's cells in the backend's trace format (KOV_FRAME_TRACE).
#include "termframe.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int setupterm(const char *term, int fd, int *err);
extern "C" char *tigetstr(const char *capname);

namespace {

struct Soak {
    std::mt19937 rng;
    int rows, cols;
    int colours;     // colours to pick from, 0 for none
    uint8_t renditions;
    std::vector<TFCELL> glyphs; // what a cell may hold
    std::vector<TFCELL> frame;

    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    int16_t colour(void) { return colours ? static_cast<int16_t>(pick(colours + 1) - 1) : TF_DEFAULT; }

    // A glyph in colours and renditions; mostly plain, as screens are.
    TFCELL cell(void) {
        TFCELL c = glyphs[static_cast<size_t>(pick(static_cast<int>(glyphs.size())))];
        c.fg = colour();
        c.bg = colour();
        if (chance(30)) c.flags = static_cast<uint8_t>(c.flags | (rng() & renditions));
        return c;
    }

    void fill(int r0, int c0, int h, int w, const TFCELL &c) {
        for (int r = r0; r < r0 + h && r < rows; r++)
            for (int x = c0; x < c0 + w && x < cols; x++) frame[static_cast<size_t>(r) * cols + x] = c;
    }

    // A row's cells from column c on moved k to the right (k < 0: to the left), a new cell
    // where they leave a gap: text pushed along by what changed before it.
    void shift(int r, int c, int k) {
        TFCELL *row = frame.data() + static_cast<size_t>(r) * cols;
        std::vector<TFCELL> old(row, row + cols);
        for (int x = c; x < cols; x++) {
            int from = x - k;
            row[x] = from >= c && from < cols ? old[static_cast<size_t>(from)] : cell();
        }
    }

    // The next screen: a few cells, a run along a row, a window, text moved along its rows,
    // or everything anew.
    void step(void) {
        int kind = pick(12);
        if (kind < 4) {
            for (int n = 1 + pick(6); n > 0; n--) frame[static_cast<size_t>(pick(rows * cols))] = cell();
        } else if (kind < 7) {
            int r = pick(rows), c = pick(cols);
            fill(r, c, 1, 1 + pick(cols), cell());
        } else if (kind < 9) {
            int r = pick(rows), c = pick(cols);
            TFCELL bg = cell();
            bg.len = 1;
            bg.text[0] = ' ';
            bg.flags &= static_cast<uint8_t>(~TF_ACS);
            fill(r, c, 1 + pick(rows), 1 + pick(cols), bg);
        } else if (kind < 11) {
            int k = pick(9) - 4, r = pick(rows), c = pick(cols);
            for (int n = 1 + pick(3); n > 0 && r < rows; n--, r++) shift(r, c, k);
        } else {
            for (TFCELL &c : frame) c = cell();
        }
    }
};

void put(const std::string &s) {
    for (size_t at = 0; at < s.size();) {
        ssize_t n = write(STDOUT_FILENO, s.data() + at, s.size() - at);
        if (n <= 0) std::exit(1);
        at += static_cast<size_t>(n);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: framesoak SEED FRAMES ROWS COLS\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    int err = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &err) != 0) {
        std::fprintf(stderr, "framesoak: no terminfo entry for TERM\n");
        return 2;
    }
    TFCAPS caps = tfTerminfoCaps();
    TFWRITER w;
    tfInit(&w, &caps);
    Soak s;
    s.rng.seed(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
    int frames = std::atoi(argv[2]);
    s.rows = std::atoi(argv[3]);
    s.cols = std::atoi(argv[4]);
    s.colours = caps.colors >= 16 ? 16 : caps.colors > 0 ? caps.colors : 0;
    s.renditions = tfRenditions(&w);
    for (const char *g : {" ", " ", " ", "a", "Z", "-", "|", "#"}) s.glyphs.push_back(tfCell(g, 0, 0, 0));
    if (utf8)
        for (const char *g : {"\u2500", "\u2502", "\u2591", "\u00e9", "\u25a0"}) s.glyphs.push_back(tfCell(g, 0, 0, 0));
    for (const char *g : {"q", "x", "l", "a"})
        if (w.acsmap[static_cast<uint8_t>(g[0])]) s.glyphs.push_back(tfCell(g, 0, 0, TF_ACS));
    s.frame.assign(static_cast<size_t>(s.rows) * s.cols, tfCell(" ", TF_DEFAULT, TF_DEFAULT, 0));
    tfResize(&w, s.rows, s.cols, s.rows, s.cols);
    w.sync = (s.rng() & 1) != 0;

    // The line-drawing set enabled where the terminal asks for it, as the backend does.
    if (const char *enacs = tigetstr("enacs"); enacs && enacs != reinterpret_cast<char *>(-1)) put(tfExpand(enacs));
    for (int i = 0; i < frames; i++) {
        s.step();
        if (s.chance(5)) tfForget(&w); // as after a suspend
        bool shown = s.chance(70);
        int currow = shown ? s.pick(s.rows) : -1, curcol = shown ? s.pick(s.cols) : -1;
        std::string out;
        tfFrame(&w, s.frame.data(), currow, curcol, &out);
        put("bytes " + std::to_string(out.size()) + "\n" + out);
        std::string rec;
        tfTraceRecord(s.frame.data(), s.rows, s.cols, currow, curcol, &rec);
        put(rec);
    }
    return 0;
}
