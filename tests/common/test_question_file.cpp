// Tests of telling a question file from what is plainly none: the start of the bytes and the
// length decide, as both programs read them.
#include <gtest/gtest.h>

#include <cstring>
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

QuestionStructure record_of(int subject, int answer, const char *question, const char *choice = "A choice") {
    QuestionStructure q;
    std::memset(&q, 0, sizeof q);
    q.subject_number = static_cast<int16_t>(subject);
    q.answer = static_cast<int16_t>(answer);
    std::strcpy(q.Question_text, question);
    for (char *t : {q.Choice1, q.Choice2, q.Choice3, q.Choice4}) std::strcpy(t, choice);
    return q;
}

// Every range an editor's field can leave, each at both of its edges, and the deleted record.
TEST(QuestionSave, RefusesWhatNoPageCanShow) {
    const std::string number = "the question number must be 1 to 376", subject = "the subject number must be 1 to 16",
                      answer = "the correct answer must be 1 to 4";
    const std::string blank_question = "the question text is blank (Clear, then Save, deletes a question)";
    QuestionStructure blank_choice = record_of(2, 3, "Q?");
    std::strcpy(blank_choice.Choice3, "   ");
    QuestionStructure only_explanation = record_of(0, 0, "");
    for (char *t : {only_explanation.Choice1, only_explanation.Choice2, only_explanation.Choice3,
                    only_explanation.Choice4})
        t[0] = '\0';
    std::strcpy(only_explanation.Explanation, "Why.");
    const struct {
        const char *name;
        QuestionStructure q;
        int record;
        std::string problem;
    } cases[] = {
        {"a question", record_of(1, 1, "Q?"), 1, ""},
        {"the last number and subject", record_of(16, 4, "Q?"), 376, ""},
        {"number 0", record_of(1, 1, "Q?"), 0, number},
        {"number 377", record_of(1, 1, "Q?"), 377, number},
        {"number 999", record_of(1, 1, "Q?"), 999, number},
        {"number -1", record_of(1, 1, "Q?"), -1, number},
        {"subject 0", record_of(0, 1, "Q?"), 1, subject},
        {"subject 17", record_of(17, 1, "Q?"), 1, subject},
        {"subject -1", record_of(-1, 1, "Q?"), 1, subject},
        {"answer 0", record_of(1, 0, "Q?"), 1, answer},
        {"answer 5", record_of(1, 5, "Q?"), 1, answer},
        {"answer 7", record_of(1, 7, "Q?"), 1, answer},
        {"the answer's choice blank", blank_choice, 1, "the correct answer is choice 3, which is blank"},
        // A deleted question: every text blank, whatever the numbers say; only its place counts.
        {"a cleared record", record_of(0, 0, "", ""), 5, ""},
        {"blanks left by hand", record_of(7, 2, "   ", " "), 5, ""},
        {"a cleared record at number 0", record_of(0, 0, "", ""), 0, number},
        {"a blank question with choices", record_of(3, 2, "  "), 5, blank_question},
        {"a blank question with an explanation", only_explanation, 5, blank_question},
    };
    for (const auto &c : cases) EXPECT_EQ(question_save_problem(c.q, c.record), c.problem) << c.name;
    EXPECT_TRUE(question_is_deleted(record_of(1, 1, "  ")));
    EXPECT_FALSE(question_is_deleted(record_of(1, 1, " Q")));
}

} // namespace
