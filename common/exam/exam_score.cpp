// A mock exam's score per subject and overall against the pass mark, and its clock: the time
// left and used on a wrapping millisecond counter, and the text the page shows of it.
#include "exam.h"

#include <algorithm>

// Grades a mock exam and runs its clock. The scoring goes once over the items, tallies them by
// subject and overall, then holds each subject's tally against the pass mark. The clock keeps no
// state here: the caller holds the timer made at the start and hands in the current millisecond
// count with each query, and the queries all rest on the same wrapping subtraction. The clock text
// and the line wrapping depend on their arguments alone.
bool exam_passes(int right, int asked, int pass_mark) {
    // In whole numbers: 15 of 20 at 75 % is a pass, which 0.75 * 20 in floating point may miss.
    return asked > 0 && static_cast<long>(right) * 100 >= static_cast<long>(pass_mark) * asked;
}

// Rounds down, so a score just short of the mark never shows as the mark: 149 of 200 gives 74, and
// exam_passes refuses it at 75.
int exam_percent(int right, int asked) { return asked > 0 ? static_cast<int>(static_cast<long>(right) * 100 / asked) : 0; }

ExamScore exam_score(const std::vector<ExamItem> &items, int pass_mark) {
    ExamScore score;
    for (const ExamItem &item : items) {
        auto at = std::find_if(score.subjects.begin(), score.subjects.end(),
                               [&](const ExamSubjectScore &s) { return s.subject == item.subject; });
        if (at == score.subjects.end()) {
            score.subjects.push_back({.subject = item.subject});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            at = score.subjects.end() - 1;
        }
        at->asked++;
        score.asked++;
        if (exam_right(item)) {
            at->right++;
            score.right++;
        }
        if (!exam_answered(item)) score.unanswered++;
    }
    std::sort(score.subjects.begin(), score.subjects.end(),
              [](const ExamSubjectScore &a, const ExamSubjectScore &b) { return a.subject < b.subject; });
    // An exam without items is not passed, and one failed subject fails the whole: at 75 %, 20 of
    // 20 and 14 of 20 make 85 % overall but no pass.
    score.passed = !score.subjects.empty();
    for (ExamSubjectScore &s : score.subjects) {
        s.passed = exam_passes(s.right, s.asked, pass_mark);
        score.passed = score.passed && s.passed;
    }
    return score;
}

ExamTimer exam_timer_start(uint32_t now_ms, int minutes) {
    return {.start_ms = now_ms, .limit_ms = static_cast<uint32_t>(std::clamp(minutes, 0, kExamMaxMinutes)) * 60000u};
}

// Unsigned subtraction carries over a wrap of the counter: from 4294967290 to 10 is 16 ms. It
// holds for spans below 2^32 ms, about 49 days.
uint32_t exam_timer_elapsed_ms(const ExamTimer &t, uint32_t now_ms) { return now_ms - t.start_ms; }

bool exam_timer_expired(const ExamTimer &t, uint32_t now_ms) {
    return t.limit_ms > 0 && exam_timer_elapsed_ms(t, now_ms) >= t.limit_ms;
}

int exam_timer_left_s(const ExamTimer &t, uint32_t now_ms) {
    uint32_t elapsed = exam_timer_elapsed_ms(t, now_ms);
    if (elapsed >= t.limit_ms) return 0;
    // Rounded up, 59999 ms left show as 60 and 1 ms as 1, so 0 appears only at the end.
    return static_cast<int>((t.limit_ms - elapsed + 999) / 1000);
}

uint32_t exam_timer_next_ms(const ExamTimer &t, uint32_t now_ms) {
    uint32_t elapsed = exam_timer_elapsed_ms(t, now_ms);
    if (elapsed >= t.limit_ms) return 0;
    // The seconds left are rounded up: they drop when the milliseconds left reach a whole second.
    return (t.limit_ms - elapsed - 1) % 1000 + 1;
}

int exam_timer_used_s(const ExamTimer &t, uint32_t now_ms) {
    uint32_t elapsed = exam_timer_elapsed_ms(t, now_ms);
    if (t.limit_ms > 0) elapsed = std::min(elapsed, t.limit_ms);
    return static_cast<int>(elapsed / 1000);
}

std::string exam_clock_text(int seconds) {
    seconds = std::max(seconds, 0);
    int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    if (h > 0) return std::to_string(h) + ":" + two(m) + ":" + two(s);
    return std::to_string(m) + ":" + two(s);
}

std::vector<std::string> exam_wrap(std::string_view text, size_t width) {
    std::vector<std::string> lines;
    // At width 0 the loop that splits long words would never shorten the word and never end.
    if (width == 0) return lines;
    size_t start = 0;
    for (;;) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view para = text.substr(start, end - start);
        std::string line;
        for (size_t at = 0; at < para.size();) {
            size_t stop = std::min(para.find(' ', at), para.size());
            std::string_view word = para.substr(at, stop - at);
            at = stop + 1;
            if (word.empty()) continue;
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                lines.push_back(line);
                line.clear();
            }
            // A word of 25 bytes at width 10 fills two lines; its last 5 bytes begin the next,
            // which later words may join.
            while (word.size() > width) {
                if (!line.empty()) lines.push_back(line);
                lines.emplace_back(word.substr(0, width));
                word.remove_prefix(width);
                line.clear();
            }
            if (!word.empty()) line += (line.empty() ? "" : " ") + std::string(word);
        }
        // Pushed even when empty: blank lines are kept, and an empty text gives one empty line.
        lines.push_back(line);
        if (end >= text.size()) break;
        start = end + 1;
    }
    return lines;
}
