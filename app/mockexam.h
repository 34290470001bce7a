// The mock exam between its pages: the settings page hands over the questions drawn, the exam
// pages run them (questions, results, review) and hand back to the settings page at the end.
#pragma once

#include "exam.h"

#include <cstdint>
#include <string>
#include <vector>

// Starts an exam of these items (drawn and shuffled by seed) in place of the settings page,
// whose form has ended. Returns false when no page could be made; the settings page stays.
bool kovExamBegin(TWWIN *settings, const ExamSettings &how, std::vector<ExamItem> items, uint64_t seed);
// The exam page (the settings), opened from a page whose form stops while it is shown.
void kovExamPageOpen(TWWIN *from);
// Nothing of an exam survives into the next run of the program (tests run it again).
void kovExamReset(void);

// The seed of the next exam: KOVTEST_SEED when it is a number (to take an exam again, as the
// results page names it), else a random one; note says why a value set was not taken.
uint64_t kovExamSeed(std::string &note);

// A modal question with " Yes " and " No ": true for Yes. Esc and the end of the time say No.
bool kovAskBox(const char *title, const std::string &text);
// Ends an open question box as No (the exam's time ran out); false when none is open.
bool kovAskBoxCancel(void);
