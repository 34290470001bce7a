// kovtest's command line: reading the arguments into what the program is to do, and the texts
// of --help and --version. Anything the user typed is quoted with its controls made visible.
#include "cmdline.h"

#include "visible.h"

#include <cstring>

namespace {

// Turns the program's arguments into a KovArgs value and supplies the help and version texts as
// strings, leaving printing and exiting to the caller. kov_args_parse walks the arguments once and
// either fills one KovArgs or gives it up for a fresh one from usage_error, so a result carries
// settings or an error, not both. The parser does not consult kHelp, so an option added to one has
// to be added to the other by hand. The raw literal keeps its line feeds and quotes as typed, and
// ends at the first closing parenthesis directly followed by a double quote.
const char kHelp[] = R"(Usage: kovtest [KOVDATA]
       kovtest --stats [--csv] [KOVDATA]
       kovtest --help | --version

The KOV 55 Study Guide, full screen in a terminal of at least 80 x 25: pick a
subject, step through its multiple-choice questions, mark answers, have them
graded with explanations, and keep a running score. The editor page writes a
question into the question file. The exam page starts a mock exam: questions
drawn from the marked subjects, a question at a time against the clock, then
the results per subject against the pass mark and a review of what was wrong.

KOVDATA is the question file to study: kovdata in the current directory when
none is named. kovbank builds one from a CSV question list.

Every answer graded, and every mock exam, is kept for the user between
sessions; --stats prints what was kept for KOVDATA without starting the
program: per subject the questions, those seen, right and missed at the last
try and right overall, then the last mock exams.

Options:
  --stats         print the figures for KOVDATA and exit
  --csv           with --stats: the figures as CSV, for a spreadsheet
  -h, --help      print this help and exit
  --version       print the version and exit
  --              the next argument is KOVDATA, even if it begins with -

Keys:
  1, 2, 3, 4      mark or unmark that choice    } on the main page, whatever
  Alt+G           grade the marked choices      } has the focus; after
  Alt+N, Alt+P    the next, previous question   } grading they go on at once
  Tab, Shift+Tab  next, previous control
  Up, Down        choose a subject in the list
  Space           mark the focused answer
  Enter           press the focused button (NEXT>, Get/Grade Question...)
  Esc             quit, on the main page and in a mock exam (its answers are
                  kept); close a help window
  F1              help on the focused control, or on its page
  1-4, A-D        in a mock exam: answer with that choice
  arrows, PgUp, PgDn, Home, End
                  in a mock exam and its review: the question before, after,
                  the first, the last
  F2, F3          move, size a window that allows it
  Ins             in a text box: overwrite (a block cursor) or insert (a bar)

Files:
  KOVDATA         the question file: read at every step, written by Save on
                  the editor page
  kovhelp.txt, kovhelp.ndx
                  the help text and its index, beside KOVDATA; when neither
                  is there, the installed ones in PREFIX/share/kovtest
                  (without them F1 says NO HELP FOUND)
  progress.db     the answers and mock exams kept between sessions, in
                  $XDG_STATE_HOME/kovtest/ (~/.local/state/kovtest/); a
                  damaged one is kept as progress.db.corrupt-DATE

Environment:
  TERM            the terminal type
  NO_COLOR        set and not empty: no colours; the focus in reverse video
  TW_VID_SYS      seven fields describing the display instead of the terminal
  ESCDELAY        milliseconds a lone Esc waits for a following key (25)
  STY             set (inside GNU screen): the mouse is not used, since screen
                  would hold a lone Esc back while it is
  KOVTEST_STATE   the progress file instead of the usual one; off: nothing
                  is recorded
  XDG_STATE_HOME  the folder the progress file's folder kovtest is in
  KOVTEST_SEED    a number: the seed of every mock exam, to give the same
                  exam again; without it each exam draws a seed of its own

Exit status: 0 after Quit or --stats; 1 when the terminal cannot be used or
stays too small, on a terminal error, or when --stats cannot read KOVDATA or
the progress file; 2 on a bad command line; 128 + N when ended by signal N.
)";

std::string quoted(const char *arg) { return "'" + text_visible(arg) + "'"; }

// Starts from a new KovArgs, so whatever was parsed before the error is dropped and the other
// fields are back at their defaults. For --foo the error reads: kovtest: unknown option '--foo';
// kovtest --help shows the usage.
KovArgs usage_error(const std::string &what) {
    KovArgs a;
    a.action = KOV_ARGS_USAGE;
    a.error = std::string(KOV_PROGNAME) + ": " + what + "; kovtest --help shows the usage";
    return a;
}

} // namespace

// Reads left to right and stops at the first argument that settles the outcome. Without arguments
// the loop does not run and the defaults stand: study kovdata.
KovArgs kov_args_parse(int argc, char *const argv[]) {
    KovArgs a;
    // The flag tells a name that was given from the default one, so naming kovdata twice is
    // refused as well.
    bool named = false, options = true;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        // Only the first -- is swallowed, and it turns options off for all that follows: with "--
        // --" the question file is named --.
        if (options && std::strcmp(arg, "--") == 0) {
            options = false;
            continue;
        }
        // A lone "-" is a file name: the question file is read at random, never a stream.
        if (options && arg[0] == '-' && arg[1] != '\0') {
            if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
                a.action = KOV_ARGS_HELP;
            else if (std::strcmp(arg, "--version") == 0)
                a.action = KOV_ARGS_VERSION;
            else if (std::strcmp(arg, "--stats") == 0) {
                // Goes on reading, since the question file or --csv may still follow.
                a.action = KOV_ARGS_STATS;
                continue;
            } else if (std::strcmp(arg, "--csv") == 0) {
                // Only noted here and checked after the loop, so --csv --stats works as well as
                // --stats --csv.
                a.csv = true;
                continue;
            } else
                return usage_error("unknown option " + quoted(arg));
            // Later arguments are not looked at and the --csv check is skipped: --help --foo gives
            // the help, while --foo --help is an error.
            return a;
        }
        if (named) return usage_error("one question file at most, and " + quoted(arg) + " is a second");
        // An empty argument, as from an unset shell variable in quotes, is an error and does not
        // fall back to kovdata.
        if (arg[0] == '\0') return usage_error("the question file's name is empty");
        // Keeps the pointer without copying, so the argv strings must outlive the result.
        a.kovdata = arg;
        a.named = named = true;
    }
    if (a.csv && a.action != KOV_ARGS_STATS) return usage_error("--csv goes with --stats");
    return a;
}

const char *kov_args_help(void) { return kHelp; }

// KOV_PROGNAME is a pointer, not a literal, so it needs the std::string to be joined; KOV_VERSION
// must be a string literal to merge with its neighbours.
std::string kov_args_version(void) { return std::string(KOV_PROGNAME) + " (KOV 55 Study Guide) " KOV_VERSION "\n"; }
