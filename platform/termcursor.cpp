// The cursor shapes of a terminal: DECSCUSR for the families known to take it, the Linux
// console's own cursor sizes, terminfo's Ss and Se for the rest, nothing where none applies.
#include "termcursor.h"

#include "pc.h"

#include <cstring>

namespace {

bool named(const char *term, const char *family) {
    size_t n = std::strlen(family);
    return std::strncmp(term, family, n) == 0 && (term[n] == '\0' || term[n] == '-' || term[n] == '.');
}

TCSHAPES shapes(const char *normal, const char *block, const char *bar) {
    TCSHAPES s;
    s.seq[PC_CURSOR_NORMAL] = normal;
    s.seq[PC_CURSOR_BLOCK] = block;
    s.seq[PC_CURSOR_BAR] = bar;
    return s;
}

} // namespace

TCSHAPES tcCursorShapes(const char *term, const char *ss_block, const char *ss_bar, const char *se) {
    if (!term) term = "";
    // These take DECSCUSR whatever their entry says; shape 0 is the shape the user configured,
    // where the entries' Se names a steady block, which is not necessarily theirs.
    for (const char *family : {"xterm", "tmux", "screen"})
        if (named(term, family)) return shapes("\033[0 q", "\033[2 q", "\033[6 q");
    // The console ignores DECSCUSR; its cursor has sizes, and no bar: the underline stands in.
    if (named(term, "linux")) return shapes("\033[?0c", "\033[?6c", "\033[?2c");
    // Others only by their entry, and only where it can put the shape back.
    if (ss_block && *ss_block && ss_bar && *ss_bar && se && *se) return shapes(se, ss_block, ss_bar);
    return TCSHAPES{};
}

bool tcHasShapes(const TCSHAPES &s) { return !s.seq[PC_CURSOR_NORMAL].empty(); }
