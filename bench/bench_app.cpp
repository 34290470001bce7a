// Speed of the study guide's own work on the headless PC: a NEXT press (the subject search
// through one open of kovdata, the display, and the per-subject count in one pass over it),
// and a grading with and without the progress store recording it.
#include "kovtest.h"
#include "pc_headless.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

// A full bank: 376 records of which every 16th is of subject 1, so that NEXT searches 16.
void write_bank(void) {
    std::vector<QuestionStructure> recs(377);
    std::memset(recs.data(), 0, recs.size() * sizeof(QuestionStructure));
    for (int i = 1; i < 377; i++) {
        recs[i].subject_number = static_cast<int16_t>(1 + i % 16);
        recs[i].answer = 1;
        std::snprintf(recs[i].Question_text, QTEXTSIZE, "Question %d, a text of some length to show", i);
        std::snprintf(recs[i].Choice1, QTEXTSIZE, "A. the first choice");
        std::snprintf(recs[i].Choice2, QTEXTSIZE, "B. the second choice");
        std::snprintf(recs[i].Choice3, QTEXTSIZE, "C. the third choice");
        std::snprintf(recs[i].Choice4, QTEXTSIZE, "D. the fourth choice");
    }
    FILE *f = std::fopen(KOVDATA, "wb");
    std::fwrite(recs.data(), sizeof(QuestionStructure), recs.size(), f);
    std::fclose(f);
}

struct Presses {
    benchmark::State *state;
    bool done = false;
};

// Each wait of the program plays one NEXT (ten Tabs from the subject list, Enter), timed as
// one iteration, until the benchmark has enough; then Esc quits.
void press_next(void *arg) {
    Presses &p = *static_cast<Presses *>(arg);
    if (p.done) return;
    if (!p.state->KeepRunning()) {
        p.done = true;
        hlPushKey(PC_KEY_ESC);
        return;
    }
    for (int i = 0; i < 10; i++) hlPushKey(PC_KEY_TAB);
    hlPushKey(PC_KEY_ENTER);
}

// Goal: a NEXT press, file reads included, well under 10 ms (the user sees it at once).
void BM_NextQuestion(benchmark::State &state) {
    std::string dir = "/tmp/kovbench-" + std::string(6, 'X'); // mkdtemp's template
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no scratch directory");
        return;
    }
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    write_bank();
    unsetenv("TW_VID_SYS");
    setenv("KOVTEST_STATE", "off", 1); // NEXT records nothing; the user's own store stays untouched
    hlReset();
    pcUse(hlServices());
    Presses p{&state};
    hlSetIdleHook(press_next, &p);
    kovMain();
    hlSetIdleHook(nullptr, nullptr);
    unsetenv("KOVTEST_STATE");
    state.SetLabel("target: well under 10 ms");
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NextQuestion)->Unit(benchmark::kMicrosecond);

struct Gradings {
    benchmark::State *state;
    bool verdict = false; // the program waits with the verdict shown
    bool done = false;
};

// Each iteration marks choice 1 (the answer of every record), grades it and steps past the
// verdict: Tab and Space from the subject list, three Shift+Tabs back to Get/Grade, Enter.
void grade_once(void *arg) {
    Gradings &g = *static_cast<Gradings *>(arg);
    if (g.done) return;
    if (g.verdict) {
        g.verdict = false;
        hlPushKey(PC_KEY_SPACE);
        return;
    }
    if (!g.state->KeepRunning()) {
        g.done = true;
        hlPushKey(PC_KEY_ESC);
        return;
    }
    hlPushKey(PC_KEY_TAB);
    hlPushKey(PC_KEY_SPACE);
    for (int i = 0; i < 3; i++) hlPushKey(PC_KEY_SHTAB);
    hlPushKey(PC_KEY_ENTER);
    g.verdict = true;
}

// Goal: recording adds under 1 ms to a grading (the median of /1 against /0).
void BM_Grade(benchmark::State &state) {
    std::string dir = "/tmp/kovbench-" + std::string(6, 'X'); // mkdtemp's template
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no scratch directory");
        return;
    }
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    write_bank();
    unsetenv("TW_VID_SYS");
    setenv("KOVTEST_STATE", state.range(0) ? (dir + "/progress.db").c_str() : "off", 1);
    hlReset();
    pcUse(hlServices());
    Gradings g{&state};
    hlSetIdleHook(grade_once, &g);
    kovMain();
    hlSetIdleHook(nullptr, nullptr);
    unsetenv("KOVTEST_STATE");
    state.SetLabel(state.range(0) ? "recorded" : "not recorded");
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Grade)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
