// Tests of start-up, shutdown and the screen image: display detection from the environment
// and the BIOS, the changed box and its flush, the frames the display gets, the cursor styles
// and hide count, the bell.
#include "twtest.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Start-up on a display described by TW_VID_SYS, ended in the test body.
class VidSysTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("NO_COLOR"); }
    void TearDown() override {
        unsetenv("TW_VID_SYS");
        unsetenv("NO_COLOR");
    }
    void start(const char *vidsys, const HLCONFIG &cfg = HLCONFIG()) {
        hlReset(cfg);
        pcUse(hlServices());
        if (vidsys)
            setenv("TW_VID_SYS", vidsys, 1);
        else
            unsetenv("TW_VID_SYS");
        twStart(0);
    }
};

TEST_F(VidSysTest, MonochromeAdapterTakesMonochromeSchemesAndSegment) {
    start("7 5 25 80 1 B000 3BA");
    EXPECT_EQ(0, twColorMon());
    EXPECT_EQ(TWADAPTER_MDA, twvideo.adapter);
    EXPECT_EQ(0x70, twColorFromID(2)->a5) << "monochrome scheme 2";
    EXPECT_EQ(0, twvideo.snow);
    EXPECT_EQ(24, twvideo.saverow);
    twRedrawCRT();
    EXPECT_EQ(PC_SEG_MONO, hlLastSegment());
    twEnd();
}

TEST_F(VidSysTest, CgaWaitsForRetraceBeforeEveryCell) {
    start("3 4 25 80 2 B800 3DA");
    EXPECT_EQ(1, twvideo.snow);
    EXPECT_EQ(0x31, twColorFromID(2)->a1) << "colour scheme 2";
    long before = hlStatusReads();
    twWinPutCAX(twcrt->root, 0, 0, 'A', 7, TWOF_FLUSH);
    EXPECT_EQ(2, hlStatusReads() - before) << "one cell: wait for display, then for retrace";
    before = hlStatusReads();
    twRedrawCRT();
    EXPECT_EQ(2L * 80 * 25, hlStatusReads() - before);
    twEnd();
}

// What the scan has always accepted still reads the same: blanks of any kind, signs, 0x
// before a hexadecimal field, the largest screen the image holds, and text after the seventh
// field.
TEST_F(VidSysTest, WellFormedVariablesReadAsBefore) {
    struct Case {
        const char *vidsys;
        int mode, adapter, rows, cols, dispclass;
        uint16_t seg, port;
    } cases[] = {
        {"3 2 25 80 2 B800 3DA", 3, 2, 25, 80, 2, 0xB800, 0x3DA},
        {"\t+3\n2  25 80 2 0xb800 0X3da", 3, 2, 25, 80, 2, 0xB800, 0x3DA},
        {"-1 0 1 32767 -32768 0 FFFF", -1, 0, 1, 32767, -32768, 0, 0xFFFF},
        {"7 5 181 181 1 B000 3BA and more", 7, 5, 181, 181, 1, 0xB000, 0x3BA},
        {"3 2 25 80 2B800 3DA", 3, 2, 25, 80, 2, 0xB800, 0x3DA}, // "%d %x" splits 2B800 too
    };
    for (const Case &c : cases) {
        start(c.vidsys);
        EXPECT_EQ(c.mode, twvideo.mode) << c.vidsys;
        EXPECT_EQ(c.adapter, twvideo.adapter) << c.vidsys;
        EXPECT_EQ(c.rows, twvideo.rows) << c.vidsys;
        EXPECT_EQ(c.cols, twvideo.cols) << c.vidsys;
        EXPECT_EQ(c.dispclass, twvideo.dispclass) << c.vidsys;
        EXPECT_EQ(c.seg, static_cast<uint16_t>(twvideo.vidseg)) << c.vidsys;
        EXPECT_EQ(c.port, static_cast<uint16_t>(twvideo.statport)) << c.vidsys;
        ASSERT_NE(nullptr, twcrt) << c.vidsys;
        EXPECT_EQ(c.rows, twcrt->rows) << c.vidsys;
        twEnd();
    }
}

// NO_COLOR set and not empty, whatever its value, makes a colour display monochrome, from the
// BIOS or from TW_VID_SYS alike, with the no-colour schemes of its own; a monochrome display
// without it keeps the monochrome schemes.
TEST_F(VidSysTest, NoColorTakesTheNoColourSchemes) {
    const char *colour = "3 2 25 80 2 B800 3DA", *mono = "7 5 25 80 1 B000 3BA";
    struct Case {
        const char *nocolor, *vidsys;
        int color;
        const TWCOLORDATA *table;
    } cases[] = {
        {nullptr, nullptr, 1, twColorData}, {"", nullptr, 1, twColorData},      {"1", nullptr, 0, twNoColorData},
        {"0", nullptr, 0, twNoColorData},   {nullptr, colour, 1, twColorData},  {"", colour, 1, twColorData},
        {"yes", colour, 0, twNoColorData},  {nullptr, mono, 0, twMonoData},     {"1", mono, 0, twNoColorData},
    };
    for (const Case &c : cases) {
        if (c.nocolor)
            setenv("NO_COLOR", c.nocolor, 1);
        else
            unsetenv("NO_COLOR");
        start(c.vidsys);
        SCOPED_TRACE(std::string("NO_COLOR ") + (c.nocolor ? c.nocolor : "unset") + ", TW_VID_SYS " +
                     (c.vidsys ? c.vidsys : "unset"));
        EXPECT_EQ(c.color, twColorMon());
        EXPECT_EQ(c.table, twSchemeTable());
        // Scheme 10 (push buttons) tells the three tables apart: a1 focused, a2 normal.
        const TWCOLORDATA &want = c.table[9];
        ASSERT_EQ(10, want.id);
        EXPECT_EQ(want.a[0], twColorFromID(10)->a1);
        EXPECT_EQ(want.a[1], twColorFromID(10)->a2);
        twEnd();
    }
}

// The no-colour schemes reverse what has the focus and a list's chosen item, nothing else:
// in every scheme only the focus slots (a1 of the controls, a2 and a4 of the lists, a6 of the
// text editor) are 0x70, and no slot holds a colour.
TEST(NoColorSchemes, ReverseOnlyTheFocusAndTheChosenItem) {
    const std::map<int, std::set<int>> reverse = {{6, {1, 3}},  {7, {0}},  {10, {0}}, {11, {0}}, {12, {0}}, {13, {0}},
                                                  {14, {0}},    {15, {0}}, {17, {0, 5}}, {18, {1, 3}}, {19, {0}}};
    for (const TWCOLORDATA *d = twNoColorData; d->id; d++)
        for (int slot = 0; slot < 8; slot++) {
            SCOPED_TRACE("scheme " + std::to_string(d->id) + ", a" + std::to_string(slot + 1));
            auto r = reverse.find(d->id);
            bool focus = r != reverse.end() && r->second.count(slot);
            EXPECT_EQ(focus, d->a[slot] == 0x70);
            if (!focus) {
                EXPECT_TRUE((d->a[slot] & 0x70) == 0 && (d->a[slot] & 7) % 7 == 0) << "no colour";
            }
        }
}

void start_with(const char *vidsys) {
    dup2(2, 1); // the message goes to standard output; let the death test read it
    hlReset();
    pcUse(hlServices());
    setenv("TW_VID_SYS", vidsys, 1);
    twStart(0);
}

TEST(VidSysDeath, MalformedVariableEndsWithTerminalError) {
    const char *bad[] = {
        "3 4 25", "", "3 2 25 80 2 B800", "3 2 0 80 2 B800 3DA", "3 2 25 x 2 B800 3DA", "3 2 300 300 2 B800 3DA",
        // Fields past the range of their members: none may wrap into a valid screen or
        // overflow the size check.
        "3 2 4294967321 80 2 B800 3DA",         // 2^32 + 25 rows
        "3 2 25 4294967376 2 B800 3DA",         // 2^32 + 80 columns
        "3 2 2147483647 2147483647 2 B800 3DA", // the cell count overflows an int
        "3 2 65536 65536 2 B800 3DA",           // so does this one, to 0
        "3 2 -25 -80 2 B800 3DA",               // a positive product of negative sizes
        "3 2 99999999999999999999999 80 2 B800 3DA",
        "32768 2 25 80 2 B800 3DA",      // mode
        "3 -32769 25 80 2 B800 3DA",     // adapter
        "3 2 25 80 4294967298 B800 3DA", // display class, 2^32 + 2
        "3 2 25 80 2 1B800 3DA",         // segment
        "3 2 25 80 2 B800 -3DA",         // port
        "3 2 25 80 2 B800 100003DA",     // port, beyond 16 bits
        "3 2 25 80 2 FFFFFFFFFFFFFFFFFFFFB800 3DA",
        "3 2 + 80 2 B800 3DA", // a sign without digits
    };
    for (const char *v : bad)
        EXPECT_EXIT(start_with(v), ::testing::ExitedWithCode(1), "\nTERMINAL ERROR: Invalid environment variable\n")
            << "TW_VID_SYS=\"" << v << "\"";
}

void start_on(const HLCONFIG &cfg) {
    dup2(2, 1);
    unsetenv("TW_VID_SYS");
    hlReset(cfg);
    pcUse(hlServices());
    twStart(0);
}

TEST(StartDeath, NoScreenRecordIsStartupError72) {
    HLCONFIG cfg;
    cfg.cols = 0;
    EXPECT_EXIT(start_on(cfg), ::testing::ExitedWithCode(911 & 0xFF), "\nStartup error 72 in twscreen\a\n");
}

// A literal text as an extended regular expression that matches exactly it.
std::string exactly(const std::string &text) {
    std::string re = "^";
    for (char ch : text) {
        if (std::strchr("\\^$.|?*+()[]{}", ch)) re += '\\';
        re += ch;
    }
    return re + "$";
}

// With the program's name set, every fatal message on standard error begins with it, one
// line after the other, and a malformed TW_VID_SYS is quoted with its controls made visible.
TEST(FatalMessages, BeginWithTheProgramsName) {
    struct Case {
        void (*trigger)(void);
        int code;
        const char *err;
    } cases[] = {
        {[] { start_with("3 4\x1b]0;t\x07 25"); }, 1,
         "kovtest: TERMINAL ERROR: Invalid environment variable\n"
         "kovtest: TW_VID_SYS is \"3 4\\x1b]0;t\\x07 25\" (expected seven fields such as \"3 2 25 80 2 B800 3DA\")\n"},
        {[] {
             HLCONFIG cfg;
             cfg.cols = 0;
             start_on(cfg);
         },
         911 & 0xFF, "kovtest: Startup error 72 in twscreen\a\n"},
        {[] { twAssertFail("node!=NULL", "llmgr", 245); }, 3,
         "kovtest: Assertion failed: node!=NULL, file llmgr, line 245\nkovtest: Abnormal program termination\n"},
    };
    for (const Case &c : cases)
        EXPECT_EXIT(
            {
                twProgName = "kovtest";
                c.trigger();
            },
            ::testing::ExitedWithCode(c.code), exactly(c.err));
}

// Adapter detection from the display combination code and the BIOS mode.
TEST(InitVio, AdapterTestsInOrder) {
    struct Case {
        uint8_t al, bl, mode;
        uint16_t port;
        int adapter, color, rows;
    } cases[] = {
        // Display code 9 counts as MCGA.
        {.al = PC_DCC_SUPPORTED,
         .bl = 9,
         .mode = PC_MODE_COLOR80,
         .port = PC_CRTPORT_COLOR,
         .adapter = TWADAPTER_MCGA,
         .color = 1,
         .rows = 30},
        {.al = PC_DCC_SUPPORTED,
         .bl = 8,
         .mode = PC_MODE_COLOR80,
         .port = PC_CRTPORT_COLOR,
         .adapter = TWADAPTER_VGA,
         .color = 1,
         .rows = 30},
        {.al = PC_DCC_SUPPORTED,
         .bl = 7,
         .mode = PC_MODE_MONO,
         .port = PC_CRTPORT_MONO,
         .adapter = TWADAPTER_VGA,
         .color = 0,
         .rows = 30},
        {.al = 0,
         .bl = 4,
         .mode = PC_MODE_COLOR80,
         .port = PC_CRTPORT_COLOR,
         .adapter = TWADAPTER_EGA,
         .color = 1,
         .rows = 30},
        // CGA and MDA: 25 rows whatever the BIOS says.
        {.al = 0,
         .bl = 0,
         .mode = PC_MODE_COLOR80,
         .port = PC_CRTPORT_COLOR,
         .adapter = TWADAPTER_CGA,
         .color = 1,
         .rows = 25},
        {.al = 0,
         .bl = 0,
         .mode = PC_MODE_MONO,
         .port = PC_CRTPORT_MONO,
         .adapter = TWADAPTER_MDA,
         .color = 0,
         .rows = 25},
    };
    for (const Case &c : cases) {
        HLCONFIG cfg;
        cfg.rows = 30;
        cfg.dccAL = c.al;
        cfg.dccBL = c.bl;
        cfg.mode = c.mode;
        cfg.crtport = c.port;
        hlReset(cfg);
        pcUse(hlServices());
        twvideo = TWVIDEO();
        EXPECT_EQ(0, twInitVIO(0));
        EXPECT_EQ(c.adapter, twvideo.adapter) << "BL " << int(c.bl);
        EXPECT_EQ(c.color, twvideo.color);
        EXPECT_EQ(c.rows, twvideo.rows);
        EXPECT_EQ(c.color ? PC_SEG_COLOR : PC_SEG_MONO, static_cast<uint16_t>(twvideo.vidseg));
    }
    HLCONFIG none;
    none.dccAL = 0;
    none.dccBL = 0;
    none.mode = 2;
    hlReset(none);
    twvideo = TWVIDEO();
    EXPECT_EQ(-1, twInitVIO(1));
    EXPECT_EQ(nullptr, twvideo.savebuf) << "nothing saved without a recognised adapter";
}

TEST(StartEnd, SavedScreenAndCursorComeBack) {
    unsetenv("TW_VID_SYS");
    HLCONFIG cfg;
    cfg.cursor = (7 << 8) | 12;
    hlReset(cfg);
    pcUse(hlServices());
    const uint8_t dos[] = {'C', 0x1E, ':', 0x1E, '>', 0x1E};
    hlServices()->vidPut(PC_SEG_COLOR, 3, 0, dos, 3);
    uint16_t tw0 = twalocnt;
    twStart(1);
    ASSERT_NE(nullptr, twvideo.savebuf);
    twRedrawCRT();
    EXPECT_EQ(' ', hlChar(3, 0)) << "the toolkit's blank screen is up";
    twEnd();
    EXPECT_EQ('C', hlChar(3, 0));
    EXPECT_EQ(0x1E, hlAttr(3, 2));
    int row, col;
    bool visible;
    hlCursor(&row, &col, &visible);
    EXPECT_EQ(7, row);
    EXPECT_EQ(12, col);
    EXPECT_EQ(tw0, twalocnt);
}

struct TallScreen : TwTest {
    HLCONFIG config() override {
        HLCONFIG c;
        c.rows = 50;
        return c;
    }
};

TEST_F(TallScreen, EndWithoutSavePutsCursorAtRow24) {
    EXPECT_EQ(nullptr, twvideo.savebuf);
    EXPECT_EQ(50, twcrt->rows);
    end();
    int row, col;
    bool visible;
    hlCursor(&row, &col, &visible);
    EXPECT_EQ(24, row);
    EXPECT_EQ(0, col);
}

using ScreenTest = TwTest;

TEST_F(ScreenTest, StartPaintsABlankScreenAndMakesTheRootCurrent) {
    EXPECT_EQ(twcrt->root, wcurrent);
    // Selecting the root flushes the wholly changed image once.
    EXPECT_EQ(TWBOX_EMPTYLO, twcrt->chgbox.up);
    EXPECT_TRUE(hlTouched(0, 0));
    EXPECT_TRUE(hlTouched(24, 79));
    EXPECT_EQ(0x20, twcrt->image[0]);
    EXPECT_EQ(7, twcrt->image[1]);
    EXPECT_EQ(4000, twcrt->imagesize);
    EXPECT_NE(nullptr, twStdBorder());
    EXPECT_EQ(nullptr, twColorFromID(0));
}

int mouse_hides = 0;
int16_t count_mouse_hide(void) {
    mouse_hides++;
    return 0;
}

TEST_F(ScreenTest, FlushCopiesExactlyTheChangedBox) {
    // A current window that shows the cursor, so that any flush would move it.
    TWWIN *w = twCreateWin(nullptr, 14, 0, 18, 20, nullptr, TWW_CURSOR, 0, 0, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, w);
    twWinAt(w, 1, 1);
    twRedrawCRT();
    hlClearTouched();
    twWinAt(w, 2, 3);
    auto mouhide = twFuncTable.mouhide;
    twFuncTable.mouhide = count_mouse_hide;
    mouse_hides = 0;
    twUpdateVIO();
    twFuncTable.mouhide = mouhide;
    EXPECT_EQ(0, hlTouchedCells()) << "an empty box touches nothing";
    EXPECT_EQ(0, mouse_hides) << "nor the mouse pointer";
    int cursor_row, cursor_col;
    bool visible;
    hlCursor(&cursor_row, &cursor_col, &visible);
    EXPECT_EQ(15, cursor_row) << "nor the cursor";
    EXPECT_EQ(1, cursor_col);

    TWWIN *root = twcrt->root;
    twWinPutCAX(root, 3, 5, 'x', 0x1E, TWOF_SCREEN);
    EXPECT_EQ(0, hlTouchedCells()) << "no flush without TWOF_FLUSH";
    twUpdateVIO();
    EXPECT_EQ(1, hlTouchedCells());
    EXPECT_TRUE(hlTouched(3, 5));
    EXPECT_EQ('x', hlChar(3, 5));
    EXPECT_EQ(0x1E, hlAttr(3, 5));
    hlCursor(&cursor_row, &cursor_col, &visible);
    EXPECT_EQ(16, cursor_row) << "a real flush brings the cursor up to date";
    EXPECT_EQ(3, cursor_col);

    hlClearTouched();
    twWinPutCAX(root, 3, 5, 'y', 7, TWOF_SCREEN);
    twWinPutCAX(root, 10, 70, 'z', 7, TWOF_SCREEN);
    twUpdateVIO();
    int up, lf, lo, rt;
    hlTouchedBox(&up, &lf, &lo, &rt);
    EXPECT_EQ(3, up);
    EXPECT_EQ(5, lf);
    EXPECT_EQ(10, lo);
    EXPECT_EQ(70, rt);
    EXPECT_EQ(8L * 66, hlTouchedCells());
    EXPECT_EQ(TWBOX_EMPTYLO, twcrt->chgbox.up);
}

TEST_F(ScreenTest, OutputToAnInvisibleWindowChangesOnlyItsBuffer) {
    TWWIN *w = twCreateWin(nullptr, 2, 2, 8, 30, nullptr, 0, 0, 0, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, w);
    twUpdateVIO();
    auto try_put = [&](const char *what) {
        hlClearTouched();
        twWinPutCAX(w, 1, 1, 'Q', 0x4F, TWOF_FLUSH);
        EXPECT_EQ('Q', w->tbuf[(1 * w->nc + 1) * 2]) << what;
        EXPECT_EQ(0, hlTouchedCells()) << what;
        EXPECT_NE('Q', twcrt->image[(3 * 80 + 3) * 2]) << what;
    };
    w->offcnt = 1;
    try_put("offcnt");
    w->offcnt = 0;
    w->hidecnt = 1;
    try_put("hidecnt");
    w->hidecnt = 0;
    w->flags |= TWW_NODISPLAY;
    try_put("TWW_NODISPLAY");
    twWinPutCAX(w, 99, 99, 'Q', 7, TWOF_WINDOW); // outside the buffer: nothing happens
}

TEST_F(ScreenTest, SoftCursorLeavesNoInvertedCellAndHideCountNests) {
    TWWIN *w = twCreateWin(nullptr, 5, 10, 9, 40, nullptr, TWW_CURSOR, 0, 0, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, w);
    tw_CurSoft(twcrt, 0, 0, TWCUR_INSTALL);
    twcrt->curvis = 1;
    twWinAt(w, 1, 2);
    twCurUpdate(twcrt, w);
    uint8_t a = twcrt->image[((6 * 80) + 12) * 2 + 1];
    EXPECT_EQ(((~a) & 0x7F) | (a & 0x80), hlAttr(6, 12)) << "the cursor cell is inverted";
    twWinAt(w, 2, 5);
    twCurUpdate(twcrt, w);
    EXPECT_EQ(a, hlAttr(6, 12)) << "the old cell is restored";
    EXPECT_NE(a, hlAttr(7, 15));

    twCurHide(twcrt);
    twCurHide(twcrt);
    EXPECT_EQ(a, hlAttr(7, 15)) << "hidden";
    twCurShow(twcrt);
    EXPECT_EQ(a, hlAttr(7, 15)) << "still hidden after one show";
    twCurShow(twcrt);
    EXPECT_NE(a, hlAttr(7, 15)) << "shown after the second";
}

TEST_F(ScreenTest, HardCursorFollowsTheCurrentWindowAndHides) {
    TWWIN *w = twCreateWin(nullptr, 5, 10, 9, 40, nullptr, TWW_CURSOR, 0, 0, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, w);
    twWinAt(w, 2, 3);
    twCurUpdate(twcrt, wcurrent);
    int row, col;
    bool visible;
    hlCursor(&row, &col, &visible);
    EXPECT_TRUE(visible);
    EXPECT_EQ(7, row);
    EXPECT_EQ(13, col);
    twCurHide(twcrt);
    hlCursor(&row, &col, &visible);
    EXPECT_EQ(TWCUR_OFFROW, row) << "hidden below the screen";
    twCurShow(twcrt);
    hlCursor(&row, &col, &visible);
    EXPECT_EQ(7, row);
    int r, c;
    EXPECT_EQ(0, twWinCursPos(w, &r, &c));
    EXPECT_EQ(2, r);
    EXPECT_EQ(-1, twWinCursPos(nullptr, &r, &c));
}

// Flushes land in video memory at once; the display gets what one batch of input did as a
// single frame when the program waits, and a wait with nothing new sends nothing.
TEST_F(ScreenTest, FlushesReachVideoMemoryAtOnceAndTheDisplayAtTheWait) {
    twWaitInput(0); // the start-up frame
    int frames = hlPresents();
    const char text[] = "abc";
    for (int i = 0; i < 3; i++) {
        twWinPutCAX(twcrt->root, 3, 5 + i, static_cast<uint8_t>(text[i]), 0x1E, TWOF_FLUSH);
        EXPECT_EQ(text[i], hlChar(3, 5 + i)) << "video memory exact after flush " << i;
        EXPECT_EQ(0x1E, hlAttr(3, 5 + i)) << i;
    }
    EXPECT_EQ(frames, hlPresents()) << "no frame before the wait";
    twWaitInput(0);
    EXPECT_EQ(frames + 1, hlPresents()) << "one frame for the three flushes";
    twWaitInput(0);
    EXPECT_EQ(frames + 1, hlPresents()) << "nothing new, nothing sent";
    twAt(4, 4);
    twWaitInput(0);
    EXPECT_EQ(frames + 2, hlPresents()) << "a moved cursor is something new";
}

// Work that must not hold the frame back presents it at once; with nothing new it sends
// nothing, and the wait after it has nothing left to send either.
TEST_F(ScreenTest, PresentingNowSendsTheFrameBeforeTheWait) {
    twWaitInput(0);
    int frames = hlPresents();
    twWinPutCAX(twcrt->root, 3, 5, 'x', 0x1E, TWOF_FLUSH);
    twPresentFrame();
    EXPECT_EQ(frames + 1, hlPresents()) << "the flushed cell is shown without a wait";
    twPresentFrame();
    twWaitInput(0);
    EXPECT_EQ(frames + 1, hlPresents()) << "the same frame is not sent again";
}

// A key whose work runs long: every flush once a frame is due presents, so that the work
// shows its progress before it ends; the frame clock starts again at each frame.
struct SlowKey {
    std::vector<int> frames; // presents after each flush of the work
};
SlowKey slow;

int16_t slow_filter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg != TWM_KEY) return twDefaultWinFilter(msg, to, p1, p2, p3);
    TWWIN *w = twWinFromVoid(to);
    for (int i = 0; i < 4; i++) {
        twWinPutCAX(w, 0, i, static_cast<uint8_t>('a' + i), 0x1E, TWOF_FLUSH);
        slow.frames.push_back(hlPresents());
        hlAdvance(i == 1 ? 0 : 1); // about 55 ms of work after each flush but the second
    }
    twPostMsg(TWM_QUIT, to, 0, 0, 0);
    return 0;
}

TEST_F(ScreenTest, LongWorkOfOneKeyPresentsBeforeItEnds) {
    TWWIN *w = twCreateWin(nullptr, 2, 2, 8, 30, nullptr, 0, 0, 0, nullptr, nullptr, 0, slow_filter);
    ASSERT_NE(nullptr, w);
    twWaitInput(0);
    slow.frames.clear();
    int frames = hlPresents();
    hlPushKey('x');
    twProcessEvents();
    // Flush 0 comes right after the wait; flushes 1 and 3 after 55 ms of work each; flush 2
    // right after the frame of flush 1.
    EXPECT_EQ((std::vector<int>{frames, frames + 1, frames + 1, frames + 2}), slow.frames);
    ASSERT_EQ(1u, hlPresentsPerInput().size());
    EXPECT_EQ(2, hlPresentsPerInput()[0]) << "both frames belong to the key";
    EXPECT_EQ('d', hlChar(2, 5)) << "and video memory has the whole work";

    // Time spent waiting is not work: after a long wait the next flush is not due at once.
    hlAdvance(20);
    twWaitInput(0);
    frames = hlPresents();
    twWinPutCAX(w, 1, 0, 'e', 0x1E, TWOF_FLUSH);
    EXPECT_EQ(frames, hlPresents());
}

TEST_F(ScreenTest, BellSwitch) {
    int bells = hlBellCount();
    twBell();
    EXPECT_EQ(bells + 1, hlBellCount());
    int16_t first = bellstat;
    EXPECT_EQ(0, twSetBell(2));
    twBell();
    EXPECT_EQ(bells + 1, hlBellCount()) << "toggled off";
    EXPECT_EQ(0, twSetBell(2));
    EXPECT_EQ(first, bellstat);
    EXPECT_EQ(-1, twSetBell(3));
    EXPECT_EQ(first, bellstat);
    EXPECT_EQ(0, twSetBell(0));
    EXPECT_EQ(0, bellstat);
    EXPECT_EQ(0, twSetBell(1));
}

} // namespace
