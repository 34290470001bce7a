// kovbank dump: the questions of a question file on standard output, as the CSV build reads,
// as JSON, or as Aiken or GIFT for the learning platforms.
#include "kovbank.h"

#include <algorithm>
#include <cstdio>

#include "bank.h"

namespace {

// Writes the questions of a file in one of four formats, optionally for one subject. The callback
// gathers the flags into a DumpForm, and run_dump decodes the file, picks the questions and has
// dump_write produce the whole output as one string. Nothing reaches standard output until that
// string is complete and every text is known to fit the chosen character set. Problems and notes
// follow on standard error and decide the exit code.
const char kDumpHelp[] = R"(Write the questions of the question file KOVDATA on standard output, as CSV
(the default) or as JSON, Aiken or GIFT, in record order; --subject S writes only those
of subject S (a number 1 to 16 or its name as the main page lists it, in any case).

The CSV is what build reads: building it again gives the same records, byte for byte in
every text; a line break of the editor is a line feed inside the quoted field (\n in the
JSON). Empty records (answer and subject 0 and six empty texts, as the padding is) are
left out; build puts them back. With --excel the CSV starts with a UTF-8 byte order mark
and ends its rows with CR LF, so that a spreadsheet shows accents and degree signs
right. --delimiter and --encoding cp1252 write the separator and the character set a
spreadsheet saved the CSV with, which build reads back with the same options; a text
with a character Windows-1252 lacks is named and nothing is written. The JSON is an
array of objects whose keys are the CSV's column names.

Aiken and GIFT are what import reads, UTF-8, the choices without their stored letters
("A. " to "D. "). GIFT has a $CATEGORY: with the subject's name before each subject's
questions, the right choice marked =, the explanation as the general feedback (####) and
its special characters escaped. Aiken has no subjects and no explanations, and a line
break in a text becomes a blank. A question the format cannot carry (no answer 1 to 4,
no question text, fewer than two choices, in GIFT no subject 1 to 16) is left out with a
note on standard error; so is noted what import would read back otherwise: blanks at the
ends of a text (blanks alone read as no text), a choice without its letter (given one) or
of its letter alone (read as empty).

Problems (see check) are reported on standard error and make the exit code 1, as does a
question left out; what can be read is still written, a text with no NUL taken whole, a
cut-short last record left out.
)";

// The values index both formats and flags in kovbank_add_dump, and the callback loops from
// kDumpJson to kDumpGift. CSV must stay 0 and the order must match flags; a further format needs
// both arrays extended and that loop's end moved.
enum DumpFormat { kDumpCsv, kDumpJson, kDumpAiken, kDumpGift };

// What is asked of a dump: the format, and for CSV the spreadsheet's own form.
struct DumpForm {
    // CSV holds when no format flag is given, which is why the callback never looks at --csv.
    DumpFormat format = kDumpCsv;
    bool excel = false;
    // The same options type build reads with, so a separator and character set given to both
    // commands mean the same.
    BankCsvOptions csv;
};

// Aiken and GIFT add to notes, what they leave out or change; CSV adds to unwritable, the texts
// its character set cannot hold. JSON touches neither. The CSV case leaves the switch for the
// final return.
std::string dump_write(const DumpForm &form, const std::vector<BankQuestion> &questions,
                       std::vector<std::string> &notes, std::vector<std::string> &unwritable) {
    switch (form.format) {
        case kDumpJson: return bank_write_json(questions);
        case kDumpAiken: return bank_write_aiken(questions, notes);
        case kDumpGift: return bank_write_gift(questions, notes);
        case kDumpCsv: break;
    }
    return bank_write_csv(questions, form.csv, form.excel, unwritable);
}

int run_dump(const std::string &path, const DumpForm &form, const std::string &subject_text) {
    // Subjects count from 1, so 0 serves twice: without --subject it means no filter, while 0 for
    // a given text means it was not recognised. The next line tells the two apart, before the file
    // is even loaded.
    int subject = subject_text.empty() ? 0 : kovbank_subject(subject_text);
    if (!subject_text.empty() && !subject) return kBadData;
    std::string image;
    if (!kovbank_load(path, image)) return kBadData;
    BankDecoded decoded = bank_decode(image);
    std::vector<BankQuestion> chosen;
    for (const BankQuestion &q : decoded.questions)
        if (!subject || q.subject == subject) chosen.push_back(q);
    std::vector<std::string> notes, unwritable;
    std::string out = dump_write(form, chosen, notes, unwritable);
    const std::string name = kovbank_display_name(path);
    // A character the spreadsheet's character set lacks would come back as another: nothing
    // is written rather than a CSV that builds a different bank.
    if (!unwritable.empty()) {
        // Unlike the decoded problems, this list is cut here, while its full size is still passed
        // as the count. With 130 texts and a limit of 100, 100 are listed and the total stays 130.
        std::vector<std::string> shown(unwritable.begin(),
                                       unwritable.begin() +
                                           static_cast<std::ptrdiff_t>(std::min(unwritable.size(), kBankReportLimit)));
        kovbank_print_report(stderr, shown, unwritable.size(), "text", "kovbank: " + name + ": ", "kovbank: ");
        fprintf(stderr, "kovbank: %s cannot be written as Windows-1252; nothing written (leave out --encoding)\n",
                bank_count(unwritable.size(), "text").c_str());
        return kBadData;
    }
    // The questions go out before the reports, so a file with problems still yields what could be
    // read. If this write fails, the reports are skipped.
    if (!kovbank_out(out)) return kBadData;
    // These cover the whole file, not just the chosen questions: a problem in a record of another
    // subject still makes the exit code kBadData under --subject.
    kovbank_print_report(stderr, decoded.problems, decoded.problem_count, "problem", "kovbank: " + name + ": ",
                         "kovbank: ");
    bool left_out = false;
    // A question left out is known only by this phrase in its note, so the writers' wording and
    // this search must change together. All notes are searched, not just those shown; a note
    // without the phrase leaves the exit code alone.
    for (const std::string &n : notes) left_out = left_out || n.find(": left out: ") != std::string::npos;
    std::vector<std::string> shown(
        notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(std::min(notes.size(), kBankReportLimit)));
    kovbank_print_report(stderr, shown, notes.size(), "note", "kovbank: " + name + ": ", "kovbank: ");
    return decoded.problem_count == 0 && !left_out ? kOk : kBadData;
}

} // namespace

KovbankCommand kovbank_add_dump(CLI::App &app) {
    struct Args {
        std::string kovdata, subject, delimiter = ",", encoding = "utf-8";
        bool formats[4] = {};
        bool excel = false;
    };
    auto a = std::make_shared<Args>();
    CLI::App *dump = app.add_subcommand("dump", "Write a question file's questions as CSV, JSON, Aiken or GIFT");
    dump->add_option("KOVDATA", a->kovdata, "the question file to read")->required()->type_name("FILE");
    // Kept in the order of DumpFormat, because flags[kDumpCsv] is looked up by value below.
    CLI::Option *flags[] = {
        dump->add_flag("--csv", a->formats[kDumpCsv], "write CSV, the form build reads (the default)"),
        dump->add_flag("--json", a->formats[kDumpJson], "write JSON"),
        dump->add_flag("--aiken", a->formats[kDumpAiken], "write Aiken, which import reads"),
        dump->add_flag("--gift", a->formats[kDumpGift], "write GIFT, which import reads"),
    };
    // Makes a pair such as --json --gift a parse error. The test for the same flag is needed
    // because CLI11 does not let an option exclude itself.
    for (CLI::Option *f : flags)
        for (CLI::Option *other : flags)
            if (f != other) f->excludes(other);
    CLI::Option *excel_flag = dump->add_flag("--excel", a->excel, "CSV for a spreadsheet: byte order mark, CR LF");
    // --excel goes with --csv or with no format flag, since a byte order mark and CR LF row ends
    // belong to the CSV writer alone.
    for (CLI::Option *f : flags)
        if (f != flags[kDumpCsv]) excel_flag->excludes(f);
    CLI::Option *delimiter = dump->add_option("--delimiter", a->delimiter, "the CSV's field separator: , (the default), ';', tab, ...")
        ->type_name("CHAR")
        ->transform(CLI::Validator(kovbank_check_delimiter, "", "delimiter"));
    CLI::Option *encoding = dump->add_option("--encoding", a->encoding, "the CSV's character set: utf-8 (the default) or cp1252")
        ->type_name("NAME")
        ->transform(CLI::IsMember({"utf-8", "cp1252"}, CLI::ignore_case));
    for (CLI::Option *f : flags)
        if (f != flags[kDumpCsv]) delimiter->excludes(f), encoding->excludes(f);
    dump->add_option("--subject", a->subject, "write only the questions of subject S")->type_name("S");
    dump->footer(std::string("\n") + kDumpHelp + kKovbankFooter);
    return {dump, [a] {
                DumpForm form;
                // At most one of these can be set, thanks to the exclusions above, so the order of
                // the loop does not matter.
                for (int f = kDumpJson; f <= kDumpGift; f++)
                    if (a->formats[f]) form.format = static_cast<DumpFormat>(f);
                form.excel = a->excel;
                form.csv.delimiter = a->delimiter[0];
                form.csv.cp1252 = a->encoding == "cp1252";
                return run_dump(a->kovdata, form, a->subject);
            }};
}
