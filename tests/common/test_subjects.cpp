// Tests of naming a subject as users do: by number or by the name the main page lists.
#include <gtest/gtest.h>

#include "question.h"

namespace {

TEST(SubjectParse, NumbersAndNamesInAnyCase) {
    const struct {
        const char *text;
        int subject;
    } cases[] = {
        {"1", 1},
        {"16", 16},
        {" 7 ", 7},
        {"0", 0},
        {"17", 0},
        {"01", 1},
        {"-1", 0},
        {"100", 0},
        {"fuel", 3},
        {" FUEL ", 3},
        {"Ice/Rain", 10},
        {"ccas", 1},
        {"afcs", 16},
        {"power plant/propeller", 4},
        {"flight", 0},
        {"", 0},
        {"  ", 0},
        {"fuel2", 0},
        {"Landing Gear", 12},
    };
    for (const auto &c : cases) EXPECT_EQ(question_subject_parse(c.text), c.subject) << '"' << c.text << '"';
}

TEST(SubjectParse, EveryListedNameNamesItsOwnNumber) {
    for (int i = 0; i < QSUBJECTS; i++) EXPECT_EQ(question_subject_parse(kSubjectNames[i]), i + 1) << i;
}

} // namespace
