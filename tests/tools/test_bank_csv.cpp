// Tests of the CSV reader and writer: every fault a row can have with its exact message,
// the line a message names, the header rules, and what a clean row becomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank.h"

namespace {

const std::string kHeader = std::string(kBankCsvHeader) + "\n";
// Line 2 of every table case: a clean question at record 2.
const std::string kGoodRow = "2,1,1,Good question,yes,no,,,because\n";

struct BadRow {
    const char *name;
    std::string row; // line 3 of the file
    std::vector<std::string> messages;
};

std::string text_of(size_t n, const std::string &unit = "x") {
    std::string s;
    for (size_t i = 0; i < n; i++) s += unit;
    return s;
}

std::vector<BadRow> bad_rows() {
    return {
        {"SubjectTooHigh", "7,17,1,Q,a,b,c,d,e", {"subject 17 is out of range 1 to 16"}},
        {"SubjectZero", "7,0,1,Q,a,b,c,d,e", {"subject 0 is out of range 1 to 16"}},
        {"SubjectNotANumber", "7,x1,1,Q,a,b,c,d,e", {"subject \"x1\" is not a number"}},
        {"SubjectEmpty", "7,,1,Q,a,b,c,d,e", {"subject is empty"}},
        {"AnswerTooHigh", "7,1,5,Q,a,b,c,d,e", {"answer 5 is out of range 1 to 4"}},
        {"AnswerDecimal", "7,1,2.0,Q,a,b,c,d,e", {"answer \"2.0\" is not a number"}},
        {"RecordTooHigh", "1000,1,1,Q,a,b,c,d,e", {"record 1000 is out of range 0 to 999"}},
        {"RecordNegative", "-1,1,1,Q,a,b,c,d,e", {"record -1 is out of range 0 to 999"}},
        {"RecordHuge",
         "99999999999999999999,1,1,Q,a,b,c,d,e",
         {"record 99999999999999999999 is out of range 0 to 999"}},
        {"RecordNotANumber", "abc,1,1,Q,a,b,c,d,e", {"record \"abc\" is not a number"}},
        {"RecordSignOnly", "-,1,1,Q,a,b,c,d,e", {"record \"-\" is not a number"}},
        {"RecordTwice", "2,3,1,Again,a,b,c,d,e", {"record 2 appears twice (first at line 2)"}},
        {"QuestionTooLong", "7,1,1," + text_of(512) + ",a,b,c,d,e", {"question is 512 characters; at most 498 fit"}},
        {"ExplanationTooLongInCharacters",
         "7,1,1,Q,a,b,c,d," + text_of(499, "\xC3\xA9"),
         {"explanation is 499 characters; at most 498 fit"}},
        {"ChoiceNotInCodePage",
         "7,1,1,Q,a,\xE4\xB8\xAD,c,d,e",
         {"choice2 has a character code page 437 cannot show: U+4E2D"}},
        {"CurlyQuoteWithHint",
         "7,1,1,Q,a,b,c,d,It\xE2\x80\x99s so",
         {"explanation has a character code page 437 cannot show: U+2019 (write ' instead)"}},
        {"SeveralCharactersListedOnce",
         "7,1,1,\xE4\xB8\xAD\xE2\x80\x94\xE4\xB8\xAD,a,b,c,d,e",
         {"question has characters code page 437 cannot show: U+4E2D, U+2014 (write - instead)"}},
        {"Tab", "7,1,1,Q\tR,a,b,c,d,e", {"question has a character code page 437 cannot show: U+0009"}},
        // A NUL would end the stored text early.
        {"Nul",
         std::string("7,1,1,Q\0R,a,b,c,d,e", 19),
         {"question has a character code page 437 cannot show: U+0000"}},
        {"LineFeedInQuotedField", "7,1,1,\"two\nlines\",a,b,c,d,e", {"line breaks are not allowed in question"}},
        {"CarriageReturnInQuotedField", "7,1,1,Q,\"a\rb\",b,c,d,e", {"line breaks are not allowed in choice1"}},
        {"GlyphStoredAsLineFeed",
         "7,1,1,Q,a,b,c,\xE2\x97\x99,e",
         {"choice4 has U+25D9, which code page 437 stores as byte 0x0A, a line break"}},
        {"GlyphStoredAsCarriageReturn",
         "7,1,1,Q,a,b,\xE2\x99\xAA,d,e",
         {"choice3 has U+266A, which code page 437 stores as byte 0x0D, a line break"}},
        {"InvalidByte", "7,1,1,ab\xFF,a,b,c,d,e", {"question is not valid UTF-8 (byte 0xFF at byte 3)"}},
        {"OverlongSlash", "7,1,1,Q,\xC0\xAF,b,c,d,e", {"choice1 is not valid UTF-8 (byte 0xC0 at byte 1)"}},
        {"Surrogate", "7,1,1,Q,a,b,c,d,x\xED\xA0\x80", {"explanation is not valid UTF-8 (byte 0xED at byte 2)"}},
        {"CutSequence", "7,1,1,Q,a,b,c,d,\xE4\xB8", {"explanation is not valid UTF-8 (byte 0xE4 at byte 1)"}},
        {"TooFewFields", "7,1,1,Q,a,b,c,d", {"row has 8 fields; expected 9"}},
        {"TooManyFields", "7,1,1,Q,a,b,c,d,e,f", {"row has 10 fields; expected 9"}},
        {"OneField", "7", {"row has 1 field; expected 9"}},
        {"EmptyQuestion", "7,1,1,,a,b,c,d,e", {"question is empty"}},
        {"BlankQuestion", "7,1,1,   ,a,b,c,d,e", {"question is empty"}},
        {"AnswerNamesEmptyChoice", "7,1,3,Q,a,b,,d,e", {"answer 3 names choice3, which is empty"}},
        {"EveryFaultOfARow",
         "7,0,9,,a,b,c,\xE4\xB8\xAD,e",
         {"subject 0 is out of range 1 to 16", "answer 9 is out of range 1 to 4",
          "choice4 has a character code page 437 cannot show: U+4E2D", "question is empty"}},
        // A text that could not be read is reported once, not also as empty.
        {"UnreadableChoiceNotAlsoEmpty", "7,1,4,Q,a,b,c,\xFF,e", {"choice4 is not valid UTF-8 (byte 0xFF at byte 1)"}},
        {"StrayQuote",
         "7,1,1,Q\"x,a,b,c,d,e",
         {"a quote must open a field, close it, or be doubled inside a quoted field"}},
        {"BlankAfterClosingQuote",
         "7,1,1,\"Q\" ,a,b,c,d,e",
         {"a quote must open a field, close it, or be doubled inside a quoted field"}},
        {"UnclosedQuote", "7,1,1,\"Q,a,b,c,d,e", {"a quoted field is not closed"}},
    };
}

void PrintTo(const BadRow &c, std::ostream *os) { *os << c.name; }

class CsvBadRow : public testing::TestWithParam<BadRow> {};

TEST_P(CsvBadRow, IsReportedWithItsLineAndKeptOut) {
    const BadRow &c = GetParam();
    BankCsvResult r = bank_read_csv(kHeader + kGoodRow + c.row + "\n", "questions.csv");
    std::vector<std::string> expected;
    for (const std::string &m : c.messages) expected.push_back("questions.csv:3: " + m);
    EXPECT_EQ(r.errors, expected);
    ASSERT_EQ(r.questions.size(), 1u);
    EXPECT_EQ(r.questions[0].record, 2);
}

INSTANTIATE_TEST_SUITE_P(Table, CsvBadRow, testing::ValuesIn(bad_rows()),
                         [](const testing::TestParamInfo<BadRow> &i) { return std::string(i.param.name); });

TEST(CsvRead, CleanRowBecomesItsQuestion) {
    // Blanks inside texts are kept (RFC 4180), blanks around numbers are not a fault,
    // a doubled quote is one quote, and a text of 498 characters fits.
    std::string row = " 12 ,\t16,4 ,\" Lead, \"\"quoted\"\" \",\xC3\xA9,,, D ," + text_of(498) + "\n";
    BankCsvResult r = bank_read_csv(kHeader + row, "q.csv");
    ASSERT_EQ(r.errors, std::vector<std::string>{});
    ASSERT_EQ(r.questions.size(), 1u);
    const BankQuestion &q = r.questions[0];
    EXPECT_EQ(q.record, 12);
    EXPECT_EQ(q.subject, 16);
    EXPECT_EQ(q.answer, 4);
    EXPECT_EQ(q.text[kBankQuestion], " Lead, \"quoted\" ");
    EXPECT_EQ(q.text[kBankChoice1], "\x82"); // e acute in code page 437
    EXPECT_EQ(q.text[kBankChoice2], "");
    EXPECT_EQ(q.text[kBankChoice4], " D ");
    EXPECT_EQ(q.text[kBankExplanation], text_of(498));
}

TEST(CsvRead, LinesAreWhereEachRowStarts) {
    // CR LF, a blank line, a quoted field over three lines, and a lone CR all move the line count.
    std::string csv = kHeader + "1,17,1,Q,a,b,c,d,e\r\n"                // line 2
                                "\r\n"                                  // line 3, skipped
                                "2,1,1,\"one\ntwo\nthree\",a,b,c,d,e\n" // lines 4 to 6
                                "3,1,1,Q,a,b,c,d,e\n"                   // line 7, clean
                                "1,1,1,Q,a,b,c,d,e\r"                   // line 8, lone CR ends it
                                "4,1,5,Q,a,b,c,d,e";                    // line 9, no final line break
    BankCsvResult r = bank_read_csv(csv, "q.csv");
    EXPECT_EQ(r.errors, (std::vector<std::string>{
                            "q.csv:2: subject 17 is out of range 1 to 16",
                            "q.csv:4: line breaks are not allowed in question",
                            "q.csv:8: record 1 appears twice (first at line 2)",
                            "q.csv:9: answer 5 is out of range 1 to 4",
                        }));
    ASSERT_EQ(r.questions.size(), 1u);
    EXPECT_EQ(r.questions[0].record, 3);
}

TEST(CsvRead, QuoteErrorStopsTheScanAfterTheRowsBeforeIt) {
    std::string csv = kHeader + "1,0,1,Q,a,b,c,d,e\n2,1,1,\"a\nb\"x,a,b,c,d,e\n3,0,1,Q,a,b,c,d,e\n";
    BankCsvResult r = bank_read_csv(csv, "q.csv");
    EXPECT_EQ(r.errors, (std::vector<std::string>{
                            "q.csv:2: subject 0 is out of range 1 to 16",
                            "q.csv:4: a quote must open a field, close it, or be doubled inside a quoted field",
                        }));
}

TEST(CsvRead, HeaderRules) {
    const std::string must = "the header must be " + std::string(kBankCsvHeader);
    struct Case {
        std::string csv;
        std::vector<std::string> errors;
    } cases[] = {
        {"", {"h.csv:1: no header row; the first line must be " + std::string(kBankCsvHeader)}},
        {"\n\n", {"h.csv:1: no header row; the first line must be " + std::string(kBankCsvHeader)}},
        {"record,subject,answer,question,choice1,choice2,choice3,choice4\n", {"h.csv:1: " + must}},
        {"record,answer,subject,question,choice1,choice2,choice3,choice4,explanation\n", {"h.csv:1: " + must}},
        {"Record,subject,answer,question,choice1,choice2,choice3,choice4,explanation\n", {"h.csv:1: " + must}},
        {"record, subject,answer,question,choice1,choice2,choice3,choice4,explanation\n", {"h.csv:1: " + must}},
        {"\n1,1,1,Q,a,b,c,d,e\n", {"h.csv:2: " + must}},
        {"\"record,subject\",answer,question,choice1,choice2,choice3,choice4,explanation\n", {"h.csv:1: " + must}},
        // A byte order mark and a quoted header are fine; a header alone is an empty bank.
        {"\xEF\xBB\xBF" + kHeader, {}},
        {"\"record\",subject,answer,question,choice1,choice2,choice3,choice4,\"explanation\"", {}},
    };
    for (const Case &c : cases) {
        BankCsvResult r = bank_read_csv(c.csv, "h.csv");
        EXPECT_EQ(r.errors, c.errors) << c.csv;
        EXPECT_TRUE(r.questions.empty());
    }
}

// A quoted field longer than the record's whole text slot, NUL and all, is refused with its
// length instead of being copied into the record.
TEST(CsvRead, FieldPastTheRecordsTextIsALengthErrorNotACrash) {
    std::string big = text_of(QTEXTSIZE + 1);
    BankCsvResult r = bank_read_csv(kHeader + "5,1,1,Q,a,b,c,d,\"" + big + "\"\n", "q.csv");
    EXPECT_EQ(r.errors, std::vector<std::string>{"q.csv:2: explanation is 501 characters; at most 498 fit"});
}

TEST(CsvWrite, QuotesOnlyWhatNeedsIt) {
    BankQuestion q;
    q.record = 9;
    q.subject = 3;
    q.answer = 2;
    q.text = {"plain", "a, b", "say \"hi\"", " lead", "trail ", "\x82\xF8"};
    EXPECT_EQ(bank_write_csv({q}),
              kHeader + "9,3,2,plain,\"a, b\",\"say \"\"hi\"\"\",\" lead\",\"trail \",\xC3\xA9\xC2\xB0\n");
}

} // namespace
