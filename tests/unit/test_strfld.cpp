// Tests of entry fields and input masks: the mask list and the mask routines as tables, then
// fields on the headless screen driven by keys and the mouse, and oversized masks and texts.
#include "twtest.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Masks of "any character" positions, spelled out by count.
const std::string kAny3(3, 'x'), kAny4(4, 'x'), kAny5(5, 'x'), kUpper3(3, 'X');

// The cast is unchecked, so pass only entry fields, whose obj member holds a TWEFLD.
TWEFLD *fld(TWOBJ *obj) { return static_cast<TWEFLD *>(obj->obj); }

// The insert mode is one global shared by all fields, and one test toggles it with the Ins key.
// The fixture therefore saves it, forces inserting for each test and puts the old value back.
class StrFldTest : public TwFieldTest {
protected:
    void SetUp() override {
        TwFieldTest::SetUp();
        insertmode = twinsertmode;
        twinsertmode = 1;
    }
    void TearDown() override {
        twinsertmode = insertmode;
        TwFieldTest::TearDown();
    }
    // A left click at a buffer cell, far enough from the last one not to be a double click.
    void click(int row, int col) {
        hlAdvance(20);
        // Buffer cell (0, 0) lies at screen row 3, column 6, hence the offsets; the same shift
        // explains positions such as hlAttr(4, 10) for cell (1, 4). Press and release are queued
        // together and handled by one pump.
        hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 3 + row, 6 + col);
        hlPushMouse(PC_MOU_LRELEASE, 0, 3 + row, 6 + col);
        twtPump();
    }

    int16_t insertmode = 1;
};

// ---------------------------------------------------------------------------------------
// The mask list and the pure routines
// ---------------------------------------------------------------------------------------

TEST_F(StrFldTest, StartUpBuildsTheSixMaskCharactersInOrder) {
    ASSERT_NE(twMaskList, nullptr);
    std::string order;
    // The cast from link to entry holds only as long as the link is the first member of TWMASKCH.
    for (LLINK *n = twMaskList->head; n; n = n->next) {
        TWMASKCH *m = reinterpret_cast<TWMASKCH *>(n);
        order += static_cast<char>(m->ch);
        EXPECT_EQ(m->flag, 0);
    }
    EXPECT_EQ(order, "xX9#aA");
    EXPECT_EQ(twFindMaskCh(twMaskList, '9')->test, twTest_9);
    EXPECT_EQ(twFindMaskCh(twMaskList, '-'), nullptr);
    EXPECT_EQ(twFindMaskCh(twMaskList, 0), nullptr) << "the table's end mark is no mask character";
    EXPECT_EQ(twFindMaskCh(nullptr, 'x'), nullptr);
}

// A result is the character to store, 0 for a refused one, or -1 when the mask position is no mask
// character at all. The cases sit on the borders: 0x1F and 0x80 frame the range x takes, and '@'
// and '[' are the ASCII neighbours of 'A' and 'Z'. Under X and A the result is upper case, under a
// it keeps its case.
TEST_F(StrFldTest, MaskTestsAcceptAndConvert) {
    struct Case {
        int ch, maskch, want;
    } cases[] = {
        {'q', 'x', 'q'}, {' ', 'x', ' '}, {0x7F, 'x', 0x7F}, {0x1F, 'x', 0},  {0x80, 'x', 0},  {0xE9, 'X', 0},
        {'q', 'X', 'Q'}, {'5', 'X', '5'}, {'7', '9', '7'},   {'a', '9', 0},   {'.', '9', 0},   {'-', '#', '-'},
        {'.', '#', '.'}, {'3', '#', '3'}, {'+', '#', 0},     {'z', 'a', 'z'}, {'Z', 'a', 'Z'}, {'1', 'a', 0},
        {'a', 'A', 'A'}, {'@', 'A', 0},   {'[', 'A', 0},     {'x', '-', -1},  {'x', 0, -1},    {0xFF, 'A', 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(twTestMask(c.ch, c.maskch), c.want) << "char " << c.ch << " under '" << char(c.maskch) << "'";
}

TEST_F(StrFldTest, MaskPositionsAndRuns) {
    // Positions 1, 2 and 5 are editable; 0, 3 and 4 are literals. The searches look strictly
    // beyond the given position and return it unchanged when they find nothing, so a caller sees
    // "no move" rather than an error. Past the end they differ: next from 40 stays at 40, prev
    // falls back to 5. First and last return 0 when nothing is editable, so 0 alone does not prove
    // that position 0 can be edited.
    const char *phone = "(99) 9";
    struct Case {
        const char *what;
        int got, want;
    } cases[] = {
        {"next after the opening literal", twMaskNextPos(phone, 0), 1},
        {"next skips the literals", twMaskNextPos(phone, 2), 5},
        {"next past the last editable stays", twMaskNextPos(phone, 5), 5},
        {"next from before the start", twMaskNextPos(phone, -1), 1},
        {"next from beyond the end", twMaskNextPos(phone, 40), 40},
        {"prev skips the literals", twMaskPrevPos(phone, 5), 2},
        {"prev at the first editable stays", twMaskPrevPos(phone, 1), 1},
        {"prev at 0", twMaskPrevPos(phone, 0), 0},
        {"prev from beyond the end", twMaskPrevPos(phone, 40), 5},
        {"first", twMaskFirstPos(phone), 1},
        {"last", twMaskLastPos(phone), 5},
        {"first without editable", twMaskFirstPos("--/--"), 0},
        {"last without editable", twMaskLastPos("--/--"), 0},
        {"last when only index 0 is editable", twMaskLastPos("9--"), 0},
        {"run begin", twStrBegRun(phone, 2), 1},
        {"run end", twStrEndRun(phone, 1), 2},
        {"one-cell run", twStrEndRun(phone, 5), 5},
        {"run of a null string", twStrBegRun(nullptr, 3), 3},
        {"run end beyond the string", twStrEndRun(phone, 9), 9},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Literals come from the mask and are skipped in the text if it has them at that place, so "123"
// and "1-23" both give "1-23". A short text is filled with blanks, and a long one is cut at the
// mask's end.
TEST_F(StrFldTest, MixingATextWithItsMask) {
    struct Case {
        const char *text, *mask, *want;
    } cases[] = {
        {"123", "9-99", "1-23"},        {"1-23", "9-99", "1-23"},    {"", "9-99", " -  "},
        {nullptr, "(99)", "(  )"},      {"123", "(99) 9", "(12) 3"}, {"12345678", "999", "123"},
        {"ab", kAny5.c_str(), "ab   "}, {"(1", "(99)", "(1 )"},      {"", "", ""},
    };
    for (const Case &c : cases) {
        char out[32];
        // The fill makes a missing end mark visible: without a terminating zero the comparison
        // would run on into the '#' characters.
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(twMaskMix(c.text, c.mask, out), 0);
        EXPECT_STREQ(out, c.want) << (c.text ? c.text : "(null)") << " under " << c.mask;
    }
    // The shaping is done in place, and the text may grow: three characters become four plus the
    // end mark, so the buffer needs room for the whole mask.
    char buf[8] = "123";
    tw_fix_mask(buf, "9-99");
    EXPECT_STREQ(buf, "1-23");
}

// The old content of the variable decides its new shape. "123" has a digit where the dash belongs,
// so the dash is left out. "1 23" has a blank there, which counts as a place kept for the literal,
// so "7-89" is written whole. In the last case the mask has no literals, so the dash in the buffer
// is ordinary text.
TEST_F(StrFldTest, WritingBackKeepsLiteralsOnlyWhereTheVariableHadThem) {
    struct Case {
        const char *old, *buf, *mask, *want;
    } cases[] = {
        {"1-23", "1-23", "9-99", "1-23"}, {"123", "1-23", "9-99", "123"},           {"", "4-56", "9-99", "456"},
        {"1 23", "7-89", "9-99", "7-89"}, {"(12) 3", "(71) 3", "(99) 9", "(71) 3"}, {"abcd", "ab-c", "xx9x", "ab-c"},
    };
    for (const Case &c : cases) {
        // The destination is also an input, so the old value has to be in place before the call.
        char dst[16] = {};
        std::strcpy(dst, c.old);
        EXPECT_EQ(twUpdateField(c.buf, c.mask, dst), 0);
        EXPECT_STREQ(dst, c.want) << "old " << c.old << ", buffer " << c.buf;
    }
}

TEST_F(StrFldTest, InsertingAndDeletingMoveOnlyTheRun) {
    char s[] = "(12) 3";
    // The arguments after the character are position, first and last cell of the run, and
    // direction. With direction 1 the cells from the position on move right: the 1 goes from cell
    // 1 to cell 2 and the 2 is lost, while the literals outside cells 1 to 2 stay put.
    EXPECT_EQ(StrInsertCh(s, '7', 1, 1, 2, 1), 0);
    EXPECT_STREQ(s, "(71) 3") << "the last character of the run falls off";
    EXPECT_EQ(StrDeleteCh(s, ' ', 1, 1, 2, 1), 0);
    EXPECT_STREQ(s, "(1 ) 3");
    char t[] = "abcde";
    // Direction 2 works on the cells up to the position. Deleting c moves a and b one cell right
    // and puts the fill character in cell 0; the insert below moves them back left, drops the '_'
    // and sets X in cell 2.
    EXPECT_EQ(StrDeleteCh(t, '_', 2, 0, 4, 2), 0);
    EXPECT_STREQ(t, "_abde") << "direction 2 shifts towards the run's beginning";
    EXPECT_EQ(StrInsertCh(t, 'X', 2, 0, 4, 2), 0);
    EXPECT_STREQ(t, "abXde");
    // Another direction is refused like a position outside the run, and the string must come
    // through both calls unchanged.
    EXPECT_EQ(StrInsertCh(t, 'Q', 2, 0, 4, 3), -1);
    EXPECT_EQ(StrDeleteCh(t, 'Q', 5, 0, 4, 1), -1) << "a position outside the run";
    EXPECT_STREQ(t, "abXde");
}

// A mask test returns the character to store or 0 to refuse it. This one returns it unchanged, so
// a lower case hex digit keeps its case. strchr also finds the end mark, but a zero still gives 0.
int test_hex(int ch) { return std::strchr("0123456789abcdefABCDEF", ch) && ch ? ch : 0; }
int test_none(int) { return 0; }

TEST_F(StrFldTest, AddingMaskCharacters) {
    // A separate list is built so that changing the entry for '9' cannot disturb the toolkit's own
    // list, which fields use.
    LLIST *list = twBuildMaskList(twMaskData);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->nlinks, 6u);
    TWMASKCH *nine = twFindMaskCh(list, '9');
    EXPECT_EQ(twAddMaskCh(list, '9', 3, test_none), nine) << "an existing entry is updated in place";
    EXPECT_EQ(nine->flag, 3);
    EXPECT_EQ(nine->test, test_none);
    EXPECT_EQ(list->nlinks, 6u);
    TWMASKCH *h = twAddMaskCh(list, 'h', 0, test_hex);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(reinterpret_cast<TWMASKCH *>(list->tail), h);
    // A null list, a zero character and a null test function are each refused; the count of 7
    // below shows that only 'h' was added.
    EXPECT_EQ(twAddMaskCh(nullptr, 'h', 0, test_hex), nullptr);
    EXPECT_EQ(twAddMaskCh(list, 0, 0, test_hex), nullptr);
    EXPECT_EQ(twAddMaskCh(list, 'k', 0, nullptr), nullptr);
    EXPECT_EQ(list->nlinks, 7u);
    LLDeleteList(list);
    LLFree(list);

    // A character added to the toolkit's own list makes its positions editable.
    ASSERT_NE(twAddMaskCh(twMaskList, 'h', 0, test_hex), nullptr);
    char var[8] = "";
    TWOBJ *f = field(0, 0, var, "hh:hh");
    start(f);
    // The a and the 3 fill positions 0 and 1 with the refused z in between, then the cursor passes
    // the colon and F lands on position 3.
    hlPushText("az3F");
    twtPump();
    EXPECT_EQ(hlBellCount(), 1) << "z is no hex digit";
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), "a3:F ");
}

// ---------------------------------------------------------------------------------------
// Fields on the screen
// ---------------------------------------------------------------------------------------

TEST_F(StrFldTest, CreationShapesTheVariableAndPlacesTheField) {
    char var[8] = "123";
    TWOBJ *f = twEntryFld(1, 4, var, "(99) 9", TWEF_STRING | TWOBJ_GROUP);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->typenbr, TWT_ENTRYFLD);
    EXPECT_EQ(f->win, win) << "the current window";
    EXPECT_EQ(f->colr, twColorFromID(13));
    EXPECT_EQ(f->UserVar, var);
    EXPECT_EQ(InpFuncTbl[TWT_ENTRYFLD].handler, ExecStr2);
    EXPECT_EQ(InpFuncTbl[TWT_ENTRYFLD].mouse, twStringMou);
    const TWBOX &a = f->area;
    // The right edge is inclusive: a field of width 6 starting at column 4 ends at column 9.
    EXPECT_EQ((std::vector<int>{a.up, a.lo, a.lf, a.rt, a.width}), (std::vector<int>{1, 1, 4, 9, 6}));
    TWEFLD *e = fld(f);
    EXPECT_STREQ(e->buf, "(12) 3");
    EXPECT_STREQ(e->mask, "(99) 9");
    EXPECT_STREQ(var, "123") << "creation does not write the variable";
    EXPECT_EQ(e->cur, 1) << "the cursor starts on the 1";
    EXPECT_EQ((std::vector<int>{e->vbeg, e->vend, e->maxpos, e->width}), (std::vector<int>{0, 5, 5, 6}));
    EXPECT_EQ(twtWinCells(win, 1, 4, 6), "(12) 3") << "placing draws it";
    EXPECT_EQ(hlAttr(4, 10), f->colr->a2) << "unfocused colour";

    char none[4] = "ab";
    // The made-up mask takes its length from the text, here two characters, so the field cannot
    // grow beyond what the variable holds at creation.
    TWOBJ *free_text = field(2, 0, none, nullptr);
    EXPECT_STREQ(fld(free_text)->mask, "xx") << "without a mask every position takes any printable character";

    EXPECT_EQ(twEntryFld(0, 0, nullptr, "999", TWEF_STRING), nullptr) << "no variable";
    // twalocnt counts allocated blocks. It is taken before the failing call and compared after it,
    // since the control may already exist when placing it fails. wcurrent is a global, so it must
    // be put back before the next field is made without naming a window.
    uint16_t blocks = twalocnt;
    TWWIN *saved = wcurrent;
    wcurrent = nullptr;
    EXPECT_EQ(twEntryFld(0, 0, none, "99", TWEF_STRING), nullptr) << "no window to place it on";
    wcurrent = saved;
    EXPECT_EQ(twalocnt, blocks) << "the unplaced control is freed";
    char d[8] = "";
    TWOBJ *dflt = twEntryFld(3, 0, d, kUpper3.c_str(), 0xFFFFFFFF);
    ASSERT_NE(dflt, nullptr);
    EXPECT_EQ(dflt->flags, 0x08020002u) << "all ones stand for the default flags";
    EXPECT_EQ(dflt->typenbr, TWT_ENTRYFLD);
}

TEST_F(StrFldTest, TypingInsertsWithinTheGroupAndCursorKeysSkipLiterals) {
    char var[8] = "123";
    TWOBJ *f = field(1, 4, var, "(99) 9");
    start(f);
    EXPECT_EQ(hlAttr(4, 10), f->colr->a1) << "focused colour";
    EXPECT_EQ(cursor(), std::make_pair(1, 5));
    hlPushText("7");
    twtPump();
    EXPECT_EQ(twtWinCells(win, 1, 4, 6), "(71) 3") << "only the group's digits move; the 2 falls off";
    EXPECT_EQ(fld(f)->cur, 2);
    // From position 2 the next editable one is 5, which is column 4 + 5 = 9 in the window.
    twtKeys({PC_KEY_RIGHT});
    EXPECT_EQ(fld(f)->cur, 5) << "cursor right skips ') '";
    EXPECT_EQ(cursor(), std::make_pair(1, 9));
    twtKeys({PC_KEY_RIGHT});
    EXPECT_EQ(fld(f)->cur, 5) << "at the last position the end key's place is kept";
    twtKeys({PC_KEY_LEFT, PC_KEY_LEFT});
    EXPECT_EQ(fld(f)->cur, 1);
    twtKeys({PC_KEY_LEFT});
    EXPECT_EQ(fld(f)->cur, 1) << "left at the first position goes home";
    twtKeys({PC_KEY_END});
    EXPECT_EQ(fld(f)->cur, 5);
    twtKeys({PC_KEY_HOME});
    EXPECT_EQ(fld(f)->cur, 1);
    twtKeys({PC_KEY_RIGHT | PC_KEY_E0});
    EXPECT_EQ(fld(f)->cur, 2) << "the grey arrow acts like its keypad twin";

    // The variable began as "123" without literals, so the buffer "(71) 3" is written back as
    // "713".
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_STREQ(var, "713") << "ending the form writes the digits back, as the variable held them";
}

TEST_F(StrFldTest, TheInsertKeyTogglesOverwriteForEveryField) {
    char a[8] = "abc", b[8] = "xyz";
    TWOBJ *fa = field(0, 0, a, kAny3.c_str());
    TWOBJ *fb = field(1, 0, b, kAny3.c_str());
    start(fa);
    twtKeys({PC_KEY_INS});
    // Only the sign matters here: overwriting is any value of 0 or below, inserting is 1 as the
    // fixture sets it.
    EXPECT_LE(twinsertmode, 0);
    hlPushText("Q");
    twtPump();
    EXPECT_EQ(twtWinCells(win, 0, 0, 3), "Qbc") << "overwrite replaces";
    twtKeys({PC_KEY_TAB});
    ASSERT_EQ(win->objfocus, fb);
    hlPushText("R");
    twtPump();
    EXPECT_EQ(twtWinCells(win, 1, 0, 3), "Ryz") << "the other field overwrites too";
    // The cursor stands on position 1 after the R, so S pushes y to position 2 and z falls off.
    twtKeys({PC_KEY_INS});
    hlPushText("S");
    twtPump();
    EXPECT_EQ(twtWinCells(win, 1, 0, 3), "RSy") << "back to inserting";
}

TEST_F(StrFldTest, RefusedCharactersRingTheBellAndChangeNothing) {
    char var[8] = "";
    TWOBJ *f = field(0, 0, var, "A9#");
    start(f);
    hlPushText("a");
    twtPump();
    EXPECT_EQ(twtWinCells(win, 0, 0, 3), "A  ") << "a letter under A is stored in upper case";
    hlPushText("x");
    twtPump();
    EXPECT_EQ(hlBellCount(), 1) << "a letter under 9";
    EXPECT_EQ(twtWinCells(win, 0, 0, 3), "A  ");
    // The refused x must leave the cursor on position 1, or the 5 would land under the # instead
    // of the 9.
    hlPushText("5-");
    twtPump();
    EXPECT_EQ(twtWinCells(win, 0, 0, 3), "A5-") << "a minus sign under #";
    // The cursor cannot move past the last position. As the run under # is one cell long,
    // inserting the point pushes the minus sign out.
    hlPushText(".");
    twtPump();
    EXPECT_EQ(twtWinCells(win, 0, 0, 3), "A5.");
    hlPushText("\r");
    twtPump();
    EXPECT_EQ(hlBellCount(), 2) << "Enter is no printable character";

    twSendMsg(TWM_DISABLE, f, 0, 0, 0);
    // The insert message is sent straight to the field, since the key path depends on the focus.
    // It returns 0 even though the character is refused, so the bell and the unchanged buffer are
    // what show the refusal.
    EXPECT_EQ(twSendMsg(TWM_ED_INSERT, f, '1', 0, 0), 0);
    EXPECT_EQ(hlBellCount(), 3) << "typing into a disabled field";
    EXPECT_STREQ(fld(f)->buf, "A5.");
    EXPECT_EQ(hlAttr(3, 6), f->colr->a3) << "drawn in the disabled colour";
}

TEST_F(StrFldTest, BackspaceAndDelete) {
    char var[8] = "abc";
    TWOBJ *f = field(0, 0, var, kAny3.c_str());
    start(f);
    twtKeys({PC_KEY_END});
    ASSERT_EQ(fld(f)->cur, 2);
    twtKeys({PC_KEY_BKSP});
    EXPECT_EQ(twtWinCells(win, 0, 0, 3), "ab ") << "on the last cell holding a character it is deleted in place";
    EXPECT_EQ(fld(f)->cur, 2);
    // The cell under the cursor is blank now, so this second press takes the b to its left and
    // moves the cursor with it.
    twtKeys({PC_KEY_BKSP});
    EXPECT_EQ(twtWinCells(win, 0, 0, 3), "a  ") << "elsewhere the character left of the cursor goes";
    EXPECT_EQ(fld(f)->cur, 1);
    twtKeys({PC_KEY_BKSP, PC_KEY_BKSP});
    EXPECT_EQ(twtWinCells(win, 0, 0, 3), "   ");
    EXPECT_EQ(fld(f)->cur, 0) << "at the first position backspace only goes home";

    char ph[8] = "123";
    TWOBJ *p = field(1, 0, ph, "(99) 9");
    twSendMsg(TWM_SETFOCUS, p, 0, 0, 0);
    // The cursor starts on position 1. Deleting the 1 pulls the 2 into its place and leaves a
    // blank at position 2; the 3 belongs to another group and does not move.
    twtKeys({PC_KEY_DEL});
    EXPECT_EQ(twtWinCells(win, 1, 0, 6), "(2 ) 3") << "delete pulls in only the rest of the group";
    twtKeys({PC_KEY_DEL, PC_KEY_DEL});
    EXPECT_EQ(twtWinCells(win, 1, 0, 6), "(  ) 3") << "deleting blanks only moves blanks";

    twSendMsg(TWM_LOCK, p, 0, 0, 0);
    twtKeys({PC_KEY_BKSP});
    hlPushKey(PC_KEY_DEL);
    twtPump();
    EXPECT_EQ(twtWinCells(win, 1, 0, 6), "(  ) 3") << "a locked field takes no edits";
}

// TWEFLD_CLEARPENDING marks a field whose text is to be replaced by the first accepted character.
// The test drops it with a cursor key, then checks that a refused character leaves it standing and
// that an accepted one uses it up.
TEST_F(StrFldTest, AutoclearBlanksTheFieldOnTheFirstAcceptedCharacter) {
    char var[8] = "456", other[4] = "z";
    TWOBJ *f = field(0, 0, var, "(99) 9", TWEF_STRING | TWOBJ_GROUP | TWEF_AUTOCLEAR);
    field(1, 0, other, "x");
    start(f);
    twtKeys({PC_KEY_RIGHT});
    EXPECT_EQ(fld(f)->cur, 2);
    EXPECT_EQ(fld(f)->flags & TWEFLD_CLEARPENDING, 0u) << "a cursor key drops the pending clear";

    twtKeys({PC_KEY_TAB, PC_KEY_TAB});
    ASSERT_EQ(win->objfocus, f);
    twtKeys({PC_KEY_END});
    // END puts the cursor on position 5 but, as a cursor key, also drops the pending clear. The
    // flag is set again by hand so that the next digit must prove that clearing moves the cursor
    // to the first position, 1, and not only blanks the cells.
    fld(f)->flags |= TWEFLD_CLEARPENDING;
    hlPushText("q");
    twtPump();
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), "(45) 6") << "a refused character does not clear the field";
    EXPECT_EQ(hlBellCount(), 1);
    hlPushText("8");
    twtPump();
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), "(8 )  ") << "blanked, and the digit lands on the first position";
    EXPECT_EQ(fld(f)->cur, 2);
    hlPushText("9");
    twtPump();
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), "(89)  ") << "no second clear";
}

TEST_F(StrFldTest, SavingKeepsTheVariablesOwnShape) {
    char with[8] = "1-23", without[8] = "123", locked[8] = "1-23";
    TWOBJ *a = field(0, 0, with, "9-99");
    TWOBJ *b = field(1, 0, without, "9-99");
    TWOBJ *c = field(2, 0, locked, "9-99");
    EXPECT_STREQ(fld(b)->buf, "1-23");
    start(a);
    hlPushText("4");
    twtPump();
    twSendMsg(TWM_SETFOCUS, b, 0, 0, 0);
    hlPushText("5");
    twtPump();
    twSendMsg(TWM_SETFOCUS, c, 0, 0, 0);
    hlPushText("6");
    twtPump();
    // The lock comes after the 6 was typed, because a locked field takes no edits. Its buffer
    // therefore differs from the variable, and only the skipped save keeps "1-23".
    twSendMsg(TWM_LOCK, c, 0, 0, 0);
    EXPECT_EQ(twSendMsg(TWM_ENDFORM, win, 0, 0, 0), 0);
    EXPECT_STREQ(with, "4-23") << "a variable that held the dash keeps it";
    EXPECT_STREQ(without, "523") << "one stored without literals receives the digits only";
    EXPECT_STREQ(locked, "1-23") << "a locked field is not saved";
}

TEST_F(StrFldTest, RestoreAndClearKeys) {
    char var[8] = "123", plain[8] = "ab";
    TWOBJ *f = field(0, 0, var, "9-99", TWEF_STRING | TWOBJ_GROUP | TWEF_RESTORE);
    TWOBJ *g = field(1, 0, plain, "xx");
    start(f);
    // The first 7 pushes the 1 out of its one-cell group and the cursor passes the dash; the
    // second moves the 2 right and drops the 3, giving "7-72".
    hlPushText("77");
    twtPump();
    EXPECT_EQ(twtWinCells(win, 0, 0, 4), "7-72") << "each digit pushes only its own group";
    twtKeys({PC_KEY_ALTC});
    EXPECT_EQ(twtWinCells(win, 0, 0, 4), " -  ") << "clear blanks the editable positions";
    EXPECT_EQ(fld(f)->cur, 0);
    // END first, so that the cursor at 0 afterwards shows that restoring sends it home. The
    // variable still holds "123", as nothing has been saved yet.
    twtKeys({PC_KEY_END, PC_KEY_ALTR});
    EXPECT_EQ(twtWinCells(win, 0, 0, 4), "1-23") << "restore reloads and reshapes the variable";
    EXPECT_EQ(fld(f)->cur, 0);

    twSendMsg(TWM_SETFOCUS, g, 0, 0, 0);
    hlPushText("c");
    twtPump();
    twtKeys({PC_KEY_ALTR});
    EXPECT_EQ(twtWinCells(win, 1, 0, 2), "ca") << "without TWEF_RESTORE the key changes nothing";
}

TEST_F(StrFldTest, BracketsShowHiddenTextWhileTheFieldHasTheFocus) {
    char var[16] = "abcdefghij";
    // The field holds 10 characters but shows 4. With the brackets it covers columns 2 to 7, and
    // the text cells are columns 3 to 6.
    TWOBJ *f = twCreateEFld(win, 0, 2, 10, 4, var, nullptr, TWEF_STRING | TWOBJ_GROUP | TWEF_BRACKETS, nullptr, nullptr,
                            nullptr, nullptr, 0, nullptr);
    ASSERT_NE(f, nullptr);
    // The two -1 values keep the position given at creation, as the cells drawn from column 2
    // show.
    ASSERT_EQ(tw_FormEFld(win, -1, -1, f), 0);
    EXPECT_EQ(f->area.width, 6) << "two cells wider for the brackets";
    EXPECT_EQ(twtWinCells(win, 0, 2, 6), "[abcd]");
    EXPECT_EQ(hlAttr(3, 8), f->colr->a4) << "brackets in a4";
    start(f);
    EXPECT_EQ(twtWinCells(win, 0, 2, 6), "[abcd>") << "text hidden on the right";
    twtKeys({PC_KEY_END});
    EXPECT_EQ(twtWinCells(win, 0, 2, 6), "<ghij]");
    EXPECT_EQ(cursor(), std::make_pair(0, 6));
    // END left the cursor on 9 with positions 6 to 9 in view. Three steps left stay inside the
    // view; the fourth reaches 5 and pulls the view along by one.
    twtKeys({PC_KEY_LEFT, PC_KEY_LEFT, PC_KEY_LEFT, PC_KEY_LEFT});
    EXPECT_EQ(fld(f)->vbeg, 5) << "the view follows the cursor";
    EXPECT_EQ(twtWinCells(win, 0, 2, 6), "<fghi>");
    twtExpectGolden("fld_brackets", "entry field with brackets, scrolled, focused");

    // A press on a bracket scrolls, a press on a cell moves the cursor there.
    click(0, 7);
    EXPECT_EQ(fld(f)->vbeg, 6);
    EXPECT_EQ(fld(f)->cur, 6) << "the cursor is kept inside the view";
    EXPECT_EQ(twtWinCells(win, 0, 2, 6), "<ghij]");
    // Column 5 is the third text cell, so with the view starting at 6 the cursor goes to 6 + 2 =
    // 8.
    click(0, 5);
    EXPECT_EQ(fld(f)->cur, 8);
    EXPECT_EQ(cursor(), std::make_pair(0, 5));
    click(0, 2);
    EXPECT_EQ(fld(f)->vbeg, 5) << "the left bracket scrolls back";
    EXPECT_EQ(twtWinCells(win, 0, 2, 6), "<fghi>");
}

// The field starts at column 10, so columns 15, 13 and 12 are mask positions 5, 3 and 2; position
// 3 is the closing bracket. The first click finds the focus elsewhere, and that is what spares the
// pending clear.
TEST_F(StrFldTest, APressGivesTheFocusAndMovesTheCursorToEditableCells) {
    char a[8] = "x", b[8] = "123";
    TWOBJ *fa = field(0, 0, a, "x");
    TWOBJ *fb = field(2, 10, b, "(99) 9", TWEF_STRING | TWOBJ_GROUP | TWEF_AUTOCLEAR);
    start(fa);
    click(2, 15);
    EXPECT_EQ(win->objfocus, fb);
    EXPECT_EQ(fld(fb)->cur, 5);
    EXPECT_NE(fld(fb)->flags & TWEFLD_CLEARPENDING, 0u) << "the press that gave the focus keeps the clear";
    click(2, 13);
    EXPECT_EQ(fld(fb)->cur, 5) << "a literal cell leaves the cursor";
    click(2, 12);
    EXPECT_EQ(fld(fb)->cur, 2);
    EXPECT_EQ(fld(fb)->flags & TWEFLD_CLEARPENDING, 0u) << "a later press drops it";
    // The handler is called directly to check its return values: -1 for a double click, 0 for the
    // release of the button.
    EXPECT_EQ(twStringMou(TWM_DBLCLICK, fb, twPos(2, 12), 0, 0), -1);
    EXPECT_EQ(twStringMou(TWM_MOUSEUP, fb, twPos(2, 12), 0, 0), 0);
}

TEST_F(StrFldTest, ValidationRunsTheFunctionOnlyWhileTheFormRuns) {
    // The counter is static because a lambda that captures could not be turned into a plain
    // function pointer. It is zeroed here so that repeating the test in one process starts from 0.
    static int calls;
    calls = 0;
    auto check = [](int16_t msg, void *, TWPARAM, TWPARAM, TWPARAM) -> int16_t {
        calls++;
        return msg == TWM_VALIDATE ? 5 : 0;
    };
    char var[4] = "";
    TWOBJ *f = twEntryFldX(win, 0, 0, var, "99", TWEF_STRING | TWOBJ_GROUP, check, "status", "HELP", nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->stat, "status");
    EXPECT_EQ(twSendMsg(TWM_VALIDATE, f, 0, 0, 0), -1) << "form not running";
    twtStartForm(win, f);
    EXPECT_EQ(twSendMsg(TWM_VALIDATE, f, 0, 0, 0), 5);
    twSendMsg(TWM_LOCK, f, 0, 0, 0);
    EXPECT_EQ(twSendMsg(TWM_VALIDATE, f, 0, 0, 0), 0);
    // One call in all: neither the request before the form ran nor the one to the locked field
    // reached the function.
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------------------------------
// Oversized masks and texts
// ---------------------------------------------------------------------------------------

TEST_F(StrFldTest, AVariableLongerThanTheMaskIsCutToTheField) {
    char var[32] = "123456789012345678901234567890";
    TWOBJ *f = field(0, 0, var, "999");
    EXPECT_STREQ(fld(f)->buf, "123");
    EXPECT_EQ(twtWinCells(win, 0, 0, 4), "123 ");
    start(f);
    hlPushText("9");
    twtPump();
    EXPECT_STREQ(fld(f)->buf, "912");
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    // The save ends the text after three characters, so none of the 30 from before remain behind
    // it.
    EXPECT_STREQ(var, "912");
}

TEST_F(StrFldTest, TextsLongerThanTheBufferAreRefused) {
    char var[16] = "12";
    TWOBJ *f = field(0, 0, var, "9-9");
    std::string big(400, '7');
    // The mask has three positions, so these 400 characters are refused outright and not cut,
    // unlike a long variable when the field is created.
    EXPECT_EQ(twPutFldBuf(f, big.c_str()), -1);
    EXPECT_STREQ(fld(f)->buf, "1-2");
    // The message returns 0 although the text is refused, so a caller learns of it only from the
    // unchanged buffer.
    EXPECT_EQ(twSendMsg(TWM_ED_LOAD, f, reinterpret_cast<TWPARAM>(big.c_str()), 0, 0), 0);
    EXPECT_STREQ(fld(f)->buf, "1-2") << "the buffer keeps its content";
    EXPECT_EQ(twEditLoadBuf(fld(f), "1234"), -1);
    // twEditLoadBuf stores the text as it is, so the buffer becomes truly empty without the dash;
    // twPutFldBuf below mixes in the mask and makes "3-4" out of "34".
    EXPECT_EQ(twEditLoadBuf(fld(f), nullptr), 0) << "a null text counts as empty";
    EXPECT_STREQ(fld(f)->buf, "");
    EXPECT_EQ(twPutFldBuf(f, "34"), 0);
    EXPECT_STREQ(fld(f)->buf, "3-4");
    char out[8] = {};
    EXPECT_EQ(twGetFldBuf(f, out), 0);
    EXPECT_STREQ(out, "3-4");
    // The variable is changed behind the field's back to eight characters, more than the three
    // positions. Restoring reads it anew and must refuse it, again with a return value of 0.
    std::strcpy(var, "98765432");
    EXPECT_EQ(twSendMsg(TWM_ED_RESTORE, f, 0, 0, 0), 0);
    EXPECT_STREQ(fld(f)->buf, "3-4") << "a variable grown too long is not restored";
}

TEST_F(StrFldTest, LengthWidthAndMaskDisagreeing) {
    char var[300] = "abcdef";
    // An explicit length shorter than the mask cuts the mask.
    TWOBJ *cut = twCreateEFld(win, 0, 0, 3, 0, var, "99-99-99", TWEF_STRING | TWOBJ_GROUP, nullptr, nullptr, nullptr,
                              nullptr, 0, nullptr);
    ASSERT_NE(cut, nullptr);
    EXPECT_STREQ(fld(cut)->mask, "99-");
    EXPECT_EQ(fld(cut)->maxpos, 2);
    // This field was never placed on the window, so the test has to free it itself.
    twFree(cut);
    // A longer one leaves the rest of the field free.
    TWOBJ *longer = twCreateEFld(win, 0, 0, 6, 20, var, "99", TWEF_STRING | TWOBJ_GROUP, nullptr, nullptr, nullptr,
                                 nullptr, 0, nullptr);
    ASSERT_NE(longer, nullptr);
    // The two mask characters given are followed by four x positions to reach the length of 6. The
    // requested width of 20 is likewise brought down to 6, so the view ends at position 5.
    EXPECT_EQ(std::string(fld(longer)->mask), "99" + kAny4);
    EXPECT_EQ(fld(longer)->width, 6) << "no wider than the field";
    EXPECT_EQ(fld(longer)->vend, 5);
    twFree(longer);
    // An empty variable without a mask still has one position.
    char empty[2] = "";
    TWOBJ *one = field(1, 0, empty, nullptr);
    EXPECT_STREQ(fld(one)->mask, "x");
    EXPECT_EQ(fld(one)->maxpos, 0);
    start(one);
    hlPushText("pq");
    twtPump();
    EXPECT_STREQ(fld(one)->buf, "q") << "the cursor stays on the only position, the first character falls off";
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_STREQ(empty, "q");
    // A mask longer than any field is cut to TWMAXMASK positions.
    std::string huge(1000, 'x');
    // The text fills the array to its last byte but one, leaving the end mark at 299. With a
    // length of 0 the size comes from the mask, whose 1000 positions are then cut to TWMAXMASK.
    std::memset(var, 'k', 299);
    var[299] = 0;
    TWOBJ *big = twCreateEFld(win, 2, 0, 0, 20, var, huge.c_str(), TWEF_STRING | TWOBJ_GROUP, nullptr, nullptr, nullptr,
                              nullptr, 0, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(fld(big)->maxpos, TWMAXMASK - 1);
    EXPECT_EQ(std::strlen(fld(big)->buf), static_cast<size_t>(TWMAXMASK));
    twFree(big);
}

TEST_F(StrFldTest, AMaskWithoutEditablePositionsOnlyShowsItsLiterals) {
    char var[8] = "";
    TWOBJ *f = field(0, 0, var, "--/--");
    start(f);
    // The text is only queued here and is handled with the keys that follow. The single ring comes
    // from the 1; the cursor and editing keys find no editable position and leave the cursor at 0
    // without a sound.
    hlPushText("1");
    twtKeys({PC_KEY_RIGHT, PC_KEY_END, PC_KEY_BKSP, PC_KEY_DEL, PC_KEY_LEFT});
    EXPECT_EQ(hlBellCount(), 1);
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), "--/--");
    EXPECT_EQ(fld(f)->cur, 0);
}

} // namespace
