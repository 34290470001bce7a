// kovbank stats: the questions per subject of a question file, counted as the main page
// counts them, with notes on the records the navigation treats specially.
#include "kovbank.h"

#include <cstdio>

#include "bank.h"

namespace {

// Prints the questions per subject of one question file. run_stats loads the image, refuses what
// is plainly no question file, decodes it and prints the formatted counts; kovbank_add_stats only
// ties this to the command line.
const char kStatsHelp[] = R"(Count the questions of each subject in the question file KOVDATA as the main page
counts them: the records 0 to 375 with that subject number. Notes follow for record 0
(counted, never shown), record 376 (shown, not counted), questions beyond 376 (never
reached) and records missing from a short file. A file that is plainly not a question
file (text, or a size that is not a whole number of records) is refused with exit code 1.
)";

int run_stats(const std::string &path) {
    std::string image;
    if (!kovbank_load_bank(path, image)) return kBadData;
    const std::string name = kovbank_display_name(path);
    BankDecoded decoded = bank_decode(image);
    if (!kovbank_out(bank_format_stats(bank_stats(decoded), name))) return kBadData;
    // Problems in the records earn a note on standard error but leave the exit code at 0, as the
    // counts were still printed.
    if (decoded.problem_count) fprintf(stderr, "kovbank: %s has problems; kovbank check lists them\n", name.c_str());
    return kOk;
}

} // namespace

KovbankCommand kovbank_add_stats(CLI::App &app) {
    // Parsing writes the path into this string after the function has returned, so the callable
    // shares its ownership.
    auto kovdata = std::make_shared<std::string>();
    CLI::App *stats = app.add_subcommand("stats", "Count the questions per subject as the main page does");
    stats->add_option("KOVDATA", *kovdata, "the question file to count")->required()->type_name("FILE");
    stats->footer(std::string("\n") + kStatsHelp + kKovbankFooter);
    return {stats, [kovdata] { return run_stats(*kovdata); }};
}
