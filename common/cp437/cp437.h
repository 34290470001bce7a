// Code page 437, the PC's character set, to and from Unicode: what the screen shows for each
// byte, and which byte a typed character becomes.
#pragma once

#include <cstdint>
#include <string>

// The Unicode code point drawn for a code page 437 byte (0x00 shows as a space).
char32_t cp437_to_unicode(uint8_t ch);
// Appends the UTF-8 form of that code point.
void cp437_append_utf8(std::string &out, uint8_t ch);
// The code page 437 byte for a code point, or -1 when the code page has none.
int cp437_from_unicode(char32_t cp);
