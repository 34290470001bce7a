// The kovbank command line: the build, dump, check and stats commands over the bank library,
// their help texts, and the exit codes (0 ok, 1 bad data or files, 2 bad usage).
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "bank.h"

namespace {

enum Exit { kOk = 0, kBadData = 1, kBadUsage = 2 };

const char kBuildHelp[] = R"(Build a question file KOVDATA from the question list CSV.

The CSV is UTF-8 (a byte order mark is allowed), quoted as RFC 4180 says, and starts with
this header row:
  record,subject,answer,question,choice1,choice2,choice3,choice4,explanation
Each further row becomes the record with its number:
  record       0 to 999, each number once
  subject      1 to 16, the position in the main page's subject list
  answer       1 to 4, the correct choice
  texts        at most 498 characters, all in code page 437, no line breaks
  question     must not be empty (blanks alone count as empty)
  choices      may be empty, except the one the answer names
  explanation  may be empty
Blanks inside the texts are kept; blanks around the numbers are allowed; blank lines are
skipped. Records without a row are zero records, and the file is padded with zero
records to 377 records (0 to 376, every record the navigation visits) unless --no-pad is
given. A CSV with only its header row builds 377 zero records for the editor to fill.

Every fault is reported on standard error as FILE:LINE: message, LINE being the line
the row starts on, and then nothing is written. KOVDATA is written under a temporary
name and renamed, so an existing KOVDATA is either kept as it was or wholly replaced.
)";

const char kDumpHelp[] = R"(Write the questions of the question file KOVDATA on standard output, as CSV
(the default) or as JSON.

The CSV is what build reads: building it again gives the same records, byte for byte
in every text. Empty records (answer and subject 0 and six empty texts, as the padding
is) are left out; build puts them back. The JSON is an array of objects whose keys are
the CSV's column names.

Problems (see check) are reported on standard error and make the exit code 1; what can
be read is still written, a text with no NUL taken whole, a cut-short last record left out.
)";

const char kCheckHelp[] = R"(Report every problem of the question file KOVDATA on standard output, one a line as
KOVDATA: record N: message. Problems are: a size that is not a multiple of 3004 bytes
(a cut-short last record), a text with no NUL in its 500 bytes, a text longer than 498
characters or with a line break, a subject outside 1 to 16, an answer outside 1 to 4,
an empty question, an empty choice named by the answer, a question beyond record 999.
Empty records (answer and subject 0, all texts empty: the zero padding) are not problems.
Exit code 0 when the file is clean, 1 otherwise.
)";

const char kStatsHelp[] = R"(Count the questions of each subject in the question file KOVDATA as the main page
counts them: the records 0 to 375 with that subject number. Notes follow for record 0
(counted, never shown), record 376 (shown, not counted), questions beyond 376 (never
reached) and records missing from a short file.
)";

const char kFooter[] = R"(
A FILE of - is standard input (a file read) or standard output (KOVDATA written).
Exit codes: 0 ok; 1 bad data, or a file that cannot be read or written; 2 bad usage.)";

std::string display_name(const std::string &path) { return path == "-" ? "<stdin>" : path; }

bool load(const std::string &path, std::string &bytes) {
    std::string error;
    if (bank_load(path, bytes, error)) return true;
    fprintf(stderr, "kovbank: %s\n", error.c_str());
    return false;
}

bool put(FILE *f, const std::string &text) {
    return fwrite(text.data(), 1, text.size(), f) == text.size() && fflush(f) == 0;
}

int run_build(const std::string &csv_path, const std::string &out_path, bool no_pad) {
    std::string csv;
    if (!load(csv_path, csv)) return kBadData;
    BankCsvResult result = bank_read_csv(csv, display_name(csv_path));
    if (!result.errors.empty()) {
        for (const std::string &e : result.errors) fprintf(stderr, "%s\n", e.c_str());
        fprintf(stderr, "kovbank: %zu %s; %s not written\n", result.errors.size(),
                result.errors.size() == 1 ? "error" : "errors", out_path.c_str());
        return kBadData;
    }
    std::string image = bank_image(result.questions, !no_pad);
    std::string error;
    if (!bank_save(out_path, image, error)) {
        fprintf(stderr, "kovbank: %s\n", error.c_str());
        return kBadData;
    }
    if (out_path != "-")
        printf("%s: %zu questions in %zu records\n", out_path.c_str(), result.questions.size(),
               image.size() / QRECSIZE);
    return kOk;
}

int run_dump(const std::string &path, bool json) {
    std::string image;
    if (!load(path, image)) return kBadData;
    BankDecoded decoded = bank_decode(image);
    if (!put(stdout, json ? bank_write_json(decoded.questions) : bank_write_csv(decoded.questions))) {
        fprintf(stderr, "kovbank: cannot write standard output\n");
        return kBadData;
    }
    for (const std::string &p : decoded.problems) fprintf(stderr, "%s: %s\n", display_name(path).c_str(), p.c_str());
    return decoded.problems.empty() ? kOk : kBadData;
}

int run_check(const std::string &path) {
    std::string image;
    if (!load(path, image)) return kBadData;
    BankDecoded decoded = bank_decode(image);
    const std::string name = display_name(path);
    for (const std::string &p : decoded.problems) printf("%s: %s\n", name.c_str(), p.c_str());
    if (decoded.problems.empty())
        printf("%s: %zu records, %zu questions, no problems\n", name.c_str(), decoded.records,
               decoded.questions.size());
    else
        printf("%s: %zu %s\n", name.c_str(), decoded.problems.size(),
               decoded.problems.size() == 1 ? "problem" : "problems");
    return decoded.problems.empty() ? kOk : kBadData;
}

int run_stats(const std::string &path) {
    std::string image;
    if (!load(path, image)) return kBadData;
    BankDecoded decoded = bank_decode(image);
    printf("%s", bank_format_stats(bank_stats(decoded), display_name(path)).c_str());
    if (!decoded.problems.empty())
        fprintf(stderr, "kovbank: %s has problems; kovbank check lists them\n", display_name(path).c_str());
    return kOk;
}

} // namespace

int main(int argc, char **argv) {
    CLI::App app{"kovbank: builds, dumps, checks and counts the KOV 55 study guide's question file\n"
                 "\"kovdata\", a headerless array of 3004-byte question records.",
                 "kovbank"};
    app.footer(kFooter);
    app.require_subcommand(1);

    std::string csv_path, kovdata;
    bool no_pad = false, as_csv = false, as_json = false;

    CLI::App *build = app.add_subcommand("build", "Build a question file from a CSV question list");
    build->add_option("CSV", csv_path, "the question list")->required()->type_name("FILE");
    build->add_option("KOVDATA", kovdata, "the question file to write")->required()->type_name("FILE");
    build->add_flag("--no-pad", no_pad, "write only up to the highest record in the CSV");
    build->footer(std::string("\n") + kBuildHelp + kFooter);

    CLI::App *dump = app.add_subcommand("dump", "Write a question file's questions as CSV or JSON");
    dump->add_option("KOVDATA", kovdata, "the question file to read")->required()->type_name("FILE");
    CLI::Option *csv_flag = dump->add_flag("--csv", as_csv, "write CSV, the form build reads (the default)");
    CLI::Option *json_flag = dump->add_flag("--json", as_json, "write JSON");
    csv_flag->excludes(json_flag);
    dump->footer(std::string("\n") + kDumpHelp + kFooter);

    CLI::App *check = app.add_subcommand("check", "Report every problem of a question file");
    check->add_option("KOVDATA", kovdata, "the question file to check")->required()->type_name("FILE");
    check->footer(std::string("\n") + kCheckHelp + kFooter);

    CLI::App *stats = app.add_subcommand("stats", "Count the questions per subject as the main page does");
    stats->add_option("KOVDATA", kovdata, "the question file to count")->required()->type_name("FILE");
    stats->footer(std::string("\n") + kStatsHelp + kFooter);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        return app.exit(e) == 0 ? kOk : kBadUsage;
    }
    if (*build) return run_build(csv_path, kovdata, no_pad);
    if (*dump) return run_dump(kovdata, as_json);
    if (*check) return run_check(kovdata);
    return run_stats(kovdata);
}
