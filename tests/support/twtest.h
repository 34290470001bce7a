// Test support: a fixture that runs the toolkit on the headless PC and proves at the end that
// every block came back, and golden screens (text plus an attribute map) read from files.
#pragma once

#include "pc_headless.h"
#include "tw.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

// The headless screen as a person reads it: a title line, the rows as UTF-8 text, then one
// legend letter per cell for the attributes, with the legend in the heading.
std::string twtScreen(const std::string &title);

// Compares the headless screen with tests/golden/NAME.txt; with UPDATE_GOLDEN=1 in the
// environment the file is written instead (a deliberate step, reviewed like code).
void twtExpectGolden(const std::string &name, const std::string &title);

// Dispatches every waiting message and scripted key, as the event loop would; twtKeys pushes
// the keystroke words first.
void twtPump(void);
void twtKeys(std::initializer_list<uint16_t> words);
// Starts the window's form on obj (null: the form's own first choice) and dispatches what the
// start posts.
void twtStartForm(TWWIN *win, TWOBJ *obj);

// Cell readers of the toolkit's own state, one byte a cell: the screen image, and a window's
// buffer (n < 0: to the end of the row).
uint8_t twtImageChar(int row, int col);
uint8_t twtImageAttr(int row, int col);
std::string twtImageText(int row, int col, int n);
std::string twtBufferText(const TWWIN *win, int row, int col = 0, int n = -1);
uint8_t twtBufferAttr(const TWWIN *win, int row, int col);
// n cells of the screen from (row, col) of the window's interior, its top left inner cell
// being (0, 0).
std::string twtWinCells(const TWWIN *win, int row, int col, int n);

class TwTest : public ::testing::Test {
protected:
    // The display the test runs on; override to test another one.
    virtual HLCONFIG config() { return HLCONFIG(); }
    void SetUp() override;
    void TearDown() override;
    // Ends the toolkit early (tests of shutdown); TearDown then only checks the counters.
    void end();

    uint16_t startTw = 0, startLL = 0;
    bool running = false;
};

// Fields on a framed window at (2, 5) .. (14, 60) with a cursor, titled `title`: buffer cell
// (0, 0) lies on screen cell (3, 6).
class TwFieldTest : public TwTest {
protected:
    void SetUp() override;
    // An entry field (a numeric one when the flags name a number type).
    TWOBJ *field(int row, int col, void *var, const char *mask, TWFLAG flags = TWEF_STRING | TWOBJ_GROUP);
    // Starts the form on obj, dispatches what that posts, and expects obj to have the focus.
    void start(TWOBJ *obj);
    // Types printable text (\r as Enter) and dispatches it.
    void type(const char *text);
    // The screen cursor as a buffer position.
    std::pair<int, int> cursor();

    const char *title = " Fields ";
    TWWIN *win = nullptr;
};
