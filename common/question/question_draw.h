// The seeded draw of an exam's questions, shared by kovbank exam and the mock exam so that a
// seed gives the same questions in the same order in both; and which records an exam may ask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// splitmix64: its sequence is fixed by the seed on every platform, which the standard
// library's distributions do not promise, so a seed gives the same exam anywhere.
struct QuestionRandom {
    uint64_t state;
    uint64_t next();
    // Uniform in 0 to n - 1 (n > 0): draws from the biased top of the range are thrown away.
    uint64_t below(uint64_t n);
};

// A record an exam may ask: one the navigation shows (1 to 376) whose answer names a choice.
bool question_askable(int record, int answer);

// The order of an exam over n candidates (in record order): their indices shuffled by the
// seed, the first count kept (0: all of them).
std::vector<size_t> question_draw(size_t n, size_t count, uint64_t seed);

// The study page shows choice texts as stored, so a stored choice starts with its letter:
// "A. " to "D. " for choice 0 to 3.
std::string question_choice_prefix(int choice);
// The choice text without its stored letter; a text that does not start with it is whole.
std::string_view question_choice_unlettered(std::string_view text, int choice);
