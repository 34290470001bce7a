// Hostile import inputs of a chosen size, shared by the import benchmark and the test that
// time per megabyte stays the same as they grow: runs of "<a", of "&", of "~", and questions.
#pragma once

#include <cstddef>
#include <string>

struct BankHostile {
    const char *name;
    bool aiken; // read as Aiken, else GIFT
    std::string (*make)(size_t bytes);
};

namespace bank_hostile {

inline std::string repeated(std::string_view head, std::string_view unit, std::string_view tail, size_t bytes) {
    std::string s(head);
    s.reserve(bytes + tail.size() + unit.size());
    while (s.size() + tail.size() < bytes) s += unit;
    return s + std::string(tail);
}

// Every "<" looks like the start of a tag, and none is closed.
inline std::string tags(size_t bytes) { return repeated("Q ", "<a", " {=a ~b}\n", bytes); }
// Every "&" looks like the start of an entity, and none ends.
inline std::string ampersands(size_t bytes) { return repeated("Q ", "&", " {=a ~b}\n", bytes); }
// One answer block of nothing but empty wrong answers.
inline std::string tildes(size_t bytes) { return repeated("Q {", "~", "}\n", bytes); }
// Good questions, far more than a bank holds.
inline std::string aiken_questions(size_t bytes) {
    return repeated("", "Question number?\nA. one\nB. two\nANSWER: A\n\n", "", bytes);
}
// Questions of a type a record cannot hold, each a note.
inline std::string gift_skips(size_t bytes) { return repeated("", "Q? {}\n\n", "", bytes); }

} // namespace bank_hostile

inline constexpr BankHostile kBankHostile[] = {
    {.name = "tags", .aiken = false, .make = bank_hostile::tags},
    {.name = "ampersands", .aiken = false, .make = bank_hostile::ampersands},
    {.name = "tildes", .aiken = false, .make = bank_hostile::tildes},
    {.name = "aiken_questions", .aiken = true, .make = bank_hostile::aiken_questions},
    {.name = "gift_skips", .aiken = false, .make = bank_hostile::gift_skips},
};
