// Tests of the terminal-safe form of untrusted text: every control and every broken byte
// visible, everything printable (accents, box drawing, a backslash) as it was.
#include <gtest/gtest.h>

#include "visible.h"

namespace {

// Each row is one run of text_visible: in and keep_layout go in, and the result must equal out
// byte for byte. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Case {
    const char *name;
    std::string in;
    bool keep_layout;
    std::string out;
};

// A hex escape takes in every hex digit after it, so some literals are split: unsplit, "\x9b2J"
// would read as \x9b2. NulInside gives its length because a plain literal would end at the NUL.
const Case kCases[] = {
    {.name = "Plain", .in = "record 12", .keep_layout = false, .out = "record 12"},
    {.name = "OscTitle", .in = "\x1b]0;title\x07", .keep_layout = false, .out = "\\x1b]0;title\\x07"},
    {.name = "ClearScreen", .in = "\x1b[2J", .keep_layout = false, .out = "\\x1b[2J"},
    {.name = "Delete", .in = "a\x7f", .keep_layout = false, .out = "a\\x7f"},
    {.name = "C1Csi",
     .in = "\xc2\x9b"
           "2J",
     .keep_layout = false,
     .out = "\\u009b2J"},
    {.name = "C1Last", .in = "\xc2\x9f", .keep_layout = false, .out = "\\u009f"},
    {.name = "NbspStays", .in = "\xc2\xa0", .keep_layout = false, .out = "\xc2\xa0"},
    {.name = "AccentsAndBoxes",
     .in = "caf\xc3\xa9 \xe2\x95\x94 \xc2\xb0",
     .keep_layout = false,
     .out = "caf\xc3\xa9 \xe2\x95\x94 \xc2\xb0"},
    {.name = "InvalidByte",
     .in = "a\xff"
           "b",
     .keep_layout = false,
     .out = "a\\xffb"},
    {.name = "CutShortSequence", .in = "\xe2\x95", .keep_layout = false, .out = "\\xe2\\x95"},
    {.name = "OverlongSlash", .in = "\xc0\xaf", .keep_layout = false, .out = "\\xc0\\xaf"},
    {.name = "Surrogate", .in = "\xed\xa0\x80", .keep_layout = false, .out = "\\xed\\xa0\\x80"},
    {.name = "TabAndLineFeedEscaped", .in = "a\tb\nc\r", .keep_layout = false, .out = "a\\x09b\\x0ac\\x0d"},
    {.name = "TabAndLineFeedKept", .in = "a\tb\nc\r", .keep_layout = true, .out = "a\tb\nc\\x0d"},
    {.name = "NulInside", .in = std::string("a\0b", 3), .keep_layout = false, .out = "a\\x00b"},
    {.name = "Backslash", .in = "C:\\x1b", .keep_layout = false, .out = "C:\\x1b"},
};

class Visible : public testing::TestWithParam<Case> {};

TEST_P(Visible, ShowsControlsAsEscapes) {
    const Case &c = GetParam();
    EXPECT_EQ(text_visible(c.in, c.keep_layout), c.out);
}

INSTANTIATE_TEST_SUITE_P(Table, Visible, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

TEST(VisibleAll, NoByteOfTheResultIsAControl) {
    std::string every;
    // The counter is an int since an unsigned char would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; b++) every += static_cast<char>(b);
    // Above, 0xC2 is followed by 0xC3, so the well-formed C1 pairs, C2 80 to C2 9F, are added
    // here.
    for (int cp = 0x80; cp <= 0x9F; cp++) every += {'\xc2', static_cast<char>(cp)};
    // With keep_layout left to its default, tab and line feed must come out escaped too.
    std::string shown = text_visible(every);
    for (size_t i = 0; i < shown.size(); i++) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for controls below
        // 0x20.
        unsigned char b = static_cast<unsigned char>(shown[i]);
        EXPECT_FALSE(b < 0x20 || b == 0x7F) << "byte " << i;
        // After 0xC2, a byte up to 0x9F makes a C1 control, while C2 A0 is the no-break space and
        // may stay.
        if (b == 0xC2 && i + 1 < shown.size()) {
            EXPECT_FALSE(static_cast<unsigned char>(shown[i + 1]) <= 0x9F) << "C1 at byte " << i;
        }
    }
}

} // namespace
