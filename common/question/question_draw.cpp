// The seeded draw of exam questions: the random sequence, the shuffle of the candidates and
// the rule of which records may be asked, one definition for every program that draws.
#include "question_draw.h"

#include "question.h"

#include <numeric>
#include <utility>

uint64_t QuestionRandom::next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t QuestionRandom::below(uint64_t n) {
    uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t r;
    do r = next();
    while (r >= limit);
    return r % n;
}

bool question_askable(int record, int answer) { return record >= 1 && record <= QLASTSHOWN && answer >= 1 && answer <= 4; }

// Fisher-Yates from the end: printed exams carry seeds, so this order may never change.
std::vector<size_t> question_draw(size_t n, size_t count, uint64_t seed) {
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    QuestionRandom random{.state = seed};
    for (size_t i = n; i > 1; i--) std::swap(order[i - 1], order[random.below(i)]);
    if (count && count < n) order.resize(count);
    return order;
}

std::string question_choice_prefix(int choice) { return std::string(1, static_cast<char>('A' + choice)) + ". "; }

std::string_view question_choice_unlettered(std::string_view text, int choice) {
    std::string prefix = question_choice_prefix(choice);
    return text.substr(0, prefix.size()) == prefix ? text.substr(prefix.size()) : text;
}
