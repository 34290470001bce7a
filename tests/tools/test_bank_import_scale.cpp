// Import time grows with the input and no faster: for each hostile input the time per byte of
// one four times the size is compared with that of the smaller one, in one run, as a ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "bank.h"
#include "bank_hostile.h"

namespace {

// The fastest of a few imports of the input, as the bank's free records would take it.
double import_seconds(const BankHostile &h, const std::string &input) {
    double best = 1e9;
    for (int run = 0; run < 5; run++) {
        auto start = std::chrono::steady_clock::now();
        BankImportPlan plan;
        plan.room = kBankLastShown;
        const BankImportOptions options{.subject = 1, .name = "in", .typography = false};
        const BankImportSink take = [&](BankImportItem &&item) { bank_import_take(plan, item, options); };
        if (h.aiken)
            bank_read_aiken(input, take);
        else
            bank_read_gift(input, take);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        EXPECT_LE(plan.questions.size(), static_cast<size_t>(kBankLastShown));
    }
    return best;
}

TEST(BankImportScale, TimePerMegabyteDoesNotGrowWithTheSize) {
    constexpr size_t kSmall = 256 * 1024;
    for (const BankHostile &h : kBankHostile) {
        const std::string small = h.make(kSmall), large = h.make(4 * kSmall);
        double per_byte_small = import_seconds(h, small) / static_cast<double>(small.size());
        double per_byte_large = import_seconds(h, large) / static_cast<double>(large.size());
        // Linear work gives about 1; work that grows with the square of the size gives 4. The
        // margin is for a machine busy with other work while the two are timed.
        EXPECT_LT(per_byte_large / per_byte_small, 2.5) << h.name;
    }
}

} // namespace
