// libFuzzer target of the terminal input decoder: any bytes, split into reads of any size,
// must drain, decode the same as when read at once, and give only well-formed events.
#include "termkeys.h"

#include <cstdlib>
#include <vector>

namespace {

struct Out {
    int kind;
    uint16_t key, cond, buttons;
    int row, col;
    bool operator==(const Out &o) const {
        return kind == o.kind && key == o.key && cond == o.cond && buttons == o.buttons && row == o.row && col == o.col;
    }
};

constexpr uint16_t kButtons = PC_MOU_LEFT | PC_MOU_RIGHT | PC_MOU_MIDDLE;

// A mouse report is a button report, or a wheel report of one notch alone.
bool well_formed_mouse(const TKEVENT &ev) {
    if (ev.row < 0 || ev.col < 0 || (ev.buttons & PC_MOU_HELD & ~kButtons)) return false;
    if (ev.cond & PC_MOU_WHEEL) {
        int notches = pcMouWheelNotches(ev.buttons);
        return ev.cond == PC_MOU_WHEEL && (notches == 1 || notches == -1);
    }
    return ev.cond != 0 && (ev.cond & ~PC_MOU_ALLEVENTS) == 0 && (ev.buttons & ~kButtons) == 0;
}

void check(const TKEVENT &ev) {
    if (ev.kind == TK_KEY && ev.key == 0) std::abort();
    if (ev.nmore > sizeof ev.more / sizeof ev.more[0] || (ev.kind != TK_KEY && ev.nmore)) std::abort();
    for (uint8_t i = 0; i < ev.nmore; i++)
        if (ev.more[i] == 0) std::abort();
    if (ev.kind == TK_MOUSE && !well_formed_mouse(ev)) std::abort();
    if (ev.kind != TK_KEY && ev.kind != TK_MOUSE) std::abort();
}

void drain(TKDECODER *d, bool flush, std::vector<Out> *out) {
    TKEVENT ev;
    int r;
    size_t steps = 0;
    while ((r = tkNext(d, &ev, flush)) != TK_MORE) {
        if (r == TK_DONE) {
            check(ev);
            out->push_back(Out{ev.kind, ev.key, ev.cond, ev.buttons, ev.row, ev.col});
            // The keys a typed character stands for after its first, each as a key of its own.
            for (uint8_t i = 0; i < ev.nmore; i++) out->push_back(Out{TK_KEY, ev.more[i], 0, 0, 0, 0});
        } else if (r != TK_NOTMINE) {
            std::abort();
        }
        if (++steps > TK_BUFSIZE) std::abort(); // every step consumes a byte
    }
    if (flush && tkPending(d) != 0) std::abort();
    if (!flush && tkPending(d) >= TK_MAXSEQ) std::abort(); // waiting is only ever for a short prefix
}

std::vector<Out> decode(const uint8_t *data, size_t size, size_t chunk, bool utf8) {
    TKDECODER d;
    tkInit(&d, utf8);
    std::vector<Out> out;
    for (size_t i = 0; i < size; i += chunk) {
        size_t n = size - i < chunk ? size - i : chunk;
        size_t fed = 0;
        while (fed < n) {
            fed += tkFeed(&d, data + i + fed, n - fed);
            drain(&d, false, &out);
        }
    }
    drain(&d, true, &out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    size_t chunk = 1 + data[0] % 16;
    bool utf8 = !(data[0] & 0x80);
    data++;
    size--;
    std::vector<Out> whole = decode(data, size, size ? size : 1, utf8);
    std::vector<Out> split = decode(data, size, chunk, utf8);
    if (!(whole == split)) std::abort();
    return 0;
}
