// Whole-program test harness: a question file made to order in a scratch directory, and the
// study guide run headless through a script of steps, each ending at a screen to compare.
#pragma once

#include "kovtest.h"
#include "twtest.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct AppQuestion {
    int record, subject, answer;
    std::string question, c1, c2, c3, c4, explanation;
};

// A golden screen: tests/golden/app_NAME.txt, whose first line says in a line what the screen
// shows. An empty name compares no screen.
struct AppGolden {
    AppGolden(const char *none = "") : name(none) {}
    AppGolden(std::string n, std::string t) : name(std::move(n)), title(std::move(t)) {}
    std::string name, title;
};

// One step: input pushed when the program next waits, then a check of what it shows when it
// waits again (a golden screen, a function, or both).
struct AppStep {
    std::function<void()> input;
    AppGolden golden;
    std::function<void()> check;
};

void keys(std::initializer_list<uint16_t> words);
// Clicks (press and release) on a screen cell.
void click(int row, int col);

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes kovdata with these questions, padded with zero records to `records` records.
    void writeBank(const std::vector<AppQuestion> &qs, int records = 377);
    // Runs the program through the steps; after the last one it presses Esc, which quits.
    void run(std::vector<AppStep> steps);
    std::string row(int r); // screen row as text
    std::string dir, oldcwd;
    uint16_t startTw = 0, startLL = 0;
};

// The sample record n: subject s, answer a, texts naming the record.
AppQuestion sampleQuestion(int n, int s, int a);

// Keyboard paths on the main page, whose form restarts with the focus on the subject list
// after every button: the Tab count reaches a control in creation order.
void pressMain(const char *label); // Tabs to the button with this label, then Enter
void markChoice(int n);            // Tabs to answer mark n (1..4), then space
void chooseSubject(int n);         // moves the list box from subject 1 to subject n
void resetMainFocus(void);         // the focus is on the subject list (the program's start)

// A row of the question output window's buffer, shown or not.
std::string out_buffer_row(int r);
// The editor page's controls in focus order: three numeric fields, six editors, then the
// Finished, Save and Clear buttons. editFocus tabs to one of them from the focused one.
enum { EDIT_NUMBER = 0, EDIT_FINISHED = 9, EDIT_SAVE = 10, EDIT_CLEAR = 11 };
void editFocus(int to);
void pressEdit(int button); // editFocus, then Enter
void editFocusIs(int at);   // the focus stayed on control `at` (a refused save, a question that stays)
