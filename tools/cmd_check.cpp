// kovbank check: every problem of a question file, one a line, and the exit code that says
// whether there was any.
#include "kovbank.h"

#include <cstdio>

#include "bank.h"

namespace {

// Reports what is wrong with a question file and turns it into an exit code. The decoded file
// supplies the problems, and bank_layout_warnings adds what the study page would lose for each
// decoded question. Problems and the closing summary go to standard output, warnings to standard
// error, so the two can be redirected apart. The callback from kovbank_add_check passes the path
// and --strict to run_check.
const char kCheckHelp[] = R"(Report every problem of the question file KOVDATA on standard output, one a line as
KOVDATA: record N: message. Problems are: a text with no NUL in its 500 bytes, a text
longer than 498 characters or with a carriage return, a subject outside 1 to 16, an answer
outside 1 to 4, an empty question, an empty choice named by the answer, a question beyond
record 999. Empty records (answer and subject 0, all texts empty: the zero padding) are
not problems. The first 100 problems are listed, then how many more there were. A file
that is plainly not a question file (text, or a size that is not a whole number of
records) is refused with one line on standard error.

Each question is also laid out as the study page shows it (77 columns, 30 rows): a text
that starts below the last row, runs past it, or runs into another text is a warning on
standard error as kovbank: KOVDATA: warning: record N: message, as is a question in
record 0 or above 376, which the navigation never shows.
Exit code 0 when the file has no problems (and, with --strict, no warnings), 1 otherwise.
)";

int run_check(const std::string &path, bool strict) {
    std::string image;
    if (!kovbank_load_bank(path, image)) return kBadData;
    const std::string name = kovbank_display_name(path);
    BankDecoded decoded = bank_decode(image);
    std::vector<std::string> warnings;
    size_t warning_count = 0;
    // One question can give several warnings, so warning_count may exceed the number of questions.
    // bank_report keeps the count exact after the list is full.
    for (const BankQuestion &q : decoded.questions)
        for (const std::string &w : bank_layout_warnings(q)) bank_report(warnings, warning_count, w);
    kovbank_print_report(stderr, warnings, warning_count, "warning",
                         "kovbank: " + name + ": warning: ", "kovbank: " + name + ": ");
    // Held as text rather than printed, so that problems and summary leave in a single write whose
    // failure is tested once.
    std::string report =
        kovbank_report_text(decoded.problems, decoded.problem_count, "problem", name + ": ", name + ": ");
    // With 377 records of which 376 hold questions this reads "377 records, 376 questions, no
    // problems"; two warnings under --strict then add "; 2 warnings (--strict)". Once there is a
    // problem, only the number of problems is given.
    std::string summary = decoded.problem_count == 0
                              ? bank_count(decoded.records, "record") + ", " +
                                    bank_count(decoded.questions.size(), "question") + ", no problems"
                              : bank_count(decoded.problem_count, "problem");
    if (warning_count) summary += "; " + bank_count(warning_count, "warning") + (strict ? " (--strict)" : "");
    // A report that could not be written fails the command even when the file has no problems.
    if (!kovbank_out(report + name + ": " + summary + "\n")) return kBadData;
    return decoded.problem_count == 0 && !(strict && warning_count) ? kOk : kBadData;
}

} // namespace

KovbankCommand kovbank_add_check(CLI::App &app) {
    struct Args {
        std::string kovdata;
        bool strict = false;
    };
    auto a = std::make_shared<Args>();
    CLI::App *check = app.add_subcommand("check", "Report every problem of a question file");
    check->add_option("KOVDATA", a->kovdata, "the question file to check")->required()->type_name("FILE");
    check->add_flag("--strict", a->strict, "take layout warnings as problems");
    check->footer(std::string("\n") + kCheckHelp + kKovbankFooter);
    return {check, [a] { return run_check(a->kovdata, a->strict); }};
}
