// kovtest --stats: the figures of the user's progress in a bank, as the text the program prints
// and its exit status, so that tests read them without a terminal or a process.
#pragma once

#include <string>

struct KovStatsResult {
    int rc;          // 0, or 1 when the bank or the progress file cannot be read
    std::string out; // for standard output
    std::string err; // one line for standard error
};
// The figures for the question file kovdata from the store the environment names; as CSV with
// csv. KOVTEST_STATE=off reads as a store with nothing in it.
KovStatsResult kovStats(const char *kovdata, bool csv);
