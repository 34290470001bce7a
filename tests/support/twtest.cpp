// Test support: the headless fixture with its allocation check, and the golden-screen
// rendering and comparison.
#include "twtest.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Runs the toolkit against a scripted PC and turns what it drew into text that tests can compare.
// Keys are queued and then pumped through the message loop; results are read back either from the
// headless screen or from the toolkit's own cell buffers. The fixture notes the allocation
// counters before the toolkit starts and compares them after it has ended, so a test's windows and
// fields must be gone by then.
char legend_letter(int n) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    return n < static_cast<int>(sizeof(letters) - 1) ? letters[n] : '?';
}

std::string golden_path(const std::string &name) {
    return std::string(KOV_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
}

} // namespace

std::string twtScreen(const std::string &title) {
    // Without a CRT the screen is taken as 25 rows of 80.
    int rows = twcrt ? twcrt->rows : 25, cols = twcrt ? twcrt->cols : 80;
    std::ostringstream out;
    out << "# " << cols << "x" << rows << " " << title << "\n";
    for (int r = 0; r < rows; r++) out << hlRowText(r) << "\n";
    std::map<uint8_t, char> letter;
    std::vector<uint8_t> order;
    std::string attrs;
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) {
            uint8_t a = hlAttr(r, c);
            auto it = letter.find(a);
            // Letters go out in order of first appearance, row by row: the top left cell's
            // attribute is always a. There are 62 letters, so a 63rd attribute and those after it
            // share '?'.
            if (it == letter.end()) {
                it = letter.emplace(a, legend_letter(static_cast<int>(order.size()))).first;
                order.push_back(a);
            }
            attrs += it->second;
        }
        attrs += "\n";
    }
    out << "# attributes (legend:";
    char hex[8];
    for (uint8_t a : order) {
        std::snprintf(hex, sizeof hex, "%02X", a);
        out << " " << letter[a] << "=" << hex;
    }
    out << ")\n" << attrs;
    return out.str();
}

void twtExpectGolden(const std::string &name, const std::string &title) {
    // The title is part of the compared text, so changing it means writing the file again.
    std::string actual = twtScreen(title);
    std::string path = golden_path(name);
    const char *update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // A fatal assertion leaves only this function; the calling test runs on.
    ASSERT_TRUE(in.good()) << "no golden file " << path << " (run with UPDATE_GOLDEN=1 to write it)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(expected.str(), actual) << "screen differs from " << path;
}

// Fetches until the queue is empty, so messages posted while dispatching are handled in the same
// call.
void twtPump(void) {
    TWMSG m = {};
    while (twGetMsg(&m)) twMsgDispatch(m.msg, m.to, m.p1, m.p2, m.p3);
}

void twtKeys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) hlPushKey(w);
    twtPump();
}

void twtStartForm(TWWIN *win, TWOBJ *obj) {
    twStartForm(win, obj);
    twtPump();
}

// A cell is two bytes, character then attribute: on 80 columns, cell (3, 6) has its character at
// byte 492 and its attribute at 493.
uint8_t twtImageChar(int row, int col) { return twcrt->image[(static_cast<size_t>(row) * twcrt->cols + col) * 2]; }

uint8_t twtImageAttr(int row, int col) { return twcrt->image[(static_cast<size_t>(row) * twcrt->cols + col) * 2 + 1]; }

std::string twtImageText(int row, int col, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += static_cast<char>(twtImageChar(row, col + i));
    return s;
}

std::string twtBufferText(const TWWIN *win, int row, int col, int n) {
    // The buffer's rows are win->nc cells wide, not the screen's width; with nc 20 and col 5, a
    // negative n reads 15 cells.
    if (n < 0) n = win->nc - col;
    std::string s;
    for (int i = 0; i < n; i++) s += static_cast<char>(win->tbuf[(static_cast<size_t>(row) * win->nc + col + i) * 2]);
    return s;
}

uint8_t twtBufferAttr(const TWWIN *win, int row, int col) {
    return win->tbuf[(static_cast<size_t>(row) * win->nc + col) * 2 + 1];
}

std::string twtWinCells(const TWWIN *win, int row, int col, int n) {
    return hlCells(win->ib.up + row, win->ib.lf + col, n);
}

void TwTest::SetUp() {
    unsetenv("TW_VID_SYS");
    unsetenv("NO_COLOR"); // a developer's own NO_COLOR would make every screen monochrome
    hlReset(config());
    pcUse(hlServices());
    // Taken before twStart, so that blocks the toolkit allocates for itself must come back too.
    startTw = twalocnt;
    startLL = llalocnt;
    twStart(0);
    running = true;
}

void TwTest::end() {
    // Lets a test call end() itself without TearDown ending the toolkit a second time.
    if (!running) return;
    twEnd();
    running = false;
}

void TwFieldTest::SetUp() {
    TwTest::SetUp();
    win = twWinOpenX(2, 5, 14, 60, title, TWW_CURSOR, 0, 0, twBorderFromID(1), nullptr);
    ASSERT_NE(win, nullptr);
}

TWOBJ *TwFieldTest::field(int row, int col, void *var, const char *mask, TWFLAG flags) {
    TWOBJ *f = twEntryFldX(win, row, col, var, mask, flags, nullptr, nullptr, nullptr, nullptr);
    // Not an ASSERT, which cannot be used in a function that returns a value; a null field still
    // reaches the caller.
    EXPECT_NE(f, nullptr);
    return f;
}

void TwFieldTest::start(TWOBJ *obj) {
    twtStartForm(win, obj);
    EXPECT_EQ(win->objfocus, obj);
}

void TwFieldTest::type(const char *text) {
    hlPushText(text);
    twtPump();
}

std::pair<int, int> TwFieldTest::cursor() {
    int r = 0, c = 0;
    bool vis = false;
    hlCursor(&r, &c, &vis);
    // With the interior at (3, 6), a cursor on screen cell (4, 8) gives (1, 2).
    return {r - win->ib.up, c - win->ib.lf};
}

void TwTest::TearDown() {
    end();
    EXPECT_EQ(startTw, twalocnt) << "toolkit blocks not freed";
    EXPECT_EQ(startLL, llalocnt) << "list blocks not freed";
}
