// Tests of numeric fields and number formatting: loading, formatting and saving by picture
// and flags as one table, then fields typed into on the headless screen, and positioned output.
#include "twtest.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// A number as a field of that picture holds it, with digit buffers of the given sizes.
struct Num {
    // The constructor points n at these two buffers, so a Num has to stay where it was built: a
    // plain copy would still point into the source's buffers. Both start as empty strings, and
    // their full sizes, terminator included, go into isize and fsize as the limits for loading and
    // typing.
    char ibuf[64] = "", fbuf[64] = "";
    TWNUM n = {};
    // Takes width and decimals from the picture text. The width counts each cell, the point
    // included, so "##.##" gives width 5 and decimals 2. With TWEF_FLOATDEC the count is stored
    // negated, here -2, so the sign of decimals carries the floating mode.
    Num(const char *mask, TWFLAG flags) {
        n.ibuf = ibuf;
        n.fbuf = fbuf;
        n.isize = sizeof ibuf;
        n.fsize = sizeof fbuf;
        n.width = static_cast<int16_t>(std::strlen(mask));
        // A picture without a point gives a null pointer here and therefore 0 decimals, which is
        // the case for "###".
        const char *p = std::strrchr(mask, '.');
        int d = p ? static_cast<int>(std::strlen(p + 1)) : 0;
        n.decimals = static_cast<int16_t>((flags & TWEF_FLOATDEC) ? -d : d);
    }
};

struct Value {
    TWFLAG type;
    double v;
    int16_t i;
    int32_t l;
    float f;
    double d;
    // The loader takes an untyped pointer and reads it by the type bit, so the member returned
    // here must match that bit. A type other than the three named falls to the double. The pointer
    // reaches into this object and is good only as long as the object lives.
    const void *ptr() const {
        switch (type) {
            case TWEF_INT: return &i;
            case TWEF_LONG: return &l;
            case TWEF_FLOAT: return &f;
            default: return &d;
        }
    }
};

Value value(TWFLAG type, double v) {
    return Value{type, v, static_cast<int16_t>(v), static_cast<int32_t>(v), static_cast<float>(v), v};
}

// An integer with decimals in its picture holds its last digits as the fraction: 5 in "#.##" is
// shown as 0.05 and 123 as 1.23. A double loses the digits beyond the picture without rounding, so
// 12.999 in "##.##" becomes 12.99.
TEST(NumFormat, LoadFormatAndSaveByPictureAndFlags) {
    struct Case {
        TWFLAG type;
        double v;
        const char *mask;
        // Or-ed with the type bit in each load, format and save call of the row; the picture's
        // decimals also depend on it through Num.
        TWFLAG flags;
        const char *shown; // right-justified to the picture's width
        // The text twNumSave writes has no padding, commas or currency sign: -1234567, shown as
        // "-$1,234,567", is saved as "-1234567".
        const char *saved;
    } cases[] = {
        {.type = TWEF_INT, .v = 0, .mask = "###", .flags = 0, .shown = "  0", .saved = "0"},
        {.type = TWEF_INT, .v = -32768, .mask = "######", .flags = 0, .shown = "-32768", .saved = "-32768"},
        {.type = TWEF_INT, .v = 7, .mask = "999", .flags = 0, .shown = "  7", .saved = "7"},
        {.type = TWEF_FLOAT, .v = 66.666664, .mask = "###", .flags = 0, .shown = " 66", .saved = "66"},
        {.type = TWEF_DOUBLE, .v = 12.999, .mask = "##.##", .flags = 0, .shown = "12.99", .saved = "12.99"},
        {.type = TWEF_DOUBLE, .v = 12.0, .mask = "##.##", .flags = 0, .shown = "12.00", .saved = "12."},
        {.type = TWEF_DOUBLE, .v = 12.0, .mask = "##.##", .flags = TWEF_FLOATDEC, .shown = "   12", .saved = "12"},
        {.type = TWEF_DOUBLE, .v = 12.5, .mask = "##.##", .flags = TWEF_FLOATDEC, .shown = "12.50", .saved = "12.50"},
        {.type = TWEF_DOUBLE, .v = 3.0, .mask = "##.##", .flags = TWEF_FLOATDEC, .shown = "    3", .saved = "3"},
        {.type = TWEF_DOUBLE, .v = -0.25, .mask = "###.##", .flags = 0, .shown = " -0.25", .saved = "-0.25"},
        {.type = TWEF_INT, .v = 123, .mask = "#.##", .flags = 0, .shown = "1.23", .saved = "123"},
        {.type = TWEF_INT, .v = 5, .mask = "#.##", .flags = 0, .shown = "0.05", .saved = "005"},
        {.type = TWEF_INT, .v = 120, .mask = "##.##", .flags = 0, .shown = " 1.20", .saved = "120"},
        {.type = TWEF_LONG,
         .v = 1234567,
         .mask = "#########",
         .flags = TWEF_COMMAS,
         .shown = "1,234,567",
         .saved = "1234567"},
        {.type = TWEF_LONG,
         .v = -1234567,
         .mask = "###########",
         .flags = TWEF_COMMAS | TWEF_CURRENCY,
         .shown = "-$1,234,567",
         .saved = "-1234567"},
        {.type = TWEF_LONG, .v = 123, .mask = "#####", .flags = TWEF_COMMAS, .shown = "  123", .saved = "123"},
        {.type = TWEF_LONG, .v = 1234, .mask = "#####", .flags = TWEF_COMMAS, .shown = "1,234", .saved = "1234"},
        {.type = TWEF_INT, .v = -5, .mask = "###", .flags = TWEF_NEGPARENS, .shown = "  5", .saved = "-5"},
        {.type = TWEF_INT, .v = 123, .mask = "9.99", .flags = TWEF_FIXEDPOINT, .shown = "1.23", .saved = "123"},
        {.type = TWEF_INT, .v = 5, .mask = "9.99", .flags = TWEF_FIXEDPOINT, .shown = "0.05", .saved = "5"},
        {.type = TWEF_DOUBLE, .v = 1.5, .mask = "9.99", .flags = TWEF_FIXEDPOINT, .shown = "1.50", .saved = "1.50"},
        {.type = TWEF_DOUBLE, .v = 12.0, .mask = "99.99", .flags = TWEF_FIXEDPOINT, .shown = "12.00", .saved = "12.00"},
        {.type = TWEF_FLOAT, .v = 0.07f, .mask = "9.99", .flags = TWEF_FIXEDPOINT, .shown = "0.07", .saved = "0.07"},
        // Wider than the picture: loaded whole, shown by its first cells, saved unchanged.
        {.type = TWEF_LONG, .v = 12345, .mask = "999", .flags = 0, .shown = "123", .saved = "12345"},
        {.type = TWEF_LONG, .v = 2147483647, .mask = "99", .flags = 0, .shown = "21", .saved = "2147483647"},
        {.type = TWEF_DOUBLE, .v = std::nan(""), .mask = "999", .flags = 0, .shown = "  0", .saved = "0"},
    };
    // Each row loads, formats, saves and formats again on one Num. The order matters to the last
    // check: the second formatting comes after the save, so it also fails if saving changed the
    // digits.
    for (const Case &c : cases) {
        Value val = value(c.type, c.v);
        Num num(c.mask, c.flags);
        // A failed load ends the whole test, because the texts below would then come from a number
        // that was not loaded. The text checks use EXPECT, so a wrong row is reported and the next
        // ones still run.
        ASSERT_EQ(twNumLoad(&num.n, val.ptr(), c.type | c.flags), 0);
        char text[TWFMTBUFSIZE], just[TWFMTBUFSIZE], saved[TWFMTBUFSIZE];
        twNumFmt(text, &num.n, c.type | c.flags);
        // Fits the text to the picture's width: a short one gets leading blanks, a long one is cut
        // on the right. In "999" the value 7 becomes "  7" and 12345 becomes "123".
        twStrJustR(just, text, num.n.width);
        EXPECT_STREQ(just, c.shown) << c.v << " in " << c.mask;
        twNumSave(saved, &num.n, c.type | c.flags);
        EXPECT_STREQ(saved, c.saved) << c.v << " in " << c.mask;
        char again[TWFMTBUFSIZE];
        twNumFmt(again, &num.n, c.type | c.flags);
        EXPECT_STREQ(again, text) << "formatting twice gives the same text";
    }
}

TEST(NumFormat, LoadingWithoutATypeBitLeavesTheNumber) {
    Num num("###", 0);
    // The digits are planted by hand so that a refused load can be told from one that went
    // through: had the 7 been stored, the buffer would read "7" and not "42".
    std::strcpy(num.ibuf, "42");
    int16_t v = 7;
    // TWEF_COMMAS affects formatting but names no type, so the loader can't know how to read v and
    // answers -1.
    EXPECT_EQ(twNumLoad(&num.n, &v, TWEF_COMMAS), -1);
    EXPECT_STREQ(num.ibuf, "42");
    // A null data pointer gets the same -1, although the type bit is valid this time.
    EXPECT_EQ(twNumLoad(&num.n, nullptr, TWEF_INT), -1);
}

TEST(NumFormat, HugeValuesStayInsideTheirBuffers) {
    Num num("###", 0);
    // The largest double has 309 digits before the point, while ibuf has room for 63 and the
    // terminator. The load still reports success and keeps the leading digits.
    double big = std::numeric_limits<double>::max();
    ASSERT_EQ(twNumLoad(&num.n, &big, TWEF_DOUBLE), 0);
    EXPECT_EQ(std::strlen(num.ibuf), sizeof num.ibuf - 1) << "the leading digits that fit";
    char text[TWFMTBUFSIZE];
    // Formatting makes the text longer than the digits in the buffer: 63 digits take 20 commas and
    // one currency sign, 84 characters together. As 63 divides evenly by three, the first group is
    // a full one, "179".
    twNumFmt(text, &num.n, TWEF_DOUBLE | TWEF_COMMAS | TWEF_CURRENCY);
    EXPECT_EQ(std::strncmp(text, "$179,769,313", 12), 0) << text;
    EXPECT_LT(std::strlen(text), static_cast<size_t>(TWFMTBUFSIZE));
}

TEST(NumFormat, StringHelpers) {
    struct Sep {
        const char *in, *want;
    } seps[] = {{"1234567", "1,234,567"}, {"123", "123"}, {"1234", "1,234"}, {"", ""}, {"123456", "123,456"}};
    for (const Sep &s : seps) {
        // The separators are inserted in place, so the buffer needs spare room: "1234567" grows
        // from 7 to 9 characters.
        char buf[32];
        std::strcpy(buf, s.in);
        twAddThouSep(buf);
        EXPECT_STREQ(buf, s.want);
    }
    char j[16];
    twStrJustR(j, "42", 5);
    EXPECT_STREQ(j, "   42");
    twStrJustR(j, "123456", 3);
    EXPECT_STREQ(j, "123") << "a text longer than the width keeps its first cells";
    // A width of 0 is valid and gives an empty string, not an unpadded "7".
    twStrJustR(j, "7", 0);
    EXPECT_STREQ(j, "");
    char s[8] = "";
    // Cutting the last character of an empty string must change nothing. After that the two
    // appends make "98" and the next cut leaves "9".
    twCharCut(s);
    EXPECT_STREQ(s, "");
    twCharCat(s, '9');
    twCharCat(s, '8');
    twCharCut(s);
    EXPECT_STREQ(s, "9");
}

// Walks one number back through its parts: the fraction digits first, then the integer digits,
// with the sign going together with the last digit. The second half repeats the step at the point
// with floating decimals, where the result differs.
TEST(NumFormat, BackspacingDigitsAndThePoint) {
    Num fixed("##.##", 0);
    double v = -4.5;
    twNumLoad(&fixed.n, &v, TWEF_DOUBLE);
    // The fraction is loaded padded to the picture's two places, so -4.5 has "50" here and "4" in
    // ibuf, with the sign held apart in neg. That is why two backspaces are needed to empty it.
    EXPECT_STREQ(fixed.fbuf, "50");
    twNumBkspROD(&fixed.n);
    twNumBkspROD(&fixed.n);
    EXPECT_STREQ(fixed.fbuf, "");
    // Set by hand to put the typing position in a fraction that has no digits. With fixed decimals
    // the point belongs to the picture and can't be deleted, so one backspace both leaves the
    // fraction and removes the "4".
    fixed.n.infrac = 1;
    twNumBkspROD(&fixed.n);
    EXPECT_EQ(fixed.n.infrac, 0) << "with no fraction left the integer part is next";
    EXPECT_STREQ(fixed.ibuf, "");
    EXPECT_EQ(fixed.n.neg, 0) << "removing the last digit of a negative number clears the sign";

    Num floating("##.##", TWEF_FLOATDEC);
    double w = 3.0;
    twNumLoad(&floating.n, &w, TWEF_DOUBLE);
    // The state right after a point was typed behind "3": the point is shown, the position is in
    // the fraction and no fraction digit exists yet. Both fields must be set for the backspace to
    // find a point to remove.
    floating.n.point = 1;
    floating.n.infrac = 1;
    twNumBkspROD(&floating.n);
    EXPECT_EQ(floating.n.point, 0) << "floating decimals: the point itself goes";
    EXPECT_STREQ(floating.ibuf, "3") << "and no digit with it";
    twNumClear(&floating.n);
    EXPECT_STREQ(floating.ibuf, "");
}

// ---------------------------------------------------------------------------------------
// Fields on the screen
// ---------------------------------------------------------------------------------------

class NumFldTest : public TwFieldTest {
protected:
    // The test framework runs the constructor before SetUp, so the title is already in place when
    // SetUp starts.
    NumFldTest() { title = " Numbers "; }
    // Counted in window cells, so for a field at column 0 it equals the cell within the field.
    int cursor_col() { return cursor().second; }
    // The control keeps its number behind a pointer that needs a cast, and nothing is checked
    // here: call it only with a numeric field.
    TWNUM *num(TWOBJ *obj) { return static_cast<TWNUM *>(obj->obj); }
};

TEST_F(NumFldTest, CreationFromThePicture) {
    int16_t record = 42;
    // Three picture cells from column 51 end at column 53, the right edge expected below.
    TWOBJ *f = field(0, 51, &record, "999", TWEF_INT | TWEF_AUTOCLEAR | TWOBJ_GROUP);
    EXPECT_EQ(f->typenbr, TWT_NUMFLD);
    EXPECT_EQ(f->colr, twColorFromID(14));
    EXPECT_EQ(InpFuncTbl[TWT_NUMFLD].handler, ExecNum);
    EXPECT_EQ(InpFuncTbl[TWT_NUMFLD].mouse, twDefaultMou);
    EXPECT_EQ((std::vector<int>{f->area.lf, f->area.rt, f->area.width}), (std::vector<int>{51, 53, 3}));
    EXPECT_EQ(num(f)->width, 3);
    EXPECT_EQ(num(f)->decimals, 0);
    EXPECT_EQ(twtWinCells(win, 0, 51, 3), " 42") << "placing draws the loaded number";
    // hlAttr takes screen positions, while twtWinCells takes window ones. The window's cell (0, 0)
    // lies at (3, 6) on the screen, hence the offsets in this and the later colour checks.
    EXPECT_EQ(hlAttr(3, 6 + 51), f->colr->a2);

    double price = 0;
    TWOBJ *p = field(1, 0, &price, "9999.99", TWEF_DOUBLE | TWEF_FLOATDEC);
    EXPECT_EQ(num(p)->width, 7);
    EXPECT_EQ(num(p)->decimals, -2) << "floating decimals are kept negated";

    int32_t dummy = 0;
    TWOBJ *n =
        twCreateENum(win, 2, 0, 0, 0, &dummy, nullptr, TWEF_LONG, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(num(n)->width, 11) << "no picture and no width: 11 cells";
    // This control was created but not placed in a form, so the test has to free it.
    twFree(n);
    // With no variable to load from and save to, creation fails although picture and type are
    // valid.
    EXPECT_EQ(twCreateENum(win, 0, 0, 3, 0, nullptr, "999", TWEF_INT, nullptr, nullptr, nullptr, nullptr, 0, nullptr),
              nullptr);
    // Counted before the failing call, so that a block left behind would show as a difference
    // afterwards.
    uint16_t blocks = twalocnt;
    TWWIN *saved = wcurrent;
    // twEntryFld takes no window argument and uses the current one. Without it, placing fails
    // after the control has been created, which is the path that must free it. The current window
    // is put back before the count is checked.
    wcurrent = nullptr;
    EXPECT_EQ(twEntryFld(0, 0, &record, "99", TWEF_INT), nullptr) << "no window to place it on";
    wcurrent = saved;
    EXPECT_EQ(twalocnt, blocks) << "the unplaced control is freed";
}

TEST_F(NumFldTest, DigitsAreTypedLikeOnACalculator) {
    int16_t v = 0;
    // The point sits in cell 3 of "999.99", so the integer part ends in cell 2 and the fraction
    // takes cells 4 and 5. The cursor columns expected below follow from this.
    TWOBJ *f = field(0, 0, &v, "999.99", TWEF_INT | TWOBJ_GROUP);
    start(f);
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), "  0.00");
    EXPECT_EQ(hlAttr(3, 6), f->colr->a1) << "focused colour";
    EXPECT_EQ(cursor_col(), 2) << "left of the point";
    // The first digit replaces the lone zero; later integer digits are appended on the right and
    // push the others left.
    type("5");
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), "  5.00");
    type(".");
    EXPECT_EQ(cursor_col(), 4) << "on the first fraction digit";
    // Missing fraction digits are shown as zeros, so a single "2" reads as 5.20, while the cursor
    // stands behind the 2 and not behind the filled zero.
    type("2");
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), "  5.20");
    EXPECT_EQ(cursor_col(), 5) << "after the last digit typed";
    // The first 3 fills the second decimal place and the next one is refused, leaving 5.23.
    type("33");
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), "  5.23") << "no third fraction digit";
    type(".");
    EXPECT_EQ(num(f)->infrac, 0) << "a second point goes back to the integer part";
    // Back in the integer part, the digit goes behind the 5 and makes 51; the fraction typed
    // before stays as it was.
    type("1");
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), " 51.23");
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_EQ(v, 5123) << "an int with two decimals saves the shown value times 100";
}

TEST_F(NumFldTest, FixedPointEntryShiftsDigitsThroughThePoint) {
    int16_t v = 0;
    TWOBJ *f = field(0, 0, &v, "99.99", TWEF_INT | TWEF_FIXEDPOINT | TWOBJ_GROUP);
    start(f);
    std::vector<std::string> shown;
    // Each digit enters at the right end and moves the earlier ones one place to the left through
    // the point: 1 gives 0.01, 12 gives 0.12 and 123 gives 1.23.
    for (const char *d : {"1", "2", "3"}) {
        type(d);
        shown.push_back(twtWinCells(win, 0, 0, 5));
        EXPECT_EQ(cursor_col(), 4) << "fixed point: the cursor stays on the last cell";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{" 0.01", " 0.12", " 1.23"}));
    type(".");
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), " 1.23") << "the point key is not accepted";
    // Backspace undoes one shift, from 1.23 to 0.12. Typing the 3 again restores 1.23, and the int
    // is saved as its digits without the point, 123.
    twtKeys({PC_KEY_BKSP});
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), " 0.12");
    type("3");
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_EQ(v, 123);
}

TEST_F(NumFldTest, WhatWouldNotFitIsRefused) {
    // Five digits fill the five cells, so there is room for neither another digit nor a sign until
    // a backspace frees a cell.
    int32_t v = 12345;
    TWOBJ *f = field(0, 0, &v, "99999", TWEF_LONG | TWOBJ_GROUP);
    start(f);
    // The reply -1 marks a key the field refuses, while 0 covers both a key it used and one it
    // passed on to the form keys.
    EXPECT_EQ(twSendMsg(TWM_KEY, f, '6', 0, 0), -1) << "a sixth digit";
    EXPECT_EQ(twSendMsg(TWM_KEY, f, '-', 0, 0), -1) << "a sign that would widen the full field";
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), "12345");
    // A refused sign must not stay set in the number: the cells would look right, but a negative
    // value would be saved.
    EXPECT_EQ(num(f)->neg, 0);
    EXPECT_EQ(hlBellCount(), 0) << "no sound";
    // Drops the 5, and "-1234" then takes exactly the five cells, so the same sign key is
    // accepted.
    twtKeys({PC_KEY_BKSP});
    EXPECT_EQ(twSendMsg(TWM_KEY, f, '-', 0, 0), 0);
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), "-1234");
    EXPECT_EQ(twSendMsg(TWM_KEY, f, '+', 0, 0), 0) << "either sign key toggles";
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), " 1234");
    // Makes the number negative again, so that the four backspaces, which remove 4, 3, 2 and 1,
    // end on a negative number's last digit.
    twSendMsg(TWM_KEY, f, '-', 0, 0);
    twtKeys({PC_KEY_BKSP, PC_KEY_BKSP, PC_KEY_BKSP, PC_KEY_BKSP});
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), "    0");
    EXPECT_EQ(num(f)->neg, 0) << "backspace over the last digit clears the sign";
    EXPECT_EQ(twSendMsg(TWM_KEY, f, '.', 0, 0), 0) << "no decimals: the point goes to the form keys";
    EXPECT_EQ(num(f)->point, 0);
}

TEST_F(NumFldTest, FloatingDecimalsShowThePointOnlyWhenTyped) {
    double v = 7.0;
    TWOBJ *f = field(0, 0, &v, "999.99", TWEF_DOUBLE | TWEF_FLOATDEC | TWOBJ_GROUP);
    start(f);
    // A whole value loads without point or fraction, where the same picture without TWEF_FLOATDEC
    // would show 7.00.
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), "     7");
    type(".");
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), "    7.");
    twtKeys({PC_KEY_BKSP});
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), "     7") << "backspace after the point with no fraction removes the point";
    // The backspace above took the point away, so it has to be typed again before the fraction
    // digits.
    type(".25");
    EXPECT_EQ(twtWinCells(win, 0, 0, 6), "  7.25");
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_DOUBLE_EQ(v, 7.25);
}

TEST_F(NumFldTest, ParenthesesAndBracketsSitOutsideTheField) {
    int16_t a = -5, b = 5;
    TWOBJ *fa = field(0, 10, &a, "999", TWEF_INT | TWEF_NEGPARENS | TWOBJ_GROUP);
    TWOBJ *fb = field(1, 10, &b, "999", TWEF_INT | TWEF_NEGPARENS | TWEF_BRACKETS | TWOBJ_GROUP);
    // NEGPARENS widens the three picture cells to five. The digits take columns 10 to 14 and the
    // parentheses stand at 9 and 15, outside that area. Brackets go one cell further out, to
    // columns 8 and 16.
    EXPECT_EQ(fa->area.width, 5);
    EXPECT_EQ(twtWinCells(win, 0, 9, 7), "(    5)");
    EXPECT_EQ(twtWinCells(win, 1, 8, 9), "[     5 ]") << "blanks for a positive number, brackets two cells out";
    EXPECT_EQ(hlAttr(4, 6 + 8), fb->colr->a2) << "brackets in a2";
    start(fb);
    // The sign turns 5 into -5, and the parentheses fill the cells next to the digits that were
    // blank for the positive number; the brackets don't move.
    type("-");
    EXPECT_EQ(twtWinCells(win, 1, 8, 9), "[(    5)]");
    twtExpectGolden("fld_numparens", "numeric fields with parentheses and brackets");
}

TEST_F(NumFldTest, AutoclearEmptiesOnTheFirstDigitAfterTheFocus) {
    int16_t record = 12, subject = 34;
    TWOBJ *r = field(0, 51, &record, "999", TWEF_INT | TWEF_AUTOCLEAR | TWOBJ_GROUP);
    TWOBJ *s = field(1, 50, &subject, "99", TWEF_INT | TWEF_AUTOCLEAR | TWOBJ_GROUP);
    start(r);
    // The 12 is dropped first: without the clear, the digit would be appended and give 127.
    type("7");
    EXPECT_EQ(twtWinCells(win, 0, 51, 3), "  7");
    type("8");
    EXPECT_EQ(twtWinCells(win, 0, 51, 3), " 78") << "only the first digit clears";
    twtKeys({PC_KEY_TAB});
    // The keys that follow go to whichever field has the focus, so the test stops here if Tab did
    // not reach the second field.
    ASSERT_EQ(win->objfocus, s);
    // Takes 34 to 3. With the pending clear gone, the 9 is appended and gives 39; had it still
    // been pending, only the 9 would be left.
    twtKeys({PC_KEY_BKSP});
    type("9");
    EXPECT_EQ(twtWinCells(win, 1, 50, 2), "39") << "a backspace first drops the pending clear";
    // Returns to the first field, which still holds 78. The new focus arms the clear again, so the
    // sign empties it to -0, and that is saved as plain 0.
    twtKeys({PC_KEY_TAB});
    type("-");
    EXPECT_EQ(twtWinCells(win, 0, 51, 3), " -0") << "a sign clears too";
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(subject, 39);
}

TEST_F(NumFldTest, RestoreClearAndInertFields) {
    double v = 2.5;
    TWOBJ *f = field(0, 0, &v, "99.99", TWEF_DOUBLE | TWEF_RESTORE | TWOBJ_GROUP);
    start(f);
    // The typing position starts in the integer part, so the 1 goes behind the 2 and the fraction
    // stays: 2.50 becomes 21.50.
    type("1");
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), "21.50");
    twtKeys({PC_KEY_ALTR});
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), " 2.50");
    twtKeys({PC_KEY_ALTC});
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), " 0.00");
    // Brings 2.50 back after the clear, so the checks of the locked field start from a value that
    // a wrongly accepted key would visibly change.
    twtKeys({PC_KEY_ALTR});
    twSendMsg(TWM_LOCK, f, 0, 0, 0);
    EXPECT_EQ(twSendMsg(TWM_KEY, f, '3', 0, 0), -1);
    EXPECT_EQ(twSendMsg(TWM_KEY, f, TWKEY_DEL, 0, 0), -1);
    EXPECT_EQ(twSendMsg(TWM_KEY, f, TWKEY_DEL | TWKEY_ENHANCED, 0, 0), -1) << "the grey delete key too";
    EXPECT_EQ(twSendMsg(TWM_KEY, f, twkey.restore, 0, 0), -1);
    EXPECT_EQ(twSendMsg(TWM_KEY, f, twkey.clear, 0, 0), 0) << "clear falls through to the form keys";
    EXPECT_EQ(twtWinCells(win, 0, 0, 5), " 2.50");
    // The variable is changed behind the field, which still shows 2.50. If the locked field saved
    // at the end of the form, the 9.0 would be overwritten.
    v = 9.0;
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_DOUBLE_EQ(v, 9.0) << "a locked field does not save";

    int16_t w = 4;
    TWOBJ *g = field(1, 0, &w, "99", TWEF_INT | TWOBJ_GROUP);
    EXPECT_EQ(twSendMsg(TWM_KEY, g, twkey.restore, 0, 0), -1) << "without TWEF_RESTORE";
    twSendMsg(TWM_DISABLE, g, 0, 0, 0);
    // The 4 is right-justified in a field of two cells, so its digit lies in the second one,
    // screen column 7.
    EXPECT_EQ(hlAttr(4, 7), g->colr->a3) << "disabled colour";
}

TEST_F(NumFldTest, SavingKeepsValuesInsideTheVariablesRange) {
    int16_t v = 0;
    TWOBJ *f = field(0, 0, &v, "999999", TWEF_INT | TWOBJ_GROUP);
    start(f);
    // Five digits fit the picture but exceed 32767, the largest int16_t, so the limit has to be
    // applied on saving and not while typing.
    type("99999");
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_EQ(v, 32767) << "saturated, not wrapped";
    twtStartForm(win, f);
    // The field still holds 99999, and with the sign it fills the six cells. The result shows that
    // saving did not change the digits: a field reloaded with 32767 would have given -32767.
    type("-");
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_EQ(v, -32768);

    // Ten digits behind a picture of two cells. The number keeps them all, so a form that is
    // started and ended without typing doesn't shorten the variable to 20.
    int32_t big = 2000000000;
    TWOBJ *g = field(1, 0, &big, "99", TWEF_LONG | TWOBJ_GROUP);
    EXPECT_EQ(twtWinCells(win, 1, 0, 2), "20") << "a value wider than the picture shows its first cells";
    twtStartForm(win, g);
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_EQ(big, 2000000000) << "and is saved back unchanged";

    // Forty nines are past the range of a float: the largest float is stored, and it loads back
    // as its digits.
    float real = 0;
    // The 45 cells leave room for forty digits and more, so here the limit comes from the float
    // and not from the picture.
    const std::string wide(45, '9');
    TWOBJ *h = field(2, 0, &real, wide.c_str(), TWEF_FLOAT | TWOBJ_GROUP);
    start(h);
    type(std::string(40, '9').c_str());
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_EQ(real, std::numeric_limits<float>::max()) << "saturated, not infinite";
    // Replaces the forty typed nines by the digits of the stored value, of which there are 39. The
    // sign typed next therefore negates the loaded maximum and not the nines.
    ASSERT_EQ(twPutFldBuf(h, &real), 0);
    EXPECT_STREQ(num(h)->ibuf, "340282346638528859811704183484516925440");
    start(h);
    type("-");
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_EQ(real, -std::numeric_limits<float>::max());
}

TEST_F(NumFldTest, APictureWiderThanAnyFieldIsCut) {
    std::string mask(300, '9');
    double v = 1;
    TWOBJ *f = field(0, 0, &v, mask.c_str(), TWEF_DOUBLE | TWOBJ_GROUP);
    // The picture has 300 cells, but the width is cut to the limit, and the refusal of digits
    // below works by that cut width.
    EXPECT_EQ(num(f)->width, TWMAXNUMWIDTH);
    start(f);
    // The nines are appended to the loaded 1 until the field is full, and the remaining keys are
    // refused. The length is then exactly the maximum width, and a saved value above 1e62 needs at
    // least 63 digits.
    for (int i = 0; i < 80; i++) twSendMsg(TWM_KEY, f, '9', 0, 0);
    EXPECT_EQ(std::strlen(num(f)->ibuf), static_cast<size_t>(TWMAXNUMWIDTH));
    twSendMsg(TWM_ENDFORM, win, 0, 0, 0);
    EXPECT_GT(v, 1e62);
}

TEST_F(NumFldTest, APressGivesTheFocus) {
    int16_t a = 1, b = 2;
    TWOBJ *fa = field(0, 0, &a, "99", TWEF_INT | TWOBJ_GROUP);
    TWOBJ *fb = field(2, 20, &b, "99", TWEF_INT | TWOBJ_GROUP);
    start(fa);
    hlAdvance(20); // no double click with the clock's start
    // Window row 2, column 21 in screen positions: the second of the two cells of the field at
    // column 20.
    hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, 3 + 2, 6 + 21);
    hlPushMouse(PC_MOU_LRELEASE, 0, 3 + 2, 6 + 21);
    twtPump();
    EXPECT_EQ(win->objfocus, fb);
}

// ---------------------------------------------------------------------------------------
// Numbers at a window position
// ---------------------------------------------------------------------------------------

TEST_F(NumFldTest, PositionedNumbers) {
    int16_t minus5 = -5;
    // The digits keep the three picture cells, columns 10 to 12, and the parentheses go to 9 and
    // 13. Unlike the entry field above, the number is not widened.
    EXPECT_EQ(twAtSayNumX(win, 0, 10, &minus5, "999", TWEF_INT | TWEF_NEGPARENS, 0x1E, TWOF_DEFAULT, 0), 0);
    EXPECT_EQ(twtWinCells(win, 0, 9, 5), "(  5)");
    EXPECT_EQ(hlAttr(3, 6 + 9), 0x1E);
    EXPECT_EQ(hlAttr(3, 6 + 12), 0x1E);
    int16_t five = 5;
    // Marks the cells on both sides first, so that a blank written there for a positive number
    // would be noticed.
    twWinAtSay(win, 1, 9, "x   x");
    twAtSayNumX(win, 1, 10, &five, "999", TWEF_INT | TWEF_NEGPARENS, 0x1E, TWOF_DEFAULT, 0);
    EXPECT_EQ(twtWinCells(win, 1, 9, 5), "x  5x") << "nothing outside for a non-negative number";

    int32_t wide = 123456;
    // Reading one cell more than the picture shows that the rest of 123456 does not run on behind
    // it.
    twAtSayNumX(win, 2, 0, &wide, "999", TWEF_LONG, 0x07, TWOF_DEFAULT, 0);
    EXPECT_EQ(twtWinCells(win, 2, 0, 4), "123 ") << "a number longer than the picture shows its first cells";
    // A missing picture is refused here, whereas twCreateENum accepts one and falls back to 11
    // cells.
    EXPECT_EQ(twAtSayNumX(win, 2, 0, &wide, nullptr, TWEF_LONG, 0x07, TWOF_DEFAULT, 0), -1);

    // The study page's counters and score in the current window.
    twWinSelect(win);
    int16_t answered = 14;
    float score = 66.666664f;
    const TWFLAG control_bit = 0x8000; // a generic control bit the page's numbers carry
    // This form takes neither window nor attribute: it writes to the current window, which is why
    // the window is selected first. The extra control bit must not disturb how the type is read.
    twAtSayNum(3, 50, &answered, "###", TWEF_INT | control_bit);
    twAtSayNum(4, 50, &score, "###", TWEF_FLOAT | control_bit);
    EXPECT_EQ(twtWinCells(win, 3, 50, 3), " 14");
    // Without decimals in the picture the score is cut and not rounded: 66.67 is shown as 66.
    EXPECT_EQ(twtWinCells(win, 4, 50, 3), " 66");
    EXPECT_EQ(hlAttr(3 + 3, 6 + 50), win->colr->a5) << "the window's own text attribute";
}

} // namespace
