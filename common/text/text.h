// Small text helpers shared by the question library, the terminal escaping and the tools:
// strict UTF-8 in and out, and names compared without regard to the case of their letters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence at s[i], its code point in cp; 0 when the bytes there
// are not the shortest form of a scalar value (no overlong forms, no surrogates, nothing above
// U+10FFFF) or the sequence is cut short by the end of s.
size_t text_utf8_decode(std::string_view s, size_t i, char32_t &cp);
// Appends the UTF-8 form of a code point, U+0000 to U+10FFFF; the one encoder of every writer
// of UTF-8 (the code page table, the readers of learning-platform files).
void text_utf8_append(std::string &out, char32_t cp);
// Equal but for the case of ASCII letters.
bool text_same_letters(std::string_view a, std::string_view b);
