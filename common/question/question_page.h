// The question page: where the study guide puts a record's question and choices in its output
// window, and a cell-by-cell model of what that window's buffer then holds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The output window's buffer: 77 columns (the window's inner width) by 30 rows. It does not
// scroll: output that runs past the last cell goes on at the first cell of row 0.
constexpr int kQuestionPageRows = 30;
constexpr int kQuestionPageCols = 77;

// The heading: "Question" and the record number, three columns right-aligned.
constexpr int kQuestionPageHeadingRow = 1;
constexpr int kQuestionPageLabelCol = 2;
constexpr int kQuestionPageNumberCol = 11;
constexpr int kQuestionPageNumberWidth = 3;
inline constexpr char kQuestionPageLabel[] = "Question";

// Every text starts in this column; the question on its row, the choices below it.
constexpr int kQuestionPageTextCol = 2;
constexpr int kQuestionPageQuestionRow = 3;
// The rows a text is given are estimated as if a row held 80 characters: a text of n
// characters is given q + max(q, 1) rows, q = n / 80, and the question one more.
constexpr int kQuestionPageEstimateCols = 80;

// The instructions, written below the choices while no answer is marked.
struct QuestionPageLine {
    int col;
    const char *text;
};
inline constexpr QuestionPageLine kQuestionPageInstructions[] = {
    {.col = 7, .text = "* Click on the corrosponding \"Choice\""},
    {.col = 9, .text = "to select your answer - grade by pressing"},
    {.col = 9, .text = "the \"Get/Grade Question\" pushbutton."},
    {.col = 7, .text = "* You can redraw the question also by selecting"},
    {.col = 9, .text = "\"Get/Grade Question\" without selecting any choices."},
};
constexpr int kQuestionPageInstructionLines = sizeof kQuestionPageInstructions / sizeof kQuestionPageInstructions[0];

// What the page writes, in the order it writes it. The five record texts are the question and
// the four choices, indexed from kQuestionPageQuestion.
enum QuestionPageItem : uint8_t {
    kQuestionPageHeading,
    kQuestionPageQuestion,
    kQuestionPageChoice1,
    kQuestionPageChoice2,
    kQuestionPageChoice3,
    kQuestionPageChoice4,
    kQuestionPageInstructionsItem,
    kQuestionPageItems,
    kQuestionPageNone = 0xFF
};
constexpr int kQuestionPageTexts = 5;

// The rows the page gives the texts: text_row[0] the question, [1] to [4] the choices; the
// instructions take the five rows from instructions_row. A row past the buffer is not shown.
struct QuestionPagePlan {
    std::array<int, kQuestionPageTexts> text_row;
    int instructions_row;
};
QuestionPagePlan question_page_plan(const std::array<std::string_view, kQuestionPageTexts> &texts);

// One cell of the buffer: the item that wrote it last and the character it shows (a blank
// where nothing was written).
struct QuestionPageCell {
    uint8_t item = kQuestionPageNone;
    uint8_t ch = ' ';
};

// A character of one item written over by a later one.
struct QuestionPageCover {
    uint8_t under, over;
    int row;
};

struct QuestionPageLayout {
    QuestionPagePlan plan;
    std::array<QuestionPageCell, kQuestionPageRows * kQuestionPageCols> cells;
    // Per item, as written (before any later item covers them): the rows holding its visible
    // characters (bit n for row n), and how many of them ran past the last row to the top.
    std::array<uint32_t, kQuestionPageItems> rows{};
    std::array<int, kQuestionPageItems> wrapped{};
    // Every visible character covered by a later item, in the order of the writes.
    std::vector<QuestionPageCover> covers;
};

// Lays a record out as the page shows it: the heading with this record number, the five texts
// (code page 437 bytes) and, when instructions is set, the instructions. Blanks and the
// non-breaking blank (0xFF) are written but are not visible characters.
QuestionPageLayout question_page_lay_out(int record, const std::array<std::string_view, kQuestionPageTexts> &texts,
                                         bool instructions);
