// The kovbank command line's shared parts: exit codes, the footer every help text ends with,
// and the small file and output helpers each subcommand uses. One file per subcommand adds it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

enum KovbankExit { kOk = 0, kBadData = 1, kBadUsage = 2 };

// A subcommand: its part of the command line, and what runs once the command line chose it
// (returning the exit code).
struct KovbankCommand {
    CLI::App *sub;
    std::function<int()> run;
};

// Each adds its subcommand (options, help) to app.
KovbankCommand kovbank_add_build(CLI::App &app);
KovbankCommand kovbank_add_dump(CLI::App &app);
KovbankCommand kovbank_add_check(CLI::App &app);
KovbankCommand kovbank_add_stats(CLI::App &app);
KovbankCommand kovbank_add_help(CLI::App &app);
KovbankCommand kovbank_add_import(CLI::App &app);
KovbankCommand kovbank_add_exam(CLI::App &app);

extern const char kKovbankFooter[];

// The name a path goes by in messages ("<stdin>" for "-"), its control characters escaped:
// a file name is as untrusted as the file.
std::string kovbank_display_name(const std::string &path);
// The messages kept of a capped report, one a line, after prefix; then, when more were counted
// than kept, a line with more_prefix saying how many more there were.
std::string kovbank_report_text(const std::vector<std::string> &kept, size_t count, const char *noun,
                                const std::string &prefix, const std::string &more_prefix);
// The same report written to f (standard error: messages, whose loss nothing can report).
void kovbank_print_report(FILE *f, const std::vector<std::string> &kept, size_t count, const char *noun,
                          const std::string &prefix, const std::string &more_prefix);
// Writes a question file whole under its lock, keeping the file it replaces as KOVDATA~, and
// says so on standard output ("kovdata: 3 questions in 377 records"); the exit code. A
// read-only file is replaced only with force.
int kovbank_write_bank(const std::string &path, const std::string &image, size_t questions, bool force);
// What --force of build and import says.
extern const char kKovbankForceHelp[];
// Reads a whole file (or standard input); says why on standard error when it cannot.
bool kovbank_load(const std::string &path, std::string &bytes);
// Reads a question file and checks that it is one; says why on standard error when not.
bool kovbank_load_bank(const std::string &path, std::string &image);
// The subject a user named (a number 1 to 16 or a name the main page lists); 0, said on
// standard error, when it names none.
int kovbank_subject(const std::string &text);
// The separator a --delimiter names, for CLI11 to transform: one character that cannot start a
// value, or the word tab (made "\t"); what is wrong with it, empty when it is fine.
std::string kovbank_check_delimiter(std::string &text);
// Writes text on standard output and flushes it; false when not all of it got out, said on
// standard error as "kovbank: cannot write standard output: REASON". A result that never
// reached its reader is a failure, never a success.
bool kovbank_out(const std::string &text);
// The exit code once a subcommand has run: rc, or kBadData when anything written on standard
// output (a printf that slipped past kovbank_out included) did not get out.
int kovbank_out_closed(int rc);
