// The question page's row placement, shared by the study guide's display and kovbank's layout
// check, and the model of the output window's buffer that the check reads.
#include "question_page.h"

#include <string>

namespace {

// The rows a text is given below its start: the estimate at 80 characters a row.
int page_step(std::string_view text) {
    int q = static_cast<int>(text.size()) / kQuestionPageEstimateCols;
    return q + (q > 1 ? q : 1);
}

bool is_visible(uint8_t ch) { return ch != ' ' && ch != 0xFF; }

// The window's cursor over its buffer as a write moves it: a start outside the buffer
// writes nothing, the last column goes on at column 0 of the next row, and the last row at
// row 0, since the window does not scroll.
struct PageWriter {
    QuestionPageLayout &layout;

    void write(uint8_t item, int row, int col, std::string_view text) {
        if (row < 0 || row >= kQuestionPageRows || col < 0 || col >= kQuestionPageCols) return;
        bool wrapped = false;
        for (char c : text) {
            put(item, row, col, static_cast<uint8_t>(c), wrapped);
            if (++col < kQuestionPageCols) continue;
            col = 0;
            if (++row < kQuestionPageRows) continue;
            row = 0;
            wrapped = true;
        }
    }

    void put(uint8_t item, int row, int col, uint8_t ch, bool wrapped) {
        QuestionPageCell &cell = layout.cells[static_cast<size_t>(row * kQuestionPageCols + col)];
        if (cell.item != kQuestionPageNone && cell.item != item && is_visible(cell.ch))
            layout.covers.push_back({.under = cell.item, .over = item, .row = row});
        cell = {.item = item, .ch = ch};
        if (!is_visible(ch)) return;
        layout.rows[item] |= 1u << row;
        if (wrapped) layout.wrapped[item]++;
    }
};

// The record number as the heading shows it: right-aligned in three columns, cut to three.
std::string page_number(int record) {
    std::string digits = std::to_string(record);
    if (digits.size() >= static_cast<size_t>(kQuestionPageNumberWidth))
        return digits.substr(0, kQuestionPageNumberWidth);
    return std::string(kQuestionPageNumberWidth - digits.size(), ' ') + digits;
}

} // namespace

QuestionPagePlan question_page_plan(const std::array<std::string_view, kQuestionPageTexts> &texts) {
    QuestionPagePlan plan;
    plan.text_row[0] = kQuestionPageQuestionRow;
    int row = kQuestionPageQuestionRow + 1 + page_step(texts[0]);
    for (int t = 1; t < kQuestionPageTexts; t++) {
        plan.text_row[t] = row;
        row += page_step(texts[t]);
    }
    plan.instructions_row = row + 1;
    return plan;
}

QuestionPageLayout question_page_lay_out(int record, const std::array<std::string_view, kQuestionPageTexts> &texts,
                                         bool instructions) {
    QuestionPageLayout layout;
    layout.plan = question_page_plan(texts);
    PageWriter out{layout};
    out.write(kQuestionPageHeading, kQuestionPageHeadingRow, kQuestionPageLabelCol, kQuestionPageLabel);
    out.write(kQuestionPageHeading, kQuestionPageHeadingRow, kQuestionPageNumberCol, page_number(record));
    for (int t = 0; t < kQuestionPageTexts; t++)
        out.write(static_cast<uint8_t>(kQuestionPageQuestion + t), layout.plan.text_row[t], kQuestionPageTextCol,
                  texts[t]);
    if (instructions)
        for (int k = 0; k < kQuestionPageInstructionLines; k++)
            out.write(kQuestionPageInstructionsItem, layout.plan.instructions_row + k, kQuestionPageInstructions[k].col,
                      kQuestionPageInstructions[k].text);
    return layout;
}
