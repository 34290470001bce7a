// Tests of the text editor control: creation, loading a text into lines and writing it back,
// oversized texts, the message handler with its keys, focus, validation and the mouse.
#include "test_ted_support.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using TextEdTest = TedTest;

// The same call is checked three ways: with a border through twTextEdX, without one through the
// fixture's editor helper, and through twCreateTed alone, which fills the record but neither loads
// lines nor draws. Comparing the three shows which step is responsible for which field.
TEST_F(TextEdTest, CreationFillsTheRecordAndJoinsTheForm) {
    char buf[40] = "hello";
    TWOBJ *framed =
        twTextEdX(win, 2, 3, 20, 4, buf, 39, TWOBJ_GROUP, nullptr, "Status", "HELP", nullptr, twStdBorder());
    ASSERT_NE(framed, nullptr);
    TWTED *ted = twTedFromObj(framed);
    EXPECT_EQ(framed->typenbr, TWT_TEXTED);
    EXPECT_EQ(framed->magic, TWMAGICOBJ);
    EXPECT_EQ(framed->win, win);
    EXPECT_EQ(framed->obj, nullptr);
    EXPECT_EQ(static_cast<void *>(ted), static_cast<void *>(framed + 1)) << "the state is the extra area";
    EXPECT_EQ(framed->nextra, static_cast<int16_t>(sizeof(TWTED)));
    EXPECT_EQ(framed->colr, twColorFromID(17));
    EXPECT_EQ(framed->UserVar, buf);
    EXPECT_STREQ(framed->stat, "Status");
    EXPECT_STREQ(framed->help, "HELP");
    const TWBOX &a = framed->area;
    // The border adds one cell on each side of the 4 by 20 text, giving depth 6 and width 22. From
    // row 2 and column 3 the last cells are 2 + 6 - 1 = 7 and 3 + 22 - 1 = 24.
    EXPECT_EQ((std::vector<int>{a.up, a.lf, a.lo, a.rt, a.width, a.depth}), (std::vector<int>{2, 3, 7, 24, 22, 6}));
    EXPECT_EQ((std::vector<int>{ted->rows, ted->cols, ted->maxchars, ted->insert}), (std::vector<int>{4, 20, 39, 0}));
    EXPECT_EQ(ted->obj, framed);
    EXPECT_EQ(ted->dispflags, 0) << "the redraw on joining the form consumed the creation flags";
    // tedLines writes each line as its text, a bar and its mark: H for a line ended by a line
    // break, S for one wrapped at the width, E for the last line of the text.
    EXPECT_EQ(tedLines(ted), (std::vector<std::string>{"hello|E"}));
    EXPECT_EQ(reinterpret_cast<TWOBJ *>(win->form->objs.tail), framed);
    EXPECT_EQ(InpFuncTbl[TWT_TEXTED].handler, ExecTed);
    EXPECT_EQ(InpFuncTbl[TWT_TEXTED].mouse, twTedMou);

    TWOBJ *bare = editor(10, 2, buf, 39);
    EXPECT_EQ((std::vector<int>{bare->area.up, bare->area.lf, bare->area.lo, bare->area.rt}),
              (std::vector<int>{1, 2, 2, 11}))
        << "no border, no frame cells";

    // This control is not closed with the window further down but released by hand with twFree. It
    // has no lines yet, so there is nothing else to release first.
    TWOBJ *made = twCreateTed(win, 0, 0, 8, 3, buf, 39, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(twTedFromObj(made)->dispflags, TWTED_DISPALL | TWTED_DISPFRAME) << "the constructor alone";
    EXPECT_EQ(twTedFromObj(made)->lines.nlinks, 0u) << "and with no lines";
    twFree(made);

    // Bad dimensions must give a null pointer rather than a clipped control. The widths lie on
    // both sides of the accepted 8, and the calls after the loop try zero rows and a negative
    // capacity in the same way.
    for (int width : {1, 0, -3, 128})
        EXPECT_EQ(twCreateTed(win, 0, 0, width, 3, buf, 39, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr),
                  nullptr)
            << "width " << width;
    EXPECT_EQ(twCreateTed(win, 0, 0, 8, 0, buf, 39, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr),
              nullptr);
    EXPECT_EQ(twCreateTed(win, 0, 0, 8, 3, buf, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr),
              nullptr);
}

TEST_F(TextEdTest, ClosingTheWindowFreesTheLines) {
    // The block count is taken before the editor exists, so returning to it later proves that the
    // control and all its lines were released, not just some of them.
    uint16_t blocks = llalocnt;
    TWOBJ *obj = textEditor(8, 2, "several words over several lines\nand a second paragraph");
    TWTED *ted = twTedFromObj(obj);
    // Deleting a line does not free it: the line moves to freelines for reuse. That leaves one
    // block on each list's side of the books, so closing the window has to empty both lists.
    tedKeys(obj, "{dl}");
    EXPECT_GT(ted->lines.nlinks, 3u);
    EXPECT_EQ(ted->freelines.nlinks, 1u);
    EXPECT_GT(llalocnt, blocks);
    twWinClose(win);
    EXPECT_EQ(llalocnt, blocks) << "used and recycled lines alike";

    win = twWinOpenX(2, 5, 16, 70, " Editor ", 0, 0, 0, twBorderFromID(1), nullptr);
    // The variable is static because the control outlives its window and still holds a pointer to
    // this text in UserVar.
    static char kept_text[20] = "kept";
    TWOBJ *kept = twTextEdX(win, 1, 2, 10, 2, kept_text, 19, TWOBJ_STATIC, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(kept, nullptr);
    twWinClose(win);
    EXPECT_EQ(tedLines(twTedFromObj(kept)), (std::vector<std::string>{"kept|E"}))
        << "a static control stays whole for its owner";
    // The lines go first, because their list heads live in the extra area of the record. Freeing
    // the record first would lose the only way to reach them.
    twTedFree(kept);
    twFree(kept);
    EXPECT_EQ(llalocnt, blocks);
    // win still points at the closed window, so a fresh one takes its place before the test
    // returns.
    win = twWinOpenX(2, 5, 16, 70, " Editor ", 0, 0, 0, twBorderFromID(1), nullptr);
}

// One text to load: size is the capacity passed to the editor, which may be smaller or larger than
// the text, and lines is the expected result in the notation of tedLines.
struct LoadCase {
    const char *text;
    int size;
    int width;
    std::vector<std::string> lines;
    // Characters held after loading, which can differ from the length of the source. A carriage
    // return with its line feed counts as one, so the 10 bytes of "ab\r\ncd\r\nef" give 8, while a
    // tab grows into four blanks, so the 3 bytes of "a\tb" give 6.
    int nchars;
};

TEST_F(TextEdTest, LoadingBreaksTheTextIntoLinesWithMarks) {
    // A line holds at most width - 1 characters: at width 5, "abcdefghijk" splits into 4, 4 and 3.
    // Blanks belong to the word before them, and one that no longer fits gets a line of its own,
    // as after "abcd". A very long run of blanks is cut: of the twelve after "ab" six remain. A
    // text ending in a line break gets an empty last line, marked 0 when the text already fills
    // the capacity ("abc\n" with 4) and E when there is room left (with 50).
    const LoadCase cases[] = {
        {"one two", 7, 5, {"one |S", "two|E"}, 7},
        {"ab\ncd\nef", 8, 10, {"ab|H", "cd|H", "ef|E"}, 8},
        {"ab\r\ncd\r\nef", 10, 10, {"ab|H", "cd|H", "ef|E"}, 8},
        {"ab\rcd", 5, 10, {"ab|H", "cd|E"}, 5},
        {"abcdefghijk", 11, 5, {"abcd|S", "efgh|S", "ijk|E"}, 11},
        {"abc\n", 4, 10, {"abc|H", "|0"}, 4},
        {"abc\n", 50, 10, {"abc|H", "|E"}, 4},
        {"", 0, 10, {"|0"}, 0},
        {"", 50, 10, {"|E"}, 0},
        {"abcdefgh", 4, 10, {"abcd|E"}, 4},
        {"a\tb", 10, 10, {"a    b|E"}, 6},
        {"a\tb", 3, 10, {"a  |E"}, 3},
        {"abcd efgh", 9, 5, {"abcd|S", " |S", "efgh|E"}, 9},
        {"ab            cd", 16, 10, {"ab      |S", "cd|E"}, 10},
        {"alpha bravo charlie delta", 25, 13, {"alpha bravo |S", "charlie |S", "delta|E"}, 25},
        {"x\n\ny", 4, 10, {"x|H", "|H", "y|E"}, 4},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\" width " + std::to_string(c.width));
        TWOBJ *obj = textEditor(c.width, 3, c.text, c.size);
        ASSERT_NE(obj, nullptr);
        TWTED *ted = twTedFromObj(obj);
        EXPECT_EQ(tedLines(ted), c.lines);
        EXPECT_EQ(ted->nchars, c.nchars);
        // Loading must leave the cursor on the first line, with the list's current link agreeing
        // with the row number.
        EXPECT_EQ(ted->row, 0);
        EXPECT_EQ(ted->lines.curr, ted->lines.head);
    }
}

// The calls share pos, so each continues where the last one stopped. The result tells how the word
// ended: 2 when another word follows, 1 at a line end, 3 at the end of the text, and 0 when there
// is no word.
TEST_F(TextEdTest, ReadingWordsOneByOne) {
    char word[10];
    int wlen = -1, pos = 0;
    const char *text = "ab  c\r\nd";
    EXPECT_EQ(twTedWordFromBuf(word, &wlen, text, &pos, 8, 10), 2);
    EXPECT_STREQ(word, "ab  ");
    EXPECT_EQ(pos, 4) << "the next word's first character is not consumed";
    EXPECT_EQ(twTedWordFromBuf(word, &wlen, text, &pos, 8, 10), 1);
    EXPECT_STREQ(word, "c");
    EXPECT_EQ(pos, 7) << "carriage return and line feed are one line end";
    EXPECT_EQ(twTedWordFromBuf(word, &wlen, text, &pos, 8, 10), 3);
    EXPECT_STREQ(word, "d");
    EXPECT_EQ(twTedWordFromBuf(word, &wlen, text, &pos, 8, 10), 0);
    EXPECT_EQ(wlen, 0);
    // pos has reached the end of the text by now, which alone would give 0. Going back to the
    // start makes the missing text the reason for the result.
    pos = 0;
    EXPECT_EQ(twTedWordFromBuf(word, &wlen, nullptr, &pos, 8, 10), 0) << "no text";
    EXPECT_EQ(twTedWordFromBuf(word, &wlen, text, &pos, 8, 1), 0) << "no room for a word";
}

// Lines to put into an editor and the text expected from them when at most max characters may be
// written. The terminating NUL is not part of max.
struct WriteCase {
    std::vector<std::string> lines;
    int max;
    const char *text;
};

TEST_F(TextEdTest, WritingBackJoinsWrapsAndKeepsLineBreaks) {
    TWOBJ *obj = textEditor(10, 3, "");
    TWTED *ted = twTedFromObj(obj);
    // A line marked H contributes a line feed after its text, one marked S joins the next
    // directly. The limit may fall inside a line or right behind its line feed: "abcd" and "ef"
    // give "abc" at 3 and "abcd\n" at 5. With 0 just the NUL is written.
    const WriteCase cases[] = {
        {{"ab|H", "cd|H", "ef|E"}, 100, "ab\ncd\nef"},
        {{"one |S", "two|E"}, 100, "one two"},
        {{"abcd|H", "ef|E"}, 3, "abc"},
        {{"abcd|H", "ef|E"}, 5, "abcd\n"},
        {{"abcd|H", "ef|E"}, 0, ""},
        {{"abc|H", "|0"}, 100, "abc\n"},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(std::string("into ") + std::to_string(c.max) + " characters: " + c.text);
        tedSetLines(obj, c.lines);
        // Room for max characters, the NUL and one guard byte. For max 3 the text takes indexes 0
        // to 2, the NUL may go to 3, and index 4 must still hold its Z.
        std::vector<char> dst(static_cast<size_t>(c.max) + 2, 'Z');
        EXPECT_EQ(twTedWriteToBuf(ted, dst.data(), c.max), static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(dst.data(), c.text);
        EXPECT_EQ(dst[static_cast<size_t>(c.max) + 1], 'Z') << "nothing past max + 1";
    }
}

TEST_F(TextEdTest, RoundTripsKeepTheText) {
    const char *texts[] = {"ab\ncd\nef", "first paragraph here\nsecond one", "abcdefgh\nX", "trailing\n", "x\n\ny"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        int size = static_cast<int>(std::strlen(text));
        // The capacity equals the length of the text, so a save has exactly one byte left for the
        // NUL. This is the tightest case in which nothing may be lost.
        std::unique_ptr<char[]> var(new char[static_cast<size_t>(size) + 1]);
        std::memcpy(var.get(), text, static_cast<size_t>(size) + 1);
        TWOBJ *obj = editor(10, 3, var.get(), size);
        // Wiping the variable, its NUL included, makes sure the comparison sees what the save
        // wrote and not what was there before.
        std::memset(var.get(), 'Z', static_cast<size_t>(size) + 1);
        EXPECT_EQ(twSendMsg(TWM_SAVE, obj, 0, 0, 0), 0);
        EXPECT_STREQ(var.get(), text) << "a full variable keeps its line breaks too";
    }
    // The 6 bytes with a carriage return become 5 characters in the editor, and the save shortens
    // the variable accordingly.
    char crlf[] = "ab\r\ncd";
    TWOBJ *obj = editor(10, 3, crlf, 6);
    twSendMsg(TWM_SAVE, obj, 0, 0, 0);
    EXPECT_STREQ(crlf, "ab\ncd") << "written back with line feeds only";
}

// Each variable is exactly size + 1 bytes on the heap, so the sanitizer build catches any
// write past it.
TEST_F(TextEdTest, OversizedTextsStayInsideTheVariable) {
    const int size = 10;
    std::unique_ptr<char[]> var(new char[size + 1]);
    // Ten bytes without a NUL, and the next line puts a tab in the eleventh, so the size is the
    // sole end of the text. "a" and "b" with four blanks each use up the capacity of 10, and "c",
    // "d" and "e" are dropped.
    std::memcpy(var.get(), "a\tb\tc\td\te\t", size);
    var[size] = '\t';
    TWOBJ *obj = editor(8, 3, var.get(), size);
    TWTED *ted = twTedFromObj(obj);
    EXPECT_EQ(ted->nchars, size) << "tabs grow into blanks only up to the capacity";
    EXPECT_EQ(tedLines(ted), (std::vector<std::string>{"a    |S", "b    |E"}));
    twSendMsg(TWM_SAVE, obj, 0, 0, 0);
    EXPECT_STREQ(var.get(), "a    b    ");

    // The ninth byte holds an "i" that lies beyond the size. It must not be loaded, and the save
    // then uses its place for the NUL.
    std::unique_ptr<char[]> longer(new char[9]);
    std::memcpy(longer.get(), "abcdefghi", 9);
    obj = editor(20, 2, longer.get(), 8);
    EXPECT_EQ(tedLines(twTedFromObj(obj)), (std::vector<std::string>{"abcdefgh|E"})) << "no NUL: size ends it";
    twSendMsg(TWM_SAVE, obj, 0, 0, 0);
    EXPECT_STREQ(longer.get(), "abcdefgh");

    std::unique_ptr<char[]> para(new char[size + 1]);
    std::memcpy(para.get(), "ab\ncd\nef\ng", size + 1);
    obj = editor(8, 3, para.get(), size);
    EXPECT_EQ(twTedFromObj(obj)->nchars, size);
    // Clearing leaves the capacity at 10. Insert mode is needed next so that each Enter adds a
    // line break: five pairs of "x" and Enter make exactly 10 characters.
    twSendMsg(TWM_TED_CLEAR, obj, 0, 0, 0);
    tedKeys(obj, "{ins}");
    // Paragraphs of one character fill the variable to the last byte.
    for (int i = 0; i < size / 2; i++) tedKeys(obj, "x{ret}");
    EXPECT_EQ(twTedFromObj(obj)->nchars, size);
    twSendMsg(TWM_SAVE, obj, 0, 0, 0);
    // The string is built from a fixed length, so a misplaced NUL would show up here as a
    // difference. The byte after it is checked separately.
    EXPECT_EQ(std::string(para.get(), size), "x\nx\nx\nx\nx\n");
    EXPECT_EQ(para[size], '\0');
}

TEST_F(TextEdTest, HomeAndEndGoFurtherEachTimeInARow) {
    TWOBJ *obj = textEditor(10, 2, "");
    TWTED *ted = twTedFromObj(obj);
    tedSetLines(obj, {"aa|H", "bbbb|H", "cc|H", "ddd|H", "e|E"}, 3, 1);
    // Two rows are visible, so the window starts out showing rows 2 and 3 with the cursor in the
    // lower one. top is what is drawn and newtop what the next drawing should show, so both are
    // set alike.
    ted->top = ted->newtop = 2;
    // Keys to send and the cursor and first visible row expected afterwards. The steps run on one
    // editor, each starting from the position the previous one left.
    struct Step {
        const char *keys;
        int row, col, newtop;
    };
    // Home goes to the start of the line, then of the window, then of the text, and stays there.
    // End mirrors this: from row 0 it reaches column 2, then row 1, the last visible, then row 4.
    // Another key breaks the run: after Home and Right, End stops at the end of row 3, though the
    // window reaches down to row 4.
    const Step steps[] = {
        {"{home}", 3, 0, 2},    {"{home}", 2, 0, 2},
        {"{home}", 0, 0, 0},    {"{home}", 0, 0, 0},
        {"{end}", 0, 2, 0},     {"{end}", 1, 4, 0},
        {"{end}", 4, 1, 3},     {"{end}", 4, 1, 3},
        {"{up}{end}", 3, 3, 3}, {"{home}{right}{end}", 3, 3, 3},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.keys);
        tedKeys(obj, s.keys);
        EXPECT_EQ((std::vector<int>{ted->row, ted->col, ted->newtop}), (std::vector<int>{s.row, s.col, s.newtop}));
        EXPECT_EQ(ted->top, ted->newtop) << "each move is drawn at once";
        EXPECT_EQ(tedCheckInvariants(ted), "");
    }
}

TEST_F(TextEdTest, RestoreClearSaveAndModes) {
    char var[40] = "first\nsecond";
    TWOBJ *obj = editor(12, 3, var, 39);
    TWTED *ted = twTedFromObj(obj);
    tedKeys(obj, "{ins}{marks}{end}XY");
    EXPECT_EQ(ted->insert, 1);
    EXPECT_EQ(ted->showmarks, 1);
    EXPECT_EQ(tedLines(ted)[0], "firstXY|H");
    EXPECT_STREQ(var, "first\nsecond") << "the variable changes only when saved";

    // Restoring loads the variable again and so drops the typed "XY". The count returns to 12:
    // five characters, a line break and six more.
    tedKeys(obj, "{rst}");
    EXPECT_EQ(tedLines(ted), (std::vector<std::string>{"first|H", "second|E"}));
    EXPECT_EQ((std::vector<int>{ted->row, ted->col, ted->nchars}), (std::vector<int>{0, 0, 12}));
    EXPECT_EQ((std::vector<int>{ted->insert, ted->showmarks}), (std::vector<int>{1, 1})) << "modes survive";

    tedKeys(obj, "{clr}");
    EXPECT_EQ(tedLines(ted), (std::vector<std::string>{"|E"}));
    EXPECT_EQ(ted->nchars, 0);
    EXPECT_EQ(ted->freelines.nlinks, 0u) << "clear frees the lines";
    tedKeys(obj, "new");
    obj->flags |= TWOBJ_LOCKED;
    twSendMsg(TWM_SAVE, obj, 0, 0, 0);
    EXPECT_STREQ(var, "first\nsecond") << "a locked editor keeps its variable at form end";
    // The locked flag is exchanged for the disabled one, so that each is shown to block the save
    // by itself.
    obj->flags = (obj->flags & ~TWOBJ_LOCKED) | TWOBJ_DISABLED;
    twSendMsg(TWM_SAVE, obj, 0, 0, 0);
    EXPECT_STREQ(var, "first\nsecond") << "so does a disabled one";
    twSendMsg(TWM_TED_SAVE, obj, 0, 0, 0);
    EXPECT_STREQ(var, "new") << "the editor's own save has no such checks";
    obj->flags &= ~TWOBJ_DISABLED;
    // The variable is changed behind the editor's back. Otherwise it would hold "new" already, and
    // a save that did nothing would pass as well.
    std::strcpy(var, "other");
    twSendMsg(TWM_SAVE, obj, 0, 0, 0);
    EXPECT_STREQ(var, "new");
    tedKeys(obj, "{ins}");
    EXPECT_EQ(ted->insert, 0);
}

TEST_F(TextEdTest, DisabledEditorIgnoresCursorKeys) {
    TWOBJ *obj = textEditor(10, 2, "ab\ncd");
    TWTED *ted = twTedFromObj(obj);
    obj->flags |= TWOBJ_DISABLED;
    tedKeys(obj, "{right}{down}");
    EXPECT_EQ((std::vector<int>{ted->row, ted->col}), (std::vector<int>{0, 0}));
    obj->flags &= ~TWOBJ_DISABLED;
    // The same keys as before now move the cursor to row 1, column 1, which proves that the flag,
    // not the text or the keys, had held it at the start.
    tedKeys(obj, "{right}{down}");
    EXPECT_EQ((std::vector<int>{ted->row, ted->col}), (std::vector<int>{1, 1}));
}

TEST_F(TextEdTest, KeysTheEditorDoesNotUseGoToTheForm) {
    TWOBJ *obj = textEditor(10, 2, "ab");
    // The editor answers Tab by posting a message, not by moving the focus itself. The message is
    // taken off the queue here to look at it, and the queue must be empty again after the unbound
    // key.
    tedKeys(obj, "{tab}");
    TWMSG m = {};
    ASSERT_TRUE(twGetMsg(&m));
    EXPECT_EQ(m.msg, TWM_NEXTGROUP);
    EXPECT_EQ(m.to, obj);
    EXPECT_EQ(twSendMsg(TWM_KEY, obj, twKeyParam(0x185), 0, 0), 0) << "an unbound key is nobody's";
    EXPECT_FALSE(twGetMsg(&m));
    EXPECT_EQ(tedLines(twTedFromObj(obj)), (std::vector<std::string>{"ab|E"}));
}

// The validator is a plain function without state of its own, so its answer and its call count are
// kept in these variables. A test has to set both before relying on them.
int16_t validate_result = 0;
int validate_calls = 0;
int16_t validator(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    validate_calls++;
    return validate_result;
}

TEST_F(TextEdTest, ValidationAndFocusWhileTheFormRuns) {
    char a[20] = "one", b[20] = "two";
    TWOBJ *first = twTextEdX(win, 1, 2, 10, 2, a, 19, TWOBJ_GROUP, validator, nullptr, nullptr, nullptr, twStdBorder());
    TWOBJ *second = twTextEdX(win, 6, 2, 10, 2, b, 19, TWOBJ_GROUP, nullptr, nullptr, nullptr, nullptr, twStdBorder());
    ASSERT_TRUE(first && second);
    validate_calls = 0;
    EXPECT_EQ(twSendMsg(TWM_VALIDATE, first, 0, 0, 0), -1) << "not while the form is stopped";
    EXPECT_EQ(validate_calls, 0);

    ASSERT_EQ(twStartForm(win, nullptr), 0);
    EXPECT_EQ(win->objfocus, first);
    validate_result = 5;
    // The validator's answer comes back unchanged. Any answer but 0 counts as a refusal, which is
    // why the attempt to leave right after this fails.
    EXPECT_EQ(twSendMsg(TWM_VALIDATE, first, 0, 0, 0), 5);
    EXPECT_EQ(twSendMsg(TWM_NEXTGROUP, first, 0, 0, 0), -1) << "a refusing editor keeps the focus";
    EXPECT_EQ(win->objfocus, first);
    first->flags |= TWOBJ_LOCKED;
    EXPECT_EQ(twSendMsg(TWM_VALIDATE, first, 0, 0, 0), 0) << "a locked editor runs no function";
    first->flags &= ~TWOBJ_LOCKED;
    validate_result = 0;
    // The key merely posts the request to move on. The queue has to be pumped before the focus
    // changes.
    tedKeys(first, "{tab}");
    twtPump();
    EXPECT_EQ(win->objfocus, second);
    EXPECT_FALSE(first->flags & TWOBJ_FOCUS);

    // Overwriting the variable shows that ending the form writes the text held by the editor, even
    // though nobody typed in it.
    std::strcpy(a, "zzz");
    EXPECT_EQ(twSendMsg(TWM_ENDFORM, win, 0, 0, 0), 0);
    EXPECT_STREQ(a, "one") << "form end stores every editor";
    EXPECT_STREQ(b, "two");
}

TEST_F(TextEdTest, MousePressGivesTheFocusOnly) {
    TWOBJ *first = textEditor(10, 2, "ab");
    TWOBJ *second = editor(10, 2, scratch, 100, nullptr, 5, 2);
    TWTED *ted = twTedFromObj(second);
    EXPECT_EQ(twSendMsg(TWM_MOUSEDOWN, second, 0, 0, 0), -1) << "the form is not running";
    ASSERT_EQ(twStartForm(win, first), 0);
    // A column other than 0 is set first, so that a press moving the text cursor, or resetting it,
    // would be noticed.
    ted->col = 1;
    EXPECT_EQ(twSendMsg(TWM_MOUSEDOWN, second, twPos(5, 9), 0, 0), 0);
    EXPECT_EQ(win->objfocus, second);
    EXPECT_TRUE(second->flags & TWOBJ_FOCUS);
    EXPECT_EQ((std::vector<int>{ted->row, ted->col}), (std::vector<int>{0, 1})) << "the text cursor stays";
    EXPECT_EQ(twSendMsg(TWM_MOUSEDOWN, second, 0, 0, 0), 0) << "already focused";
    for (int16_t msg : {TWM_MOUSEUP, TWM_MOUSEDRAG, TWM_DBLCLICK}) EXPECT_EQ(twSendMsg(msg, second, 0, 0, 0), 0);
    EXPECT_EQ(twTedMou(TWM_MOUSEMOVE, second, 0, 0, 0), -1);
    // A real click on the first editor's text (screen row 4, column 9) moves the focus back.
    hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 4, 9, 10);
    hlPushMouse(PC_MOU_LRELEASE, 0, 4, 9, 11);
    twtPump();
    EXPECT_EQ(win->objfocus, first);
    EXPECT_FALSE(second->flags & TWOBJ_FOCUS);
    ted->col = 1;
    // The handler table is shared by all editors in the program, so the entry must be put back at
    // the end of the test or later tests would lose the mouse.
    InpFuncTbl[TWT_TEXTED].mouse = nullptr;
    EXPECT_EQ(twSendMsg(TWM_MOUSEDOWN, second, 0, 0, 0), 0) << "no mouse handler: nothing happens";
    EXPECT_EQ(win->objfocus, first);
    InpFuncTbl[TWT_TEXTED].mouse = twTedMou;
}

// Apart from its magic the record is all zeros, so the handler has to stop at its assertion before
// using anything else in it.
void exec_on_window() {
    TWOBJ fake = {};
    fake.magic = TWMAGICWIN;
    ExecTed(TWM_REDRAW, &fake, 0, 0, 0);
}

void mouse_on_window() {
    TWOBJ fake = {};
    fake.magic = TWMAGICWIN;
    twTedMou(TWM_MOUSEDOWN, &fake, 0, 0, 0);
}

TEST_F(TextEdTest, HandlersAssertTheyGotAControl) {
    // Each call runs in a child process, so the exit with code 3 ends that process and not the
    // test program. The text is matched against what the child wrote to its error output.
    EXPECT_EXIT(exec_on_window(), ::testing::ExitedWithCode(3),
                "Assertion failed: obj->magic == TWMAGICOBJ, file twtexted, line 263");
    EXPECT_EXIT(mouse_on_window(), ::testing::ExitedWithCode(3),
                "Assertion failed: obj->magic == TWMAGICOBJ, file twtedmou, line 33");
}

// The message box waits for a key; the idle hook records what it shows, then confirms it.
std::vector<std::string> shown;
// Each wait adds one picture of the screen and is ended by the Enter pushed here, so the size of
// shown counts the boxes. Without that key the box would wait forever.
void confirm_box(void *) {
    std::string s;
    for (int r = 0; r < 25; r++) s += hlRowText(r) + "\n";
    shown.push_back(s);
    hlPushKey(PC_KEY_ENTER);
}

TEST_F(TextEdTest, AFullEditorRefusesMoreWithAMessage) {
    shown.clear();
    // The hook must be set before the first key that can be refused, since the box runs its own
    // loop inside tedKeys.
    hlSetIdleHook(confirm_box, nullptr);
    char var[8] = "abcde";
    TWOBJ *obj = editor(10, 2, var, 5);
    TWTED *ted = twTedFromObj(obj);
    // The text already has the 5 characters allowed, so inserting "x" is refused. The next steps
    // try Enter, then a character at the start of the line.
    tedKeys(obj, "{ins}{end}x");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(" Editor buffer is Full! "), std::string::npos);
    tedKeys(obj, "{ret}");
    EXPECT_EQ(shown.size(), 2u) << "Enter too";
    tedKeys(obj, "{home}Q");
    EXPECT_EQ(shown.size(), 3u) << "inserting anywhere";
    // Back in overwrite mode with the cursor still at column 0, the "Q" replaces the "a" and the
    // count stays at 5. At the end of the line there is nothing to replace, so a character there
    // would have to grow the text.
    tedKeys(obj, "{ins}Q");
    EXPECT_EQ(shown.size(), 3u) << "overwriting inside the line is allowed";
    tedKeys(obj, "{end}Q");
    EXPECT_EQ(shown.size(), 4u) << "but not at its end";
    EXPECT_EQ(tedLines(ted), (std::vector<std::string>{"Qbcde|E"}));
    EXPECT_EQ(ted->nchars, 5);
    // Backspace removes the "e" and brings the count to 4, which leaves room for the "Z".
    tedKeys(obj, "{bs}Z");
    EXPECT_EQ(tedLines(ted), (std::vector<std::string>{"QbcdZ|E"})) << "room again after a delete";
    hlSetIdleHook(nullptr, nullptr);
}

// The cursor's shape shows the mode of the editor with the focus: a block overwriting, a bar
// inserting, the display's own once the focus is elsewhere and after the toolkit ends. An
// editor without the focus changes nothing, whatever is done to it.
TEST_F(TextEdTest, TheCursorShapeShowsTheModeWhileTheEditorHasTheFocus) {
    char a[20] = "one", b[20] = "two";
    int16_t n = 5;
    TWOBJ *first = twTextEdX(win, 1, 2, 10, 2, a, 19, TWOBJ_GROUP, nullptr, nullptr, nullptr, nullptr, twStdBorder());
    TWOBJ *second = twTextEdX(win, 6, 2, 10, 2, b, 19, TWOBJ_GROUP, nullptr, nullptr, nullptr, nullptr, twStdBorder());
    // A control that is not an editor ends the Tab order, to show that the shape is given back
    // when the focus leaves the editors.
    TWOBJ *field = twEntryFldX(win, 10, 2, &n, "99", TWEF_INT | TWOBJ_GROUP, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(first && second && field);
    EXPECT_EQ(hlCursorShape(), PC_CURSOR_NORMAL) << "created, the form not running";
    ASSERT_EQ(twStartForm(win, nullptr), 0);
    EXPECT_EQ(hlCursorShape(), PC_CURSOR_BLOCK) << "editors start overwriting";
    tedKeys(first, "{ins}");
    EXPECT_EQ(hlCursorShape(), PC_CURSOR_BAR);
    tedKeys(first, "x{left}");
    EXPECT_EQ(hlCursorShape(), PC_CURSOR_BAR) << "typing and moving keep it";
    // The second editor changes to inserting while the first has the focus. The shape already is a
    // bar, so the proof that the mode was kept comes when the focus arrives there.
    tedKeys(second, "{ins}");
    twSendMsg(TWM_REDRAW, second, 0, 0, 0);
    EXPECT_EQ(hlCursorShape(), PC_CURSOR_BAR) << "the editor without the focus shows nothing";
    tedKeys(first, "{tab}");
    twtPump();
    ASSERT_EQ(win->objfocus, second);
    EXPECT_EQ(hlCursorShape(), PC_CURSOR_BAR) << "the second editor's own mode, inserting";
    tedKeys(second, "{ins}");
    EXPECT_EQ(hlCursorShape(), PC_CURSOR_BLOCK);
    tedKeys(second, "{tab}");
    twtPump();
    ASSERT_EQ(win->objfocus, field);
    EXPECT_EQ(hlCursorShape(), PC_CURSOR_NORMAL) << "an entry field has the display's own";
    twSendMsg(TWM_SETFOCUS, first, 0, 0, 0);
    EXPECT_EQ(hlCursorShape(), PC_CURSOR_BAR) << "back with the mode it kept";
    // The record of all shapes sent to the display: two equal neighbours would mean a shape was
    // sent again without a change.
    const std::vector<int> &told = hlCursorShapes();
    for (size_t i = 1; i < told.size(); i++) EXPECT_NE(told[i - 1], told[i]) << "the display is told of changes only";
    // The window is closed and win cleared before the toolkit ends, so that nothing afterwards
    // uses the closed window.
    twWinClose(win);
    win = nullptr;
    end();
    EXPECT_EQ(hlCursorShape(), PC_CURSOR_NORMAL) << "the toolkit's end gives the display its own shape back";
}

} // namespace
