// Speed of the terminal's frame writer: the bytes for a screen that moved its text along its
// rows (as NEXT does), for a single changed cell, and for a first frame, on xterm's terminfo.
#include "termframe.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>
#include <vector>

extern "C" int setupterm(const char *term, int fd, int *err);

namespace {

constexpr int kRows = 25, kCols = 80;

struct Writer {
    TFWRITER w;
    bool ok; // the terminfo entry was there: without it the figures would time a writer without moves
    Writer() {
        int err = 0;
        ok = setupterm("xterm-256color", STDOUT_FILENO, &err) == 0;
        TFCAPS caps = tfTerminfoCaps();
        tfInit(&w, &caps);
        tfResize(&w, kRows, kCols, kRows, kCols);
    }
};

// A study-guide-like screen: a framed page on blue, text rows that begin with a number.
std::vector<TFCELL> page(int number) {
    std::vector<TFCELL> cells(kRows * kCols, tfCell(" ", 7, 4, 0));
    for (int c = 0; c < kCols; c++) cells[c] = cells[(kRows - 1) * kCols + c] = tfCell("\u2500", 14, 4, 0);
    for (int r = 3; r < 20; r++) {
        std::string text = "Question " + std::to_string(number + r) + ": what does the crew check first";
        for (size_t i = 0; i < text.size(); i++) {
            char one[2] = {text[i], '\0'};
            cells[r * kCols + 4 + static_cast<int>(i)] = tfCell(one, 15, 4, 0);
        }
    }
    return cells;
}

// Goal: well under the 1 ms of a whole key reply.
void BM_FrameTextMoved(benchmark::State &state) {
    Writer wr;
    if (!wr.ok) return state.SkipWithError("no xterm-256color terminfo entry");
    std::vector<TFCELL> a = page(1), b = page(95);
    std::string out;
    tfFrame(&wr.w, a.data(), -1, -1, &out);
    bool flip = false;
    for (auto _ : state) {
        out.clear();
        tfFrame(&wr.w, (flip ? a : b).data(), -1, -1, &out);
        flip = !flip;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FrameTextMoved);

void BM_FrameOneCell(benchmark::State &state) {
    Writer wr;
    if (!wr.ok) return state.SkipWithError("no xterm-256color terminfo entry");
    std::vector<TFCELL> a = page(1);
    std::string out;
    tfFrame(&wr.w, a.data(), -1, -1, &out);
    bool flip = false;
    for (auto _ : state) {
        a[10 * kCols + 40] = tfCell(flip ? "x" : "y", 15, 4, 0);
        flip = !flip;
        out.clear();
        tfFrame(&wr.w, a.data(), -1, -1, &out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FrameOneCell);

void BM_FirstFrame(benchmark::State &state) {
    Writer wr;
    if (!wr.ok) return state.SkipWithError("no xterm-256color terminfo entry");
    std::vector<TFCELL> a = page(1);
    std::string out;
    for (auto _ : state) {
        tfForget(&wr.w);
        out.clear();
        tfFrame(&wr.w, a.data(), -1, -1, &out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FirstFrame);

} // namespace

BENCHMARK_MAIN();
