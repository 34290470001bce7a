// kovbank dump: the questions of a question file on standard output, as the CSV build reads
// or as JSON.
#include "kovbank.h"

#include <cstdio>

#include "bank.h"

namespace {

const char kDumpHelp[] = R"(Write the questions of the question file KOVDATA on standard output, as CSV
(the default) or as JSON.

The CSV is what build reads: building it again gives the same records, byte for byte
in every text; a line break of the editor is a line feed inside the quoted field (\n in
the JSON). Empty records (answer and subject 0 and six empty texts, as the padding is)
are left out; build puts them back. With --excel the CSV starts with a UTF-8 byte order
mark and ends its rows with CR LF, so that a spreadsheet shows accents and degree signs
right. The JSON is an array of objects whose keys are the CSV's column names.

Problems (see check) are reported on standard error and make the exit code 1; what can
be read is still written, a text with no NUL taken whole, a cut-short last record left out.
)";

int run_dump(const std::string &path, bool json, bool excel) {
    std::string image;
    if (!kovbank_load(path, image)) return kBadData;
    BankDecoded decoded = bank_decode(image);
    if (!kovbank_put(stdout, json ? bank_write_json(decoded.questions) : bank_write_csv(decoded.questions, excel))) {
        fprintf(stderr, "kovbank: cannot write standard output\n");
        return kBadData;
    }
    kovbank_print_report(stderr, decoded.problems, decoded.problem_count, "problem",
                         "kovbank: " + kovbank_display_name(path) + ": ", "kovbank: ");
    return decoded.problem_count == 0 ? kOk : kBadData;
}

} // namespace

KovbankCommand kovbank_add_dump(CLI::App &app) {
    struct Args {
        std::string kovdata;
        bool csv = false, json = false, excel = false;
    };
    auto a = std::make_shared<Args>();
    CLI::App *dump = app.add_subcommand("dump", "Write a question file's questions as CSV or JSON");
    dump->add_option("KOVDATA", a->kovdata, "the question file to read")->required()->type_name("FILE");
    CLI::Option *csv_flag = dump->add_flag("--csv", a->csv, "write CSV, the form build reads (the default)");
    CLI::Option *json_flag = dump->add_flag("--json", a->json, "write JSON");
    CLI::Option *excel_flag = dump->add_flag("--excel", a->excel, "CSV for a spreadsheet: byte order mark, CR LF");
    csv_flag->excludes(json_flag);
    excel_flag->excludes(json_flag);
    dump->footer(std::string("\n") + kDumpHelp + kKovbankFooter);
    return {dump, [a] { return run_dump(a->kovdata, a->json, a->excel); }};
}
