// Tests of the Aiken reader and writer: each accepted form, each fault with its exact message
// and the line it names, and what the writer leaves out or changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank.h"
#include "bank_round_trip.h"

namespace {

// One accepted spelling of a question and what the reader must make of it. The row is compared
// with the reader's own item, before any plan is made, so the expected texts are trimmed and carry
// no letters.
struct AikenForm {
    const char *name;
    std::string input;
    std::string question;
    // In order and without their marks: "A. one" is listed as "one". The length counts too, so a
    // choice that is present but empty has its own "" entry.
    std::vector<std::string> choices;
    // Counted from 1, so ANSWER: B is 2.
    int answer;
};

std::vector<AikenForm> aiken_forms() {
    // The three bytes of the UTF-8 byte order mark. The row that uses it expects "Q?" alone, so a
    // mark left in the question's text would fail it.
    const std::string kBom = "\xEF\xBB\xBF";
    return {
        {"Dots", "Q?\nA. one\nB. two\nANSWER: B\n", "Q?", {"one", "two"}, 2},
        {"Parentheses", "Q?\nA) one\nB) two\nC) three\nD) four\nANSWER: D\n", "Q?", {"one", "two", "three", "four"}, 4},
        {"NoBlankAfterTheMark", "Q?\nA.one\nB.\ttwo\nANSWER: A", "Q?", {"one", "two"}, 1},
        {"CrLfAndByteOrderMark", kBom + "Q?\r\nA. one\r\nB. two\r\nANSWER: A\r\n", "Q?", {"one", "two"}, 1},
        {"BlanksAroundEverything", "  Q?  \n\tA.  one  \n B. two\nANSWER:   B  \n\n\n", "Q?", {"one", "two"}, 2},
        {"LowerCaseAnswer", "Q?\nA. one\nB. two\nC. three\nANSWER: c\n", "Q?", {"one", "two", "three"}, 3},
        {"QuestionWrappedOverLines",
         "What is\nthe answer?\nA. one\nB. two\nANSWER: A\n",
         "What is the answer?",
         {"one", "two"},
         1},
        // Only "A. " with a blank after the mark stands for a misplaced choice.
        {"QuestionStartingWithInitials", "U.S. rules?\nA. one\nB. two\nANSWER: A\n", "U.S. rules?", {"one", "two"}, 1},
        {"EmptyChoice", "Q?\nA. one\nB.\nC. three\nANSWER: C\n", "Q?", {"one", "", "three"}, 3},
    };
}

// GoogleTest finds this overload by the argument's type and prints the row's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const AikenForm &f, std::ostream *os) { *os << f.name; }

class AikenAccepts : public testing::TestWithParam<AikenForm> {};

TEST_P(AikenAccepts, ReadsTheQuestion) {
    const AikenForm &f = GetParam();
    std::vector<BankImportItem> items = bank_read_aiken(f.input);
    // Fatal, because items[0] is read next and would not exist in an empty result.
    ASSERT_EQ(items.size(), 1u);
    const BankImportItem &item = items[0];
    EXPECT_EQ(item.status, kBankImportOk) << item.why;
    EXPECT_EQ(item.line, 1);
    EXPECT_EQ(item.text[kBankQuestion], f.question);
    // The count tells an empty choice from an absent one, which the texts alone cannot do: both
    // read as "".
    ASSERT_EQ(item.choices, static_cast<int>(f.choices.size()));
    // All four slots are compared, not just the ones used. For a row with two choices, c = 2 and c
    // = 3 expect "", so text left in an unused slot is caught.
    for (size_t c = 0; c < 4; c++)
        EXPECT_EQ(item.text[kBankChoice1 + c], c < f.choices.size() ? f.choices[c] : "") << c;
    EXPECT_EQ(item.answer, f.answer);
    EXPECT_EQ(item.text[kBankExplanation], "");
    EXPECT_EQ(item.subject, 0); // Aiken names none
}

INSTANTIATE_TEST_SUITE_P(Table, AikenAccepts, testing::ValuesIn(aiken_forms()),
                         [](const testing::TestParamInfo<AikenForm> &i) { return std::string(i.param.name); });

// Sends the imported questions through both writers. The GIFT half compares subject, answer and
// texts; the Aiken half compares the texts, letters included, since the plan puts back the letters
// that the reader takes off.
TEST(AikenRoundTrip, EveryImportedFormComesBackTheSameThroughGiftAndAiken) {
    std::vector<BankQuestion> all;
    for (const AikenForm &f : aiken_forms())
        for (const BankQuestion &q : bank_import_plan(bank_read_aiken(f.input), 2, "in.txt").questions) all.push_back(q);
    // A form refused by the plan adds nothing to the list, so without this check the comparisons
    // below would pass over it in silence.
    ASSERT_EQ(all.size(), aiken_forms().size());
    // The helper takes its own copy, so the record numbers it assigns do not reach the list used
    // below.
    expect_gift_round_trip(all, "the Aiken forms");
    std::vector<std::string> notes;
    BankImportPlan back = bank_import_plan(bank_read_aiken(bank_write_aiken(all, notes)), 2, "again.txt");
    ASSERT_EQ(back.questions.size(), all.size());
    for (size_t i = 0; i < all.size(); i++) EXPECT_EQ(back.questions[i].text, all[i].text) << i;
}

// One faulty question and everything the plan must say about it.
struct AikenFault {
    const char *name;
    std::string input; // a good question follows on line 20
    // The plan's complete list in exact wording, so an extra message fails the test as well. The
    // number after "in.txt:" is the line where the faulty question, or the stray line, begins.
    std::vector<std::string> messages;
};

std::vector<AikenFault> aiken_faults() {
    // With the three characters of "A. " this makes 499, one more than fits.
    const std::string long_choice(496, 'x');
    return {
        {"ChoiceWithoutQuestion",
         "A. one\nB. two\nANSWER: A\n",
         {"in.txt:1: \"A. one\": a choice with no question before it; put the question on the line above the "
          "choices"}},
        {"AnswerWithoutQuestion",
         "\nANSWER: A\n",
         {"in.txt:2: \"ANSWER: A\": an ANSWER: line with no question before it; put the question and its choices "
          "above it"}},
        {"OneChoice",
         "Q?\nA. one\nANSWER: A\n",
         {"in.txt:1: \"Q?\": 1 choice before ANSWER: (line 3); give two to four, A. to D."}},
        {"NoChoice",
         "Q?\nANSWER: A\n",
         {"in.txt:1: \"Q?\": 0 choices before ANSWER: (line 2); give two to four, A. to D."}},
        {"LettersOutOfOrder",
         "Q?\nA. 1\nC. 3\nANSWER: A\n",
         {"in.txt:1: \"Q?\": choice C. (line 3) follows choice A.; letter the choices A. to D. in order"}},
        {"FirstChoiceNotA",
         "Q?\nB. 2\nC. 3\nANSWER: B\n",
         {"in.txt:1: \"Q?\": choice B. (line 2) follows the question; letter the choices A. to D. in order"}},
        {"AnswerNamesNoListedChoice",
         "Q?\nA. 1\nB. 2\nC. 3\nANSWER: D\n",
         {"in.txt:1: \"Q?\": ANSWER: \"D\" (line 5) names no listed choice; name one of A to C"}},
        {"AnswerNamesNoLetter",
         "Q?\nA. 1\nB. 2\nANSWER: 1\n",
         {"in.txt:1: \"Q?\": ANSWER: \"1\" (line 4) names no listed choice; name one of A to B"}},
        {"NoAnswer",
         "Q?\nA. 1\nB. 2\n\n",
         {"in.txt:1: \"Q?\": the question ends at line 3 without an ANSWER: line; add one naming the right choice"}},
        {"NoAnswerAtTheEndOfTheFile",
         "\n\nQ?\nA. 1\nB. 2",
         {"in.txt:3: \"Q?\": the question ends at line 5 without an ANSWER: line; add one naming the right choice"}},
        {"LineAfterTheChoices",
         "Q?\nA. 1\nmore of one\nB. 2\nANSWER: A\n",
         {"in.txt:1: \"Q?\": line 3 is neither choice B. nor ANSWER:; write each choice on one line after the "
          "question"}},
        // The letter counts towards the 498 characters a text holds.
        {"ChoiceTooLongWithItsLetter",
         "Q?\nA. " + long_choice + "\nB. 2\nANSWER: B\n",
         {"in.txt:1: \"Q?\": choice1 is 499 characters; at most 498 fit (counting its letter \"A. \")"}},
        {"CharacterNotInCodePage",
         "Q \xE2\x80\x9Cquoted\xE2\x80\x9D?\nA. 1\nB. 2\nANSWER: B\n",
         {"in.txt:1: \"Q \xE2\x80\x9Cquoted\xE2\x80\x9D?\": question has characters code page 437 cannot show: U+201C "
          "(write \" instead, or give --typography), U+201D (write \" instead, or give --typography)"}},
        {"EmptyRightChoice", "Q?\nA. 1\nB.\nANSWER: B\n", {"in.txt:1: \"Q?\": answer 2 names choice2, which is empty"}},
    };
}

void PrintTo(const AikenFault &f, std::ostream *os) { *os << f.name; }

class AikenRefuses : public testing::TestWithParam<AikenFault> {};

// Each fault is reported at the question's first line, and the reader goes on with the next one.
TEST_P(AikenRefuses, NamesTheFaultAndReadsOn) {
    std::string input = GetParam().input;
    int lines = 1;
    for (char c : input) lines += c == '\n';
    input += std::string(20 - lines, '\n') + "Next?\nA. yes\nB. no\nANSWER: A\n";
    BankImportPlan plan = bank_import_plan(bank_read_aiken(input), 3, "in.txt");
    EXPECT_EQ(plan.messages, GetParam().messages);
    EXPECT_EQ(plan.bad, 1);
    EXPECT_EQ(plan.skipped, 0);
    ASSERT_EQ(plan.questions.size(), 1u);
    // Holds the first line of each question kept, in step with plan.questions; the refused
    // question has no entry.
    EXPECT_EQ(plan.lines, std::vector<int>{20});
    EXPECT_EQ(plan.questions[0].text[kBankQuestion], "Next?");
}

INSTANTIATE_TEST_SUITE_P(Table, AikenRefuses, testing::ValuesIn(aiken_faults()),
                         [](const testing::TestParamInfo<AikenFault> &i) { return std::string(i.param.name); });

TEST(AikenRead, SeveralQuestionsWithAndWithoutBlankLinesBetween) {
    std::vector<BankImportItem> items = bank_read_aiken(
        "One?\nA. a\nB. b\nANSWER: A\nTwo?\nA. a\nB. b\nANSWER: B\n\n\n\nThree?\nA. a\nB. b\nANSWER: A");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].line, 1);
    EXPECT_EQ(items[1].line, 5);
    EXPECT_EQ(items[1].answer, 2);
    EXPECT_EQ(items[2].line, 12);
    EXPECT_EQ(items[2].text[kBankQuestion], "Three?");
    // No text gives no items at all, rather than an item that reports a fault.
    EXPECT_TRUE(bank_read_aiken("").empty());
    EXPECT_TRUE(bank_read_aiken("\n \n\t\n").empty());
}

// More than four choices is a kind of question a record cannot hold, not a mistake: a note, and
// the reader goes on after its ANSWER: line even with no blank line before the next question.
TEST(AikenRead, MoreThanFourChoicesIsSkipped) {
    BankImportPlan plan = bank_import_plan(
        bank_read_aiken("Q?\nA. 1\nB. 2\nC. 3\nD. 4\nE. 5\nF. 6\nANSWER: A\nNext?\nA. yes\nB. no\nANSWER: B\n"), 3,
        "in.txt");
    EXPECT_EQ(plan.messages, std::vector<std::string>{"in.txt:1: \"Q?\": skipped: more than four choices (E. (line 6)); "
                                                      "a record holds four, A. to D."});
    EXPECT_EQ(plan.skipped, 1);
    EXPECT_EQ(plan.bad, 0);
    ASSERT_EQ(plan.questions.size(), 1u);
    EXPECT_EQ(plan.lines, std::vector<int>{9});
    EXPECT_EQ(plan.questions[0].answer, 2);
}

// Lines may end with CR alone, as old Mac editors write them; a UTF-16 file is recognised.
TEST(AikenRead, CarriageReturnLineEnds) {
    std::vector<BankImportItem> items = bank_read_aiken("One?\rA. a\rB. b\rANSWER: A\r\rTwo?\rA. a\rB. b\rANSWER: B\r");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].status, kBankImportOk) << items[0].why;
    EXPECT_EQ(items[1].line, 6);
    EXPECT_EQ(items[1].answer, 2);
}

TEST(BankImportUtf16, RecognisedWithAndWithoutItsMark) {
    // The rows with no mark pass a length of 4 because a string built from a literal alone stops
    // at its first zero byte.
    const struct {
        std::string bytes;
        bool utf16;
    } cases[] = {
        {"\xFF\xFEQ\0?\0", true}, {"\xFE\xFF\0Q\0?", true}, {std::string("Q\0?\0", 4), true},
        {std::string("\0Q\0?", 4), true}, {"Q?\nA. a", false}, {"\xEF\xBB\xBFQ?", false}, {"", false}, {"Q", false},
    };
    for (const auto &c : cases) EXPECT_EQ(bank_import_is_utf16(c.bytes), c.utf16) << testing::PrintToString(c.bytes);
}

TEST(AikenRead, ImportedChoicesCarryTheirLetters) {
    BankImportPlan plan = bank_import_plan(bank_read_aiken("Q?\nA. one\nB. two\nC. three\nANSWER: C\n"), 5, "in.txt");
    ASSERT_EQ(plan.questions.size(), 1u);
    const BankQuestion &q = plan.questions[0];
    // Comes from the plan's second argument, as the format itself carries no subject.
    EXPECT_EQ(q.subject, 5);
    EXPECT_EQ(q.answer, 3);
    // The order is question, four choices, explanation. The plan has added the letters, and the
    // slots not used stay empty.
    EXPECT_EQ(q.text, (std::array<std::string, kBankTexts>{"Q?", "A. one", "B. two", "C. three", "", ""}));
}

// As build's option does, typography makes a platform's curly quotes and dashes plain.
TEST(AikenRead, TypographyMadePlain) {
    std::vector<BankImportItem> items =
        bank_read_aiken("It\u2019s \u201Cdown\u201D?\nA. yes \u2013 locked\nB. no\nANSWER: A\n");
    // The reader keeps the characters as they are and the plan judges them, so the same items can
    // be planned twice. Without the fourth argument they are refused, and as one bad question
    // although two of its texts are affected.
    EXPECT_EQ(bank_import_plan(items, 1, "in.txt").bad, 1);
    BankImportPlan plain = bank_import_plan(items, 1, "in.txt", true);
    ASSERT_EQ(plain.messages, std::vector<std::string>{});
    EXPECT_EQ(plain.questions[0].text[kBankQuestion], "It's \"down\"?");
    EXPECT_EQ(plain.questions[0].text[kBankChoice1], "A. yes - locked");
}

TEST(AikenWrite, LettersApartLineFeedsAsBlanksAndWhatItLeavesOut) {
    // Each record shows one case. Records 3, 4 and 5 must be missing from the output, and the
    // others must follow each other in their order.
    std::vector<BankQuestion> qs = {
        BankQuestion{
            .record = 1, .subject = 1, .answer = 2, .text = {"First\nline", "A. one", "B. two", "", "", "why"}},
        // A choice stored without its letter is written as it is.
        BankQuestion{.record = 2, .subject = 1, .answer = 1, .text = {"Second", "plain", "B. x", "C. y", "D. z", ""}},
        BankQuestion{.record = 3, .subject = 1, .answer = 0, .text = {"No answer", "A. a", "B. b", "", "", ""}},
        BankQuestion{.record = 4, .subject = 1, .answer = 1, .text = {"One choice", "A. a", "", "", "", ""}},
        BankQuestion{.record = 5, .subject = 1, .answer = 1, .text = {" ", "A. a", "B. b", "", "", ""}},
        // The choices shown reach the answer even when it names an empty one.
        BankQuestion{.record = 6, .subject = 1, .answer = 3, .text = {"Third", "A. a", "B. b", "", "", ""}},
        // Aiken's readers trim their lines: blanks at an end are named, a choice of blanks alone too.
        BankQuestion{.record = 7, .subject = 1, .answer = 1, .text = {" Padded", "A. a ", "B.  ", "", "", ""}},
    };
    std::vector<std::string> notes;
    // A blank line stands between questions and none after the last. Record 6 has two choices but
    // answer 3, so an empty "C." is written to give the answer a line to name. Record 7 keeps its
    // blanks here.
    EXPECT_EQ(bank_write_aiken(qs, notes), "First line\nA. one\nB. two\nANSWER: B\n\n"
                                           "Second\nA. plain\nB. x\nC. y\nD. z\nANSWER: A\n\n"
                                           "Third\nA. a\nB. b\nC.\nANSWER: C\n\n"
                                           " Padded\nA. a \nB.  \nANSWER: A\n");
    // Notes come in record order and, within a record, in the order of its texts. Record 6 gets
    // none, and record 5 shows that a question of blanks alone counts as empty.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "record 1: line breaks in question written as blanks, as Aiken has one line a text",
                         "record 2: choice1 does not begin with its letter \"A. \", which import gives it",
                         "record 3: left out: answer 0 is out of range 1 to 4",
                         "record 4: left out: it has fewer than two choices",
                         "record 5: left out: question is empty",
                         "record 7: the blanks at the ends of question are dropped, as Aiken trims its texts",
                         "record 7: the blanks at the ends of choice1 are dropped, as Aiken trims its texts",
                         "record 7: the blanks at the ends of choice2 are dropped, as Aiken trims its texts",
                     }));
}

} // namespace
