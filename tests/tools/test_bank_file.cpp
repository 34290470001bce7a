// Tests of the kovdata image: the record layout build writes, the round trip through the
// CSV and JSON dumps, the problems check finds in corrupt files, and the main page's counts.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "bank.h"
#include "visible.h"

namespace {

// Every text is filled, so any answer from 1 to 4 names a choice that is not empty and bank_decode
// finds no problem unless a test puts one in.
BankQuestion question(int record, int subject, int answer, const std::string &text = "Q") {
    BankQuestion q;
    q.record = record;
    q.subject = subject;
    q.answer = answer;
    q.text = {text, "A", "B", "C", "D", "E"};
    return q;
}

// Every code page byte a text may hold (all but NUL and CR; LF is the editor's line break),
// spread over six texts.
std::vector<BankQuestion> every_byte_questions() {
    std::string all;
    for (int b = 1; b < 256; b++)
        if (b != '\r') all += static_cast<char>(b);
    // Records 0 and 999 are the lowest and highest numbers that decode without a problem, and
    // their subjects and answers, 1 and 1 against 16 and 4, sit at the two ends of their ranges.
    BankQuestion q0 = question(0, 1, 1);
    BankQuestion q999 = question(999, 16, 4);
    // 254 bytes in pieces of 43 fill five texts and leave 39 for the sixth. A smaller piece would
    // drop the highest bytes without any test noticing.
    for (int t = 0; t < kBankTexts; t++) q0.text[t] = all.substr(t * 43, 43);
    // 498 characters is the longest text that is no problem. The others are hard on a CSV: outer
    // spaces, a comma, quotes, nothing at all, only spaces. The fourth choice must not be empty,
    // because answer 4 names it.
    q999.text = {std::string(498, 'Q'), " , \"x\" ", "", "", "4", "   "};
    return {q0, question(376, 2, 2), q999};
}

TEST(BankImage, RecordLayout) {
    // The four bytes of the two numbers all differ, so a swap of bytes or of fields would show.
    // Both values are out of range, which bank_image does not mind: bank_decode is what reports
    // ranges.
    BankQuestion q = question(3, 0x0102, 0x0304);
    q.text = {"question", "one", "two", "three", "four", "why"};
    std::string image = bank_image({q}, false);
    ASSERT_EQ(image.size(), 4 * QRECSIZE);
    // Records 0 to 2 are not in the list and must be all zero. The first byte that is not zero is
    // then the low byte of the answer in record 3, which is 4.
    EXPECT_EQ(image.find_first_not_of('\0'), 3 * QRECSIZE);
    const char *rec = image.data() + 3 * QRECSIZE;
    EXPECT_EQ(std::string(rec, 4), std::string("\x04\x03\x02\x01", 4)); // answer, subject: little-endian
    // The explanation is second in the record although it is last in q.text, so the writer cannot
    // simply copy the array in order. Six texts of 500 bytes after the 4 bytes of numbers make
    // 3004.
    const std::pair<size_t, std::string> texts[] = {{4, "question"}, {504, "why"},    {1004, "one"},
                                                    {1504, "two"},   {2004, "three"}, {2504, "four"}};
    for (const auto &[offset, text] : texts) {
        EXPECT_EQ(std::string(rec + offset), text) << offset;
        // Bytes after the NUL are zero, so a rebuild compares equal byte for byte.
        EXPECT_EQ(std::string(rec + offset, QTEXTSIZE).find_first_not_of('\0', text.size()), std::string::npos);
    }
}

TEST(BankImage, PaddingToTheLastRecordTheNavigationVisits) {
    EXPECT_EQ(bank_image({}, true), std::string(kBankPadRecords * QRECSIZE, '\0'));
    EXPECT_EQ(bank_image({}, false), "");
    EXPECT_EQ(bank_image({question(5, 1, 1)}, false).size(), 6 * QRECSIZE);
    EXPECT_EQ(bank_image({question(5, 1, 1)}, true).size(), kBankPadRecords * QRECSIZE);
    // Padding only ever lengthens: record 999 needs 1000 records, and the image must not be cut
    // back to kBankPadRecords.
    EXPECT_EQ(bank_image({question(999, 1, 1)}, true).size(), 1000 * QRECSIZE);
}

// Both programs refuse a CSV named where a question file belongs: every CSV kovbank writes,
// with the byte order mark of a spreadsheet's or without, is known as one.
TEST(BankImage, ItsOwnCsvIsNoQuestionFile) {
    for (bool excel : {false, true}) {
        std::string csv = bank_write_csv({question(1, 1, 1)}, excel);
        EXPECT_EQ(question_file_problem(csv, csv.size()),
                  "it is a CSV question list; kovbank build makes a question file from one")
            << excel;
    }
    std::string image = bank_image({question(1, 1, 1)}, true);
    EXPECT_EQ(question_file_problem(image, image.size()), "");
}

TEST(BankRoundTrip, CsvDumpBuildsTheSameBytes) {
    std::string image = bank_image(every_byte_questions(), true);
    BankDecoded decoded = bank_decode(image);
    ASSERT_EQ(decoded.problems, std::vector<std::string>{});
    ASSERT_EQ(decoded.questions.size(), 3u); // the zero padding is left out
    std::string csv = bank_write_csv(decoded.questions);
    BankCsvResult rebuilt = bank_read_csv(csv, "dump.csv");
    ASSERT_EQ(rebuilt.errors, std::vector<std::string>{});
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both images on a failure, about 3
    // million bytes each.
    EXPECT_TRUE(bank_image(rebuilt.questions, true) == image);
    // Writing the rebuilt questions must give the same CSV again, so a dump that is built and
    // dumped once more shows no differences.
    EXPECT_EQ(bank_write_csv(rebuilt.questions), csv);
}

TEST(BankRoundTrip, JsonDumpHoldsTheSameQuestions) {
    std::vector<BankQuestion> questions = every_byte_questions();
    nlohmann::json j = nlohmann::json::parse(bank_write_json(bank_decode(bank_image(questions, true)).questions));
    ASSERT_EQ(j.size(), questions.size());
    for (size_t i = 0; i < questions.size(); i++) {
        EXPECT_EQ(j[i]["record"], questions[i].record);
        EXPECT_EQ(j[i]["subject"], questions[i].subject);
        EXPECT_EQ(j[i]["answer"], questions[i].answer);
        for (int t = 0; t < kBankTexts; t++) {
            std::string back;
            std::vector<std::string> msgs;
            // The JSON holds UTF-8, so each text is turned back into code page bytes before it is
            // compared. ASSERT gives up at a text that does not convert, as back would then mean
            // nothing.
            ASSERT_TRUE(bank_text_from_utf8(static_cast<BankText>(t), j[i][kBankTextColumns[t].name].get<std::string>(),
                                            back, msgs));
            EXPECT_EQ(back, questions[i].text[t]);
        }
    }
}

// Whatever bytes a question file holds, its dumps carry no control character a terminal would
// obey, only the tabs and line feeds a format has room for: every text comes out through the
// code page's glyphs.
TEST(BankRoundTrip, DumpsHoldNoRawControlCharacters) {
    BankQuestion q = question(1, 1, 1);
    // Unlike every_byte_questions this includes the carriage return. That is a problem to
    // bank_decode, but the question is kept and still reaches the dumps. The last text gets bytes
    // 216 to 255.
    for (int t = 0; t < kBankTexts; t++)
        for (int b = 1 + t * 43; b < 256 && b < 1 + (t + 1) * 43; b++) q.text[t] += static_cast<char>(b);
    BankDecoded decoded = bank_decode(bank_image({q}, false));
    ASSERT_EQ(decoded.questions.size(), 1u);
    for (const std::string &out : {bank_write_csv(decoded.questions), bank_write_json(decoded.questions)})
        EXPECT_EQ(text_visible(out, true), out);
}

// A clean five-record file with questions at records 1 and 3, damaged one way per case.
struct Corruption {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each works on
    // the image it is given.
    void (*damage)(std::string &image);
    std::vector<std::string> problems;
};

// The pointer goes into the string's own buffer, so a resize makes it stale. A case that resizes
// must do so before it calls this.
char *text_at(std::string &image, size_t record, size_t offset) { return image.data() + record * QRECSIZE + offset; }

// The undamaged image is 5 * 3004 = 15020 bytes. Cutting 100 leaves 14920, which is 4 whole
// records and 2904 bytes. Texts are addressed by their offset in the record, as RecordLayout lists
// them, so 1504 is choice2 and 504 the explanation.
std::vector<Corruption> corruptions() {
    return {
        {"Clean", [](std::string &) {}, {}},
        {"TruncatedRecord",
         [](std::string &im) { im.resize(im.size() - 100); },
         {"size 14920 bytes is not a multiple of 3004: record 4 is cut short after 2904 bytes"}},
        {"OneByteOver",
         [](std::string &im) { im += 'x'; },
         {"size 15021 bytes is not a multiple of 3004: record 5 is cut short after 1 bytes"}},
        {"TextWithoutNul",
         [](std::string &im) { memset(text_at(im, 3, 1504), 'x', QTEXTSIZE); },
         {"record 3: choice2 has no NUL in its 500 bytes"}},
        {"LastTextWithoutNul",
         [](std::string &im) { memset(text_at(im, 3, 2504), 'x', QTEXTSIZE); },
         {"record 3: choice4 has no NUL in its 500 bytes"}},
        {"SubjectOutOfRange",
         [](std::string &im) { im[3 * QRECSIZE + 2] = 17; },
         {"record 3: subject 17 is out of range 1 to 16"}},
        {"NegativeAnswer",
         [](std::string &im) { memset(text_at(im, 1, 0), 0xFF, 2); },
         {"record 1: answer -1 is out of range 1 to 4"}},
        {"LineFeedInExplanationIsTheEditorsLineBreak", [](std::string &im) { text_at(im, 1, 504)[1] = '\n'; }, {}},
        {"CarriageReturnInQuestion",
         [](std::string &im) { text_at(im, 3, 4)[0] = '\r'; },
         {"record 3: question has a carriage return (byte 0x0D at character 1)"}},
        {"TextOfFourHundredNinetyNine",
         [](std::string &im) { memset(text_at(im, 1, 4), 'q', QTEXTSIZE - 1); },
         {"record 1: question is 499 characters; at most 498 fit"}},
        {"EmptyQuestion", [](std::string &im) { text_at(im, 3, 4)[0] = 0; }, {"record 3: question is empty"}},
        {"AnswerNamesEmptyChoice",
         [](std::string &im) { text_at(im, 1, 1004)[0] = 0; },
         {"record 1: answer 1 names choice1, which is empty"}},
        {"HalfEmptyRecord",
         [](std::string &im) { im[2 * QRECSIZE + 2] = 4; },
         {"record 2: answer 0 is out of range 1 to 4", "record 2: question is empty"}},
        {"BeyondTheEditor",
         [](std::string &im) {
             // 1001 records are needed for number 1000 to exist. The copied question has nothing
             // wrong with it, so its record number is the one problem left to report.
             im.resize(1001 * QRECSIZE);
             memcpy(text_at(im, 1000, 0), text_at(im, 1, 0), QRECSIZE);
         },
         {"record 1000: beyond 999, the highest record number the editor writes"}},
        // Bytes after a NUL carry nothing: neither a problem in a question nor in an empty record.
        {"GarbageAfterNuls",
         [](std::string &im) {
             // The question "Q" takes byte 4 and its NUL byte 5, so the garbage starts at 6, and
             // 400 bytes of it end well before the next text at 504.
             memset(text_at(im, 1, 6), 'g', 400);
             // Leaves the first byte of each text zero and fills the other 499. Record 2 must
             // still pass as empty, so emptiness cannot be judged by looking for any byte that is
             // not zero.
             for (size_t off = 4; off < QRECSIZE; off += QTEXTSIZE) memset(text_at(im, 2, off + 1), 'g', 499);
         },
         {}},
    };
}

// gtest finds this by the type of its argument, so it has to stay in the namespace of Corruption.
// Failures then show the name of the case and not the bytes of the struct.
void PrintTo(const Corruption &c, std::ostream *os) { *os << c.name; }

class BankCheck : public testing::TestWithParam<Corruption> {};

TEST_P(BankCheck, FindsEveryProblemByRecord) {
    std::string image = bank_image({question(1, 1, 1), question(3, 2, 2)}, false);
    // bank_image stops after record 3; the resize adds an empty record 4, so TruncatedRecord cuts
    // into a record without a question and gives one problem only.
    image.resize(5 * QRECSIZE);
    GetParam().damage(image);
    // Compares the full list, so a missing problem, an extra one or a different order fails alike.
    EXPECT_EQ(bank_decode(image).problems, GetParam().problems);
}

// The names become part of the test names, so each must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Table, BankCheck, testing::ValuesIn(corruptions()),
                         [](const testing::TestParamInfo<Corruption> &i) { return std::string(i.param.name); });

TEST(BankDecode, KeepsWhatCanBeReadOfADamagedFile) {
    std::string image = bank_image({question(1, 1, 1), question(2, 2, 2)}, false);
    memset(text_at(image, 1, 504), 'x', QTEXTSIZE);
    image.resize(image.size() - 1);
    BankDecoded d = bank_decode(image);
    EXPECT_EQ(d.records, 2u);
    // The image had records 0 to 2. Losing one byte leaves two whole records and 3003 bytes over.
    EXPECT_EQ(d.trailing_bytes, QRECSIZE - 1);
    ASSERT_EQ(d.questions.size(), 1u);                                             // record 2 is cut short
    EXPECT_EQ(d.questions[0].text[kBankExplanation], std::string(QTEXTSIZE, 'x')); // taken whole
    // choice1 lies right behind the explanation that has no NUL, so this shows that the overlong
    // text did not disturb the one after it.
    EXPECT_EQ(d.questions[0].text[kBankChoice1], "A");
}

TEST(BankStats, CountsAsTheMainPageDoes) {
    std::vector<BankQuestion> qs = {question(0, 1, 1),    question(1, 1, 1),   question(375, 16, 1),
                                    question(376, 16, 1), question(400, 2, 1), question(10, 4, 1)};
    qs.back().subject = 17; // never counted, like a subject the list does not have
    BankStats s = bank_stats(bank_decode(bank_image(qs, true)));
    // Record 400 is the highest, and counting starts at 0.
    EXPECT_EQ(s.records, 401u);
    std::array<int, QSUBJECTS> expected{};
    expected[0] = 2;
    expected[15] = 1;
    EXPECT_EQ(s.per_subject, expected);
    // Records 0, 1 and 375 count. 376 is shown but not counted, 400 lies beyond the navigation,
    // and record 10 has a subject outside the list.
    EXPECT_EQ(s.counted, 3);
    EXPECT_TRUE(s.record0_counted);
    EXPECT_TRUE(s.last_shown_uncounted);
    EXPECT_EQ(s.beyond_navigation, 1);

    // Record 0 is in this image too, but only as zero padding, so the flags must depend on a
    // question being there and not just a record.
    BankStats plain = bank_stats(bank_decode(bank_image({question(5, 3, 1)}, true)));
    EXPECT_EQ(plain.counted, 1);
    EXPECT_FALSE(plain.record0_counted);
    EXPECT_FALSE(plain.last_shown_uncounted);
    EXPECT_EQ(plain.beyond_navigation, 0);
}

} // namespace
