// Text editor editing: typing, deleting, line breaks and line deletion, word wrap and the
// reflow of a paragraph, and the cursor movements; they mark what changed but never draw.
#include "tw.h"

#include <cstring>

namespace {

TWTEDLINE *as_line(LLINK *l) { return reinterpret_cast<TWTEDLINE *>(l); }
TWTEDLINE *cur_line(const TWTED *ted) { return as_line(ted->lines.curr); }
// Accepting null here and in prev_line() lets callers step from a current line that may not exist.
TWTEDLINE *next_line(const TWTEDLINE *l) { return l ? as_line(l->link.next) : nullptr; }
TWTEDLINE *prev_line(const TWTEDLINE *l) { return l ? as_line(l->link.prev) : nullptr; }
unsigned line_count(const TWTED *ted) { return ted->lines.nlinks; }
int at_least0(int v) { return v < 0 ? 0 : v; }
unsigned min_u(unsigned a, unsigned b) { return a < b ? a : b; }
unsigned max_u(unsigned a, unsigned b) { return a > b ? a : b; }

// Keeps the cursor's line inside the rows the next display shows.
void show_row(TWTED *ted) {
    // Changes newtop only; top keeps describing what is on screen, and display() sees the scroll
    // by comparing the two.
    if (ted->row < ted->newtop)
        ted->newtop = ted->row;
    else if (ted->rows > 0 && ted->row >= ted->newtop + ted->rows)
        ted->newtop = static_cast<uint16_t>(ted->row - ted->rows + 1);
}

// The list's current node, row and newtop have to change together, so the caller must pass the row
// that really belongs to this line.
void put_cursor(TWTED *ted, TWTEDLINE *line, unsigned row, int col) {
    LLMakeMeCurrent(&line->link);
    ted->row = static_cast<uint16_t>(row);
    ted->col = static_cast<uint16_t>(col);
    show_row(ted);
}

// Used after a deletion has left row beyond the list: with 5 lines left, row becomes 4 and col the
// length of the last line.
void cursor_to_last(TWTED *ted) {
    TWTEDLINE *last = as_line(ted->lines.tail);
    if (!last) {
        ted->row = ted->col = 0;
        return;
    }
    put_cursor(ted, last, line_count(ted) - 1, last->len);
}

// A new line for the list; the list itself may be empty, then the line is the cursor's.
TWTEDLINE *first_line(TWTED *ted) {
    TWTEDLINE *line = twTedAddLine(ted->obj);
    if (!line) return nullptr;
    put_cursor(ted, line, line_count(ted) - 1, 0);
    return line;
}

// The start of the cursor's paragraph. Reflow moves characters between the lines of a
// paragraph but never reorders them or removes its first line, so a character offset from
// that line names the same place before and after a wrap.
TWTEDLINE *para_start(const TWTED *ted, unsigned *row, int *offset) {
    TWTEDLINE *line = cur_line(ted);
    *row = ted->row;
    *offset = ted->col;
    // A soft end on the line above means the paragraph began earlier. For row 4, col 3 below
    // soft-ended lines of 20 and 18 characters, the result is row 2 and offset 41.
    for (TWTEDLINE *p = prev_line(line); p && p->end == TWTED_SOFTEND; p = prev_line(p)) {
        line = p;
        --*row;
        *offset += p->len;
    }
    return line;
}

void put_cursor_at_offset(TWTED *ted, TWTEDLINE *line, unsigned row, int offset) {
    // An offset equal to the length stays at the end of this line rather than going to the start
    // of the next. Offset 42 over lines of 20, 18 and 9 characters leaves 22, then 4: two rows
    // down, column 4.
    while (offset > line->len) {
        TWTEDLINE *next = next_line(line);
        // The paragraph ends here, so a larger offset is cut to the end of its last line.
        if (!next || line->end != TWTED_SOFTEND) {
            offset = line->len;
            break;
        }
        offset -= line->len;
        line = next;
        row++;
    }
    put_cursor(ted, line, row, offset);
}

bool is_last_line(const TWTEDLINE *line) { return line->end == TWTED_EOT || !line->link.next; }

} // namespace

// ---------------------------------------------------------------------------------------
// Typing, wrapping and reflow
// ---------------------------------------------------------------------------------------

int twTedPutCh(TWTED *ted, int ch, int insert) {
    if (!ted) return -1;
    TWTEDLINE *line = cur_line(ted);
    if (!line && !(line = first_line(ted))) return -1;
    int cols = ted->cols;
    // Moving up or down keeps col even on a shorter line, so it is brought back to the text before
    // it serves as an index.
    if (ted->col > static_cast<uint16_t>(line->len)) ted->col = static_cast<uint16_t>(line->len);
    int col = ted->col;
    // Only a line whose wrap failed for want of memory is full here; it takes no more.
    if (line->len >= cols && (insert || col >= line->len)) return 0;
    if (insert) {
        // The full-line test above guarantees a free byte at the end. With cols 80 and col 10, 69
        // bytes move and the last one stays inside the line's columns.
        std::memmove(line->text + col + 1, line->text + col, static_cast<size_t>(cols - col - 1));
        line->text[col] = static_cast<char>(ch);
        line->len++;
        ted->nchars++;
    } else {
        // Overwriting inside the text leaves the counts alone; at the end of the line it adds a
        // character like an insert.
        bool at_end = col == line->len;
        line->text[col] = static_cast<char>(ch);
        if (at_end) {
            line->len++;
            ted->nchars++;
        }
    }
    unsigned before = line_count(ted);
    twTedMarkDispBeg(ted, ted->row, col);
    // The line is wrapped as soon as it is full, so after a successful wrap it again has a column
    // to spare for the next character.
    if (line->len == cols) {
        unsigned prow;
        int offset;
        // Taken before the wrap, which may carry the typed character to another line; offset + 1
        // then finds the place just after it.
        TWTEDLINE *para = para_start(ted, &prow, &offset);
        if (twTedWrapWord(ted, line, ted->row) >= 0)
            put_cursor_at_offset(ted, para, prow, offset + 1);
        else
            twTedCurRight(ted->obj);
    } else {
        twTedCurRight(ted->obj);
    }
    // A blank can cut a word in two, and the front part may now fit on the line above.
    if (ch == ' ') twTedFmtPara(ted->obj);
    // A blank's reflow can empty and remove lines below as well as a wrap can add one: the
    // rows under the paragraph move either way.
    if (line_count(ted) != before) twTedMarkDispEnd(ted, ted->newtop + ted->rows, cols - 1);
    return 0;
}

// Finds the column where the last word starts, trailing blanks counting as part of it: "the quick
// fox" gives 10. A line with no earlier word gives len - 1, so only its last character moves down.
int tw_ted_find_wrap_col(TWTED *, TWTEDLINE *line) {
    if (!line || line->len <= 0) return 0;
    int i = line->len - 1;
    while (i >= 0 && line->text[i] == ' ') i--;
    while (i >= 0 && line->text[i] != ' ') i--;
    int w = i + 1;
    return w == 0 ? line->len - 1 : w;
}

int twTedWrapWord(TWTED *ted, TWTEDLINE *line, int row) {
    int w = tw_ted_find_wrap_col(ted, line);
    // Splitting at 0 would leave an empty line above the same text, so a line of one character or
    // none is not wrapped.
    if (w <= 0) return -1;
    twTedMarkDispBeg(ted, static_cast<unsigned>(row), static_cast<unsigned>(w));
    if (twTedSplitLine(ted, line, w, TWTED_SOFTEND) != 0) return -1;
    // The tail now stands alone on its line; the reflow pulls the paragraph's following words up
    // behind it. It starts from the cursor's line, not from the line passed in.
    twTedFmtPara(ted->obj);
    return w;
}

int twTedSplitLine(TWTED *ted, TWTEDLINE *line, int at, int mark) {
    // A line from another list is refused, while at equal to len is allowed and gives an empty new
    // line.
    if (!ted || !line || line->link.list != &ted->lines || at < 0 || at > line->len) return -1;
    // Allocated before anything changes, so running out of memory leaves the text as it was.
    TWTEDLINE *tail = twTedAllocLine(ted->obj);
    if (!tail) return -1;
    int n = line->len - at;
    std::memcpy(tail->text, line->text + at, static_cast<size_t>(n));
    tail->len = static_cast<int8_t>(n);
    // The new line takes over the old ending, since it now holds the end of the text; the upper
    // part gets the mark of the break. Cursor and nchars are left to the caller.
    tail->end = line->end;
    line->end = static_cast<uint8_t>(mark);
    std::memset(line->text + at, 0, static_cast<size_t>(n));
    line->len = static_cast<int8_t>(at);
    if (LLPutAfterSpec(&ted->lines, &line->link, &tail->link) != 1) {
        // Put the characters back: a failed split leaves the line as it was.
        std::memcpy(line->text + at, tail->text, static_cast<size_t>(n));
        line->len = static_cast<int8_t>(at + n);
        line->end = tail->end;
        LLFree(tail);
        return -1;
    }
    return 0;
}

int twTedPullWords(TWTED *ted, TWTEDLINE *upper, TWTEDLINE *lower, int *freed) {
    int dummy;
    if (!freed) freed = &dummy;
    *freed = 0;
    if (!ted || !upper || !lower) return 0;
    // One column stays free, so a line filled by reflow is not yet full in the sense of
    // twTedPutCh() and can take a character before wrapping.
    int room = at_least0(ted->cols - 1 - upper->len);
    // With cols 20 and 12 characters above, room is 7. For "one two three" the blank after "two"
    // would not fit, so room drops to 4 and only "one " goes up.
    if (room != 0 && lower->len > room) {
        // Only whole words with all the blanks after them go up.
        if (lower->text[room] == ' ')
            while (room > 0 && lower->text[room - 1] == ' ') room--;
        while (room > 0 && lower->text[room - 1] != ' ') room--;
    }
    // A lower line that fits goes up whole; an empty one moves nothing but is still removed below.
    int n = lower->len < room ? lower->len : room;
    std::memcpy(upper->text + upper->len, lower->text, static_cast<size_t>(n));
    upper->len = static_cast<int8_t>(upper->len + n);
    std::memmove(lower->text, lower->text + n, static_cast<size_t>(lower->len - n));
    std::memset(lower->text + lower->len - n, 0, static_cast<size_t>(n));
    lower->len = static_cast<int8_t>(lower->len - n);
    if (lower->len == 0) {
        // The mark is copied before the line is freed, so a paragraph or text end passes to the
        // upper line. Once *freed is 1 the caller must not touch lower.
        upper->end = lower->end;
        if (twTedFreeLine(ted, lower) == 0) *freed = 1;
    }
    return n;
}

// Works in two steps: the cursor's line first gives words to the wrapped line above it, then each
// line from the cursor down takes words from the next until the text settles.
int twTedFmtPara(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (!ted) return 0;
    TWTEDLINE *cur = cur_line(ted);
    TWTEDLINE *prev = prev_line(cur);
    if (cur && prev && prev->end == TWTED_SOFTEND) {
        // Kept because the pull lengthens prev, and the cursor's new column counts from the old
        // end.
        int oldlen = prev->len, freed = 0;
        int moved = twTedPullWords(ted, prev, cur, &freed);
        if (moved > 0) twTedMarkDispBeg(ted, ted->row - 1u, static_cast<unsigned>(at_least0(oldlen - 1)));
        if (moved > 0 || freed) {
            // The cursor keeps its place in the text: up with the moved words, or left by
            // their count when it stood after them.
            if (!freed && ted->col > moved) {
                // With 4 characters moved up, a cursor at column 9 stays on its line at column 5.
                ted->col = static_cast<uint16_t>(ted->col - moved);
            } else {
                // With 4 moved, a cursor at column 2 goes to oldlen + 2 on the line above. One
                // standing right behind the moved words goes up too.
                int col = ted->col <= moved ? ted->col : moved;
                put_cursor(ted, prev, ted->row - 1u, oldlen + col);
            }
        }
    }
    twTedMarkDispBeg(ted, ted->row, ted->col);
    // Read again because the cursor may have gone to the line above, and its old line may be
    // freed.
    TWTEDLINE *line = cur_line(ted);
    unsigned idx = ted->row;
    bool first = true;
    while (line && line->end == TWTED_SOFTEND) {
        TWTEDLINE *next = next_line(line);
        if (!next) break;
        int freed = 0;
        int moved = twTedPullWords(ted, line, next, &freed);
        bool was_first = first;
        first = false;
        // The first pair may have nothing to move, as right after a wrap, while the lines below
        // still have room. Later, a pair that moves nothing means the rest is unaffected.
        if (moved == 0 && !was_first) break;
        // The same line tries again with its new neighbour. It has inherited the freed line's
        // mark, so the loop stops if the paragraph ended there.
        if (freed) continue;
        line = next;
        idx++;
    }
    twTedMarkDispEnd(ted, idx, static_cast<unsigned>(ted->cols - 1));
    return 0;
}

// ---------------------------------------------------------------------------------------
// Deleting and breaking lines
// ---------------------------------------------------------------------------------------

int twTedParaInfo(TWTED *ted, int *first, int *last) {
    int f = ted ? ted->row : 0, l = f;
    TWTEDLINE *line = ted ? cur_line(ted) : nullptr;
    // Climbs until the line above has a hard end.
    for (TWTEDLINE *p = prev_line(line); p && p->end != TWTED_HARDEND; p = prev_line(p)) f--;
    // Each soft end leads one row further: from row 5, with rows 5 and 6 soft and row 7 hard, the
    // last row is 7.
    for (TWTEDLINE *p = line; p && p->end == TWTED_SOFTEND; p = next_line(p)) l++;
    if (first) *first = f;
    if (last) *last = l;
    return 0;
}

int twTedDelCh(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    TWTEDLINE *line = ted ? cur_line(ted) : nullptr;
    if (!line) return 0;
    // There is no character to take, so the line itself goes, or stays empty if it is the text's
    // last.
    if (line->len == 0) {
        twTedDelLine(ted, line, ted->row);
        return 0;
    }
    unsigned before = line_count(ted);
    if (ted->col < static_cast<uint16_t>(line->len)) {
        int col = ted->col;
        std::memmove(line->text + col, line->text + col + 1, static_cast<size_t>(line->len - col - 1));
        line->len--;
        line->text[line->len] = '\0';
        ted->nchars--;
    } else {
        // At the end of the text, deleting means joining: the hard end becomes a soft one and the
        // reflow below pulls up what fits.
        ted->col = static_cast<uint16_t>(line->len);
        // After the text's last line there is nothing to join: it keeps its mark, and only
        // the reflow into a wrapped line above is left to do.
        if (next_line(line)) {
            // A hard end counts as one character in nchars, a soft end as none, since wrapping
            // adds nothing to the text.
            if (line->end == TWTED_HARDEND) ted->nchars--;
            if (line->end != TWTED_EOT) line->end = TWTED_SOFTEND;
        }
    }
    twTedMarkDispBeg(ted, ted->row, ted->col);
    int first, last0, last1;
    // The paragraph is measured before and after the reflow; a different last row means the rows
    // beneath it have shifted.
    twTedParaInfo(ted, &first, &last0);
    TWTEDLINE *prev = prev_line(line);
    if ((prev && prev->end == TWTED_SOFTEND) || line->end == TWTED_SOFTEND) twTedFmtPara(obj);
    twTedParaInfo(ted, &first, &last1);
    unsigned endcol = static_cast<unsigned>(ted->cols - 1);
    // Rows of lines that went away are blanked too.
    if (last1 != last0)
        twTedMarkDispEnd(ted, min_u(ted->newtop + ted->rows, max_u(before, line_count(ted))), endcol);
    else
        twTedMarkDispEnd(ted, ted->row, endcol);
    // The reflow can remove lines, and row must not stay beyond the list.
    if (ted->row >= line_count(ted)) cursor_to_last(ted);
    return 0;
}

int twTedEnterKey(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (!ted) return -1;
    if (ted->nchars >= ted->maxchars) {
        twUrgentMsg(" Editor buffer is Full! ");
        return 0;
    }
    TWTEDLINE *line = cur_line(ted);
    if (!line && !(line = first_line(ted))) return -1;
    if (ted->col > static_cast<uint16_t>(line->len)) ted->col = static_cast<uint16_t>(line->len);
    // Counts the paragraph end about to be made; it is taken back if the split fails.
    ted->nchars++;
    TWTEDLINE *prev = prev_line(line);
    // At the start of a wrapped line the break is already there, so hardening the mark above is
    // enough and no row moves.
    if (ted->col == 0 && prev && prev->end == TWTED_SOFTEND) {
        prev->end = TWTED_HARDEND;
        twTedMarkDispBeg(ted, ted->row - 1u, static_cast<unsigned>(at_least0(prev->len - 1)));
        return 0;
    }
    twTedMarkDispBeg(ted, ted->row, ted->col);
    if (twTedSplitLine(ted, line, ted->col, TWTED_HARDEND) != 0) {
        ted->nchars--;
        return -1;
    }
    // Goes to the new lower line; the move keeps the column, hence the reset that follows.
    twTedCurDown(obj);
    ted->col = 0;
    // The new line pushes the rest of the page down by a row, so the region runs to the bottom row
    // or just past the text.
    twTedMarkDispEnd(ted, min_u(ted->newtop + ted->rows - 1u, line_count(ted)), static_cast<unsigned>(ted->cols - 1));
    // If the split line was soft-ended, its shortened lower part can now take words from the line
    // after it.
    twTedFmtPara(obj);
    return 0;
}

int twTedDelLine(TWTED *ted, TWTEDLINE *line, int row) {
    if (!ted || !line) return -1;
    twTedMarkDispBeg(ted, static_cast<unsigned>(row), 0);
    // The text's last line stays, emptied, so that the editor always has a line.
    if (is_last_line(line)) {
        // Only the characters leave the count, because the line keeps its end mark.
        ted->nchars = static_cast<int16_t>(ted->nchars - line->len);
        std::memset(line->text, 0, static_cast<size_t>(line->len));
        line->len = 0;
        twTedMarkDispEnd(ted, static_cast<unsigned>(row), static_cast<unsigned>(ted->cols - 1));
        return 0;
    }
    TWTEDLINE *prev = prev_line(line);
    // Read before the line is freed, as are its length, its mark and the old line count. The old
    // count lets the vacated row be blanked.
    bool was_current = ted->lines.curr == &line->link;
    unsigned before = line_count(ted);
    // The line's characters and its paragraph end, if it had one, leave the count.
    int gone = line->len + (line->end == TWTED_HARDEND ? 1 : 0);
    int r = twTedFreeLine(ted, line);
    if (r != 0) return r;
    ted->nchars = static_cast<int16_t>(ted->nchars - gone);
    // A line above the cursor has gone, so the cursor's line is now one row higher. When the
    // cursor's own line goes, row stays and names the line that followed.
    if (!was_current && ted->row > row) ted->row--;
    // The wrapped line above now runs on into the line that followed the deleted one, so the two
    // are fitted together.
    if (prev && prev->end == TWTED_SOFTEND) twTedFmtPara(ted->obj);
    twTedMarkDispEnd(ted, min_u(ted->newtop + ted->rows, before), static_cast<unsigned>(ted->cols - 1));
    if (ted->row >= line_count(ted)) cursor_to_last(ted);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Cursor movement
// ---------------------------------------------------------------------------------------

int twTedCurRight(TWOBJ *obj) {
    // Returns 1 for a step within the line, 2 for a step to the start of the next line and 0 at
    // the end of the text.
    TWTED *ted = twTedFromObj(obj);
    TWTEDLINE *line = ted ? cur_line(ted) : nullptr;
    if (!line) return 0;
    int col = ted->col < line->len ? ted->col : line->len;
    if (col < line->len) {
        ted->col = static_cast<uint16_t>(col + 1);
        return 1;
    }
    TWTEDLINE *next = next_line(line);
    if (!next) {
        ted->col = static_cast<uint16_t>(line->len);
        return 0;
    }
    put_cursor(ted, next, ted->row + 1u, 0);
    return 2;
}

int twTedCurLeft(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    TWTEDLINE *line = ted ? cur_line(ted) : nullptr;
    if (!line) return 0;
    // Starts from the column the cursor is shown at: a kept col of 40 on a line of 12 characters
    // steps to 11.
    int col = ted->col < line->len ? ted->col : line->len;
    if (col > 0) {
        ted->col = static_cast<uint16_t>(col - 1);
        return 1;
    }
    TWTEDLINE *prev = prev_line(line);
    if (!prev) {
        ted->col = 0;
        return 0;
    }
    // Lands after the last character above; unlike twTedCurRight(), changing lines returns 1 as
    // well.
    put_cursor(ted, prev, ted->row - 1u, prev->len);
    return 1;
}

// col is left as it is, even beyond the end of the new line, so a run of moves keeps its column;
// code that uses it as an index limits it first.
int twTedCurUp(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    TWTEDLINE *line = ted ? cur_line(ted) : nullptr;
    TWTEDLINE *prev = prev_line(line);
    if (!prev || ted->row == 0) return 0;
    LLMakeMeCurrent(&prev->link);
    ted->row--;
    show_row(ted);
    return 1;
}

int twTedCurDown(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    TWTEDLINE *line = ted ? cur_line(ted) : nullptr;
    TWTEDLINE *next = next_line(line);
    if (!next) return 0;
    // Node and row move as a pair, as put_cursor() does, but without setting a column.
    LLMakeMeCurrent(&next->link);
    ted->row++;
    show_row(ted);
    return 1;
}

int twTedCurBOL(TWOBJ *obj) {
    if (TWTED *ted = twTedFromObj(obj)) ted->col = 0;
    return 0;
}

int twTedCurEOL(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    TWTEDLINE *line = ted ? cur_line(ted) : nullptr;
    if (line) ted->col = static_cast<uint16_t>(line->len);
    return 0;
}

int twTedCurBOP(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (!ted) return 0;
    // Stops at the page's top row, so the page does not scroll; a failed step also ends the loop.
    while (ted->newtop < ted->row && twTedCurUp(obj)) {}
    ted->col = 0;
    return 0;
}

int twTedCurEOP(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (!ted) return 0;
    // With newtop 10 and 5 rows the goal is row 14, or the last line if the text ends sooner.
    while (ted->row < ted->newtop + ted->rows - 1 && twTedCurDown(obj)) {}
    return twTedCurEOL(obj);
}

int twTedCurBOF(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (!ted) return 0;
    ted->row = ted->col = 0;
    ted->newtop = 0;
    // The current node must follow row to 0, or twTedVisRows() would count rows from the wrong
    // line.
    LLSetCurNode(&ted->lines, ted->lines.head);
    return 0;
}

int twTedCurEOF(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (!ted) return 0;
    TWTEDLINE *last = as_line(ted->lines.tail);
    LLSetCurNode(&ted->lines, ted->lines.tail);
    ted->col = static_cast<uint16_t>(last ? last->len : 0);
    unsigned n = line_count(ted);
    ted->row = static_cast<uint16_t>(n ? n - 1 : 0);
    // Puts the last line on the bottom row: 30 lines in 10 rows give row 29 and newtop 20. A text
    // that fits the page starts at 0.
    ted->newtop = static_cast<uint16_t>(ted->row >= ted->rows ? ted->row - ted->rows + 1 : 0);
    return 0;
}
