// Text editor display: the redisplay region that editing widens, the drawing of the visible
// rows of that region, the frame, and the placing of the cursor.
#include "tw.h"

namespace {

// The cast holds only while link is the first member of TWTEDLINE, so that a node and its line
// share one address.
TWTEDLINE *as_line(LLINK *l) { return reinterpret_cast<TWTEDLINE *>(l); }

// The dbeg and dend fields mean something only while this bit is set; display() clears the bit and
// leaves the old coordinates behind.
bool region_marked(const TWTED *ted) { return ted->dispflags & TWTED_DISPREGION; }

int frame_width(const TWTED *ted) { return ted->border ? 1 : 0; }

// The text in a3; while focused in a6 when the scheme sets one (the no-colour schemes do, so
// that a box without a frame shows where the keys go; the colour and monochrome ones leave it 0).
uint8_t text_attr(const TWOBJ *obj) {
    if (!obj->colr) return 0x70;
    if ((obj->flags & TWOBJ_FOCUS) && obj->colr->a6) return static_cast<uint8_t>(obj->colr->a6);
    return static_cast<uint8_t>(obj->colr->a3);
}

uint8_t frame_attr(const TWOBJ *obj) {
    if (!obj->colr) return 0x1F;
    return static_cast<uint8_t>((obj->flags & TWOBJ_FOCUS) ? obj->colr->a1 : obj->colr->a5);
}

// Text line idx (visible) from column `from` to the right edge; a missing line blanks its row.
void draw_line(TWOBJ *obj, const TWTED *ted, const TWTEDLINE *line, unsigned idx, unsigned from) {
    int b = frame_width(ted);
    int row = obj->area.up + b + static_cast<int>(idx - ted->top);
    int left = obj->area.lf + b;
    int cols = ted->cols;
    uint8_t attr = text_attr(obj);
    if (static_cast<int>(from) < cols)
        twWinPutSASX(obj->win, row, left + static_cast<int>(from), static_cast<int>(from), cols - 1,
                     line ? line->text : "", attr, TWOF_SCREEN);
    // The mark sits right after the text; a line without a mark shows a blank there.
    if (line && ted->showmarks && line->len < cols)
        twWinPutCAX(obj->win, row, left + line->len, line->end ? line->end : ' ', attr, TWOF_SCREEN);
}

// The first region since the last display: from (line1, col1) to (line2, col2).
void start_region(TWTED *ted, unsigned line1, unsigned col1, unsigned line2, unsigned col2) {
    // With the bit set, later marks widen this region instead of starting another.
    ted->dispflags |= TWTED_DISPREGION;
    ted->dbegrow = static_cast<uint16_t>(line1);
    ted->dbegcol = static_cast<uint16_t>(col1);
    ted->dendrow = static_cast<uint16_t>(line2);
    ted->dendcol = static_cast<uint16_t>(col2);
}

// A marked region ends at (line, col) instead when that line is not above its last one.
void widen_end(TWTED *ted, unsigned line, unsigned col) {
    // On an equal row the new column replaces the old one even when it is smaller; display() draws
    // each row to its right edge, so dendrow alone decides what is redrawn.
    if (ted->dendrow <= line) {
        ted->dendrow = static_cast<uint16_t>(line);
        ted->dendcol = static_cast<uint16_t>(col);
    }
}

// The cursor's line is always on one of the rows shown.
void keep_cursor_visible(TWTED *ted) {
    // Scrolls no further than needed: with 10 rows from newtop 0, row 12 gives newtop 3 and the
    // cursor on the bottom row.
    if (ted->row < ted->newtop)
        ted->newtop = ted->row;
    else if (ted->rows > 0 && ted->row >= ted->newtop + ted->rows)
        ted->newtop = static_cast<uint16_t>(ted->row - ted->rows + 1);
}

} // namespace

void twTedMarkDispBeg(TWTED *ted, unsigned line, unsigned col) {
    if (!ted) return;
    if (!region_marked(ted)) return start_region(ted, line, col, line, col);
    // A line below the region's start changes nothing here, and the end stays put too, so callers
    // whose change reaches further down also mark the end.
    if (ted->dbegrow >= line) {
        ted->dbegrow = static_cast<uint16_t>(line);
        // The smaller column wins even when the start moves up: (5, 3) marked with (4, 10) becomes
        // (4, 3), which redraws a little more than needed.
        if (col < ted->dbegcol) ted->dbegcol = static_cast<uint16_t>(col);
    }
}

void twTedMarkDispEnd(TWTED *ted, unsigned line, unsigned col) {
    if (!ted) return;
    // Without a region this point becomes the start as well, so rows above it are covered only if
    // a beginning is marked too.
    if (!region_marked(ted)) return start_region(ted, line, col, line, col);
    widen_end(ted, line, col);
}

void twTedMarkForDisp(TWTED *ted, unsigned line1, unsigned col1, unsigned line2, unsigned col2) {
    if (!ted) return;
    if (!region_marked(ted)) return start_region(ted, line1, col1, line2, col2);
    twTedMarkDispBeg(ted, line1, col1);
    widen_end(ted, line2, col2);
}

// Walks back from the cursor's line to newtop, which works only while lines.curr and row name the
// same line. With row 12, newtop 10 and 5 rows it takes two steps and reports 10 to 14.
TWTEDLINE *twTedVisRows(TWTED *ted, unsigned *first, unsigned *last) {
    TWTEDLINE *line = ted ? as_line(ted->lines.curr) : nullptr;
    unsigned idx = ted ? (line ? ted->row : ted->newtop) : 0;
    while (line && idx > ted->newtop && line->link.prev) {
        line = as_line(line->link.prev);
        idx--;
    }
    if (first) *first = idx;
    if (last) *last = idx + static_cast<unsigned>(ted ? ted->rows - 1 : 0);
    return line;
}

int16_t display(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (!ted || !obj->win) return 0;
    // Must come before the test below, since it may move newtop and so turn a cursor move into a
    // scroll.
    keep_cursor_visible(ted);
    if (ted->dispflags == 0 && ted->newtop == ted->top) return 0;
    unsigned first, last;
    TWTEDLINE *line;
    if (ted->newtop != ted->top || (ted->dispflags & TWTED_DISPALL)) {
        // draw_line() and twTedPutCursor() place rows relative to top, so it has to catch up
        // before anything is drawn.
        ted->top = ted->newtop;
        line = twTedVisRows(ted, &first, &last);
        // Dropping the old region makes the next mark start afresh, covering exactly the page.
        ted->dispflags &= static_cast<uint8_t>(~TWTED_DISPREGION);
        twTedMarkForDisp(ted, first, 0, last, static_cast<unsigned>(ted->cols - 1));
    } else {
        line = twTedVisRows(ted, &first, &last);
    }
    if (region_marked(ted) && ted->dendrow >= first && ted->dbegrow <= last) {
        unsigned beg = ted->dbegrow, from = ted->dbegcol, end = ted->dendrow;
        // The region's first row is above the page, so its start column does not apply to the
        // first visible row.
        if (beg < first) {
            beg = first;
            from = 0;
        }
        if (end > last) end = last;
        for (unsigned i = first; i < beg && line; i++) line = as_line(line->link.next);
        for (unsigned i = beg; i <= end; i++) {
            // Past the end of the text line is null and the row is blanked, which clears what
            // removed lines left on screen.
            draw_line(obj, ted, line, i, i == beg ? from : 0);
            if (line) line = as_line(line->link.next);
        }
    }
    if (ted->border && (ted->dispflags & TWTED_DISPFRAME))
        twBox(obj->win, obj->area.up, obj->area.lf, obj->area.lo, obj->area.rt, ted->border, frame_attr(obj), 0, 0,
              TWOF_SCREEN);
    twTedPutCursor(obj);
    twUpdateVIO();
    ted->dispflags = 0;
    return 0;
}

int16_t display_all(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (!ted) return 0;
    unsigned first, last;
    twTedVisRows(ted, &first, &last);
    twTedMarkForDisp(ted, first, 0, last, static_cast<unsigned>(ted->cols - 1));
    return display(obj);
}

int16_t twTedPutCursor(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (!ted || !obj->win) return 0;
    const TWTEDLINE *line = as_line(ted->lines.curr);
    int b = frame_width(ted);
    int col = ted->col;
    if (line && col > line->len) col = line->len;
    twWinAt(obj->win, obj->area.up + b + ted->row - ted->top, obj->area.lf + b + col);
    twCurUpdate(twcrt, obj->win);
    twTedShowMode(obj);
    return 0;
}

void twTedShowMode(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (ted && (obj->flags & TWOBJ_FOCUS)) twCurShape(ted->insert ? TWSHAPE_BAR : TWSHAPE_BLOCK);
}
