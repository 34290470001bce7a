// The kovbank command line: the subcommands over the bank library, each added by its own
// file, the exit codes (0 ok, 1 bad data or files, 2 bad usage) and the output they share.
#include "kovbank.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "bank.h"
#include "visible.h"

const char kKovbankFooter[] = R"(
A FILE of - is standard input (a file read) or standard output (KOVDATA written).
Exit codes: 0 ok; 1 bad data, or a file that cannot be read or written; 2 bad usage.)";

std::string kovbank_display_name(const std::string &path) { return path == "-" ? "<stdin>" : text_visible(path); }

std::string kovbank_report_text(const std::vector<std::string> &kept, size_t count, const char *noun,
                                const std::string &prefix, const std::string &more_prefix) {
    std::string out;
    for (const std::string &m : kept) out += prefix + m + "\n";
    size_t more = count - std::min(count, kept.size());
    if (more) out += more_prefix + std::to_string(more) + " more " + noun + (more == 1 ? "" : "s") + " not shown\n";
    return out;
}

void kovbank_print_report(FILE *f, const std::vector<std::string> &kept, size_t count, const char *noun,
                          const std::string &prefix, const std::string &more_prefix) {
    fputs(kovbank_report_text(kept, count, noun, prefix, more_prefix).c_str(), f);
}

const char kKovbankForceHelp[] = "replace KOVDATA even when it is read-only";

int kovbank_write_bank(const std::string &path, const std::string &image, size_t questions, bool force) {
    std::string error, kept;
    BankLock lock;
    if (!bank_lock(path, lock, error) || !bank_save(path, image, error, BankBackup::kKeep, &kept, force)) {
        fprintf(stderr, "kovbank: %s\n", error.c_str());
        return kBadData;
    }
    if (path == "-") return kOk;
    std::string said = kovbank_display_name(path) + ": " + bank_count(questions, "question") + " in " +
                       bank_count(image.size() / QRECSIZE, "record");
    if (!kept.empty()) said += "; the previous file is kept as " + kovbank_display_name(kept);
    return kovbank_out(said + "\n") ? kOk : kBadData;
}

bool kovbank_load(const std::string &path, std::string &bytes) {
    std::string error;
    if (bank_load(path, bytes, error)) return true;
    fprintf(stderr, "kovbank: %s\n", error.c_str());
    return false;
}

bool kovbank_load_bank(const std::string &path, std::string &image) {
    if (!kovbank_load(path, image)) return false;
    std::string not_a_bank = question_file_problem(image, image.size());
    if (not_a_bank.empty()) return true;
    fprintf(stderr, "kovbank: %s is not a question file: %s\n", kovbank_display_name(path).c_str(), not_a_bank.c_str());
    return false;
}

int kovbank_subject(const std::string &text) {
    int subject = question_subject_parse(text);
    if (subject) return subject;
    std::string names;
    for (int s = 1; s <= QSUBJECTS; s++) names += (names.empty() ? "" : ", ") + std::string(question_subject_name(s));
    fprintf(stderr, "kovbank: unknown subject \"%s\": give a number 1 to 16 or a name as the main page lists it (%s)\n",
            text_visible(text).c_str(), names.c_str());
    return 0;
}

std::string kovbank_check_delimiter(std::string &text) {
    if (text == "tab" || text == "\\t") text = "\t";
    if (text.size() == 1 && text[0] != '"' && text[0] != '\r' && text[0] != '\n' && text[0] != ' ' &&
        !std::isalnum(static_cast<unsigned char>(text[0])))
        return "";
    return "must be one character such as ';', or tab";
}

namespace {

void say_output_failed(int err) {
    fprintf(stderr, "kovbank: cannot write standard output: %s\n", strerror(err ? err : EIO));
}

// The subcommands' names in the order of the help: "build, dump, check, stats".
std::string command_names(const std::vector<KovbankCommand> &commands) {
    std::string names;
    for (const KovbankCommand &c : commands) names += (names.empty() ? "" : ", ") + c.sub->get_name();
    return names;
}

// What comes before the subcommand: kovbank's own options, which take no value, and then
// the subcommand's name. CLI11 would answer anything else there with "A subcommand is
// required"; this names it instead. Empty when the words are fine.
std::string check_leading_words(int argc, char **argv, const std::vector<KovbankCommand> &commands) {
    for (int i = 1; i < argc; i++) {
        const std::string word = argv[i];
        if (word == "-h" || word == "--help" || word == "--version") continue;
        if (word[0] == '-') return "unknown option '" + word + "'";
        for (const KovbankCommand &c : commands)
            if (c.sub->get_name() == word) return "";
        return "unknown subcommand '" + word + "'; the subcommands are " + command_names(commands);
    }
    return "";
}

// A command line kovbank does not understand: one line, with where to read more.
int usage_error(const std::string &what, const std::string &help) {
    fprintf(stderr, "kovbank: %s; %s --help shows the usage\n", text_visible(what).c_str(), help.c_str());
    return kBadUsage;
}

} // namespace

bool kovbank_out(const std::string &text) {
    errno = 0;
    if (fwrite(text.data(), 1, text.size(), stdout) == text.size() && fflush(stdout) == 0) return true;
    say_output_failed(errno);
    return false;
}

int kovbank_out_closed(int rc) {
    errno = 0;
    // fflush reports what is still buffered; ferror what an earlier write lost.
    if (fflush(stdout) == 0 && !ferror(stdout)) return rc;
    if (rc == kOk) {
        say_output_failed(errno);
        return kBadData;
    }
    return rc;
}

int main(int argc, char **argv) {
    // Past the file size limit (ulimit -f) a write fails with EFBIG and is reported as any other
    // failed write, its staged file removed; SIGXFSZ would end the run and leave that file behind.
    signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"kovbank: builds, dumps, checks and counts the KOV 55 study guide's question file\n"
                 "\"kovdata\", a headerless array of 3004-byte question records, imports Aiken and GIFT\n"
                 "question banks into it and prints written exams from it.",
                 "kovbank"};
    app.footer(kKovbankFooter);
    app.require_subcommand(1);
    app.set_version_flag("--version", "kovbank (KOV 55 Study Guide) " KOV_VERSION, "Print the version and exit");
    const std::vector<KovbankCommand> commands = {
        kovbank_add_build(app),  kovbank_add_dump(app), kovbank_add_check(app), kovbank_add_stats(app),
        kovbank_add_import(app), kovbank_add_exam(app), kovbank_add_help(app)};
    if (std::string bad = check_leading_words(argc, argv, commands); !bad.empty()) return usage_error(bad, "kovbank");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // --help and --version end the parse too, and print on standard output.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            std::ostringstream out, err;
            app.exit(e, out, err);
            return kovbank_out(out.str()) ? kOk : kBadData;
        }
        for (const KovbankCommand &c : commands)
            if (c.sub->parsed()) return usage_error(e.what(), "kovbank " + c.sub->get_name());
        std::string what = e.what();
        if (what == "A subcommand is required") what += ": " + command_names(commands);
        return usage_error(what, "kovbank");
    }
    for (const KovbankCommand &c : commands)
        if (*c.sub) return kovbank_out_closed(c.run());
    return kBadUsage;
}
