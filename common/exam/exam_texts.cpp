// The texts of the exam pages without a screen: the pool line of the settings, the rows a
// question's texts get, the results table, the summary before the end, and the seed's form.
#include "exam.h"

#include <algorithm>
#include <cstdio>

// Turns exam figures into plain strings and rows, with no state kept between calls. Row fitting
// and line cutting go together: the first shares out a page's rows among blocks of text, the
// second trims a block to a given number of rows and marks the cut. The result table puts a
// heading, the subjects and the whole exam through one column layout.
std::string exam_pool_text(size_t questions, size_t subjects) {
    std::string text = std::to_string(questions) + (questions == 1 ? " question" : " questions");
    return text + " in " + std::to_string(subjects) + (subjects == 1 ? " subject" : " subjects");
}

std::vector<int> exam_fit_rows(const std::vector<int> &need, int rows) {
    std::vector<int> got(need.size());
    long total = 0;
    for (size_t i = 0; i < need.size(); i++) {
        got[i] = std::max(need[i], 1);
        total += got[i];
    }
    // Rows are taken one at a time from the longest block, the later one among equals: needs of 5,
    // 2 and 0 in 6 rows start as 5, 2, 1 and end as 3, 2, 1.
    while (total > rows) {
        size_t longest = got.size();
        for (size_t i = 0; i < got.size(); i++)
            if (got[i] > 1 && (longest == got.size() || got[i] >= got[longest])) longest = i;
        if (longest == got.size()) break; // every block is down to its one row
        got[longest]--;
        total--;
    }
    return got;
}

std::vector<std::string> exam_cut_lines(std::vector<std::string> lines, int rows, size_t width) {
    if (rows < 0) rows = 0;
    if (lines.size() <= static_cast<size_t>(rows)) return lines;
    lines.resize(static_cast<size_t>(rows));
    if (!lines.empty()) {
        std::string &last = lines.back();
        // Room is made for the dots: at width 10 a line of 9 is cut to 7, then filled to 10.
        if (last.size() + 3 > width) last.resize(width >= 3 ? width - 3 : 0);
        last += "...";
    }
    return lines;
}

namespace {

std::string result_line(std::string_view name, int right, int asked, bool passed) {
    char line[96];
    // The precision bounds the read, since a string_view need not end in a null. Names under 22
    // bytes are padded, longer ones push the columns right.
    std::snprintf(line, sizeof line, "%-22.*s %5d %5d %5d %%  %s", static_cast<int>(name.size()), name.data(), right,
                  asked, exam_percent(right, asked), passed ? "PASS" : "FAIL");
    return line;
}

} // namespace

std::vector<std::string> exam_result_lines(const ExamScore &score) {
    std::vector<std::string> lines;
    char head[96];
    std::snprintf(head, sizeof head, "%-22s %5s %5s %7s", "Subject", "Right", "Asked", "Score");
    lines.push_back(head);
    for (const ExamSubjectScore &s : score.subjects) {
        std::string name = s.subject >= 1 && s.subject <= QSUBJECTS ? std::string(question_subject_name(s.subject))
                                                                     : "Subject " + std::to_string(s.subject);
        lines.push_back(result_line(name, s.right, s.asked, s.passed));
    }
    // The verdict is the score's own, not derived from the percentage beside it, so a high total
    // can stand next to FAIL.
    lines.push_back(result_line("Whole exam", score.right, score.asked, score.passed));
    return lines;
}

std::string exam_finish_text(const std::vector<ExamItem> &items) {
    std::string text;
    std::vector<int> unanswered = exam_unanswered(items), flagged = exam_flagged(items);
    if (!unanswered.empty()) text += "Unanswered: " + exam_number_list(unanswered);
    if (!flagged.empty()) text += (text.empty() ? "" : "\n") + std::string("Flagged: ") + exam_number_list(flagged);
    return text;
}

bool exam_seed_parse(std::string_view text, uint64_t &seed) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, so v never wraps: after 1844674407370955161 a last digit of 5
        // still fits, 6 does not.
        if (v > (UINT64_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    // Written only on success; a refused text leaves the caller's seed as it was.
    seed = v;
    return true;
}
