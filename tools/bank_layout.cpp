// The question page as a pilot will see it: each question laid out by the study guide's own
// placement (question_page.h), and what that page loses or runs together, named in words.
#include "bank.h"

#include <map>
#include <tuple>

#include "question_page.h"

namespace {

const char *const kItemNames[kQuestionPageItems] = {
    "the heading", "question", "choice 1", "choice 2", "choice 3", "choice 4", "the instructions",
};

// Rows are counted from 1 in messages, as an author counts them on the page.
std::string row_name(int row) { return "row " + std::to_string(row + 1); }

bool has_visible(std::string_view text) { return text.find_first_not_of(" \xFF") != std::string_view::npos; }

// Two items whose visible characters meet on one row: how many of the first the second covers.
struct Meeting {
    int row;
    uint8_t first, second;
    bool operator<(const Meeting &o) const { return std::tie(row, first, second) < std::tie(o.row, o.first, o.second); }
};

void add_meetings(const QuestionPageLayout &page, const std::string &at, std::vector<std::string> &out) {
    std::map<Meeting, int> meetings;
    for (uint8_t a = 0; a < kQuestionPageItems; a++)
        for (uint8_t b = static_cast<uint8_t>(a + 1); b < kQuestionPageItems; b++)
            for (int row = 0; row < kQuestionPageRows; row++)
                if ((page.rows[a] & page.rows[b]) & (1u << row)) meetings[{.row = row, .first = a, .second = b}];
    for (const QuestionPageCover &c : page.covers) meetings[{.row = c.row, .first = c.under, .second = c.over}]++;
    for (const auto &[m, covered] : meetings) {
        const std::string first = kItemNames[m.first], second = kItemNames[m.second];
        if (covered)
            out.push_back(at + second + " covers " + bank_count(static_cast<size_t>(covered), "character") + " of " +
                          first + " on " + row_name(m.row));
        else
            out.push_back(at + first + " and " + second + " run together on " + row_name(m.row));
    }
}

} // namespace

std::vector<std::string> bank_layout_warnings(const BankQuestion &q) {
    std::vector<std::string> out;
    const std::string at = "record " + std::to_string(q.record) + ": ";
    if (q.record == 0 || q.record > kBankLastShown)
        out.push_back(at + "never shown: the navigation visits records 1 to " + std::to_string(kBankLastShown));
    const std::array<std::string_view, kQuestionPageTexts> texts = {
        q.text[kBankQuestion], q.text[kBankChoice1], q.text[kBankChoice2], q.text[kBankChoice3], q.text[kBankChoice4]};
    // As the page first shows a question: no answer marked, so the instructions follow.
    QuestionPageLayout page = question_page_lay_out(q.record, texts, true);
    const std::string rows = std::to_string(kQuestionPageRows);
    for (int t = 0; t < kQuestionPageTexts; t++) {
        const std::string name = kItemNames[kQuestionPageQuestion + t];
        int start = page.plan.text_row[static_cast<size_t>(t)];
        if (start >= kQuestionPageRows && has_visible(texts[static_cast<size_t>(t)]))
            out.push_back(at + name + " starts on " + row_name(start) + " of " + rows + ": not shown");
        if (int wrapped = page.wrapped[static_cast<size_t>(kQuestionPageQuestion + t)])
            out.push_back(at + name + " runs past row " + rows + ": " +
                          bank_count(static_cast<size_t>(wrapped), "character") + (wrapped == 1 ? " wraps" : " wrap") +
                          " to the top of the page");
    }
    add_meetings(page, at, out);
    return out;
}
