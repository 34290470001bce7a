// kovbank help: the study guide's help text file and help index from the help source, checked
// first and written as a pair, so that an index never points into another text.
#include "kovbank.h"

#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

#include "bank.h"
#include "bank_help.h"

namespace {

// Turns one help source into two files that are usable only as a pair. run_help loads the source,
// has help_compile check it, and stops with kBadData as soon as a step fails, so write_pair gets
// only a text and index that compiled without errors. write_pair saves both under temporary names
// and leaves the renames to the end. kovbank_add_help ties the command line to run_help through a
// shared argument struct that parsing fills and the returned callback reads.
const char kHelpHelp[] = R"(Write the study guide's help files kovhelp.txt and kovhelp.ndx into DIR from the help
source SOURCE (data/help.txt in the sources).

The source is plain text. Lines before the first topic are notes for its authors. A line
beginning with @ starts a topic and names it: the name F1 looks up (the study guide's
controls ask for DATA_ENTRY) and the line the INDEX button lists. The lines after it, up to
the next topic, are the topic's text; blank lines at the end of a topic are left out.
  topics       at most 100, each name once, with some text
  names        at most 39 characters, no lower-case letters
  text lines   at most 78 characters of printable ASCII; a caret starts a colour escape
               of the help window (^h bright, ^n back to normal), ^^ shows a caret

Every fault is reported on standard error as kovbank: SOURCE:LINE: message, and then
nothing is written. The two files are written under new temporary names of their own and
renamed when both are complete, so help beside a question file is either left as it was or
wholly replaced.
The study guide reads them from the directory of its question file at start-up.
)";

namespace fs = std::filesystem;

// A path as messages show it: its control characters escaped.
std::string shown(const fs::path &p) { return kovbank_display_name(p.string()); }

// Both files are staged beside their final names, each created new under a random name (in a
// shared folder another user may have planted anything under a name known in advance), before
// either is renamed into place.
bool write_pair(const fs::path &dir, const HelpCompiled &c, std::string &error) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = "cannot write into " + shown(dir) + ": " + (ec ? ec.message() : "not a directory");
        return false;
    }
    const std::string text = (dir / kHelpTextFile).string(), index = (dir / kHelpIndexFile).string();
    mode_t mask = umask(0);
    umask(mask);
    std::string text_new, index_new;
    if (!bank_stage(text, c.text, 0666 & ~mask, text_new, error)) return false;
    if (!bank_stage(index, c.index, 0666 & ~mask, index_new, error)) {
        bank_unstage(text_new);
        return false;
    }
    if (!bank_commit(text_new, text, error)) {
        bank_unstage(index_new);
        return false;
    }
    if (!bank_commit(index_new, index, error)) {
        // Renaming within one directory that just took the other file: not seen in practice.
        error += "; " + shown(text) + " is new, the old index does not fit it: run again";
        return false;
    }
    return true;
}

int run_help(const std::string &source_path, const std::string &dir) {
    std::string source;
    if (!kovbank_load(source_path, source)) return kBadData;
    HelpCompiled c = help_compile(source, kovbank_display_name(source_path));
    if (!c.errors.empty()) {
        for (const std::string &e : c.errors) fprintf(stderr, "kovbank: %s\n", e.c_str());
        fprintf(stderr, "kovbank: %zu %s; no help files written\n", c.errors.size(),
                c.errors.size() == 1 ? "error" : "errors");
        return kBadData;
    }
    std::string error;
    if (!write_pair(dir, c, error)) {
        fprintf(stderr, "kovbank: %s\n", error.c_str());
        return kBadData;
    }
    return kovbank_out(shown(fs::path(dir) / kHelpTextFile) + ", " + shown(fs::path(dir) / kHelpIndexFile) + ": " +
                       std::to_string(c.topics.size()) + " topics\n")
               ? kOk
               : kBadData;
}

} // namespace

KovbankCommand kovbank_add_help(CLI::App &app) {
    struct Args {
        std::string source, dir;
    };
    // The options keep references to these strings and parsing fills them after this function has
    // returned, so they cannot be locals. The callback's copy of the pointer keeps them alive
    // until run_help reads them.
    auto a = std::make_shared<Args>();
    CLI::App *help = app.add_subcommand("help", "Write the study guide's help files from the help source");
    help->add_option("SOURCE", a->source, "the help source")->required()->type_name("FILE");
    help->add_option("DIR", a->dir, "the directory to write kovhelp.txt and kovhelp.ndx into")
        ->required()
        ->type_name("DIR");
    help->footer(std::string("\n") + kHelpHelp + kKovbankFooter);
    return {help, [a] { return run_help(a->source, a->dir); }};
}
