// Tests of the help compiler: the help text file and index it writes (offsets, names, the
// lines kept), the faults of a help source refused with their lines, and the shipped source.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bank_help.h"
#include "help_stamp.h"

namespace {

// The index as the toolkit reads it: records of a name ended by a zero byte, a blank, the
// decimal offset and a line end; the first record is the header with the topic count.
struct IndexRecord {
    std::string name;
    // In the header record this number is the count of topics, not a position in the text.
    size_t offset;
};

// Walks the buffer one record at a time, finding the zero byte first and the line end after it, so
// a name may hold blanks, as "SECOND TOPIC" does. For "FIRST", a zero byte, " 7" and a line end,
// the digits start two bytes past the zero byte, after the blank, and give offset 7.
std::vector<IndexRecord> parse_index(const std::string &ndx) {
    std::vector<IndexRecord> out;
    size_t at = 0;
    while (at < ndx.size()) {
        size_t zero = ndx.find('\0', at);
        EXPECT_NE(zero, std::string::npos) << "a name without its zero byte";
        // EXPECT_NE only records the failure and lets the function run on, so the loop has to stop
        // here itself: without the zero byte there is no place to look for the offset.
        if (zero == std::string::npos) break;
        size_t nl = ndx.find('\n', zero);
        EXPECT_EQ(ndx.substr(zero + 1, 1), " ");
        out.push_back({ndx.substr(at, zero - at), std::stoul(ndx.substr(zero + 2, nl - zero - 2))});
        at = nl + 1;
    }
    return out;
}

// The CRC-32 as the header writes it: eight lower-case hex digits.
std::string crc_hex(const std::string &text) {
    // Eight digits and the closing NUL; %08x pads a small checksum with leading zeros, so the
    // width never varies.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", help_crc32(0, text));
    return hex;
}

// The lines of the help text from an offset up to the next "@" line or the end.
std::vector<std::string> topic_at(const std::string &text, size_t offset) {
    std::vector<std::string> lines;
    std::istringstream in(text.substr(offset));
    // An empty line belongs to the topic and is kept; only a line starting with "@" ends it. The
    // offset must therefore lie past the topic's own "@" line, or the result would be empty.
    for (std::string l; std::getline(in, l) && (l.empty() || l[0] != '@');) lines.push_back(l);
    return lines;
}

TEST(HelpCompile, WritesTheTopicsAndAnIndexOfTheirOffsets) {
    // 78 characters is the longest line accepted; the refusal cases below try 79.
    const std::string wide(78, 'w');
    const std::string source = "Notes for the authors, left out.\n"
                               "@FIRST\n"
                               "One line.\n"
                               "\n"
                               "After a blank line.\n"
                               "\n"
                               "\n"
                               "@  SECOND TOPIC  \r\n"
                               "^hBright^n and ^^ a caret.\r\n" +
                               wide + "\r\n" +
                               "@LAST\n"
                               "No line end at the end.";
    HelpCompiled c = help_compile(source, "help.txt");
    // Fatal, because the checks below index into the topics and mean nothing for a refused source.
    ASSERT_EQ(c.errors, std::vector<std::string>{});
    EXPECT_EQ(c.text, "@FIRST\nOne line.\n\nAfter a blank line.\n"
                      "@SECOND TOPIC\n^hBright^n and ^^ a caret.\n" +
                          wide + "\n@LAST\nNo line end at the end.\n")
        << "notes and trailing blank lines left out, CR LF read as a line end, names trimmed";
    std::vector<IndexRecord> idx = parse_index(c.index);
    // The header and three topics. Fatal too, since the loop below reads idx[1] to idx[3].
    ASSERT_EQ(idx.size(), 4u);
    // The header carries the text's size and checksum, which the study guide compares.
    EXPECT_EQ(idx[0].name, "KOV 55 HELP INDEX " + std::to_string(c.text.size()) + " " + crc_hex(c.text));
    EXPECT_EQ(idx[0].offset, 3u) << "the header counts the topics";
    const std::vector<std::vector<std::string>> want = {
        {"One line.", "", "After a blank line."}, {"^hBright^n and ^^ a caret.", wide}, {"No line end at the end."}};
    const char *names[] = {"FIRST", "SECOND TOPIC", "LAST"};
    for (size_t i = 0; i < 3; i++) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(idx[i + 1].name, names[i]);
        EXPECT_EQ(idx[i + 1].offset, c.topics[i].offset);
        // Looks backwards from the offset for the topic's "@" line and expects it to end exactly
        // there; the 2 stands for the "@" and the line end. For SECOND TOPIC the "@" is at 38 and
        // the name has 12 characters, so the offset is 38 + 12 + 2 = 52.
        EXPECT_EQ(c.text.substr(0, idx[i + 1].offset).rfind("@" + std::string(names[i]) + "\n"),
                  idx[i + 1].offset - std::string(names[i]).size() - 2)
            << "the offset is the line after the topic's own";
        EXPECT_EQ(topic_at(c.text, idx[i + 1].offset), want[i]);
    }
}

TEST(HelpCompile, RefusesWhatTheHelpWindowCannotShowWithTheLine) {
    struct Case {
        const char *what;
        std::string source;
        // The whole list is compared, so an extra message, a missing one or another order fails
        // the case.
        std::vector<std::string> errors;
    };
    // Lines and columns count from 1, and the "@" takes a column: in "@bad" followed by 0x1B the
    // control byte is at column 5. Of the two bytes 0xC3 0xA9 only the first is reported, and in
    // "2^3 and ^h" only the caret that starts no escape.
    const Case cases[] = {
        {"no topic at all", "only notes\n", {"h.txt:1: no topics: a topic starts with a line \"@NAME\""}},
        {"a line of 79 characters",
         "@T\n" + std::string(79, 'x') + "\n",
         {"h.txt:2: the line is 79 characters long; a help window shows 78"}},
        {"a name of 40 characters",
         "@" + std::string(40, 'N') + "\ntext\n",
         {"h.txt:1: topic name \"" + std::string(40, 'N') + "\" is 40 characters long; the help index holds 39"}},
        {"lower case in a name",
         "@Keys\ntext\n",
         {"h.txt:1: topic name \"Keys\" has lower-case letters; help looks topics up in upper case"}},
        {"a name twice", "@A\nx\n@B\ny\n@A\nz\n", {"h.txt:5: topic \"A\" is named again (first on line 1)"}},
        {"an empty name and an empty topic",
         "@\nx\n@E\n\n@F\ny\n",
         {"h.txt:1: the line \"@\" names no topic", "h.txt:3: topic \"E\" has no text"}},
        {"the topic list's own key",
         "@TWHELPTEXTINDEX\nx\n",
         {"h.txt:1: topic name \"TWHELPTEXTINDEX\" is the key of the topic list itself"}},
        {"a tab", "@T\na\tb\n", {"h.txt:2: a tab at column 2; write blanks instead"}},
        {"a control character in a name, shown escaped",
         "@bad\x1b[2J\nx\n",
         {"h.txt:1: byte 0x1B at column 5 is not printable ASCII",
          "h.txt:1: topic name \"bad\\x1b[2J\" has lower-case letters; help looks topics up in upper case"}},
        {"a byte beyond ASCII", "@T\ncaf\xC3\xA9\n", {"h.txt:2: byte 0xC3 at column 4 is not printable ASCII"}},
        {"a lone caret",
         "@T\n2^3 and ^h\n",
         {"h.txt:2: a caret at column 2 starts a colour escape (^h, ^n, ...); write ^^ for a caret"}},
        {"a caret at the end",
         "@T\nend^\n",
         {"h.txt:2: a caret at column 4 starts a colour escape (^h, ^n, ...); write ^^ for a caret"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HelpCompiled r = help_compile(c.source, "h.txt");
        EXPECT_EQ(r.errors, c.errors);
        // One fault withholds the whole output: in the case of the empty name, topic F is good and
        // still nothing is written.
        EXPECT_EQ(r.text, "") << "nothing to write";
        EXPECT_EQ(r.index, "");
    }
}

TEST(HelpCompile, AHundredTopicsFitAndTheNextIsRefused) {
    std::string source;
    for (int i = 1; i <= 100; i++) source += "@T" + std::to_string(i) + "\ntext " + std::to_string(i) + "\n";
    HelpCompiled full = help_compile(source, "h.txt");
    EXPECT_EQ(full.errors, std::vector<std::string>{});
    // The header record comes on top of the hundred topics.
    EXPECT_EQ(parse_index(full.index).size(), 101u);
    HelpCompiled over = help_compile(source + "@T101\nx\n@T102\ny\n", "h.txt");
    EXPECT_EQ(over.errors, std::vector<std::string>{"h.txt:201: more than 100 topics; the help index holds 100"})
        << "said once, at the first topic too many";
}

// The help the study guide ships: every topic it promises, each with text that fits.
TEST(HelpCompile, TheShippedHelpSourceCompilesWithItsTopics) {
    // Binary mode hands the compiler the file's bytes as they are, line ends included.
    std::ifstream in(std::string(KOV_SOURCE_DIR) + "/data/help.txt", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    HelpCompiled c = help_compile(ss.str(), "data/help.txt");
    ASSERT_EQ(c.errors, std::vector<std::string>{});
    std::vector<std::string> names;
    for (const HelpTopic &t : c.topics) names.push_back(t.name);
    // Names and order must both match, so a topic added, renamed or moved in data/help.txt needs
    // the same change here.
    EXPECT_EQ(names, (std::vector<std::string>{"DATA_ENTRY", "STUDYING", "EDITOR PAGE", "EXAM PAGE", "KEYS", "MOUSE",
                                               "QUESTION FILE", "KOVBANK", "PROGRESS", "QUESTION NUMBER", "SUBJECT NUMBER",
                                               "CORRECT ANSWER", "TEXT BOXES", "SAVE", "CLEAR", "FINISHED",
                                               "SUBJECT MARKS", "RESET CHOICES", "EXAM SETTINGS", "MOCK EXAM",
                                               "EXAM RESULTS"}));
    EXPECT_LE(c.topics[0].lines.size(), 17u) << "DATA_ENTRY fits the help window's list without paging";
}

} // namespace
