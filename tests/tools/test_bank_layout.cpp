// Tests of the layout warnings: a question laid out on the study page's 77 by 30 buffer at the
// exact edges of each fault, and the records the navigation never shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank.h"

namespace {

std::string x(size_t n, char c = 'x') { return std::string(n, c); }

struct Layout {
    const char *name;
    int record;
    std::array<std::string, 5> texts; // question, choice 1 to 4
    std::vector<std::string> warnings;
};

// The long record: a 498-character question gives choice 1 row 17 (index 16), 300 characters
// six rows, 160 four, 80 two; so choice 4 starts on row 29 with two rows left.
std::array<std::string, 5> long_record(size_t choice3, size_t choice4) {
    return {x(498, 'q'), x(300, 'a'), x(160, 'b'), x(choice3, 'c'), x(choice4, 'd')};
}

std::vector<Layout> layouts() {
    const std::string blanks(497, ' '); // what the editor's Clear leaves in a text
    return {
        {"Short", 1, {"Q?", "A", "B", "C", "D"}, {}},
        {"EndsOnTheLastCellOfRow30", 1, long_record(80, 152), {}},
        {"NeedsRow31",
         1,
         long_record(80, 153),
         {"record 1: choice 4 runs past row 30: 1 character wraps to the top of the page"}},
        {"StartsOnRow31", 1, long_record(160, 1), {"record 1: choice 4 starts on row 31 of 30: not shown"}},
        {"LongTextsHideChoiceFour",
         12,
         {x(498, 'q'), x(300, 'a'), x(300, 'b'), x(300, 'c'), x(300, 'd')},
         {"record 12: choice 3 runs past row 30: 148 characters wrap to the top of the page",
          "record 12: choice 4 starts on row 35 of 30: not shown",
          "record 12: choice 3 covers 10 characters of the heading on row 2"}},
        // From column 2 a row holds 75 characters; the 76th goes on at column 0 of the next
        // row, the one choice 2 starts in at column 2.
        {"Choice75", 1, {"Q", x(75), "B", "C", "D"}, {}},
        {"Choice76", 1, {"Q", x(76), "B", "C", "D"}, {"record 1: choice 1 and choice 2 run together on row 7"}},
        {"Choice77", 1, {"Q", x(77), "B", "C", "D"}, {"record 1: choice 1 and choice 2 run together on row 7"}},
        {"Choice78", 1, {"Q", x(78), "B", "C", "D"}, {"record 1: choice 2 covers 1 character of choice 1 on row 7"}},
        {"Choice79", 1, {"Q", x(79), "Bb", "C", "D"}, {"record 1: choice 2 covers 2 characters of choice 1 on row 7"}},
        {"Choice77BeforeAnEmptyOne", 1, {"Q", x(77), "", "C", "D"}, {}},
        // 80 to 159 characters get two rows, 152 fit in them.
        {"Choice152", 1, {"Q", "A", x(152), "C", "D"}, {}},
        {"Choice153", 1, {"Q", "A", x(153), "C", "D"}, {"record 1: choice 2 and choice 3 run together on row 9"}},
        {"Choice159BlanksAtTheEnd", 1, {"Q", "A", x(152) + x(7, ' '), "C", "D"}, {}},
        // The question is given a spare row.
        {"Question159", 1, {x(159), "A", "B", "C", "D"}, {}},
        // A line feed is a cell of its own on the page (shown as a glyph).
        {"LineFeedIsACell", 1, {"Q", x(74) + "\n", "B", "C", "D"}, {}},
        {"LineFeedPastTheRow",
         1,
         {"Q", x(75) + "\n", "B", "C", "D"},
         {"record 1: choice 1 and choice 2 run together on row 7"}},
        // Blanks are written but show nothing: they push the next text down and wipe what
        // they wrap over.
        {"ClearedChoicesPushChoiceFourOff",
         1,
         {"Q?", "A", blanks, blanks, "D"},
         {"record 1: choice 4 starts on row 31 of 30: not shown"}},
        {"ClearedChoiceWrapsOverTheTop",
         1,
         {"Q?", blanks, blanks, blanks, "D"},
         {"record 1: choice 4 starts on row 42 of 30: not shown",
          "record 1: choice 3 covers 9 characters of the heading on row 2",
          "record 1: choice 3 covers 2 characters of question on row 4"}},
        {"RecordZero", 0, {"Q", "A", "B", "C", "D"}, {"record 0: never shown: the navigation visits records 1 to 376"}},
        {"LastShown", 376, {"Q", "A", "B", "C", "D"}, {}},
        {"PastTheNavigation",
         377,
         {"Q", "A", "B", "C", "D"},
         {"record 377: never shown: the navigation visits records 1 to 376"}},
    };
}

void PrintTo(const Layout &c, std::ostream *os) { *os << c.name; }

class BankLayout : public testing::TestWithParam<Layout> {};

TEST_P(BankLayout, WarnsOfWhatThePageLoses) {
    const Layout &c = GetParam();
    BankQuestion q;
    q.record = c.record;
    q.subject = 1;
    q.answer = 1;
    q.text = {c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.texts[4], "E"};
    EXPECT_EQ(bank_layout_warnings(q), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Table, BankLayout, testing::ValuesIn(layouts()),
                         [](const testing::TestParamInfo<Layout> &i) { return std::string(i.param.name); });

// The CSV reader lays out every question it reads, with the line its row starts on.
TEST(BankLayoutCsv, WarningsNameTheLineAndRecord) {
    BankCsvResult r = bank_read_csv(
        std::string(kBankCsvHeader) + "\n1,1,1,Q,a,b,c,d,e\n0,1,1,\"Q\nQ\"," + x(78) + ",b,c,d,e\n", "q.csv");
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    EXPECT_EQ(r.warnings, (std::vector<std::string>{
                              "q.csv:3: warning: record 0: never shown: the navigation visits records 1 to 376",
                              "q.csv:3: warning: record 0: choice 2 covers 1 character of choice 1 on row 7",
                          }));
    EXPECT_EQ(r.questions.size(), 2u);
}

} // namespace
