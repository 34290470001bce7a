// Tests of the shared UTF-8 encoder against the strict decoder: every length of sequence, at
// the edges where one length gives way to the next, out to the last code point of Unicode.
#include <gtest/gtest.h>

#include "text.h"

namespace {

TEST(TextUtf8, EncodesEveryLengthAndDecodesBack) {
    const struct {
        char32_t cp;
        const char *utf8;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xA9, "\xC2\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x2233, "\xE2\x88\xB3"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1D538, "\xF0\x9D\x94\xB8"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto &c : cases) {
        std::string out = "x";
        text_utf8_append(out, c.cp);
        EXPECT_EQ(out, std::string("x") + c.utf8) << std::hex << static_cast<uint32_t>(c.cp);
        char32_t back = 0;
        EXPECT_EQ(text_utf8_decode(out, 1, back), out.size() - 1) << std::hex << static_cast<uint32_t>(c.cp);
        EXPECT_EQ(static_cast<uint32_t>(back), static_cast<uint32_t>(c.cp));
    }
}

} // namespace
