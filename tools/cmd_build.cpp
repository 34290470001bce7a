// kovbank build: a question file from a CSV question list, checked first and written whole
// or not at all.
#include "kovbank.h"

#include <cstdio>

#include "bank.h"

namespace {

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

int run_build(const std::string &csv_path, const std::string &out_path, bool no_pad) {
    std::string csv;
    if (!kovbank_load(csv_path, csv)) return kBadData;
    BankCsvResult result = bank_read_csv(csv, kovbank_display_name(csv_path));
    if (!result.errors.empty()) {
        for (const std::string &e : result.errors) fprintf(stderr, "kovbank: %s\n", e.c_str());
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

} // namespace

KovbankCommand kovbank_add_build(CLI::App &app) {
    struct Args {
        std::string csv, kovdata;
        bool no_pad = false;
    };
    auto a = std::make_shared<Args>();
    CLI::App *build = app.add_subcommand("build", "Build a question file from a CSV question list");
    build->add_option("CSV", a->csv, "the question list")->required()->type_name("FILE");
    build->add_option("KOVDATA", a->kovdata, "the question file to write")->required()->type_name("FILE");
    build->add_flag("--no-pad", a->no_pad, "write only up to the highest record in the CSV");
    build->footer(std::string("\n") + kBuildHelp + kKovbankFooter);
    return {build, [a] { return run_build(a->csv, a->kovdata, a->no_pad); }};
}
