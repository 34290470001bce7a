// The kovbank command line: the subcommands over the bank library, each added by its own
// file, and the exit codes (0 ok, 1 bad data or files, 2 bad usage).
#include "kovbank.h"

#include <cstdio>

#include "bank.h"
#include "visible.h"

const char kKovbankFooter[] = R"(
A FILE of - is standard input (a file read) or standard output (KOVDATA written).
Exit codes: 0 ok; 1 bad data, or a file that cannot be read or written; 2 bad usage.)";

std::string kovbank_display_name(const std::string &path) { return path == "-" ? "<stdin>" : path; }

bool kovbank_load(const std::string &path, std::string &bytes) {
    std::string error;
    if (bank_load(path, bytes, error)) return true;
    fprintf(stderr, "kovbank: %s\n", error.c_str());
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

bool kovbank_put(FILE *f, const std::string &text) {
    return fwrite(text.data(), 1, text.size(), f) == text.size() && fflush(f) == 0;
}

int main(int argc, char **argv) {
    CLI::App app{"kovbank: builds, dumps, checks and counts the KOV 55 study guide's question file\n"
                 "\"kovdata\", a headerless array of 3004-byte question records, imports Aiken and GIFT\n"
                 "question banks into it and prints written exams from it.",
                 "kovbank"};
    app.footer(kKovbankFooter);
    app.require_subcommand(1);
    const KovbankCommand commands[] = {kovbank_add_build(app), kovbank_add_dump(app),   kovbank_add_check(app),
                                       kovbank_add_stats(app), kovbank_add_import(app), kovbank_add_exam(app)};
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        return app.exit(e) == 0 ? kOk : kBadUsage;
    }
    for (const KovbankCommand &c : commands)
        if (*c.sub) return c.run();
    return kBadUsage;
}
