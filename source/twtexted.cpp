// The text editor control: its records and creation, the line list and its free list, loading
// the lines from the application's text and writing them back, and the message handler.
#include "tw.h"
#include "twctl.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Keeps the edited text as a linked list of line records and turns messages into changes to that
// list. ExecTed takes each message for the control; key_msg translates a key press into an editing
// message that is sent to the same object again, or types the key as a character. Loading cuts the
// application's text into words and fills lines with them, while saving joins the lines again. The
// handlers share lines.curr with row and col as the cursor, nchars as the fill level and dispflags
// as the record of what must be redrawn. Loading appends to the list, so a reload must call
// twTedZap first.
constexpr const char *kModule = "twtexted";

// The lines its control checks report, one for each operation (see twObjCheck).
enum CheckLine : int {
    LINE_EXEC = 263,
};

constexpr int TED_TABWIDTH = 4;
// Holding a key down stops counting here, so the counter cannot run over; repeat_msg acts only on
// counts 1 to 3.
constexpr int16_t TED_MAXKEYCOUNT = 1000;
constexpr int TED_MAXROWS = 1000;

// The cast works because the link is the first member of a line record, so both pointers hold the
// same address; keep it first.
TWTEDLINE *as_line(LLINK *l) { return reinterpret_cast<TWTEDLINE *>(l); }

bool may_execute(const TWOBJ *obj) { return !(obj->flags & (TWOBJ_DISABLED | TWOBJ_LOCKED)); }

// A line record carries its text in the same block, sized for the editor's width.
size_t line_bytes(const TWTED *ted) { return offsetof(TWTEDLINE, text) + static_cast<size_t>(ted->cols) + 1; }

// Records on the free list are reused without a size check, so cols must not change once lines
// exist.
TWTEDLINE *alloc_line(TWTED *ted) {
    if (!ted || ted->cols < TWTED_MINCOLS) return nullptr;
    if (LLINK *l = LLDelHead(&ted->freelines)) {
        // The whole record is cleared because loading copies text in without a terminator, and the
        // display code reads line->text as a string.
        std::memset(l, 0, line_bytes(ted));
        return as_line(l);
    }
    return static_cast<TWTEDLINE *>(LLAlloc(1, line_bytes(ted)));
}

TWTEDLINE *add_line(TWTED *ted) {
    TWTEDLINE *line = alloc_line(ted);
    if (!line) return nullptr;
    if (LLPutTail(&ted->lines, &line->link) != 1) {
        // The record is on neither list at this point, so nothing else would release it.
        LLFree(line);
        return nullptr;
    }
    return line;
}

void free_lists(TWTED *ted) {
    LLDeleteList(&ted->lines);
    LLDeleteList(&ted->freelines);
}

// The capacity a load may fill: the control's size, or the most a 16-bit count holds for a
// stand-alone record that belongs to no control.
int load_capacity(const TWTED *ted) { return ted->obj ? ted->maxchars : INT16_MAX; }

// twTedPutCursor shows a column beyond the text at the line's end without changing col. Storing
// the limit here makes an edit act where the cursor is seen: col 12 on a line of 5 characters
// becomes 5.
void clamp_col(TWTED *ted) {
    TWTEDLINE *line = as_line(ted->lines.curr);
    if (line && ted->col > static_cast<uint16_t>(line->len)) ted->col = static_cast<uint16_t>(line->len);
}

int16_t redraw(TWOBJ *obj) { return twSendMsg(TWM_REDRAW, obj, 0, 0, 0); }

// A nonzero result from move means that the cursor changed place and a redraw is due; a cursor
// that could not move still counts as handled.
int16_t cursor_msg(TWOBJ *obj, int (*move)(TWOBJ *)) {
    if (obj->flags & TWOBJ_DISABLED) return 0;
    if (move(obj)) redraw(obj);
    return 0;
}

// Home and End act by how often they came in a row: line, then visible page, then text.
int16_t repeat_msg(TWOBJ *obj, TWTED *ted, int (*const steps[3])(TWOBJ *)) {
    if (!ted->lines.curr) return 0;
    clamp_col(ted);
    // key_msg counts before it sends the message, so the first press arrives with 1. A fourth
    // press in a row, or a count of 0 after twTedZap, moves nothing.
    if (ted->keycount >= 1 && ted->keycount <= 3) steps[ted->keycount - 1](obj);
    redraw(obj);
    return 0;
}

int16_t save_text(TWOBJ *obj, TWTED *ted) {
    if (obj->UserVar) twTedWriteToBuf(ted, static_cast<char *>(obj->UserVar), ted->maxchars);
    return 0;
}

int16_t type_char(TWOBJ *obj, TWTED *ted, int key) {
    TWTEDLINE *line = as_line(ted->lines.curr);
    if (line) clamp_col(ted);
    // With no current line, or with the cursor right after the last character, a key adds to the
    // text even in overwrite mode.
    bool at_end = !line || ted->col >= static_cast<uint16_t>(line->len);
    // At or beyond capacity nothing more may be added; overwriting inside a line still may.
    if (ted->nchars >= ted->maxchars && (ted->insert || at_end)) {
        twUrgentMsg(" Editor buffer is Full! ");
        return 0;
    }
    if (twTedPutCh(ted, key, ted->insert) < 0) return -1;
    redraw(obj);
    return 0;
}

int16_t key_msg(TWOBJ *obj, TWTED *ted, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    int key = static_cast<uint16_t>(twParamKey(p1));
    // Both sides are compared as unsigned 16-bit values, since lastkey is signed: key 0x8500 is
    // stored as -31488 and would otherwise never match itself.
    if (key == static_cast<uint16_t>(ted->lastkey)) {
        if (ted->keycount < TED_MAXKEYCOUNT) ted->keycount++;
    } else {
        ted->lastkey = static_cast<int16_t>(key);
        ted->keycount = 1;
    }
    struct Binding {
        // Held by address, so the table uses whatever twkey contains at the moment of the key
        // press.
        const int16_t *key;
        bool grey;
        int16_t msg;
    };
    const Binding bindings[] = {
        {.key = &twkey.menudown, .grey = true, .msg = TWM_TED_DOWN},
        {.key = &twkey.menuup, .grey = true, .msg = TWM_TED_UP},
        {.key = &twkey.menuright, .grey = true, .msg = TWM_TED_RIGHT},
        {.key = &twkey.menuleft, .grey = true, .msg = TWM_TED_LEFT},
        {.key = &twkey.retkey, .grey = false, .msg = TWM_TED_ENTER},
        {.key = &twkey.bksp, .grey = false, .msg = TWM_TED_BKSP},
        {.key = &twkey.restore, .grey = false, .msg = TWM_TED_RESTORE},
        {.key = &twkey.clear, .grey = false, .msg = TWM_TED_CLEAR},
        {.key = &twkey.twdelete, .grey = true, .msg = TWM_TED_DELETE},
        {.key = &twkey.delline, .grey = true, .msg = TWM_TED_DELLINE},
        {.key = &twkey.home, .grey = true, .msg = TWM_TED_HOME},
        {.key = &twkey.end, .grey = true, .msg = TWM_TED_END},
        {.key = &twkey.insert, .grey = true, .msg = TWM_TED_INSMODE},
        {.key = &twkey.tedraw, .grey = false, .msg = TWM_TED_TOGGLEVIEW},
    };
    // The first match wins, and the table is searched before the character test, so a bound key is
    // never typed as text.
    for (const Binding &b : bindings)
        if (twKeyIs(key, *b.key, b.grey)) return twSendMsg(b.msg, obj, p1, p2, p3);
    if (isTedChOk(key)) return type_char(obj, ted, key);
    int16_t r = twFormKeys(TWM_KEY, obj, p1, p2, p3);
    if (r == 0) return twDefaultSysFilter(TWM_KEY, obj, p1, p2, p3);
    // A 1 from twFormKeys is passed on as 0; only a 0 lets the key go on to the default filter.
    return r == 1 ? 0 : r;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Records and creation
// ---------------------------------------------------------------------------------------

TWTED *twTedFromObj(TWOBJ *obj) { return obj ? static_cast<TWTED *>(obj->sys) : nullptr; }

// Control codes below 32 and key codes above 255 are not text; the upper half, 128 to 255, is.
int isTedChOk(int key) { return key >= 32 && key <= 255; }

TWTED *twTedAlloc(int rows, int cols) {
    // These limits keep the narrowing casts below exact; TWTED_MAXCOLS must therefore stay within
    // an int8_t, at most 127.
    if (rows < 1 || rows > INT16_MAX || cols < TWTED_MINCOLS || cols > TWTED_MAXCOLS) return nullptr;
    TWTED *ted = static_cast<TWTED *>(twAlloc(1, sizeof(TWTED)));
    if (!ted) return nullptr;
    ted->rows = static_cast<int16_t>(rows);
    ted->cols = static_cast<int8_t>(cols);
    return ted;
}

TWOBJ *twCreateTed(TWWIN *win, int row, int col, int width, int depth, char *buf, int size, TWFLAG flags, TWPFI func,
                   const char *stat, const char *help, TWCOLOR *colr, TWBORDER *border, int id, TWPFI filter) {
    if (!win) win = wcurrent;
    // The line length is an 8-bit count and the character count a 16-bit one; the rows
    // must leave the control's box inside 16-bit coordinates.
    if (!win || width < TWTED_MINCOLS || width > TWTED_MAXCOLS || depth < 1 || depth > TED_MAXROWS || size < 0 ||
        size > INT16_MAX)
        return nullptr;
    int b = border ? 1 : 0;
    // The frame lies outside the text area: depth 5 and width 20 with a border give a box of 7 by
    // 22, while rows and cols stay 5 and 20.
    TWOBJ tmpl = twObjTemplate(win, TWT_TEXTED, row, col, depth + 2 * b, width + 2 * b, flags, func, buf, stat, help,
                               colr, id, filter);
    TWOBJ *obj = twObjCreate(&tmpl, static_cast<int>(sizeof(TWTED)));
    if (!obj) return nullptr;
    // The editor record occupies the extra bytes requested behind the object, so it lives and dies
    // with it; the line records are separate allocations.
    TWTED *ted = reinterpret_cast<TWTED *>(obj + 1);
    obj->sys = ted;
    obj->nextra = static_cast<int16_t>(sizeof(TWTED));
    ted->rows = static_cast<int16_t>(depth);
    ted->cols = static_cast<int8_t>(width);
    ted->border = border;
    ted->obj = obj;
    ted->maxchars = static_cast<int16_t>(size);
    ted->insert = 0;
    // Everything is marked, so that the first display draws all rows and the frame.
    ted->dispflags = TWTED_DISPALL | TWTED_DISPFRAME;
    return obj;
}

// No text is loaded here; an editor from twCreateTed has no lines until something loads or adds
// them.
int tw_FormTed(TWWIN *win, int row, int col, TWOBJ *obj) {
    return twObjPlace(win, row, col, obj, TWT_TEXTED, ExecTed, twTedMou);
}

TWOBJ *twTextEdX(TWWIN *win, int row, int col, int width, int depth, char *buf, int size, TWFLAG flags, TWPFI func,
                 const char *stat, const char *help, TWCOLOR *colr, TWBORDER *border) {
    TWOBJ *obj = twCreateTed(win, row, col, width, depth, buf, size, flags, func, stat, help, colr, border, 0, nullptr);
    if (!obj) return nullptr;
    // A partial load (-2) keeps its lines; without even a first line there is no editor.
    if (twTedLoadFromBuf(twTedFromObj(obj), buf, size) == -1) {
        // A -1 means that not even one line was added, so there are no line records to release
        // first.
        twObjFree(obj);
        return nullptr;
    }
    return twObjPlaceOrFree(
        obj, -1, -1, [](TWWIN *w, int r, int c, TWOBJ *o) { return static_cast<int16_t>(tw_FormTed(w, r, c, o)); });
}

TWOBJ *twTextEd(int row, int col, int width, int depth, char *buf, int size, TWFLAG flags) {
    return twTextEdX(wcurrent, row, col, width, depth, buf, size, flags, nullptr, nullptr, nullptr, nullptr,
                     twStdBorder());
}

// ---------------------------------------------------------------------------------------
// Line records
// ---------------------------------------------------------------------------------------

TWTEDLINE *twTedAllocLine(TWOBJ *obj) { return alloc_line(twTedFromObj(obj)); }

TWTEDLINE *twTedAddLine(TWOBJ *obj) { return add_line(twTedFromObj(obj)); }

// Only a line on the editor's own list is accepted, so a second call for the same line gives -1.
// The text count is not adjusted; that is left to the caller.
int twTedFreeLine(TWTED *ted, TWTEDLINE *line) {
    if (!ted || !line || line->link.list != &ted->lines) return -1;
    LLDelSpec(&ted->lines, &line->link);
    if (LLPutTail(&ted->freelines, &line->link) != 1) {
        LLFree(line);
        return -2;
    }
    return 0;
}

int twTedFree(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (!ted) return -1;
    free_lists(ted);
    return 0;
}

// Capacity, insert mode and the marks setting survive. Since top and newtop become equal, display
// sees no scrolling, so the callers follow up with display_all.
int twTedZap(TWOBJ *obj) {
    TWTED *ted = twTedFromObj(obj);
    if (!ted) return -1;
    free_lists(ted);
    ted->top = ted->newtop = 0;
    ted->row = ted->col = 0;
    ted->lastkey = ted->keycount = 0;
    ted->nchars = 0;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Loading and writing back
// ---------------------------------------------------------------------------------------

int twTedWordFromBuf(char *word, int *wlen, const char *text, int *pos, int size, int cols) {
    int n = 0, firstblank = -1;
    // One less than cols, so that a full word and its terminator fit a buffer of cols bytes.
    int limit = cols - 1;
    // Results are 0 for nothing left, 1 for a word ended by a line break, 2 for a word with more
    // to follow and 3 for the end of the text. A word carries the blanks after it: "ab  cd" gives
    // "ab  " with 2, then "cd" with 3.
    int result = 2;
    *wlen = 0;
    if (!text || !word || cols < TWTED_MINCOLS || *pos >= size) return 0;
    for (;;) {
        if (*pos >= size || text[*pos] == '\0') {
            result = 3;
            break;
        }
        char c = text[*pos];
        if (c == '\r' || c == '\n') {
            ++*pos;
            // CR LF counts as one break, so "a\r\nb" gives "a" with 1 and leaves the position on
            // b.
            if (c == '\r' && *pos < size && text[*pos] == '\n') ++*pos;
            result = 1;
            break;
        }
        bool blank = c == ' ' || c == '\t';
        if (!blank && firstblank >= 0) break;
        ++*pos;
        int count = c == '\t' ? TED_TABWIDTH : 1;
        bool full = false;
        for (int i = 0; i < count && !full; i++) {
            if (blank && firstblank < 0) firstblank = n;
            word[n++] = blank ? ' ' : c;
            full = n >= limit;
        }
        // A word as wide as a line ends there; one that reached it with blanks keeps only
        // the first of them.
        if (full) {
            // With cols 10, "abcdef" and three blanks reach the limit of 9 and are cut back to
            // "abcdef " with length 7. A line break right after a full word is left for the next
            // call, which returns an empty word with 1, so the same line gets its hard end.
            if (firstblank >= 0) n = firstblank + 1;
            if (*pos >= size || text[*pos] == '\0') result = 3;
            break;
        }
    }
    word[n] = '\0';
    *wlen = n;
    return result;
}

int twTedLoadFromBuf(TWTED *ted, const char *text, int size) {
    if (!ted || ted->cols < TWTED_MINCOLS) return -1;
    char *word = static_cast<char *>(twAlloc(1, static_cast<size_t>(ted->cols)));
    if (!word) return -1;
    // Added before any reading, so an empty or null text still leaves one line for the cursor.
    TWTEDLINE *line = add_line(ted);
    if (!line) {
        twFree(word);
        return -1;
    }
    int result = 0, pos = 0, wlen = 0;
    int cap = load_capacity(ted);
    int limit = ted->cols - 1;
    for (;;) {
        int r = twTedWordFromBuf(word, &wlen, text, &pos, size, ted->cols);
        if (r == 0) break;
        // The editor never holds more than it can write back into its variable.
        int room = cap - ted->nchars;
        // With a capacity of 10 and 8 characters loaded, a word of 5 is cut to 2 and loading ends
        // there.
        if (wlen > room) {
            wlen = room < 0 ? 0 : room;
            r = 3;
        }
        // With cols 10, "hello " fills 6 of 9 places and "world" would need 11, so it starts a new
        // line. No word is longer than the limit, so it always fits an empty line.
        if (line->len + wlen > limit) {
            line->end = TWTED_SOFTEND;
            if (!(line = add_line(ted))) {
                result = -2;
                break;
            }
        }
        std::memcpy(line->text + line->len, word, static_cast<size_t>(wlen));
        line->len = static_cast<int8_t>(line->len + wlen);
        ted->nchars = static_cast<int16_t>(ted->nchars + wlen);
        // A break needs a character of its own. With a capacity of 5, "hello" followed by a break
        // ends the text instead, since the break could not be written back.
        if (r == 1 && ted->nchars >= cap) r = 3;
        if (r == 1) {
            line->end = TWTED_HARDEND;
            // Hard ends are counted because they are written back as one character each; soft ends
            // are neither counted nor written.
            ted->nchars++;
            if (!(line = add_line(ted))) {
                result = -2;
                break;
            }
        } else if (r == 3) {
            line->end = TWTED_EOT;
            break;
        }
    }
    twFree(word);
    return result;
}

// The terminator comes after up to max characters, so dst needs room for max + 1. Soft-ended lines
// are joined directly, as the blank between their words is still in the upper line; CR LF in the
// loaded text comes back as a plain newline.
int twTedWriteToBuf(TWTED *ted, char *dst, int max) {
    if (!dst) return 0;
    if (max < 0) max = 0;
    int n = 0;
    for (LLINK *l = ted ? ted->lines.head : nullptr; l && n < max; l = l->next) {
        const TWTEDLINE *line = as_line(l);
        for (int i = 0; i < line->len && n < max; i++) dst[n++] = line->text[i];
        // A line break is kept whenever it fits, so that a full text keeps its paragraphs.
        if (line->end == TWTED_HARDEND && n < max) dst[n++] = '\n';
    }
    dst[n] = '\0';
    return n;
}

// ---------------------------------------------------------------------------------------
// Message handler
// ---------------------------------------------------------------------------------------

int16_t ExecTed(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    twObjCheck(obj, kModule, LINE_EXEC);
    TWTED *ted = twTedFromObj(obj);
    static int (*const home_steps[3])(TWOBJ *) = {twTedCurBOL, twTedCurBOP, twTedCurBOF};
    static int (*const end_steps[3])(TWOBJ *) = {twTedCurEOL, twTedCurEOP, twTedCurEOF};
    switch (msg) {
        case TWM_KEY: return key_msg(obj, ted, p1, p2, p3);
        // A disabled or locked control leaves the variable alone here, whereas TWM_TED_SAVE writes
        // in any state.
        case TWM_SAVE: return may_execute(obj) ? save_text(obj, ted) : 0;
        case TWM_TED_SAVE: return save_text(obj, ted);
        case TWM_REDRAW:
            display(obj);
            // display returns before placing the cursor when nothing is marked and nothing
            // scrolled, so a plain cursor move depends on this call.
            twTedPutCursor(obj);
            return 0;
        case TWM_SETFOCUS:
        case TWM_KILLFOCUS:
            // A scheme with a focus attribute for the text (a6) changes every row's look too.
            ted->dispflags |= TWTED_DISPFRAME;
            if (obj->colr && obj->colr->a6 && obj->colr->a6 != obj->colr->a3) ted->dispflags |= TWTED_DISPALL;
            return twDefaultSysFilter(msg, to, p1, p2, p3);
        case TWM_VALIDATE:
            if (!twObjFormRunning(obj)) return -1;
            return obj->func && may_execute(obj) ? obj->func(msg, obj, p1, p2, p3) : 0;
        case TWM_TED_UP: return cursor_msg(obj, twTedCurUp);
        case TWM_TED_DOWN: return cursor_msg(obj, twTedCurDown);
        case TWM_TED_LEFT: return cursor_msg(obj, twTedCurLeft);
        case TWM_TED_RIGHT: return cursor_msg(obj, twTedCurRight);
        case TWM_TED_ENTER: {
            clamp_col(ted);
            int r = twTedEnterKey(obj);
            redraw(obj);
            return static_cast<int16_t>(r);
        }
        case TWM_TED_BKSP:
            if (!ted->lines.curr) return 0;
            clamp_col(ted);
            // Backspace is a step left followed by a delete. Without this test, a press at the
            // start of the text would delete the character under the cursor.
            if (!twTedCurLeft(obj)) return 0;
            twTedDelCh(obj);
            redraw(obj);
            return 0;
        case TWM_TED_DELETE:
            if (!ted->lines.curr) return 0;
            clamp_col(ted);
            twTedDelCh(obj);
            redraw(obj);
            return 0;
        case TWM_TED_HOME: return repeat_msg(obj, ted, home_steps);
        case TWM_TED_END: return repeat_msg(obj, ted, end_steps);
        case TWM_TED_RESTORE: {
            twTedZap(obj);
            // Edits since the last save are dropped in favour of the variable's text. A partial
            // load (-2) counts as success because its lines are usable.
            int r = twTedLoadFromBuf(ted, static_cast<const char *>(obj->UserVar), ted->maxchars);
            display_all(obj);
            return r == -1 ? -1 : 0;
        }
        case TWM_TED_CLEAR: {
            twTedZap(obj);
            TWTEDLINE *line = add_line(ted);
            // An empty editor still has one line, marked as the end of the text; the application's
            // variable keeps its content until a save.
            if (line) line->end = TWTED_EOT;
            display_all(obj);
            return line ? 0 : -1;
        }
        case TWM_TED_DELLINE:
            if (!ted->lines.curr) return 0;
            clamp_col(ted);
            // The line and ted->row go in together and must name the same line.
            twTedDelLine(ted, as_line(ted->lines.curr), ted->row);
            redraw(obj);
            return 0;
        case TWM_TED_INSMODE:
            ted->insert = !ted->insert;
            twTedShowMode(obj);
            return 0;
        case TWM_TED_TOGGLEVIEW:
            ted->showmarks = !ted->showmarks;
            // The marks can change on any visible row, so all rows are drawn again; insert mode
            // above alters only the cursor shape.
            display_all(obj);
            return 0;
        case TWM_MOUSEDOWN:
        case TWM_MOUSEUP:
        case TWM_MOUSEDRAG:
        case TWM_DBLCLICK: return twObjMouse(TWT_TEXTED, msg, to, p1, p2, p3);
        default: return twDefaultSysFilter(msg, to, p1, p2, p3);
    }
}
