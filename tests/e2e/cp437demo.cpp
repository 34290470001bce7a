// Code page 437 demo on the terminal backend: all 256 characters in 16 rows, one colour per
// row, until a key is pressed; the end-to-end test reads the glyphs and colours from tmux.
#include "pc_term.h"
#include "tw.h"

#include <cstring>

namespace {

void put(int row, int col, uint8_t ch, uint8_t attr) {
    if (row < 0 || col < 0 || row >= twcrt->rows || col >= twcrt->cols) return;
    uint8_t *cell = twcrt->image + (static_cast<size_t>(row) * twcrt->cols + col) * 2;
    cell[0] = ch;
    cell[1] = attr;
}

void text(int row, int col, const char *s, uint8_t attr) {
    for (size_t i = 0; i < std::strlen(s); i++) put(row, col + static_cast<int>(i), static_cast<uint8_t>(s[i]), attr);
}

} // namespace

int main() {
    const PCSERVICES *term = pcTerminal();
    if (!term) return 1;
    pcUse(term);
    twStart(0);
    text(0, 0, "Code page 437 in 16 colours; press a key", 0x0F);
    static const char hex[] = "0123456789ABCDEF";
    for (int r = 0; r < 16; r++) {
        // Row r in foreground colour r on black; row 0 (black) on white to stay readable.
        uint8_t attr = r == 0 ? 0x70 : static_cast<uint8_t>(r);
        put(2 + r, 0, static_cast<uint8_t>(hex[r]), 0x07);
        put(2 + r, 1, '_', 0x07);
        for (int c = 0; c < 16; c++) put(2 + r, 4 + 2 * c, static_cast<uint8_t>(r * 16 + c), attr);
    }
    twRedrawCRT();
    for (;;) {
        while (!pc->keyReady()) pc->wait(-1);
        pc->keyRead();
        break;
    }
    twEnd();
    pcTerminalClose();
    return 0;
}
