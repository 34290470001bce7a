// Tests of text editor editing as tables of (lines, width, keys) -> lines and cursor: word
// wrap, paragraph reflow, deleting, line breaks, line deletion, cursor moves, recycled lines.
#include "test_ted_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TedEditTest = TedTest;

// One row of the editing table: the starting lines in tedSetLines form, the starting cursor and
// insert mode, a tedKeyCodes script, then the lines and cursor expected once the whole script has
// run.
struct EditCase {
    const char *what;
    int width;
    std::vector<std::string> lines;
    int row, col;
    bool insert;
    const char *keys;
    std::vector<std::string> expect;
    int erow, ecol; // the cursor as the user sees it (column clamped to the line)
};

// A vertical move keeps the column it had, so ted->col may lie past the end of a shorter line.
// Clamping it to the length gives the place where the next key acts; with no current line there is
// nothing to clamp to.
int shown_col(const TWTED *ted) {
    const TWTEDLINE *line = reinterpret_cast<const TWTEDLINE *>(ted->lines.curr);
    return line ? std::min<int>(ted->col, line->len) : ted->col;
}

// A line that reaches the full width is broken, so a settled line holds at most width - 1
// characters. Typing "xx" before "aaa bbb " shows the chain: the second x makes "xxaaa bbb " 10
// long, "bbb " goes down in front of "ccc ddd", and that line, now 11 long, passes "ddd" on to a
// new one.
TEST_F(TedEditTest, EditsAsATable) {
    // When text goes up, the cursor goes with it. In "abcdefghi" the blank typed at column 2 makes
    // "ab " a word of its own, which fits behind "alpha "; the cursor ends at 6 + 3 = 9 on row 0.
    // Likewise, after a line deletion pulls "cc" up behind "aaaa ", column 2 becomes 5 + 2 = 7.
    const EditCase cases[] = {
        {"the line breaks before bravo when the v fills it",
         10,
         {"|E"},
         0,
         0,
         true,
         "alpha brav",
         {"alpha |S", "brav|E"},
         1,
         4},
        {"and typing goes on behind it", 10, {"|E"}, 0, 0, true, "alpha bravo", {"alpha |S", "bravo|E"}, 1, 5},
        {"a word as wide as the line loses its last character",
         10,
         {"|E"},
         0,
         0,
         true,
         "abcdefghij",
         {"abcdefghi|S", "j|E"},
         1,
         1},
        {"typing at the start pushes the last word down and reflows",
         10,
         {"aaa bbb |S", "ccc ddd|E"},
         0,
         0,
         true,
         "xx",
         {"xxaaa |S", "bbb ccc |S", "ddd|E"},
         0,
         2},
        {"a blank splitting a first word lets the piece go up",
         10,
         {"alpha |S", "abcdefghi|E"},
         1,
         2,
         true,
         " ",
         {"alpha ab |S", "cdefghi|E"},
         0,
         9},
        {"overwrite replaces inside and appends at the end",
         10,
         {"abcd|E"},
         0,
         1,
         false,
         "XY{end}ef",
         {"aXYdef|E"},
         0,
         6},
        {"a word that fits without its blanks stays",
         10,
         {"abcdef |S", "xy  zz|E"},
         0,
         0,
         true,
         "{del}",
         {"bcdef |S", "xy  zz|E"},
         0,
         0},
        {"with room for its blanks it goes up with them",
         10,
         {"abcdef |S", "xy  zz|E"},
         0,
         0,
         true,
         "{del}{del}",
         {"cdef xy  |S", "zz|E"},
         0,
         0},
        {"deleting a wrapped line's first word pulls the paragraph up",
         10,
         {"aaa bbb |S", "ccc ddd |S", "eee fff|E"},
         1,
         0,
         true,
         "{del}{del}{del}{del}",
         {"aaa bbb |S", "ddd eee |S", "fff|E"},
         0,
         8},
        {"delete at a paragraph's end joins the next one and reflows",
         10,
         {"abc|H", "def ghi|E"},
         0,
         3,
         true,
         "{del}",
         {"abcdef |S", "ghi|E"},
         0,
         3},
        {"delete on an empty line removes it",
         10,
         {"abc|H", "|H", "def|E"},
         1,
         0,
         true,
         "{del}",
         {"abc|H", "def|E"},
         1,
         0},
        {"delete at the end of the text does nothing",
         10,
         {"abc|H", "def|E"},
         1,
         3,
         true,
         "{del}",
         {"abc|H", "def|E"},
         1,
         3},
        {"nor at the end of a last line without a mark", 10, {"abc|0"}, 0, 3, true, "{del}", {"abc|0"}, 0, 3},
        {"but the text's last line still goes up into a wrapped line",
         10,
         {"alpha |S", "be|E"},
         1,
         2,
         true,
         "{del}",
         {"alpha be|E"},
         0,
         8},
        {"whatever its mark", 10, {"x|H", "alpha |S", "be|0"}, 2, 2, true, "{del}", {"x|H", "alpha be|0"}, 1, 8},
        {"backspace at a line start joins it to the line above",
         10,
         {"abc|H", "def|E"},
         1,
         0,
         true,
         "{bs}",
         {"abcdef|E"},
         0,
         3},
        {"backspace inside a line", 10, {"abcd|E"}, 0, 2, true, "{bs}", {"acd|E"}, 0, 1},
        {"backspace at the start of the text does nothing", 10, {"abc|E"}, 0, 0, true, "{bs}", {"abc|E"}, 0, 0},
        {"enter at column 0 of a wrapped line only ends the paragraph",
         10,
         {"alpha |S", "bravo|E"},
         1,
         0,
         true,
         "{ret}",
         {"alpha |H", "bravo|E"},
         1,
         0},
        {"enter inside a line splits it", 20, {"hello world|E"}, 0, 5, true, "{ret}", {"hello|H", " world|E"}, 1, 0},
        {"enter at the very start opens an empty line above",
         10,
         {"abc|E"},
         0,
         0,
         true,
         "{ret}",
         {"|H", "abc|E"},
         1,
         0},
        {"enter inside a wrapped paragraph reflows its second half",
         10,
         {"aaa bbb |S", "cc dd|E"},
         0,
         4,
         true,
         "{ret}",
         {"aaa |H", "bbb cc dd|E"},
         1,
         0},
        {"deleting the last line empties it", 10, {"abc|H", "def|E"}, 1, 1, true, "{dl}", {"abc|H", "|E"}, 1, 0},
        {"deleting another line reflows the wrapped paragraph above",
         10,
         {"aaaa |S", "bbbb |S", "cc|H", "dd|E"},
         1,
         2,
         true,
         "{dl}",
         {"aaaa cc|H", "dd|E"},
         0,
         7},
        {"deleting the first line", 10, {"abc|H", "def|E"}, 0, 2, true, "{dl}", {"def|E"}, 0, 2},
        {"the only line stays", 10, {"|E"}, 0, 0, true, "{dl}{del}{bs}", {"|E"}, 0, 0},
    };
    // Each case gets an editor of its own, so neither recycled lines nor a mode left by one script
    // can affect the next. The old editors stay in the window until the fixture closes it.
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        TWOBJ *obj = textEditor(c.width, 5, "");
        ASSERT_NE(obj, nullptr);
        TWTED *ted = twTedFromObj(obj);
        tedSetLines(obj, c.lines, c.row, c.col);
        // tedSetLines sets the lines and the cursor but not the mode, so the mode is set here,
        // before the first key.
        ted->insert = c.insert;
        tedKeys(obj, c.keys);
        EXPECT_EQ(tedLines(ted), c.expect);
        EXPECT_EQ((std::vector<int>{ted->row, shown_col(ted)}), (std::vector<int>{c.erow, c.ecol}));
        // Comparing lines would not show stale bytes behind a shortened line, a wrong nchars or a
        // current node that has drifted from row, so these are checked after every script.
        EXPECT_EQ(tedCheckInvariants(ted), "");
    }
}

// Width 12 leaves 11 usable characters per line. "jumps over " fills exactly 11 and stands, while
// "keeps " and "running " would need 14 and are kept apart.
TEST_F(TedEditTest, TypingALongTextKeepsEveryLineInsideTheWidth) {
    TWOBJ *obj = textEditor(12, 3, "");
    TWTED *ted = twTedFromObj(obj);
    ted->insert = 1;
    const std::string text = "the quick brown fox jumps over the lazy dog and keeps running far away";
    tedKeys(obj, text);
    EXPECT_EQ(tedCheckInvariants(ted), "");
    // "far " stays down: the word would fit on the line above, its blank would not.
    EXPECT_EQ(tedLines(ted), (std::vector<std::string>{"the quick |S", "brown fox |S", "jumps over |S", "the lazy |S",
                                                       "dog and |S", "keeps |S", "running |S", "far away|E"}));
    EXPECT_EQ((std::vector<int>{ted->row, ted->col, ted->newtop}), (std::vector<int>{7, 8, 5}))
        << "the cursor follows the text and the view follows the cursor";
    // The size passed is one less than the array. Wrapped line ends add nothing to the output, so
    // the result must equal the typed text with its single blanks.
    char out[100];
    twTedWriteToBuf(ted, out, 99);
    EXPECT_EQ(std::string(out), text);

    // Deleting from the front reflows everything below and keeps the text in order.
    tedKeys(obj, "{home}{home}{home}{del}{del}{del}{del}");
    EXPECT_EQ(tedCheckInvariants(ted), "");
    twTedWriteToBuf(ted, out, 99);
    EXPECT_EQ(std::string(out), text.substr(4));
    // The limit is 11 characters of text plus 2 for the bar and the mark letter that tedLines
    // appends.
    for (const std::string &line : tedLines(ted)) EXPECT_LE(line.size(), 11u + 2u) << line;
}

// One call of twTedPullWords: the two lines before it, the number of characters moved, and the
// lines after it. lower_after is null when the lower line was used up and freed.
struct PullCase {
    const char *upper, *lower;
    int moved;
    const char *upper_after, *lower_after;
    int freed;
};

// A word counts with the blanks behind it, and the upper line may grow to 9 of its 10 cells.
// Behind "abcdef " there is room for 2, so "xy  " stays although "xy" would fit; behind "cdef "
// there is room for 4 and it moves. An empty lower line is freed even though no character moves.
TEST_F(TedEditTest, PullingWordsUpMovesWholeWordsWithTheirBlanks) {
    const PullCase cases[] = {
        {.upper = "abcdef ",
         .lower = "xy  zz",
         .moved = 0,
         .upper_after = "abcdef ",
         .lower_after = "xy  zz",
         .freed = 0},
        {.upper = "cdef ", .lower = "xy  zz", .moved = 4, .upper_after = "cdef xy  ", .lower_after = "zz", .freed = 0},
        {.upper = "abc", .lower = "de   fgh", .moved = 5, .upper_after = "abcde   ", .lower_after = "fgh", .freed = 0},
        {.upper = "abcde",
         .lower = "ef   gh",
         .moved = 0,
         .upper_after = "abcde",
         .lower_after = "ef   gh",
         .freed = 0},
        {.upper = "a", .lower = "bcdefghij", .moved = 0, .upper_after = "a", .lower_after = "bcdefghij", .freed = 0},
        {.upper = "abcdefghi", .lower = "x", .moved = 0, .upper_after = "abcdefghi", .lower_after = "x", .freed = 0},
        {.upper = "ab", .lower = "cd", .moved = 2, .upper_after = "abcd", .lower_after = nullptr, .freed = 1},
        {.upper = "", .lower = "aaaa bbbb", .moved = 9, .upper_after = "aaaa bbbb", .lower_after = nullptr, .freed = 1},
        {.upper = "abc", .lower = "", .moved = 0, .upper_after = "abc", .lower_after = nullptr, .freed = 1},
    };
    TWOBJ *obj = textEditor(10, 3, "");
    TWTED *ted = twTedFromObj(obj);
    for (const PullCase &c : cases) {
        SCOPED_TRACE(std::string(c.upper) + " <- " + c.lower);
        tedSetLines(obj, {std::string(c.upper) + "|S", std::string(c.lower) + "|E"});
        TWTEDLINE *upper = reinterpret_cast<TWTEDLINE *>(ted->lines.head);
        // Starting from -1 shows that the call stores a result in both cases, 0 as well as 1.
        int freed = -1;
        EXPECT_EQ(twTedPullWords(ted, upper, reinterpret_cast<TWTEDLINE *>(upper->link.next), &freed), c.moved);
        EXPECT_EQ(freed, c.freed);
        std::vector<std::string> expect{std::string(c.upper_after) + (c.freed ? "|E" : "|S")};
        if (c.lower_after) expect.push_back(std::string(c.lower_after) + "|E");
        EXPECT_EQ(tedLines(ted), expect) << "a freed line hands its mark up";
        // Two lines are set up for each case, so a line on the free list afterwards must come from
        // this pull, not from an earlier case.
        EXPECT_EQ(ted->freelines.nlinks, static_cast<unsigned>(c.freed));
    }
}

// Trailing blanks belong to the word before them, so "alpha bra " breaks at 6, not at 10. If the
// last word starts the line, or there are only blanks, the break is at length - 1: 9 for
// "abcdefghij", 1 for "ab". Column 0 would send the whole line down and leave nothing above.
TEST_F(TedEditTest, TheBreakColumnIsWhereTheLastWordBegins) {
    const std::pair<const char *, int> cases[] = {
        {"alpha brav", 6}, {"abcdefghij", 9}, {"alpha bra ", 6}, {"abcdefghi ", 9},
        {"a b c d e ", 8}, {"          ", 9}, {"ab", 1},
    };
    TWOBJ *obj = textEditor(10, 3, "");
    TWTED *ted = twTedFromObj(obj);
    for (const auto &[text, col] : cases) {
        tedSetLines(obj, {std::string(text) + "|E"});
        EXPECT_EQ(tw_ted_find_wrap_col(ted, reinterpret_cast<TWTEDLINE *>(ted->lines.head)), col) << text;
    }
}

// Moving right returns 1 inside a line, 2 when it crosses to the next line and 0 at the end of the
// text; the other moves return 1 or 0. Moving left from column 9 of "cdef" first takes the column
// as 4, the line's length, and so lands on 3.
TEST_F(TedEditTest, CursorMovesKeepRowAndLineInStep) {
    TWOBJ *obj = textEditor(10, 2, "");
    TWTED *ted = twTedFromObj(obj);
    struct Move {
        int row, col;
        int (*op)(TWOBJ *);
        int result, erow, ecol, enewtop;
    };
    const Move moves[] = {
        {.row = 0, .col = 1, .op = twTedCurRight, .result = 1, .erow = 0, .ecol = 2, .enewtop = 0},
        {.row = 0, .col = 2, .op = twTedCurRight, .result = 2, .erow = 1, .ecol = 0, .enewtop = 0},
        {.row = 2, .col = 1, .op = twTedCurRight, .result = 0, .erow = 2, .ecol = 1, .enewtop = 1},
        {.row = 1, .col = 0, .op = twTedCurLeft, .result = 1, .erow = 0, .ecol = 2, .enewtop = 0},
        {.row = 0, .col = 0, .op = twTedCurLeft, .result = 0, .erow = 0, .ecol = 0, .enewtop = 0},
        {.row = 1, .col = 9, .op = twTedCurLeft, .result = 1, .erow = 1, .ecol = 3, .enewtop = 0},
        {.row = 1, .col = 4, .op = twTedCurUp, .result = 1, .erow = 0, .ecol = 4, .enewtop = 0},
        {.row = 0, .col = 4, .op = twTedCurUp, .result = 0, .erow = 0, .ecol = 4, .enewtop = 0},
        {.row = 1, .col = 3, .op = twTedCurDown, .result = 1, .erow = 2, .ecol = 3, .enewtop = 1},
        {.row = 2, .col = 0, .op = twTedCurDown, .result = 0, .erow = 2, .ecol = 0, .enewtop = 1},
    };
    for (const Move &m : moves) {
        tedSetLines(obj, {"ab|H", "cdef|H", "g|E"}, m.row, m.col);
        ted->top = ted->newtop = static_cast<uint16_t>(m.row == 2 ? 1 : 0);
        SCOPED_TRACE("from " + std::to_string(m.row) + "," + std::to_string(m.col));
        EXPECT_EQ(m.op(obj), m.result);
        EXPECT_EQ((std::vector<int>{ted->row, ted->col, ted->newtop}), (std::vector<int>{m.erow, m.ecol, m.enewtop}))
            << "a vertical move keeps the column it had";
        EXPECT_EQ(tedCheckInvariants(ted), "");
    }
    // Moving up above the first visible row makes that line the first.
    tedSetLines(obj, {"ab|H", "cdef|H", "g|E"}, 1, 0);
    ted->top = ted->newtop = 1;
    EXPECT_EQ(twTedCurUp(obj), 1);
    EXPECT_EQ(ted->newtop, 0);
}

// The paragraph is found from the current line: back to the line after the previous H, forward to
// the first line marked H or E. S lines hold it together, so rows 0 to 2 give the same pair and
// "d", between two H marks, is a paragraph by itself.
TEST_F(TedEditTest, ParagraphExtent) {
    TWOBJ *obj = textEditor(10, 3, "");
    TWTED *ted = twTedFromObj(obj);
    const std::vector<std::string> lines{"a |S", "b |S", "c|H", "d|H", "e |S", "f|E"};
    const int expect[][2] = {{0, 2}, {0, 2}, {0, 2}, {3, 3}, {4, 5}, {4, 5}};
    for (int row = 0; row < 6; row++) {
        tedSetLines(obj, lines, row, 0);
        int first = -1, last = -1;
        EXPECT_EQ(twTedParaInfo(ted, &first, &last), 0);
        EXPECT_EQ((std::vector<int>{first, last}), (std::vector<int>{expect[row][0], expect[row][1]})) << row;
    }
}

// Three deletions leave one line in use and three on the free list. Three {ret} keys need exactly
// three lines, which empties the list without changing llalocnt; the next request finds nothing to
// reuse and raises the count by one.
TEST_F(TedEditTest, RemovedLinesAreReusedBeforeNewOnesAreAllocated) {
    TWOBJ *obj = textEditor(10, 3, "a\nb\nc\nd");
    TWTED *ted = twTedFromObj(obj);
    tedKeys(obj, "{dl}{dl}{dl}");
    EXPECT_EQ(tedLines(ted), (std::vector<std::string>{"d|E"}));
    EXPECT_EQ(ted->freelines.nlinks, 3u);
    // The count is taken after the deletions, so it covers the typing alone.
    uint16_t blocks = llalocnt;
    ted->insert = 1;
    tedKeys(obj, "x{ret}y{ret}z{ret}");
    EXPECT_EQ(tedLines(ted), (std::vector<std::string>{"x|H", "y|H", "z|H", "d|E"}));
    EXPECT_EQ(ted->freelines.nlinks, 0u);
    EXPECT_EQ(llalocnt, blocks) << "typing allocated nothing";
    TWTEDLINE *line = twTedAllocLine(obj);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(llalocnt, blocks + 1);
    // The line was obtained directly and never linked into the editor, so closing the window would
    // not free it; the test has to.
    LLFree(line);

    // This line lives on the stack and is in no editor's list. Both calls must refuse it with -1,
    // since unlinking or splitting it would tie the editor's lists to memory that ends with the
    // test.
    TWTEDLINE stray = {};
    EXPECT_EQ(twTedFreeLine(ted, &stray), -1) << "a line of no editor";
    EXPECT_EQ(twTedSplitLine(ted, &stray, 0, TWTED_HARDEND), -1);
}

} // namespace
