// Tests of the code page 437 table: the glyphs the screen shows for key bytes, the reverse
// lookup of typed characters, and the round trip of all 256 bytes.
#include "cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, KnownGlyphs) {
    struct Case {
        uint8_t ch;
        char32_t cp;
    } cases[] = {
        {0x00, 0x0020}, {0x01, 0x263A}, {0x04, 0x2666}, {0x14, 0x00B6}, {0x15, 0x00A7}, {0x18, 0x2191}, {0x1A, 0x2192},
        {0x1D, 0x2194}, {0x41, 0x0041}, {0x7F, 0x2302}, {0x82, 0x00E9}, {0x9C, 0x00A3}, {0xB0, 0x2591}, {0xB1, 0x2592},
        {0xB2, 0x2593}, {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xBC, 0x255D}, {0xDB, 0x2588},
        {0xDC, 0x2584}, {0xDF, 0x2580}, {0xE1, 0x00DF}, {0xE3, 0x03C0}, {0xF8, 0x00B0}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
    };
    for (const Case &c : cases) EXPECT_EQ(cp437_to_unicode(c.ch), c.cp) << std::hex << int(c.ch);
}

TEST(Cp437, ReverseLookups) {
    EXPECT_EQ(cp437_from_unicode(U'é'), 0x82);
    EXPECT_EQ(cp437_from_unicode(U'╔'), 0xC9);
    EXPECT_EQ(cp437_from_unicode(U'♦'), 0x04);
    EXPECT_EQ(cp437_from_unicode(U'A'), 0x41);
    EXPECT_EQ(cp437_from_unicode(U' '), 0x20); // not 0x00, which shows as a space too
    EXPECT_EQ(cp437_from_unicode(U'β'), 0xE1); // typed look-alike of the sharp s glyph
    EXPECT_EQ(cp437_from_unicode(U'€'), -1);
    EXPECT_EQ(cp437_from_unicode(U'中'), -1);
    EXPECT_EQ(cp437_from_unicode(0x110000), -1);
}

TEST(Cp437, RoundTripOfAllBytes) {
    for (int b = 1; b < 256; b++)
        EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(static_cast<uint8_t>(b))), b) << std::hex << b;
    EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(0x00)), 0x20);
}

TEST(Cp437, Utf8Encoding) {
    struct Case {
        uint8_t ch;
        const char *utf8;
    } cases[] = {{0x41, "A"}, {0x82, "\xC3\xA9"}, {0xC9, "\xE2\x95\x94"}, {0x00, " "}, {0xFF, "\xC2\xA0"}};
    for (const Case &c : cases) {
        std::string s;
        cp437_append_utf8(s, c.ch);
        EXPECT_EQ(s, c.utf8) << std::hex << int(c.ch);
    }
}

} // namespace

namespace {

// The ASCII meant by typographic characters, and which of them a program may replace unasked.
TEST(Cp437, PlainForms) {
    struct Case {
        char32_t cp;
        const char *use; // null: none
        bool typography;
    } cases[] = {
        {0x2019, "'", true},  {0x201C, "\"", true},    {0x2013, "-", true},  {0x2014, "-", true},
        {0x2026, "...", true}, {0x00A0, " ", true},    {0x2032, "'", false}, {0x2212, "-", false},
        {0x00D7, "x", false}, {0x00E9, nullptr, false}, {0x20AC, nullptr, false}, {'a', nullptr, false},
    };
    for (const Case &c : cases) {
        const Cp437Plain *p = cp437_plain_form(c.cp);
        if (!c.use) {
            EXPECT_EQ(p, nullptr) << std::hex << unsigned(c.cp);
            continue;
        }
        ASSERT_NE(p, nullptr) << std::hex << unsigned(c.cp);
        EXPECT_STREQ(p->use, c.use);
        EXPECT_EQ(p->typography, c.typography) << std::hex << unsigned(c.cp);
    }
}

} // namespace
