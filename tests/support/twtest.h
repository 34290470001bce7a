// Test support: a fixture that runs the toolkit on the headless PC and proves at the end that
// every block came back, and golden screens (text plus an attribute map) read from files.
#pragma once

#include "pc_headless.h"
#include "tw.h"

#include <gtest/gtest.h>

#include <string>

// The headless screen as a person reads it: a title line, the rows as UTF-8 text, then one
// legend letter per cell for the attributes, with the legend in the heading.
std::string twtScreen(const std::string &title);

// Compares the headless screen with tests/golden/NAME.txt; with UPDATE_GOLDEN=1 in the
// environment the file is written instead (a deliberate step, reviewed like code).
void twtExpectGolden(const std::string &name, const std::string &title);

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
