// Tests of telling a question file from what is plainly none: the start of the bytes and the
// length decide, as both programs read them.
#include <gtest/gtest.h>

#include <string>

#include "question.h"

namespace {

std::string records(size_t n) { return std::string(n * QRECSIZE, '\0'); }

TEST(QuestionFile, PlainlyNotAQuestionFileSaysWhy) {
    const std::string csv = "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation\n1,1,1,Q?\n";
    const std::string text = "Pilot's notes on the fuel system.\n";
    const std::string sized = "its size, 3005 bytes, is not a whole number of 3004-byte records (kovbank dump reads "
                              "the whole ones)";
    const struct {
        const char *name;
        std::string bytes;
        uint64_t size; // 0: the length of the bytes
        std::string problem;
    } cases[] = {
        {"empty", "", 0, ""},
        {"one record", records(1), 0, ""},
        {"a padded bank", records(377), 0, ""},
        {"a CSV question list", csv, 0, "it is a CSV question list; kovbank build makes a question file from one"},
        {"a CSV with a byte order mark", "\xEF\xBB\xBF" + csv, 0,
         "it is a CSV question list; kovbank build makes a question file from one"},
        {"a text", text, 0, "it holds text, not question records"},
        // A text as long as a record or longer: only its first record is looked at.
        {"a long text", std::string(2 * QRECSIZE, 'x'), 0, "it holds text, not question records"},
        {"a NUL late in the first record", std::string(QRECSIZE - 1, 'x') + std::string(QRECSIZE + 1, '\0'), 0, ""},
        {"a NUL only in the second record", std::string(QRECSIZE, 'x') + records(1), 0,
         "it holds text, not question records"},
        {"a record and a byte", records(1) + '\0', 0, sized},
        // The caller may hand over the first record alone with the whole file's length.
        {"the first record of a cut-short file", records(1), 3 * QRECSIZE - 1,
         "its size, 9011 bytes, is not a whole number of 3004-byte records (kovbank dump reads the whole ones)"},
        {"the first record of a whole file", records(1), 377 * QRECSIZE, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(question_file_problem(c.bytes, c.size ? c.size : c.bytes.size()), c.problem) << c.name;
}

} // namespace
