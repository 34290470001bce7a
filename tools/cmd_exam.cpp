// kovbank exam: a written exam from chosen subjects of a question file, on standard output as
// text, Markdown or HTML, with its answer key on a page of its own.
#include "kovbank.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>

#include "bank.h"
#include "visible.h"

namespace {

// Composes an exam from a question file and prints it on standard output, while notes and errors
// go to standard error so that the output can be redirected. kovbank_add_exam binds the options to
// a shared ExamArgs, which the callable it returns hands to run_exam once parsing is done.
// run_exam checks subjects and count before it reads the file, then decodes, composes with the
// seed and writes.
const char kExamHelp[] = R"(Print a written exam from the question file KOVDATA: up to N questions (--count; all by
default) of the subjects in LIST, in a random order that --seed S makes reproducible; the
seed used is printed in the header, so that the same exam can be printed again. The header
names the subjects, the count and the seed, with lines for the candidate's name and the
date; the questions follow, numbered, with their choices A to D; then, on a new page (a
form feed in text, a page break when HTML or Markdown is printed), the answer key with
each question's right letter and its explanation. --key-only prints the header and the key.

LIST is subjects parted by commas, each a number 1 to 16 or a name as the main page lists
it, in any case: --subjects "1,fuel,landing gear". Records the navigation never shows
(0, and above 376) and records with an answer outside 1 to 4 are left out, with a note on
standard error. The HTML is one file with its print styles; it needs no network.
Exit code 1 for an unknown subject, a bad count, or no question in the subjects.
)";

// The names must match the list checked in kovbank_add_exam: a name added only there would pass
// the check and print plain text.
constexpr std::pair<const char *, BankExamFormat> kFormats[] = {
    {"text", kBankExamText}, {"markdown", kBankExamMarkdown}, {"html", kBankExamHtml}};

struct ExamArgs {
    // count stays text so that a missing --count (empty) differs from a bad one, and parse_count
    // can refuse "12x" with its own message.
    std::string kovdata, count, format = "text";
    std::vector<std::string> subjects;
    uint64_t seed = 0;
    // seeded tells --seed 0 from no seed at all, as seed is 0 in both cases.
    bool seeded = false, key_only = false;
};

bool parse_subjects(const std::vector<std::string> &list, std::vector<int> &subjects) {
    for (const std::string &item : list) {
        if (item.find_first_not_of(" \t") == std::string::npos) continue; // "1,2," has an empty last item
        // kovbank_subject has printed its own message when it returns 0, so nothing is added here.
        int s = kovbank_subject(item);
        if (!s) return false;
        subjects.push_back(s);
    }
    if (subjects.empty()) fprintf(stderr, "kovbank: --subjects names no subject\n");
    return !subjects.empty();
}

bool parse_count(const std::string &text, size_t &count) {
    // 0 stands for no --count; since a typed 0 is refused below, the two cannot be confused.
    count = 0;
    if (text.empty()) return true;
    // For an unsigned type from_chars takes no sign and no leading blank, and it stops at the
    // first non-digit: "12x" gives 12 with end before the x, which the end test refuses. Overflow
    // comes back in ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (ec == std::errc() && end == text.data() + text.size() && count > 0) return true;
    fprintf(stderr, "kovbank: --count \"%s\" is not a number of questions: give a whole number 1 or more\n",
            text_visible(text).c_str());
    return false;
}

// The first kBankReportLimit numbers, as every report of kovbank keeps its first messages: a
// bank of a million stray records gets a line, not megabytes of one.
std::string record_numbers(const std::vector<int> &records) {
    std::string out;
    size_t shown = std::min(records.size(), kBankReportLimit);
    for (size_t i = 0; i < shown; i++) out += (i ? ", " : "") + std::to_string(records[i]);
    // With a limit of 3, records 0, 400, 401, 402 and 403 would read "0, 400, 401 and 2 more".
    if (shown < records.size()) out += " and " + std::to_string(records.size() - shown) + " more";
    return out;
}

void report_left_out(const BankExam &exam) {
    if (!exam.unshown.empty())
        fprintf(stderr, "kovbank: left out %s the navigation never shows (%s)\n",
                bank_count(exam.unshown.size(), "record").c_str(), record_numbers(exam.unshown).c_str());
    if (!exam.bad_answer.empty())
        fprintf(stderr, "kovbank: left out %s with an answer outside 1 to 4 (%s)\n",
                bank_count(exam.bad_answer.size(), "record").c_str(), record_numbers(exam.bad_answer).c_str());
}

int run_exam(const ExamArgs &a) {
    std::vector<int> subjects;
    size_t count;
    // parse_count sets count only when the subjects were good, so count must not be read before
    // this line has passed.
    if (!parse_subjects(a.subjects, subjects) || !parse_count(a.count, count)) return kBadData;
    std::string image;
    if (!kovbank_load(a.kovdata, image)) return kBadData;
    const std::string name = kovbank_display_name(a.kovdata);
    BankDecoded decoded = bank_decode(image);
    if (!decoded.problems.empty())
        fprintf(stderr, "kovbank: %s has problems; kovbank check lists them\n", name.c_str());
    // The seed drawn here goes into the exam like a given one; the same file, subjects and count
    // are needed with it to get the same exam again.
    uint64_t seed = a.seeded ? a.seed : std::random_device()();
    BankExam exam = bank_exam_compose(decoded.questions, subjects, count, seed);
    // Told before the test for an empty exam, so that a user left with no question sees which
    // records were dropped.
    report_left_out(exam);
    if (exam.questions.empty()) {
        std::string names;
        for (int s : exam.subjects) names += (names.empty() ? "" : ", ") + std::string(question_subject_name(s));
        fprintf(stderr, "kovbank: %s has no question in %s\n", name.c_str(), names.c_str());
        return kBadData;
    }
    // A count of 0 never gets here, so the default prints no note; --count 50 with 30 available
    // does.
    if (count > exam.available)
        fprintf(stderr, "kovbank: the subjects have %s; the exam asks %s\n",
                bank_count(exam.available, "question").c_str(), exam.available == 1 ? "it" : "all of them");
    BankExamFormat format = kBankExamText;
    for (const auto &[fname, f] : kFormats)
        if (a.format == fname) format = f;
    if (!kovbank_put(stdout, bank_exam_write(exam, format, a.key_only))) {
        fprintf(stderr, "kovbank: cannot write standard output\n");
        return kBadData;
    }
    return kOk;
}

} // namespace

KovbankCommand kovbank_add_exam(CLI::App &app) {
    // The options write into this object during parsing, after this function has returned; the
    // callable's copy of the pointer keeps it alive.
    auto a = std::make_shared<ExamArgs>();
    CLI::App *exam = app.add_subcommand("exam", "Print a written exam from chosen subjects, with its answer key");
    exam->add_option("KOVDATA", a->kovdata, "the question file")->required()->type_name("FILE");
    // expected(1) keeps the option from swallowing KOVDATA after it, the delimiter splits "1,fuel"
    // into two items, and TakeAll joins the lists of a repeated --subjects.
    exam->add_option("--subjects", a->subjects, "the subjects to ask")
        ->required()
        ->delimiter(',')
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("LIST");
    exam->add_option("--count", a->count, "ask at most N questions")->type_name("N");
    CLI::Option *seed = exam->add_option("--seed", a->seed, "the seed of the order")->type_name("S");
    exam->add_option("--format", a->format, "what to print")
        ->check(CLI::IsMember({"text", "markdown", "html"}))
        ->type_name("text|markdown|html");
    exam->add_flag("--key-only", a->key_only, "print only the header and the answer key");
    exam->footer(std::string("\n") + kExamHelp + kKovbankFooter);
    return {exam, [a, seed] {
                // count() is known only after parsing, so it is asked here and not while the
                // options are added.
                a->seeded = seed->count() > 0;
                return run_exam(*a);
            }};
}
