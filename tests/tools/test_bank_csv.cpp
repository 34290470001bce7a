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

std::string cp1252_hint(const std::string &byte) {
    return "the file is not UTF-8 (byte " + byte +
           ") but reads as Windows-1252: save it as UTF-8, or give --encoding cp1252";
}

std::vector<BadRow> bad_rows() {
    return {
        {"SubjectTooHigh", "7,17,1,Q,a,b,c,d,e", {"subject 17 is out of range 1 to 16"}},
        {"SubjectZero", "7,0,1,Q,a,b,c,d,e", {"subject 0 is out of range 1 to 16"}},
        {"SubjectNotANumber", "7,x1,1,Q,a,b,c,d,e", {"subject \"x1\" is not a number or a subject name as the main page lists it"}},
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
        // A field quoted in a message cannot drive the terminal: an OSC that sets the title, a
        // C1 CSI, a byte that is not UTF-8.
        {"RecordHoldingEscapes", "\x1b]0;t\x07,1,1,Q,a,b,c,d,e", {"record \"\\x1b]0;t\\x07\" is not a number"}},
        {"SubjectHoldingC1",
         "7,\xC2\x9B"
         "2J,1,Q,a,b,c,d,e",
         {"subject \"\\u009b2J\" is not a number or a subject name as the main page lists it"}},
        // A lone 0xFF is also Windows-1252's ÿ: the file is named as such before the row's fault.
        {"AnswerHoldingInvalidByte",
         "7,1,\xFF,Q,a,b,c,d,e",
         {"the file is not UTF-8 (byte 0xFF) but reads as Windows-1252: save it as UTF-8, or give --encoding cp1252",
          "answer \"\\xff\" is not a number"}},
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
         {"explanation has a character code page 437 cannot show: U+2019 (write ' instead, or give --typography)"}},
        {"PrimeWithHintOnly",
         "7,1,1,Q,a,b,c,d,5\xE2\x80\xB2",
         {"explanation has a character code page 437 cannot show: U+2032 (write ' instead)"}},
        {"NarrowNoBreakSpace",
         "7,1,1,Q,a,b,c,d,5\xE2\x80\xAFkg",
         {"explanation has a character code page 437 cannot show: U+202F (write a blank instead, or give "
          "--typography)"}},
        {"SeveralCharactersListedOnce",
         "7,1,1,\xE4\xB8\xAD\xE2\x80\x94\xE4\xB8\xAD,a,b,c,d,e",
         {"question has characters code page 437 cannot show: U+4E2D, U+2014 (write - instead, or give "
          "--typography)"}},
        {"Tab", "7,1,1,Q\tR,a,b,c,d,e", {"question has a character code page 437 cannot show: U+0009"}},
        // A NUL would end the stored text early.
        {"Nul",
         std::string("7,1,1,Q\0R,a,b,c,d,e", 19),
         {"question has a character code page 437 cannot show: U+0000"}},
        {"CarriageReturnInQuotedField",
         "7,1,1,Q,\"a\rb\",b,c,d,e",
         {"choice1 has a carriage return without a line feed"}},
        {"CarriageReturnEndingAField",
         "7,1,1,Q,a,b,\"c\r\",d,e",
         {"choice3 has a carriage return without a line feed"}},
        {"GlyphStoredAsLineFeed",
         "7,1,1,Q,a,b,c,\xE2\x97\x99,e",
         {"choice4 has U+25D9, which code page 437 stores as byte 0x0A, a line break"}},
        {"GlyphStoredAsCarriageReturn",
         "7,1,1,Q,a,b,\xE2\x99\xAA,d,e",
         {"choice3 has U+266A, which code page 437 stores as byte 0x0D, a line break"}},
        // Bytes that are not UTF-8 but are Windows-1252 also get the hint for the whole file.
        {"InvalidByte",
         "7,1,1,ab\xFF,a,b,c,d,e",
         {cp1252_hint("0xFF"), "question is not valid UTF-8 (byte 0xFF at byte 3)"}},
        {"OverlongSlash",
         "7,1,1,Q,\xC0\xAF,b,c,d,e",
         {cp1252_hint("0xC0"), "choice1 is not valid UTF-8 (byte 0xC0 at byte 1)"}},
        {"Surrogate",
         "7,1,1,Q,a,b,c,d,x\xED\xA0\x80",
         {cp1252_hint("0xED"), "explanation is not valid UTF-8 (byte 0xED at byte 2)"}},
        {"CutSequence",
         "7,1,1,Q,a,b,c,d,\xE4\xB8",
         {cp1252_hint("0xE4"), "explanation is not valid UTF-8 (byte 0xE4 at byte 1)"}},
        // Not Windows-1252 either (0x81 is undefined there), or plainly UTF-8 elsewhere: no hint.
        {"InvalidByteNotCp1252", "7,1,1,ab\x81\xFF,a,b,c,d,e", {"question is not valid UTF-8 (byte 0x81 at byte 3)"}},
        {"InvalidByteBesideUtf8",
         "7,1,1,\xC3\xA9\xFF,a,b,c,d,e",
         {"question is not valid UTF-8 (byte 0xFF at byte 3)"}},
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
        {"UnreadableChoiceNotAlsoEmpty",
         "7,1,4,Q,a,b,c,\xFF,e",
         {cp1252_hint("0xFF"), "choice4 is not valid UTF-8 (byte 0xFF at byte 1)"}},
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

// A subject by its name, in any case and with blanks around it, as on the command line.
TEST(CsvRead, SubjectByName) {
    BankCsvResult r = bank_read_csv(kHeader + "1,fuel,1,Q,a,b,,,\n2, Power Plant/Propeller ,1,Q,a,b,,,\n3,afcs,1,Q,a,b,,,\n",
                                    "q.csv");
    ASSERT_EQ(r.errors, std::vector<std::string>{});
    ASSERT_EQ(r.questions.size(), 3u);
    EXPECT_EQ(r.questions[0].subject, 3);
    EXPECT_EQ(r.questions[1].subject, 4);
    EXPECT_EQ(r.questions[2].subject, 16);
}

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
    // CR LF, a blank line, a quoted field over three lines (a question with two line feeds), and
    // a lone CR all move the line count.
    std::string csv = kHeader + "1,17,1,Q,a,b,c,d,e\r\n"                // line 2
                                "\r\n"                                  // line 3, skipped
                                "2,1,1,\"one\ntwo\nthree\",a,b,c,d,e\n" // lines 4 to 6
                                "3,1,1,Q,a,b,c,d,e\n"                   // line 7, clean
                                "1,1,1,Q,a,b,c,d,e\r"                   // line 8, lone CR ends it
                                "4,1,5,Q,a,b,c,d,e";                    // line 9, no final line break
    BankCsvResult r = bank_read_csv(csv, "q.csv");
    EXPECT_EQ(r.errors, (std::vector<std::string>{
                            "q.csv:2: subject 17 is out of range 1 to 16",
                            "q.csv:8: record 1 appears twice (first at line 2)",
                            "q.csv:9: answer 5 is out of range 1 to 4",
                        }));
    ASSERT_EQ(r.questions.size(), 2u);
    EXPECT_EQ(r.questions[0].text[kBankQuestion], "one\ntwo\nthree");
    EXPECT_EQ(r.questions[1].record, 3);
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
        {"record,subject,answer,question,choice 1,choice2,choice3,choice4,explanation\n", {"h.csv:1: " + must}},
        {"\n1,1,1,Q,a,b,c,d,e\n", {"h.csv:2: " + must}},
        {"\"record,subject\",answer,question,choice1,choice2,choice3,choice4,explanation\n", {"h.csv:1: " + must}},
        // A byte order mark and a quoted header are fine; a header alone is an empty bank.
        {"\xEF\xBB\xBF" + kHeader, {}},
        {"\"record\",subject,answer,question,choice1,choice2,choice3,choice4,\"explanation\"", {}},
        // Names in any case, with blanks around them, as spreadsheets write them.
        {"Record,SUBJECT,Answer,Question,Choice1,Choice2,Choice3,Choice4,Explanation\r\n", {}},
        {" record ,\tsubject,answer ,\" question \",choice1,choice2,choice3,choice4,explanation \n", {}},
    };
    for (const Case &c : cases) {
        BankCsvResult r = bank_read_csv(c.csv, "h.csv");
        EXPECT_EQ(r.errors, c.errors) << c.csv;
        EXPECT_TRUE(r.questions.empty());
    }
}

// Files as spreadsheets save them in other settings: each gets a hint naming what to do, and
// the option it names reads the file.
TEST(CsvRead, SpreadsheetSettingsGetAHintAndTheirOption) {
    const std::string must = "h.csv:1: the header must be " + std::string(kBankCsvHeader) + "; ";
    const std::string semi = "Record; Subject; Answer; Question; Choice1; Choice2; Choice3; Choice4; Explanation\r\n"
                             "1;2;3;Which, if any?;a;b;\"c; d\";e;f\r\n";
    const std::string tabs = "record\tsubject\tanswer\tquestion\tchoice1\tchoice2\tchoice3\tchoice4\texplanation\n"
                             "1\t2\t3\tWhich, if any?\ta\tb\tc; d\te\tf\n";
    const std::string commas = kHeader + "1,2,3,\"Which, if any?\",a,b,c; d,e,f\n";
    // caf\xE9 at 20\xB0, \x93quoted\x94: e acute, the degree sign and curly quotes in Windows-1252.
    const std::string cp1252 = kHeader + "1,2,3,caf\xE9 at 20\xB0?,a,b,c; d,e,\x93quoted\x94\n";
    const std::string utf16 = std::string("\xFF\xFEr\0e\0c\0", 8);
    struct Case {
        const char *name;
        std::string csv;
        BankCsvOptions options;
        std::vector<std::string> errors;
        std::string question, explanation; // of the one question read, when no errors
    } cases[] = {
        {"Semicolons", semi, {}, {must + "it is separated by semicolons: give --delimiter ';'"}, "", ""},
        {"SemicolonsRead", semi, {.delimiter = ';'}, {}, "Which, if any?", "f"},
        {"Tabs", tabs, {}, {must + "it is separated by tabs: give --delimiter tab"}, "", ""},
        {"TabsRead", tabs, {.delimiter = '\t'}, {}, "Which, if any?", "f"},
        {"CommasWithAnotherDelimiter",
         commas,
         {.delimiter = ';'},
         {must + "it is separated by commas: leave out --delimiter"},
         "",
         ""},
        {"Utf16LittleEndian",
         utf16,
         {},
         {"h.csv:1: the file is UTF-16 (it starts with a UTF-16 byte order mark): save it as UTF-8"},
         "",
         ""},
        {"Utf16BigEndian",
         std::string("\xFE\xFF\0r\0e", 6),
         {.cp1252 = true},
         {"h.csv:1: the file is UTF-16 (it starts with a UTF-16 byte order mark): save it as UTF-8"},
         "",
         ""},
        {"Windows1252",
         cp1252,
         {},
         {"h.csv:2: " + cp1252_hint("0xE9"), "h.csv:2: question is not valid UTF-8 (byte 0xE9 at byte 4)",
          "h.csv:2: explanation is not valid UTF-8 (byte 0x93 at byte 1)"},
         "",
         ""},
        {"Windows1252Read", cp1252, {.cp1252 = true, .typography = true}, {}, "caf\x82 at 20\xF8?", "\"quoted\""},
        {"Windows1252UndefinedByte",
         kHeader + "1,2,3,Q,a,b,c,d,e\n2,2,3,Q\x81,a,b,c,d,e\n",
         {.cp1252 = true},
         {"h.csv:3: byte 0x81 is not a Windows-1252 character"},
         "",
         ""},
        {"Windows1252GivenForUtf8",
         "\xEF\xBB\xBF" + kHeader,
         {.cp1252 = true},
         {"h.csv:1: the file starts with a UTF-8 byte order mark: leave out --encoding cp1252"},
         "",
         ""},
    };
    for (const Case &c : cases) {
        BankCsvResult r = bank_read_csv(c.csv, "h.csv", c.options);
        EXPECT_EQ(r.errors, c.errors) << c.name;
        if (!c.errors.empty()) continue;
        ASSERT_EQ(r.questions.size(), 1u) << c.name;
        EXPECT_EQ(r.questions[0].text[kBankQuestion], c.question) << c.name;
        EXPECT_EQ(r.questions[0].text[kBankChoice3], "c; d") << c.name;
        EXPECT_EQ(r.questions[0].text[kBankExplanation], c.explanation) << c.name;
    }
}

// A line break inside a quoted field is the editor's line feed, however the file ends its lines.
TEST(CsvRead, LineBreaksInAFieldAreLineFeeds) {
    const std::pair<std::string, std::string> cases[] = {
        {"\"two\nlines\"", "two\nlines"},
        {"\"two\r\nlines\"", "two\nlines"},
        {"\"para\r\n\r\nafter a blank line\n\"", "para\n\nafter a blank line\n"},
        {"\"\nstarts with one\"", "\nstarts with one"},
    };
    for (const auto &[field, stored] : cases) {
        BankCsvResult r = bank_read_csv(kHeader + "1,1,1,Q,a,b,c,d," + field + "\r\n", "q.csv");
        ASSERT_EQ(r.errors, std::vector<std::string>{}) << field;
        ASSERT_EQ(r.questions.size(), 1u);
        EXPECT_EQ(r.questions[0].text[kBankExplanation], stored) << field;
    }
}

// --typography makes plain what spreadsheets typed for the author; other look-alikes stay
// refused, and the plain forms count towards the length.
TEST(CsvRead, TypographyMakesPunctuationPlain) {
    const struct {
        std::string utf8, stored;
        const char *error;
    } cases[] = {
        {"It\xE2\x80\x99s \xE2\x80\x98one\xE2\x80\x99", "It's 'one'", nullptr},
        {"\xE2\x80\x9Cup\xE2\x80\x9D \xE2\x80\x9Elow\xE2\x80\x9C \xE2\x80\x9Asingle", "\"up\" \"low\" 'single",
         nullptr},
        {"a\xE2\x80\x93z \xE2\x80\x94 more", "a-z - more", nullptr},
        {"wait\xE2\x80\xA6", "wait...", nullptr},
        {"5\xC2\xA0kg and 6\xE2\x80\xAFkg", "5 kg and 6 kg", nullptr},
        {"5\xE2\x80\xB2", "", "explanation has a character code page 437 cannot show: U+2032 (write ' instead)"},
        {std::string(496, 'x') + "\xE2\x80\xA6", "", "explanation is 499 characters; at most 498 fit"},
    };
    for (const auto &c : cases) {
        BankCsvResult r = bank_read_csv(kHeader + "1,1,1,Q,a,b,c,d," + c.utf8 + "\n", "q.csv", {.typography = true});
        if (c.error) {
            EXPECT_EQ(r.errors, std::vector<std::string>{std::string("q.csv:2: ") + c.error}) << c.utf8;
            continue;
        }
        ASSERT_EQ(r.errors, std::vector<std::string>{}) << c.utf8;
        EXPECT_EQ(r.questions[0].text[kBankExplanation], c.stored);
    }
    // Without the option a non-breaking blank is kept as code page 437 has it.
    BankCsvResult kept = bank_read_csv(kHeader + "1,1,1,Q,a,b,c,d,5\xC2\xA0kg\n", "q.csv");
    ASSERT_EQ(kept.questions.size(), 1u);
    EXPECT_EQ(kept.questions[0].text[kBankExplanation], "5\xFFkg");
}

// A quoted field longer than the record's whole text slot, NUL and all, is refused with its
// length instead of being copied into the record.
TEST(CsvRead, FieldPastTheRecordsTextIsALengthErrorNotACrash) {
    std::string big = text_of(QTEXTSIZE + 1);
    BankCsvResult r = bank_read_csv(kHeader + "5,1,1,Q,a,b,c,d,\"" + big + "\"\n", "q.csv");
    EXPECT_EQ(r.errors, std::vector<std::string>{"q.csv:2: explanation is 501 characters; at most 498 fit"});
}

// A million bad rows must not cost a million strings: the first hundred are kept, every one
// is counted, the scan goes on to the end, and a row of very many fields keeps only nine.
TEST(CsvRead, ErrorsBeyondAHundredAreCountedNotKept) {
    std::string csv = kHeader;
    for (int i = 0; i < 1000; i++) csv += "x,1,1,Q,a,b,c,d,e\n";
    csv += "7" + text_of(100000, ",") + "\n\"a\"b\n";
    BankCsvResult r = bank_read_csv(csv, "q.csv");
    EXPECT_EQ(r.error_count, 1002u);
    ASSERT_EQ(r.errors.size(), kBankReportLimit);
    EXPECT_EQ(r.errors.front(), "q.csv:2: record \"x\" is not a number");
    EXPECT_EQ(r.errors.back(), "q.csv:101: record \"x\" is not a number");

    r = bank_read_csv(kHeader + "7" + text_of(100000, ",") + "\n", "q.csv");
    EXPECT_EQ(r.errors, std::vector<std::string>{"q.csv:2: row has 100001 fields; expected 9"});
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

TEST(CsvWrite, LineFeedsStayInTheQuotedField) {
    BankQuestion q;
    q.record = 4;
    q.subject = 1;
    q.answer = 1;
    q.text = {"one\ntwo", "a", "", "", "", "\xF8"};
    EXPECT_EQ(bank_write_csv({q}), kHeader + "4,1,1,\"one\ntwo\",a,,,,\xC2\xB0\n");
    // A spreadsheet finds its byte order mark and CR LF rows; a line feed in a cell stays one.
    EXPECT_EQ(bank_write_csv({q}, true),
              "\xEF\xBB\xBF" + std::string(kBankCsvHeader) + "\r\n4,1,1,\"one\ntwo\",a,,,,\xC2\xB0\r\n");
    BankCsvResult back = bank_read_csv(bank_write_csv({q}, true), "x.csv");
    ASSERT_EQ(back.errors, std::vector<std::string>{});
    EXPECT_EQ(back.questions[0].text, q.text);
}

} // namespace
