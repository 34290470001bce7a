// kovtest's command line: the question file it names, --help and --version, and the one-line
// error for anything else. Pure: it prints nothing and touches no terminal, so tests read it.
#pragma once

#include <string>

// The name the program's messages on standard error begin with.
constexpr const char *KOV_PROGNAME = "kovtest";
// Exit status of a command line the program does not understand.
constexpr int KOV_EXIT_USAGE = 2;

enum : int {
    KOV_ARGS_RUN = 0,     // study the question file `kovdata`
    KOV_ARGS_HELP = 1,    // print kov_args_help() on standard output, exit 0
    KOV_ARGS_VERSION = 2, // print kov_args_version() on standard output, exit 0
    KOV_ARGS_USAGE = 3,   // print `error` on standard error, exit KOV_EXIT_USAGE
    KOV_ARGS_STATS = 4,   // print the user's figures for `kovdata` (as CSV with `csv`)
};

struct KovArgs {
    int action = KOV_ARGS_RUN;
    const char *kovdata = "kovdata"; // argv's own text when an argument names the file
    bool csv = false;                // --csv, which only --stats takes
    std::string error;               // one line, the program's name first, no line feed
};

// Reads argv[1] .. argv[argc - 1]: at most one question file, "--" before a file name that
// begins with "-", --stats and --csv, and -h/--help or --version; --help or --version ends
// the reading.
KovArgs kov_args_parse(int argc, char *const argv[]);
// The usage, keys, files, environment and exit status, ending with a line feed.
const char *kov_args_help(void);
// "kovtest (KOV 55 Study Guide) VERSION" and a line feed.
std::string kov_args_version(void);
