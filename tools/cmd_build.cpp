// kovbank build: a question file from a CSV question list, checked first and written whole
// or not at all.
#include "kovbank.h"

#include <cstdio>

#include "bank.h"

namespace {

// Builds a question file from a CSV list and refuses to write anything while there is an error
// against the list. kovbank_add_build only registers the options and returns a callback; nothing
// is read until that callback runs and hands the parsed options to run_build. There the CSV is
// loaded, bank_read_csv parses and checks it, the errors and warnings are printed, and only then
// is the image made and passed to the writer. The text below becomes the footer of the
// subcommand's help.
const char kBuildHelp[] = R"(Build a question file KOVDATA from the question list CSV.

The CSV is UTF-8 (a byte order mark is allowed; --encoding cp1252 reads a file saved as
Windows-1252), quoted as RFC 4180 says, separated by commas (--delimiter ';' or
--delimiter tab for other separators), and starts with this header row (names in any
case, blanks around them allowed):
  record,subject,answer,question,choice1,choice2,choice3,choice4,explanation
Each further row becomes the record with its number:
  record       0 to 999, each number once
  subject      1 to 16, the position in the main page's subject list, or the name it
               shows there, in any case ("fuel", "Ice/Rain")
  answer       1 to 4, the correct choice
  texts        at most 498 characters, all in code page 437
  question     must not be empty (blanks alone count as empty)
  choices      may be empty, except the one the answer names
  explanation  may be empty
A line break inside a quoted field is a line feed, the editor's line break (CR LF counts
as one); a carriage return alone is refused. Blanks inside the texts are kept; blanks
around the numbers are allowed; blank lines are skipped. --typography turns the
punctuation spreadsheets put in (curly quotes, en and em dashes, the ellipsis,
non-breaking blanks) into plain ASCII instead of refusing it. Records without a row are
zero records, and the file is padded with zero records to 377 records (0 to 376, every
record the navigation visits) unless --no-pad is given. A CSV with only its header row
builds 377 zero records for the editor to fill.

Every fault is reported on standard error as kovbank: FILE:LINE: message, LINE being the
line the row starts on (the first 100, then how many more), and then nothing is written.
KOVDATA is written under a temporary name and renamed, so an existing KOVDATA is either
kept as it was or wholly replaced; the file it replaces is kept as KOVDATA~ (one backup,
replaced each time). A symbolic link is followed: its target is replaced, and the backup
sits beside it; one that another user made in a folder everyone may write to (sticky, as
/tmp) is refused. A KOVDATA that is a device, a FIFO, a socket or a directory is
refused, and so is a read-only one unless --force is given. While KOVDATA is replaced it
is locked, and a save of the study guide waits for the lock (as build waits a few
seconds for a save to end).

Each question is laid out as the study page shows it (77 columns, 30 rows): a text that
starts below the last row, runs past it, or runs into another text is reported on
standard error as kovbank: FILE:LINE: warning: record N: message, as is a question in
record 0 or above 376, which the navigation never shows. --strict makes warnings errors.
)";

// Each return before the last one leaves out_path untouched, so the checks must stay ahead of
// kovbank_write_bank. Its result is the exit code once the list has passed.
int run_build(const std::string &csv_path, const std::string &out_path, bool no_pad, bool strict, bool force,
              const BankCsvOptions &options) {
    std::string csv;
    if (!kovbank_load(csv_path, csv)) return kBadData;
    BankCsvResult result = bank_read_csv(csv, kovbank_display_name(csv_path), options);
    // The count travels beside the list because a capped list can be shorter: bank_report stops
    // keeping messages at kBankReportLimit but goes on counting. Decisions below therefore use the
    // counts, not the sizes of the lists.
    kovbank_print_report(stderr, result.errors, result.error_count, "error", "kovbank: ", "kovbank: ");
    kovbank_print_report(stderr, result.warnings, result.warning_count, "warning", "kovbank: ", "kovbank: ");
    // Warnings alone stop the build only under --strict; otherwise they are printed and the file
    // is still written.
    bool strict_fails = strict && result.warning_count;
    if (result.error_count || strict_fails) {
        // Two errors and one warning under --strict read "2 errors, 1 warning (--strict)"; without
        // --strict the warning is not mentioned, as it did not stop the build. With warnings alone
        // the text starts empty, so no comma is put in front.
        std::string counts = result.error_count ? bank_count(result.error_count, "error") : "";
        if (strict_fails)
            counts += (counts.empty() ? "" : ", ") + bank_count(result.warning_count, "warning") + " (--strict)";
        fprintf(stderr, "kovbank: %s; %s not written\n", counts.c_str(), kovbank_display_name(out_path).c_str());
        return kBadData;
    }
    // The count passed on is that of the rows read, not of the records in the image, which padding
    // can make larger: a CSV with only its header passes 0 questions.
    return kovbank_write_bank(out_path, bank_image(result.questions, !no_pad), result.questions.size(), force);
}

} // namespace

KovbankCommand kovbank_add_build(CLI::App &app) {
    struct Args {
        std::string csv, kovdata, delimiter = ",", encoding = "utf-8";
        bool no_pad = false, strict = false, typography = false, force = false;
    };
    // CLI11 keeps references to these members and fills them during parsing, after this function
    // has returned. The callback holds a copy of the pointer, which keeps them alive until it
    // runs.
    auto a = std::make_shared<Args>();
    CLI::App *build = app.add_subcommand("build", "Build a question file from a CSV question list");
    build->add_option("CSV", a->csv, "the question list")->required()->type_name("FILE");
    build->add_option("KOVDATA", a->kovdata, "the question file to write")->required()->type_name("FILE");
    build->add_flag("--no-pad", a->no_pad, "write only up to the highest record in the CSV");
    // A transform may rewrite the value, which matters here: the callback takes only the first
    // character, so a word such as "tab" has to be the separator itself by then, or 't' would be
    // used.
    build->add_option("--delimiter", a->delimiter, "the field separator: , (the default), ';', tab, ...")
        ->type_name("CHAR")
        ->transform(CLI::Validator(kovbank_check_delimiter, "", "delimiter"));
    // As a transform, IsMember replaces what was typed with the spelling in the set. "CP1252"
    // arrives as "cp1252", which the exact comparison in the callback relies on.
    build->add_option("--encoding", a->encoding, "the CSV's character set: utf-8 (the default) or cp1252")
        ->type_name("NAME")
        ->transform(CLI::IsMember({"utf-8", "cp1252"}, CLI::ignore_case));
    build->add_flag("--typography", a->typography, "make curly quotes, dashes, ellipses and non-breaking blanks plain");
    build->add_flag("--strict", a->strict, "take layout warnings as errors");
    build->add_flag("--force", a->force, kKovbankForceHelp);
    build->footer(std::string("\n") + kBuildHelp + kKovbankFooter);
    return {build, [a] {
                BankCsvOptions options = {
                    .delimiter = a->delimiter[0], .cp1252 = a->encoding == "cp1252", .typography = a->typography};
                return run_build(a->csv, a->kovdata, a->no_pad, a->strict, a->force, options);
            }};
}
