// The questions of a mock exam: their fingerprints, the pool and the seeded draw, the items
// made from records, and the shuffle of their choices with the rule that locks an order.
#include "exam.h"

#include "text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;
// The choice shuffle draws from a stream of its own, so that the questions drawn stay those
// of the seed whatever is done with the choices.
constexpr uint64_t kChoiceStream = 0xC401CE5ull;

void fnv_add(uint64_t &h, const void *data, size_t n) {
    const auto *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < n; i++) {
        h ^= p[i];
        h *= kFnvPrime;
    }
}

// A stored text up to its NUL, or all of its bytes when a damaged record has none.
std::string_view stored_text(const char (&text)[QTEXTSIZE]) {
    const void *nul = std::memchr(text, '\0', QTEXTSIZE);
    return {text, nul ? static_cast<size_t>(static_cast<const char *>(nul) - text) : QTEXTSIZE};
}

// The words of a text: its runs of letters and digits, each with its case kept.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    for (size_t i = 0; i < text.size();) {
        while (i < text.size() && !std::isalnum(static_cast<unsigned char>(text[i]))) i++;
        size_t start = i;
        while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) i++;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool is(std::string_view word, std::string_view lower) { return text_same_letters(word, lower); }

// A choice's letter as authors write it in a reference: a capital A to D alone, since a small
// "a" is the article.
bool capital_letter(std::string_view w) { return w.size() == 1 && w[0] >= 'A' && w[0] <= 'D'; }
// After "answer", "choice" or "option" a letter of either case or a number 1 to 4 names one.
bool named_choice(std::string_view w) {
    return w.size() == 1 && ((w[0] >= 'A' && w[0] <= 'D') || (w[0] >= 'a' && w[0] <= 'd') || (w[0] >= '1' && w[0] <= '4'));
}

// Words that point at other choices wherever they stand.
constexpr std::string_view kPointers[] = {"both", "neither"};
// Two words in a row that do: "all of the above", "none of these", "the following".
constexpr std::string_view kPointerPairs[][2] = {
    {"the", "above"}, {"the", "below"}, {"of", "these"}, {"above", "answers"}, {"above", "choices"}, {"the", "following"},
};
constexpr std::string_view kChoiceWords[] = {"answer", "answers", "choice", "choices", "option", "options", "letter"};
constexpr std::string_view kJoiners[] = {"and", "or", "to", "through", "nor"};

bool refers(std::string_view text) {
    std::vector<std::string_view> w = words_of(text);
    for (size_t i = 0; i < w.size(); i++) {
        for (std::string_view p : kPointers)
            if (is(w[i], p)) return true;
        if (i + 1 < w.size())
            for (const auto &pair : kPointerPairs)
                if (is(w[i], pair[0]) && is(w[i + 1], pair[1])) return true;
        for (std::string_view c : kChoiceWords) {
            if (!is(w[i], c)) continue;
            size_t next = i + 1 < w.size() && is(w[i + 1], "is") ? i + 2 : i + 1;
            if (next < w.size() && named_choice(w[next])) return true;
        }
        if (capital_letter(w[i]) && i + 1 < w.size()) {
            if (capital_letter(w[i + 1])) return true; // "A, B", "A & C", "A-D"
            for (std::string_view j : kJoiners)
                if (is(w[i + 1], j) && i + 2 < w.size() && capital_letter(w[i + 2])) return true;
        }
    }
    // "(B)" names a choice even alone.
    for (size_t i = 0; i + 2 < text.size(); i++)
        if (text[i] == '(' && capital_letter(text.substr(i + 1, 1)) && text[i + 2] == ')') return true;
    return false;
}

} // namespace

uint64_t exam_fingerprint(const QuestionStructure &q) {
    uint64_t h = kFnvOffset;
    int16_t answer = q.answer;
    fnv_add(h, &answer, sizeof answer);
    for (const auto *t : {&q.Question_text, &q.Choice1, &q.Choice2, &q.Choice3, &q.Choice4, &q.Explanation}) {
        std::string_view s = stored_text(*t);
        fnv_add(h, s.data(), s.size());
        fnv_add(h, "", 1); // texts apart: "ab" + "c" is not "a" + "bc"
    }
    return h;
}

bool exam_choices_locked(const std::array<std::string_view, kExamChoices> &choices, std::string_view explanation) {
    return std::any_of(choices.begin(), choices.end(), refers) || refers(explanation);
}

int exam_choices_shown(int answer, const std::array<std::string_view, kExamChoices> &choices) {
    int shown = 0;
    for (int c = 0; c < kExamChoices; c++)
        if (!choices[static_cast<size_t>(c)].empty()) shown = c + 1;
    return std::max(shown, std::clamp(answer, 0, kExamChoices));
}

std::vector<size_t> exam_pool(const std::vector<ExamCandidate> &candidates, const ExamSettings &settings) {
    std::vector<size_t> pool;
    for (size_t i = 0; i < candidates.size(); i++) {
        const ExamCandidate &c = candidates[i];
        if (!question_askable(c.record, c.answer)) continue;
        if (std::find(settings.subjects.begin(), settings.subjects.end(), c.subject) == settings.subjects.end())
            continue;
        if (settings.pool == kExamPoolMissed && !c.missed_last) continue;
        if (settings.pool == kExamPoolUnseen && c.seen) continue;
        pool.push_back(i);
    }
    return pool;
}

std::vector<size_t> exam_select(const std::vector<ExamCandidate> &candidates, const ExamSettings &settings,
                                uint64_t seed) {
    std::vector<size_t> pool = exam_pool(candidates, settings);
    std::vector<size_t> asked;
    size_t count = settings.questions > 0 ? static_cast<size_t>(settings.questions) : 0;
    for (size_t i : question_draw(pool.size(), count, seed)) asked.push_back(pool[i]);
    return asked;
}

ExamItem exam_item(const QuestionStructure &q, int record) {
    ExamItem item;
    item.record = record;
    item.subject = q.subject_number;
    item.answer = q.answer;
    item.fingerprint = exam_fingerprint(q);
    item.question = std::string(stored_text(q.Question_text));
    item.explanation = std::string(stored_text(q.Explanation));
    const char(*texts[kExamChoices])[QTEXTSIZE] = {&q.Choice1, &q.Choice2, &q.Choice3, &q.Choice4};
    std::array<std::string_view, kExamChoices> views;
    for (int c = 0; c < kExamChoices; c++) {
        auto i = static_cast<size_t>(c);
        item.choice[i] = std::string(question_choice_unlettered(stored_text(*texts[i]), c));
        views[i] = item.choice[i];
    }
    item.shown = exam_choices_shown(item.answer, views);
    item.locked = exam_choices_locked(views, item.explanation);
    return item;
}

void exam_shuffle(ExamItem &item, QuestionRandom &random) {
    if (item.locked) return;
    for (int i = item.shown; i > 1; i--)
        std::swap(item.order[static_cast<size_t>(i - 1)], item.order[random.below(static_cast<uint64_t>(i))]);
}

void exam_shuffle_all(std::vector<ExamItem> &items, uint64_t seed) {
    QuestionRandom random{.state = seed ^ kChoiceStream};
    for (ExamItem &item : items) exam_shuffle(item, random);
}

int exam_letter_of(const ExamItem &item, int stored) {
    for (int l = 0; l < item.shown; l++)
        if (item.order[static_cast<size_t>(l)] == stored) return l;
    return -1;
}

bool exam_answered(const ExamItem &item) { return item.given >= 0; }

bool exam_right(const ExamItem &item) { return item.given >= 0 && item.given + 1 == item.answer; }

bool exam_answer(ExamItem &item, int letter) {
    if (letter < 0 || letter >= item.shown) return false;
    item.given = item.order[static_cast<size_t>(letter)];
    return true;
}

std::vector<int> exam_unanswered(const std::vector<ExamItem> &items) {
    std::vector<int> out;
    for (size_t i = 0; i < items.size(); i++)
        if (!exam_answered(items[i])) out.push_back(static_cast<int>(i));
    return out;
}

std::vector<int> exam_flagged(const std::vector<ExamItem> &items) {
    std::vector<int> out;
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].flagged) out.push_back(static_cast<int>(i));
    return out;
}

std::vector<int> exam_review_list(const std::vector<ExamItem> &items) {
    std::vector<int> out;
    for (size_t i = 0; i < items.size(); i++)
        if (!exam_right(items[i]) || items[i].flagged) out.push_back(static_cast<int>(i));
    return out;
}

std::string exam_number_list(const std::vector<int> &items) {
    std::string out;
    for (int i : items) out += (out.empty() ? "" : ", ") + std::to_string(i + 1);
    return out;
}
