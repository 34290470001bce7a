// Speed of the progress store: one answer written to the user's SQLite file as a grading
// writes it, into a store that already holds a long history.
#include "progress.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kHistory = 20000; // a year of daily study

ProgressAnswer answer(int i) {
    ProgressAnswer a;
    a.bank = "/usr/local/share/kovtest/kovdata";
    a.record = 1 + i % 376;
    a.fingerprint = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(a.record);
    a.right = i % 3 != 0;
    a.time = 1767225600 + i;
    return a;
}

// Goal: the median write under 1 ms, the time a grading waits for it.
void BM_RecordAnswer(benchmark::State &state) {
    std::string dir = "/tmp/kovbench-" + std::string(6, 'X'); // mkdtemp's template
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no scratch directory");
        return;
    }
    {
        ProgressOpened o = progress_sqlite_open(dir + "/progress.db", true);
        if (!o.store) {
            state.SkipWithError(o.error.c_str());
            return;
        }
        for (int i = 0; i < kHistory; i++) o.store->add_answer(answer(i));
        int i = kHistory;
        for (auto _ : state)
            if (!o.store->add_answer(answer(i++))) state.SkipWithError(o.store->error().c_str());
    }
    state.SetLabel("target: median under 1 ms");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordAnswer)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
