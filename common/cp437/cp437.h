// Code page 437, the PC's character set, to and from Unicode: what the screen shows for each
// byte, which byte a typed character becomes, and the plain ASCII meant by typographic ones.
#pragma once

#include <cstdint>
#include <string>

// The Unicode code point drawn for a code page 437 byte (0x00 shows as a space).
char32_t cp437_to_unicode(uint8_t ch);
// Appends the UTF-8 form of that code point.
void cp437_append_utf8(std::string &out, uint8_t ch);
// The code page 437 byte for a code point, or -1 when the code page has none.
int cp437_from_unicode(char32_t cp);

// A character people type by way of their editor or spreadsheet for which plain ASCII is
// meant, with the ASCII to write instead. The typography ones are what a program may replace
// by itself: the author typed the plain form and the software changed it.
struct Cp437Plain {
    char32_t cp;
    const char *use;
    bool typography;
};
// The plain form of a code point, or null when it has none.
const Cp437Plain *cp437_plain_form(char32_t cp);
// Characters in the longest plain form ("(TM)").
constexpr int cp437_plain_longest = 4;
