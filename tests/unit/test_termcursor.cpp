// Tests of the choice of cursor-shape sequences: by the terminal's family, by its terminfo Ss
// and Se, and none where the shape could not be put back.
#include "pc.h"
#include "termcursor.h"

#include <gtest/gtest.h>

namespace {

TEST(TermCursor, EachTerminalGetsTheSequencesItTakes) {
    const char *dec_normal = "\033[0 q", *dec_block = "\033[2 q", *dec_bar = "\033[6 q";
    const struct {
        const char *term, *ss_block, *ss_bar, *se;
        const char *normal, *block, *bar; // "" for none
    } cases[] = {
        // DECSCUSR whatever the entry says, with shape 0 (the user's own) to go back.
        {"xterm-256color", "\033[2 q", "\033[6 q", "\033[2 q", dec_normal, dec_block, dec_bar},
        {"xterm", nullptr, nullptr, nullptr, dec_normal, dec_block, dec_bar},
        {"tmux-256color", "\033[2 q", "\033[6 q", "\033[2 q", dec_normal, dec_block, dec_bar},
        {"screen", nullptr, nullptr, nullptr, dec_normal, dec_block, dec_bar},
        {"screen.xterm-256color", nullptr, nullptr, nullptr, dec_normal, dec_block, dec_bar},
        // The console's cursor sizes; an underline for the bar it lacks.
        {"linux", nullptr, nullptr, nullptr, "\033[?0c", "\033[?6c", "\033[?2c"},
        {"linux-16color", nullptr, nullptr, nullptr, "\033[?0c", "\033[?6c", "\033[?2c"},
        // Anything else by its entry, and only with a way back.
        {"foot", "\033[2 q", "\033[6 q", "\033[0 q", "\033[0 q", "\033[2 q", "\033[6 q"},
        {"foot", "\033[2 q", "\033[6 q", nullptr, "", "", ""},
        {"foot", "\033[2 q", "\033[6 q", "", "", "", ""},
        {"vt100", nullptr, nullptr, nullptr, "", "", ""},
        // A name that only begins like a family is not of it.
        {"xtermish", nullptr, nullptr, nullptr, "", "", ""},
        {"linuxlike", nullptr, nullptr, nullptr, "", "", ""},
        {"", nullptr, nullptr, nullptr, "", "", ""},
        {nullptr, nullptr, nullptr, nullptr, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.term ? c.term : "(no TERM)");
        TCSHAPES s = tcCursorShapes(c.term, c.ss_block, c.ss_bar, c.se);
        EXPECT_EQ(s.seq[PC_CURSOR_NORMAL], c.normal);
        EXPECT_EQ(s.seq[PC_CURSOR_BLOCK], c.block);
        EXPECT_EQ(s.seq[PC_CURSOR_BAR], c.bar);
        EXPECT_EQ(tcHasShapes(s), *c.normal != '\0');
    }
}

} // namespace
