// Speed of the question bank tool on the largest bank the editor can address: 1000 full
// questions read from CSV, laid out as kovdata, and read back with every check; the memory
// of reading a CSV that is nothing but errors; and kovbank import on hostile inputs of many
// megabytes, its time and peak memory as the program runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bank.h"
#include "bank_hostile.h"

namespace {

std::string full_csv() {
    std::string csv = std::string(kBankCsvHeader) + "\n";
    std::string text(240, 'x');
    for (int r = 0; r <= QRECORDMAX; r++)
        csv += std::to_string(r) + "," + std::to_string(r % QSUBJECTS + 1) + ",2,\"Question, " + text + "\",A " + text +
               ",B " + text + ",C " + text + ",D " + text + ",\"Because \"\"" + text + "\"\"\"\n";
    return csv;
}

void BM_ReadCsv(benchmark::State &state) {
    std::string csv = full_csv();
    if (!bank_read_csv(csv, "bench.csv").errors.empty()) state.SkipWithError("the bench CSV does not build");
    for (auto _ : state) benchmark::DoNotOptimize(bank_read_csv(csv, "bench.csv"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * csv.size()));
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond);

void BM_DecodeAndCheck(benchmark::State &state) {
    std::string image = bank_image(bank_read_csv(full_csv(), "bench.csv").questions, true);
    for (auto _ : state) benchmark::DoNotOptimize(bank_decode(image));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_DecodeAndCheck)->Unit(benchmark::kMillisecond);

void BM_DumpCsv(benchmark::State &state) {
    BankDecoded decoded = bank_decode(bank_image(bank_read_csv(full_csv(), "bench.csv").questions, true));
    for (auto _ : state) benchmark::DoNotOptimize(bank_write_csv(decoded.questions));
}
BENCHMARK(BM_DumpCsv)->Unit(benchmark::kMillisecond);

// A million bad rows: the reader keeps a hundred messages and counts the rest, so its memory
// follows the input's size and not the number of errors (the peak shows as maxrss_MB).
void BM_ReadCsvMillionBadRows(benchmark::State &state) {
    std::string csv = std::string(kBankCsvHeader) + "\n";
    for (int r = 0; r < 1000000; r++) csv += "x,1,1,Q,a,b,c,d,e\n";
    size_t kept = 0;
    for (auto _ : state) kept = bank_read_csv(csv, "bench.csv").errors.size();
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * csv.size()));
}
BENCHMARK(BM_ReadCsvMillionBadRows)->Unit(benchmark::kMillisecond);

// kovbank import of a hostile file of range(0) megabytes, as a user runs it: the wall time of
// each run, and the child's peak resident memory. Time per megabyte and memory stay flat as
// the size grows: the HTML cleaning is linear, and only the questions that fit are kept.
void BM_ImportHostile(benchmark::State &state, const BankHostile &h) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kovbank_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string input = (dir / "in").string(), bank = (dir / "kovdata").string();
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    std::ofstream(input, std::ios::binary) << h.make(bytes);
    long peak_kb = 0;
    for (auto _ : state) {
        fs::remove(bank);
        auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid < 0) {
            state.SkipWithError("fork failed");
            break;
        }
        if (pid == 0) {
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
            execl(KOVBANK_PATH, "kovbank", "import", "--skip-bad", "--from", h.aiken ? "aiken" : "gift", "--subject",
                  "1", input.c_str(), bank.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        int status = 0;
        struct rusage usage {};
        if (wait4(pid, &status, 0, &usage) != pid) {
            state.SkipWithError("kovbank import could not be waited for");
            break;
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        peak_kb = std::max(peak_kb, usage.ru_maxrss);
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) state.SkipWithError("kovbank import did not run");
    }
    fs::remove_all(dir);
    state.counters["MB"] = static_cast<double>(state.range(0));
    state.counters["s_per_MB"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    state.counters["maxrss_MB"] = static_cast<double>(peak_kb) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK_CAPTURE(BM_ImportHostile, tags, kBankHostile[0])->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportHostile, ampersands, kBankHostile[1])->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportHostile, tildes, kBankHostile[2])->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
// 42 MB is a million questions.
BENCHMARK_CAPTURE(BM_ImportHostile, aiken_questions, kBankHostile[3])->Arg(4)->Arg(16)->Arg(42)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportHostile, gift_skips, kBankHostile[4])->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
