// The study guide program: reads its command line, then runs the study guide on the terminal,
// waiting with a notice while the terminal is smaller than the 80 x 25 its pages need.
#include "cmdline.h"
#include "kovtest.h"
#include "pc_term.h"
#include "stats.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr int kNeedRows = 25, kNeedCols = 80;

// --help and --version: standard output only, the terminal untouched; a failed write is an
// error like any other (kovtest --help >/dev/full).
int print_text(const char *text) {
    if (std::fputs(text, stdout) != EOF && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", KOV_PROGNAME, std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    KovArgs args = kov_args_parse(argc, argv);
    switch (args.action) {
        case KOV_ARGS_HELP: return print_text(kov_args_help());
        case KOV_ARGS_VERSION: return print_text(kov_args_version().c_str());
        case KOV_ARGS_USAGE: std::fprintf(stderr, "%s\n", args.error.c_str()); return KOV_EXIT_USAGE;
        case KOV_ARGS_STATS: {
            KovStatsResult r = kovStats(args.kovdata, args.csv);
            if (r.rc != 0) {
                std::fputs(r.err.c_str(), stderr);
                return r.rc;
            }
            return print_text(r.out.c_str());
        }
        default: break;
    }
    KOVDATA = args.kovdata;
    // A file that is no question file would be written into by a save: it is refused first.
    std::string refusal = kovDataRefusal(KOVDATA, args.named);
    if (!refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 1;
    }
    twProgName = KOV_PROGNAME;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) kovInstalledHelpDir = kovInstalledHelpDirFor(std::string(exe, static_cast<size_t>(n)));

    const PCSERVICES *term = pcTerminal(KOV_PROGNAME);
    if (!term) return 1;
    if (!pcTerminalAwaitSize(kNeedRows, kNeedCols, "The study guide")) {
        int cols = term->biosByte(PC_BDA_COLS), rows = term->biosByte(PC_BDA_ROWS) + 1;
        pcTerminalClose();
        std::fprintf(stderr,
                     "%s: the study guide needs a terminal of at least %d columns and %d rows; "
                     "this one has %d columns and %d rows.\n",
                     KOV_PROGNAME, kNeedCols, kNeedRows, cols, rows);
        return 1;
    }
    pcUse(term);
    kovMain();
    pcTerminalClose();
    return 0;
}
