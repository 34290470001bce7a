// kovbank check: every problem of a question file, one a line, and the exit code that says
// whether there was any.
#include "kovbank.h"

#include <cstdio>

#include "bank.h"

namespace {

const char kCheckHelp[] = R"(Report every problem of the question file KOVDATA on standard output, one a line as
KOVDATA: record N: message. Problems are: a text with no NUL in its 500 bytes, a text
longer than 498 characters or with a line break, a subject outside 1 to 16, an answer
outside 1 to 4, an empty question, an empty choice named by the answer, a question
beyond record 999.
Empty records (answer and subject 0, all texts empty: the zero padding) are not problems.
The first 100 problems are listed, then how many more there were. A file that is plainly
not a question file (text, or a size that is not a whole number of records) is refused
with one line on standard error. Exit code 0 when the file is clean, 1 otherwise.
)";

int run_check(const std::string &path) {
    std::string image;
    if (!kovbank_load(path, image)) return kBadData;
    const std::string name = kovbank_display_name(path);
    std::string not_a_bank = bank_check_image(image);
    if (!not_a_bank.empty()) {
        fprintf(stderr, "kovbank: %s is not a question file: %s\n", name.c_str(), not_a_bank.c_str());
        return kBadData;
    }
    BankDecoded decoded = bank_decode(image);
    kovbank_print_report(stdout, decoded.problems, decoded.problem_count, "problem", name + ": ", name + ": ");
    if (decoded.problem_count == 0)
        printf("%s: %zu records, %zu questions, no problems\n", name.c_str(), decoded.records,
               decoded.questions.size());
    else
        printf("%s: %s\n", name.c_str(), kovbank_count(decoded.problem_count, "problem").c_str());
    return decoded.problem_count == 0 ? kOk : kBadData;
}

} // namespace

KovbankCommand kovbank_add_check(CLI::App &app) {
    auto kovdata = std::make_shared<std::string>();
    CLI::App *check = app.add_subcommand("check", "Report every problem of a question file");
    check->add_option("KOVDATA", *kovdata, "the question file to check")->required()->type_name("FILE");
    check->footer(std::string("\n") + kCheckHelp + kKovbankFooter);
    return {check, [kovdata] { return run_check(*kovdata); }};
}
