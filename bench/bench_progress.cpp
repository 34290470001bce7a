// Speed of the progress store: one answer written to the user's SQLite file as a grading
// writes it, and the store opened as a session opens it, both with a long history in it.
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

// A scratch folder with a store of kHistory answers in it, removed at the end.
class History {
public:
    explicit History(benchmark::State &state) {
        dir_ = "/tmp/kovbench-" + std::string(6, 'X'); // mkdtemp's template
        if (!mkdtemp(dir_.data())) {
            state.SkipWithError("no scratch directory");
            dir_.clear();
            return;
        }
        path_ = dir_ + "/progress.db";
        ProgressOpened o = progress_sqlite_open(path_, true);
        if (!o.store) {
            state.SkipWithError(o.error.c_str());
            return;
        }
        for (int i = 0; i < kHistory; i++) o.store->add_answer(answer(i));
        ok_ = true;
    }
    ~History() {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    bool ok() const { return ok_; }
    const std::string &path() const { return path_; }

private:
    std::string dir_, path_;
    bool ok_ = false;
};

// Goal: the median write under 1 ms, the time a grading waits for it.
void BM_RecordAnswer(benchmark::State &state) {
    History h(state);
    if (!h.ok()) return;
    ProgressOpened o = progress_sqlite_open(h.path(), true);
    if (!o.store) return state.SkipWithError(o.error.c_str());
    int i = kHistory;
    for (auto _ : state)
        if (!o.store->add_answer(answer(i++))) state.SkipWithError(o.store->error().c_str());
    state.SetLabel("target: median under 1 ms");
}
BENCHMARK(BM_RecordAnswer)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The open of a session, its pages checked: done once the first frame is out, so it is shown
// beside the start-up rather than held to a target; an answer given sooner waits for it.
void BM_OpenStore(benchmark::State &state) {
    History h(state);
    if (!h.ok()) return;
    for (auto _ : state) {
        ProgressOpened o = progress_sqlite_open(h.path(), true);
        if (!o.store) state.SkipWithError(o.error.c_str());
    }
    state.SetLabel("shown: after the first frame");
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
