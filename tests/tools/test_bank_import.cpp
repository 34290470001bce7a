// Tests of adding imported questions to a kovdata image: which records count as free, filling
// them around the ones in use, the full bank, and the first words messages quote.
#include <gtest/gtest.h>

#include <cstring>

#include "bank.h"

namespace {

BankQuestion question(int record, const std::string &text, int answer = 1) {
    BankQuestion q;
    q.record = record;
    q.subject = 1;
    q.answer = answer;
    q.text = {text, "A. a", "B. b", "", "", ""};
    return q;
}

std::vector<BankQuestion> incoming(int n) {
    std::vector<BankQuestion> qs;
    for (int i = 0; i < n; i++) qs.push_back(question(0, "new " + std::to_string(i)));
    return qs;
}

std::vector<int> records_of(const std::vector<BankQuestion> &qs) {
    std::vector<int> out;
    for (const BankQuestion &q : qs) out.push_back(q.record);
    return out;
}

TEST(BankImportPlace, FillsTheLowestFreeRecordsAroundTheUsedOnes) {
    // Record 2 is in use; record 4 has an answer but no text and record 5 a text but no
    // answer, so neither is free; record 6 was cleared with texts left behind the NUL.
    std::string image =
        bank_image({question(0, "zero"), question(2, "two"), question(4, "", 3), question(5, "five", 0)}, true);
    memset(image.data() + 6 * QRECSIZE + 1004, 'x', 20); // choice1 of an otherwise empty record
    const std::string before = image;
    std::vector<BankQuestion> qs = incoming(4);
    ASSERT_EQ(bank_import_place(image, qs), 4u);
    EXPECT_EQ(records_of(qs), (std::vector<int>{1, 3, 6, 7}));
    EXPECT_EQ(image.size(), before.size());
    BankDecoded d = bank_decode(image);
    std::vector<std::string> texts;
    for (const BankQuestion &q : d.questions) texts.push_back(std::to_string(q.record) + " " + q.text[kBankQuestion]);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 zero", "1 new 0", "2 two", "3 new 1", "4 ", "5 five", "6 new 2",
                                               "7 new 3"}));
    // The records in use keep every byte.
    for (int r : {0, 2, 4, 5})
        EXPECT_EQ(image.compare(static_cast<size_t>(r) * QRECSIZE, QRECSIZE, before, static_cast<size_t>(r) * QRECSIZE,
                                QRECSIZE),
                  0)
            << r;
}

TEST(BankImportPlace, AShortFileGrowsToTheRecordsTheNavigationVisits) {
    std::string image = bank_image({question(1, "one")}, false);
    ASSERT_EQ(image.size(), 2 * QRECSIZE);
    std::vector<BankQuestion> qs = incoming(2);
    ASSERT_EQ(bank_import_place(image, qs), 2u);
    EXPECT_EQ(records_of(qs), (std::vector<int>{2, 3}));
    EXPECT_EQ(image.size(), static_cast<size_t>(kBankPadRecords) * QRECSIZE);

    // A file longer than that keeps its size and its records beyond 376.
    std::string big = bank_image({question(400, "far")}, true);
    std::vector<BankQuestion> one = incoming(1);
    ASSERT_EQ(bank_import_place(big, one), 1u);
    EXPECT_EQ(big.size(), 401 * QRECSIZE);
    EXPECT_EQ(bank_decode(big).questions.back().text[kBankQuestion], "far");
}

TEST(BankImportPlace, AFullBankTakesNothing) {
    std::vector<BankQuestion> used;
    for (int r = 1; r <= kBankLastShown; r++)
        if (r != 100 && r != 376) used.push_back(question(r, "used"));
    std::string image = bank_image(used, true);
    const std::string before = image;
    std::vector<BankQuestion> qs = incoming(3);
    EXPECT_EQ(bank_import_place(image, qs), 2u); // records 100 and 376; never 377 or 0
    EXPECT_TRUE(image == before);
    EXPECT_EQ(records_of(qs), (std::vector<int>{0, 0, 0}));

    qs.pop_back();
    ASSERT_EQ(bank_import_place(image, qs), 2u);
    EXPECT_EQ(records_of(qs), (std::vector<int>{100, 376}));
    EXPECT_EQ(image.size(), before.size());
}

TEST(BankImportPlace, WhichRecordsAreFree) {
    std::string image = bank_image({question(3, "three")}, false);
    EXPECT_FALSE(bank_record_free(image, 0)); // never shown
    EXPECT_TRUE(bank_record_free(image, 1));
    EXPECT_FALSE(bank_record_free(image, 3));
    EXPECT_TRUE(bank_record_free(image, 4)); // past the end
    EXPECT_TRUE(bank_record_free(image, kBankLastShown));
    EXPECT_FALSE(bank_record_free(image, kBankLastShown + 1));
}

TEST(BankImportLabel, FirstWordsOfAText) {
    const std::pair<std::string, std::string> cases[] = {
        {"Short question?", "Short question?"},
        {"  blanks\tand\nbreaks  inside  ", "blanks and breaks inside"},
        {"What does the battery switch in OFF do to the essential bus?", "What does the battery switch in OFF do..."},
        {std::string(50, 'x'), std::string(40, 'x') + "..."},
        // Characters, not bytes, are counted.
        {"\xC3\xA9t\xC3\xA9 " + std::string(45, 'y'), "\xC3\xA9t\xC3\xA9..."},
        {"", ""},
    };
    for (const auto &[text, label] : cases) EXPECT_EQ(bank_import_label(text), label) << text;
}

// A text with two faults gets both at once, from import and from build alike, so that the author
// does not fix one only to be told of the other.
TEST(BankImportFaults, EveryFaultOfATextAtOnce) {
    const std::string text = "\xE4\xB8\xAD" + std::string(500, 'x');
    BankImportPlan plan = bank_import_plan(bank_read_aiken(text + "\nA. a\nB. b\nANSWER: A\n"), 1, "in.txt");
    const std::string label = "in.txt:1: \"" + bank_import_label(text) + "\": ";
    EXPECT_EQ(plan.messages, (std::vector<std::string>{
                                 label + "question has a character code page 437 cannot show: U+4E2D",
                                 label + "question is 501 characters; at most 498 fit",
                             }));
    BankCsvResult csv = bank_read_csv(std::string(kBankCsvHeader) + "\n1,1,1," + text + ",a,b,,,\n", "in.csv");
    EXPECT_EQ(csv.errors, (std::vector<std::string>{
                              "in.csv:2: question has a character code page 437 cannot show: U+4E2D",
                              "in.csv:2: question is 501 characters; at most 498 fit",
                          }));
}

// With typography, the copyright sign and its kin become what a typewriter wrote; without it,
// the refusal says what to write.
TEST(BankImportFaults, TypographicSignsMadePlainOnlyWithTypography) {
    std::vector<BankImportItem> items = bank_read_gift("&copy; KOV&reg; Trim&trade; {=a ~b}");
    BankImportPlan plain = bank_import_plan(items, 1, "in.gift", true);
    ASSERT_EQ(plain.messages, std::vector<std::string>{});
    EXPECT_EQ(plain.questions[0].text[kBankQuestion], "(c) KOV(R) Trim(TM)");
    BankImportPlan refused = bank_import_plan(items, 1, "in.gift");
    EXPECT_EQ(refused.messages,
              std::vector<std::string>{"in.gift:1: \"\xC2\xA9 KOV\xC2\xAE Trim\xE2\x84\xA2\": question has characters "
                                       "code page 437 cannot show: U+00A9 (write (c) instead, or give --typography), "
                                       "U+00AE (write (R) instead, or give --typography), U+2122 (write (TM) instead, "
                                       "or give --typography)"});
}

// Only the questions the free records can take are kept; the rest are counted, with the line
// of the first, so that a huge file does not fill the memory.
TEST(BankImportTake, KeepsWhatFitsAndCountsTheRest) {
    BankImportPlan plan;
    plan.room = 2;
    const BankImportOptions options{.subject = 1, .name = "in.txt", .typography = false};
    bank_read_aiken("One?\nA. a\nB. b\nANSWER: A\n\nTwo?\nA. a\nB. b\nANSWER: A\n\nBad?\nANSWER: A\n\n"
                    "Three?\nA. a\nB. b\nANSWER: A\n\nFour?\nA. a\nB. b\nANSWER: B\n",
                    [&](BankImportItem &&item) { bank_import_take(plan, item, options); });
    ASSERT_EQ(plan.questions.size(), 2u);
    EXPECT_EQ(plan.questions[1].text[kBankQuestion], "Two?");
    EXPECT_EQ(plan.over, 2u);
    EXPECT_EQ(plan.over_line, 14);
    EXPECT_EQ(plan.bad, 1);
}

} // namespace
