// Speed of the output path on the headless PC: a character written and flushed, a full
// repaint of a stack of overlapping framed windows, and the covered-cell test.
#include "pc_headless.h"
#include "tw.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

struct Toolkit {
    Toolkit() {
        unsetenv("TW_VID_SYS");
        hlReset();
        pcUse(hlServices());
        twStart(0);
    }
    ~Toolkit() { twEnd(); }
};

// n framed windows with shadows, each overlapping the one below.
void open_stack(int n) {
    for (int i = 0; i < n; i++) {
        int up = i % 12, lf = (i * 5) % 40;
        TWWIN *w = twCreateWin(nullptr, up, lf, up + 10, lf + 36, " window ", TWW_SHADOW | TWW_VSCROLL, 30, 0,
                               twStdBorder(), nullptr, 0, nullptr);
        for (int r = 0; r < w->nr; r++)
            for (int c = 0; c < w->nc; c++)
                twWinPutCAX(w, r, c, static_cast<uint8_t>('A' + (r + c) % 26), 0x1F, TWOF_WINDOW);
    }
}

// Goal: a character on a covered window costs well under a microsecond plus its flush.
void BM_PutCharFlush(benchmark::State &state) {
    Toolkit t;
    open_stack(static_cast<int>(state.range(0)));
    TWWIN *bottom = reinterpret_cast<TWWIN *>(twcrt->root->children.tail);
    int i = 0;
    for (auto _ : state) {
        twWinPutCAX(bottom, i % 8, i % 30, static_cast<uint8_t>('a' + i % 26), 0x1E, TWOF_FLUSH);
        i++;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("target: well under 1 us a character");
}
BENCHMARK(BM_PutCharFlush)->Arg(1)->Arg(8)->Arg(32);

// Goal: repainting a full 80x25 screen of overlapping windows stays far below a frame (16 ms).
void BM_RepaintAll(benchmark::State &state) {
    Toolkit t;
    open_stack(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tw_WinPut(twcrt->root);
        tw_WinPutBranch(twcrt->root);
        twRedrawCRT();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("target: far below 16 ms");
}
BENCHMARK(BM_RepaintAll)->Arg(1)->Arg(8)->Arg(32);

void BM_ObsPoint(benchmark::State &state) {
    Toolkit t;
    open_stack(static_cast<int>(state.range(0)));
    TWWIN *bottom = reinterpret_cast<TWWIN *>(twcrt->root->children.tail);
    int i = 0;
    for (auto _ : state) {
        int r = i % 9, c = i % 35;
        benchmark::DoNotOptimize(twObsPoint(bottom, &r, &c));
        i++;
    }
}
BENCHMARK(BM_ObsPoint)->Arg(1)->Arg(32);

} // namespace

BENCHMARK_MAIN();
