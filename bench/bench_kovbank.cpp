// Speed of the question bank tool on the largest bank the editor can address: 1000 full
// questions read from CSV, laid out as kovdata, and read back with every check; and the
// memory of reading a CSV that is nothing but errors.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "bank.h"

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

} // namespace

BENCHMARK_MAIN();
