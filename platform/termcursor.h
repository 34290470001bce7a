// The cursor shapes a terminal can be told to draw and the bytes that tell it, chosen from the
// terminal's name and its terminfo entry: pure, so that the choice is tested as a table.
#pragma once

#include <string>

// The sequence for each shape, by PC_CURSOR_NORMAL, PC_CURSOR_BLOCK and PC_CURSOR_BAR; all
// empty for a terminal whose shape cannot be changed (or not put back afterwards).
struct TCSHAPES {
    std::string seq[3];
};

// term: TERM. ss_block, ss_bar: the entry's Ss expanded for a steady block (2) and a steady
// bar (6), or null where it has no Ss; se: its Se, or null.
TCSHAPES tcCursorShapes(const char *term, const char *ss_block, const char *ss_bar, const char *se);
bool tcHasShapes(const TCSHAPES &shapes);
