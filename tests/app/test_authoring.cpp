// Whole-program tests of authoring: the output window's buffer against the layout model that
// kovbank warns from, at the edges of the page, and the editor's line break through kovbank.
#include "apptest.h"

#include "bank.h"
#include "question_page.h"

#include <fstream>
#include <sstream>

namespace {

std::string x(size_t n, char c = 'x') { return std::string(n, c); }

struct PageCase {
    const char *name;
    std::array<std::string, 5> texts; // question, choice 1 to 4
    const char *golden = "";          // the screen a person reviews, for some
};

// The golden screen of a case, titled by what it shows.
AppGolden page_golden(const PageCase &c) { return {c.golden, std::string("the question page with ") + c.name}; }

// A 498-character question puts choice 1 on row 17 (index 16); 300, 160 and 80 characters take
// six, four and two rows, leaving choice 4 the last two rows.
std::array<std::string, 5> long_record(size_t choice3, size_t choice4) {
    return {x(498, 'q'), x(300, 'a'), x(160, 'b'), x(choice3, 'c'), x(choice4, 'd')};
}

const PageCase kPages[] = {
    {.name = "ends on the last cell of row 30", .texts = long_record(80, 152)},
    {.name = "needs row 31: one character wraps to row 1", .texts = long_record(80, 153)},
    {.name = "choice 4 starts on row 31", .texts = long_record(160, 4)},
    {.name = "a 77-character choice", .texts = {"Q?", x(77, 'a'), "B. second", "C", "D"}},
    {.name = "a 78-character choice", .texts = {"Q?", x(78, 'a'), "B. second", "C", "D"}, .golden = "layout_choice78"},
    {.name = "a line feed in a choice", .texts = {"Q?", x(74, 'a') + "\nb", "B", "C", "D"}},
    {.name = "long texts hide choice 4", .texts = {x(498, 'q'), x(300, 'a'), x(300, 'b'), x(300, 'c'), x(300, 'd')}},
    {.name = "cleared choices wrap over the top", .texts = {"Q?", x(497, ' '), x(497, ' '), x(497, ' '), "D"}},
};

std::array<std::string_view, kQuestionPageTexts> views(const PageCase &c) {
    return {c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.texts[4]};
}

// The whole buffer of the output window, as the display wrote it, compared with the model.
void expect_page_as_modelled(int n) {
    const PageCase &c = kPages[n - 1];
    SCOPED_TRACE(c.name);
    ASSERT_EQ(n, record);
    TWWIN *w = twWinFromID(ID_OUTPUT);
    ASSERT_NE(nullptr, w);
    ASSERT_EQ(kQuestionPageRows, w->nr);
    ASSERT_EQ(kQuestionPageCols, w->nc);
    QuestionPageLayout page = question_page_lay_out(n, views(c), true);
    for (int r = 0; r < kQuestionPageRows; r++) {
        std::string model;
        for (int col = 0; col < kQuestionPageCols; col++)
            model += static_cast<char>(page.cells[static_cast<size_t>(r * kQuestionPageCols + col)].ch);
        EXPECT_EQ(model, out_buffer_row(r)) << "row " << r;
    }
}

TEST_F(AppTest, TheQuestionPageIsWhatTheLayoutModelSays) {
    std::vector<AppQuestion> bank;
    int n = 1;
    for (const PageCase &c : kPages) {
        bank.push_back({n, 1, 1, c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.texts[4], "E"});
        n++;
    }
    writeBank(bank);
    std::vector<AppStep> steps = {{nullptr, page_golden(kPages[0]), [] { expect_page_as_modelled(1); }}};
    for (int k = 2; k <= static_cast<int>(std::size(kPages)); k++)
        steps.push_back(
            {[] { pressMain(" NEXT> "); }, page_golden(kPages[k - 1]), [k] { expect_page_as_modelled(k); }});
    run(steps);
}

std::string slurp(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Enter in an editor stores a line feed; kovbank dumps it inside the quoted field and builds
// the same file again.
TEST_F(AppTest, AnEditorLineBreakGoesThroughKovbankUnchanged) {
    writeBank({sampleQuestion(1, 1, 2), sampleQuestion(3, 1, 4)});
    run({{[] {
              pressMain(" Edit Data ");
              editFocus(3); // the question text
              keys({PC_KEY_END, PC_KEY_ENTER, 'S', 'e', 'c', 'o', 'n', 'd'});
              pressEdit(EDIT_SAVE);
          },
          "",
          [] {
              std::string file = slurp(KOVDATA);
              BankDecoded decoded = bank_decode(file);
              ASSERT_EQ(decoded.problems, std::vector<std::string>{});
              ASSERT_EQ(decoded.questions.size(), 2u);
              EXPECT_EQ(decoded.questions[0].text[kBankQuestion], "Question 1 of subject 1?\nSecond");
              std::string csv = bank_write_csv(decoded.questions);
              EXPECT_NE(csv.find("\n1,1,2,\"Question 1 of subject 1?\nSecond\","), std::string::npos) << csv;
              BankCsvResult rebuilt = bank_read_csv(csv, "dump.csv");
              ASSERT_EQ(rebuilt.errors, std::vector<std::string>{});
              EXPECT_TRUE(bank_image(rebuilt.questions, true) == file) << "the rebuilt file differs";
          }},
         {[] { pressEdit(EDIT_FINISHED); }, "", nullptr}});
}

} // namespace
