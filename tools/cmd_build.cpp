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
the row starts on (the first 100, then how many more), and then nothing is written.
KOVDATA is written under a temporary name and renamed, so an existing KOVDATA is either
kept as it was or wholly replaced; the file it replaces is kept as KOVDATA~ (one backup,
replaced each time). A symbolic link is followed: its target is replaced, and the backup
sits beside it. A KOVDATA that is a device, a FIFO, a socket or a directory is refused.
)";

int run_build(const std::string &csv_path, const std::string &out_path, bool no_pad) {
    std::string csv;
    if (!kovbank_load(csv_path, csv)) return kBadData;
    BankCsvResult result = bank_read_csv(csv, kovbank_display_name(csv_path));
    if (result.error_count) {
        kovbank_print_report(stderr, result.errors, result.error_count, "error", "", "kovbank: ");
        fprintf(stderr, "kovbank: %s; %s not written\n", kovbank_count(result.error_count, "error").c_str(),
                kovbank_display_name(out_path).c_str());
        return kBadData;
    }
    return kovbank_write_bank(out_path, bank_image(result.questions, !no_pad), result.questions.size());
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
