// kovbank import: the questions of an Aiken or GIFT file added into the free records of a
// question file, every question checked first and the file written whole or not at all.
#include "kovbank.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

#include "bank.h"

namespace {

// Adds questions read from an Aiken or GIFT file to the free records of a question file.
// run_import first loads the target without a lock to count its free records, then streams the
// input through a sink into a BankImportPlan, which gathers questions, messages and counts. Only
// when the plan passes is the target locked, read again, filled in memory, checked for layout and
// saved. Each failure before the save returns with the question file as it was.
const char kImportHelp[] = R"(Add the questions of INPUT, an Aiken or GIFT file (UTF-8; a byte order mark and LF,
CR LF or CR line ends are allowed), to the question file KOVDATA, which is made of 377
empty records when it does not exist. Each question goes into the lowest-numbered free
record from 1 on (a record with answer 0 and an empty question text); a record in use is
never overwritten, and nothing goes past record 376, the last the navigation shows.

Choices are stored with their letter, "A. " to "D. ", as the output window shows them,
so a choice holds 495 characters of its own; texts follow build's rules otherwise, and
--typography makes curly quotes, dashes, ellipses, non-breaking blanks and (c), (R),
(TM) plain as there. Aiken has no subjects and no explanations: --subject is required.
GIFT: a $CATEGORY: whose last part names a subject sets the subject of the questions
after it (otherwise --subject applies). Imported are multiple choice with one = answer
and one to three ~ answers (weights on the ~ answers are dropped with a note),
true/false ({T}, {F}), and missing word (text after the answers: the blank is "_____").
The explanation is the general feedback (####), else the right answer's feedback, else
the wrong answers'; the other feedbacks follow it a line each as far as 498 characters
allow, and what is cut or left out is noted. Skipped with a note are essay, matching,
short answer, numerical, multiple response (%weights% without an = answer, or several =
answers) and more than four choices. Text formats [plain], [markdown], [moodle] and
[html] are read on the question, each choice and each feedback (a part without one takes
the question's); HTML (also the default [moodle]) is read as a browser shows it; a \n
is a blank in [html], as in a page's source, and a line break in [moodle].

Every fault is reported on standard error as kovbank: FILE:LINE: "question": message,
LINE being the question's first line, and then nothing is written; --skip-bad skips the
faulty questions and imports the others (exit 1 when that leaves none). KOVDATA is
written under a temporary name and renamed, so it is either kept as it was or wholly
replaced; the file it replaced is kept as KOVDATA~. A read-only KOVDATA is refused
unless --force is given, and a link another user made in a shared folder as by build.
KOVDATA is locked from reading it to its replacement, so a save of the study guide lands
before or after. Each question is laid out as the study page shows it in its record, as
build does: what the page would not show or would run together is reported as kovbank:
FILE:LINE: warning: record N: message. --strict makes warnings errors. S is a subject
number 1 to 16 or its name as the main page lists it, in any case.
)";

// The options as typed. from and subject stay text until run_import reads them, and an empty
// subject means that --subject was not given.
struct ImportArgs {
    std::string from, subject, input, kovdata;
    bool skip_bad = false, strict = false, typography = false, force = false;
};

// The bank to add to, or 377 empty records when there is no such file yet.
bool load_target(const std::string &path, std::string &image) {
    struct stat st;
    // Only a file that does not exist counts as new. Another failure of stat, such as a directory
    // that may not be searched, goes on to kovbank_load, which reports it, so an unreadable bank
    // is not taken for an empty one.
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        // Zero bytes make free records: answer 0 and an empty text. With records of 3004 bytes the
        // new image has 377 * 3004 = 1132508 bytes.
        image.assign(static_cast<size_t>(kBankPadRecords) * QRECSIZE, '\0');
        return true;
    }
    if (!kovbank_load(path, image)) return false;
    // Two records and 100 bytes more, 6108 bytes, leave a remainder of 100 and are refused.
    if (image.size() % QRECSIZE == 0) return true;
    // Records after a cut-short one would not land where the study guide looks for them.
    fprintf(stderr,
            "kovbank: %s: size %zu bytes is not a multiple of %zu: its last record is cut short; repair it "
            "(kovbank check) before importing\n",
            kovbank_display_name(path).c_str(), image.size(), QRECSIZE);
    return false;
}

// "1 to 3, 7, 9 to 12"
std::string record_list(const std::vector<BankQuestion> &questions) {
    // Runs are found between neighbours in the list, so the questions must stand in rising record
    // order for the shortest result.
    std::string out;
    for (size_t i = 0; i < questions.size();) {
        // j ends on the last question of the run that starts at i, and is i itself for a lone
        // record.
        size_t j = i;
        while (j + 1 < questions.size() && questions[j + 1].record == questions[j].record + 1) j++;
        out += (out.empty() ? "" : ", ") + std::to_string(questions[i].record);
        // A run of two is written as a pair and only three or more as a range: records 4, 5, 9,
        // 10, 11 give "4, 5, 9 to 11".
        if (j > i) out += (j == i + 1 ? ", " : " to ") + std::to_string(questions[j].record);
        i = j + 1;
    }
    return out;
}

// Needs plan.over to be at least 1, as the caller tests: over - 1 would wrap round at 0. With 5
// questions kept and 3 over, the message names the first one's line "and the 2 after it" and says
// that 3 of 8 do not fit.
void report_full(const BankImportPlan &plan, const std::string &name, const std::string &kovdata) {
    std::string more = plan.over == 1 ? "" : " and the " + std::to_string(plan.over - 1) + " after it";
    fprintf(
        stderr,
        "kovbank: %s:%d: no free record left in records 1 to %d of %s for this question%s: %zu of %zu questions do not "
        "fit; import fewer, or into another file\n",
        name.c_str(), plan.over_line, kBankLastShown, kovbank_display_name(kovdata).c_str(), more.c_str(), plan.over,
        plan.questions.size() + plan.over);
}

// The page shows the record number, so each question is laid out where it landed. False when
// --strict refuses the warnings.
bool check_layout(const BankImportPlan &plan, const std::string &name, const ImportArgs &a) {
    std::vector<std::string> warnings;
    // count takes in every warning while the list may keep only the first ones, so --strict and
    // the "more" line go by count and not by the size of the list.
    size_t count = 0;
    // plan.lines runs parallel to plan.questions: entry i is the input line where question i
    // starts. Whoever adds or drops a question must do the same to both.
    for (size_t i = 0; i < plan.questions.size(); i++)
        for (const std::string &w : bank_layout_warnings(plan.questions[i]))
            bank_report(warnings, count, name + ":" + std::to_string(plan.lines[i]) + ": warning: " + w);
    // Warnings are printed with or without --strict, which decides only whether they stop the
    // import.
    kovbank_print_report(stderr, warnings, count, "warning", "kovbank: ", "kovbank: ");
    if (!a.strict || count == 0) return true;
    fprintf(stderr, "kovbank: %s (--strict); %s not written\n", bank_count(count, "warning").c_str(),
            kovbank_display_name(a.kovdata).c_str());
    return false;
}

// Faulty questions are counted among the skipped: 2 skipped and 1 bad print "3 skipped, 1 of them
// with faults". False means that standard output could not be written, not that the import failed.
bool report_imported(const BankImportPlan &plan, const std::string &kovdata, const std::string &kept) {
    size_t n = plan.questions.size();
    std::string into = n ? (n == 1 ? " into record " : " into records ") + record_list(plan.questions) : "";
    std::string faulty = plan.bad ? ", " + std::to_string(plan.bad) + " of them with faults" : "";
    std::string backup = kept.empty() ? "" : "; the previous file is kept as " + kovbank_display_name(kept);
    return kovbank_out(kovbank_display_name(kovdata) + ": " + bank_count(n, "question") + " imported" + into + "; " +
                       std::to_string(plan.skipped + plan.bad) + " skipped" + faulty + backup + "\n");
}

int run_import(const ImportArgs &a) {
    // 0 means no subject, either because none was given or because the name is unknown; the next
    // line tells the two apart, and kovbank_subject has already reported the unknown one.
    int subject = a.subject.empty() ? 0 : kovbank_subject(a.subject);
    if (!a.subject.empty() && !subject) return kBadData;
    bool aiken = a.from == "aiken";
    // GIFT may go on without a subject, since a $CATEGORY line can still set one.
    if (aiken && !subject) {
        fprintf(stderr,
                "kovbank: Aiken files name no subject: give --subject S (a number 1 to 16 or a subject name)\n");
        return kBadData;
    }
    std::string input, image;
    // This first copy of the target serves to count the room and to refuse a damaged file early;
    // it is read again under the lock before anything is placed.
    if (!kovbank_load(a.input, input) || !load_target(a.kovdata, image)) return kBadData;
    const std::string name = kovbank_display_name(a.input);
    // Tested before either reader runs, as both expect UTF-8.
    if (bank_import_is_utf16(input)) {
        fprintf(stderr, "kovbank: %s:1: the file is UTF-16: save it as UTF-8\n", name.c_str());
        return kBadData;
    }
    // The questions are taken one at a time as the reader finds them: only those the free
    // records can hold are kept, the rest counted, so a huge file does not fill the memory.
    BankImportPlan plan;
    // room must be complete before the first question is taken, for it decides which are kept and
    // which only counted in over.
    plan.room = 0;
    // Record 0 is left out because the navigation never shows it, and the count ends at the last
    // record shown, so room is at most 376 even in a longer file.
    for (int r = 1; r <= kBankLastShown; r++)
        if (bank_record_free(image, r)) plan.room++;
    const BankImportOptions options{.subject = subject, .name = name, .typography = a.typography};
    // The sink holds plan and options by reference, so both must outlive the reading below.
    const BankImportSink take = [&](BankImportItem &&item) { bank_import_take(plan, item, options); };
    if (aiken)
        bank_read_aiken(input, take);
    else
        bank_read_gift(input, take);
    // Printed before the tests that may refuse the import, so that the user sees the faults behind
    // a refusal.
    kovbank_print_report(stderr, plan.messages, plan.message_count, "message", "kovbank: ", "kovbank: ");
    // Faults are tested before room: a file with both gets the fault message first, and the one
    // about room only with --skip-bad or once the faults are mended.
    if (plan.bad && !a.skip_bad) {
        fprintf(stderr, "kovbank: %d %s; %s not written (--skip-bad imports the others)\n", plan.bad,
                plan.bad == 1 ? "question has a fault" : "questions have faults",
                kovbank_display_name(a.kovdata).c_str());
        return kBadData;
    }
    if (plan.over) {
        report_full(plan, name, a.kovdata);
        fprintf(stderr, "kovbank: %s not written\n", kovbank_display_name(a.kovdata).c_str());
        return kBadData;
    }
    // The input is read and checked before the question file is locked: a large one takes its
    // time, and a save of the study guide made meanwhile lands in the file read again here.
    std::string error, kept;
    // The lock belongs to this scope and covers the second read, the placing and the save. Taking
    // it later, or reading before it, would let a save made in between be overwritten with older
    // records.
    BankLock lock;
    if (!bank_lock(a.kovdata, lock, error)) {
        fprintf(stderr, "kovbank: %s\n", error.c_str());
        return kBadData;
    }
    // Replaces the earlier image completely, so the room counted from that one may no longer hold.
    if (!load_target(a.kovdata, image)) return kBadData;
    // Returns how many questions found a record. Fewer than asked means that another program has
    // filled records since the count; the partly filled image is only in memory and is dropped.
    if (bank_import_place(image, plan.questions) < plan.questions.size()) {
        fprintf(stderr,
                "kovbank: %s was written to while %s was read and has no longer room for its %zu questions; %s not "
                "written\n",
                kovbank_display_name(a.kovdata).c_str(), name.c_str(), plan.questions.size(),
                kovbank_display_name(a.kovdata).c_str());
        return kBadData;
    }
    // Has to follow the placing, since the layout depends on the record number each question was
    // given.
    if (!check_layout(plan, name, a)) return kBadData;
    // With nothing to import the save is left out, so no empty KOVDATA is made and no backup
    // replaced. kept receives the name of the backup for the report and stays empty when there is
    // none.
    if (!plan.questions.empty() && !bank_save(a.kovdata, image, error, BankBackup::kKeep, &kept, a.force)) {
        fprintf(stderr, "kovbank: %s\n", error.c_str());
        return kBadData;
    }
    // By now the file is already replaced; exit code 1 here tells only that the report could not
    // be written.
    if (!report_imported(plan, a.kovdata, kept)) return kBadData;
    // Faults skipped and nothing left to import: the file did not do what was asked.
    return plan.bad && plan.questions.empty() ? kBadData : kOk;
}

} // namespace

KovbankCommand kovbank_add_import(CLI::App &app) {
    // Shared with the callable returned below, because the options are filled in and read after
    // this function has ended.
    auto a = std::make_shared<ImportArgs>();
    CLI::App *import = app.add_subcommand("import", "Add the questions of an Aiken or GIFT file to a question file");
    import->add_option("--from", a->from, "the format of INPUT")
        ->required()
        ->check(CLI::IsMember({"aiken", "gift"}))
        ->type_name("aiken|gift");
    import->add_option("--subject", a->subject, "the subject of questions the file gives none")->type_name("S");
    import->add_flag("--skip-bad", a->skip_bad, "skip faulty questions and import the others");
    import->add_flag("--typography", a->typography,
                     "make curly quotes, dashes, ellipses and non-breaking blanks plain");
    import->add_flag("--strict", a->strict, "take layout warnings as errors");
    import->add_flag("--force", a->force, kKovbankForceHelp);
    import->add_option("INPUT", a->input, "the Aiken or GIFT file")->required()->type_name("FILE");
    import->add_option("KOVDATA", a->kovdata, "the question file to add to")
        ->required()
        ->type_name("FILE")
        ->check([](const std::string &path) {
            // An empty string accepts the path and any other text is the error CLI11 shows. A
            // standard stream cannot be read, locked and then replaced by renaming.
            return path == "-" ? std::string("KOVDATA must be a file, which import reads and adds to") : std::string();
});
import->footer(std::string("\n") + kImportHelp + kKovbankFooter);
return {import, [a] { return run_import(*a); }};
}
