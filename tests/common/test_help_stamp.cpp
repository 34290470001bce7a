// Tests of the help pair's stamp: the checksum against its published check values, and the
// header name written for a text read back, with the names that carry no stamp.
#include <gtest/gtest.h>

#include "help_stamp.h"

namespace {

TEST(HelpCrc32, KnownValuesAndPieces) {
    EXPECT_EQ(help_crc32(0, ""), 0u);
    EXPECT_EQ(help_crc32(0, "123456789"), 0xCBF43926u);
    EXPECT_EQ(help_crc32(0, "The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(help_crc32(help_crc32(0, "1234"), "56789"), 0xCBF43926u) << "fed in pieces";
}

TEST(HelpStamp, HeaderReadsBackWithTheTextsSizeAndChecksum) {
    const std::string text = "@FIRST\nOne line.\n";
    const std::string header = help_stamp_header(text);
    EXPECT_EQ(header, "KOV 55 HELP INDEX 17 " + std::string(header.end() - 8, header.end()));
    HelpStamp s = help_stamp_parse(header);
    EXPECT_TRUE(s.present);
    EXPECT_EQ(s.size, text.size());
    EXPECT_EQ(s.crc, help_crc32(0, text));
    EXPECT_EQ(help_stamp_header("123456789"), "KOV 55 HELP INDEX 9 cbf43926");
    EXPECT_EQ(help_stamp_header(""), "KOV 55 HELP INDEX 0 00000000") << "leading zeros kept";
    EXPECT_LE(std::string("KOV 55 HELP INDEX 4294967295 ffffffff").size(), 39u) << "the index keeps 39 bytes";
}

// Names that are not a whole stamp say nothing of the text: such an index is opened as it
// always was.
TEST(HelpStamp, OtherHeadersCarryNoStamp) {
    for (const char *name :
         {"KOV 55 HELP INDEX", "KOV 55 HELP INDEX ", "HELP INDEX 9 cbf43926", "KOV 55 HELP INDEX 9",
          "KOV 55 HELP INDEX 9 cbf4392", "KOV 55 HELP INDEX 9 cbf439260", "KOV 55 HELP INDEX x9 cbf43926",
          "KOV 55 HELP INDEX 9 cbf4392g", "KOV 55 HELP INDEX -9 cbf43926", "KOV 55 HELP INDEX  9 cbf43926", ""})
        EXPECT_FALSE(help_stamp_parse(name).present) << '"' << name << '"';
    HelpStamp upper = help_stamp_parse("KOV 55 HELP INDEX 9 CBF43926");
    EXPECT_TRUE(upper.present);
    EXPECT_EQ(upper.crc, 0xCBF43926u);
}

} // namespace
