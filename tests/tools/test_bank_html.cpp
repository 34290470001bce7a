// Tests of the HTML cleaner the GIFT reader uses: what a browser would show of a fragment, with
// comments, scripts and styles dropped, line breaks at the page's breaks, every entity decoded.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bank_html.h"

namespace {

struct HtmlCase {
    const char *name;
    std::string html, text;
};

const HtmlCase kHtmlCases[] = {
    {"TagsLeaveNothing", "a <b>bold</b> <span class=\"x\">word</span>", "a bold word"},
    {"BlanksCollapse", "  a \t  b  ", "a b"},
    {"BreakIsALine", "one<br>two<BR/>three<br />four", "one\ntwo\nthree\nfour"},
    {"ParagraphEndsAreLines", "<p>one</p><p>two</p>three", "one\ntwo\nthree"},
    {"NestedBlocksBreakOnce", "<div><p>one</p></div><div><ul><li>two</li></ul></div>", "one\ntwo"},
    {"BreaksAtTheEdgesTrimmed", "<br><p><br>right<br></p><br>", "right"},
    {"ABreakInsideTextStays", "a<br><br>b", "a\n\nb"},
    {"NoBlankBesideABreak", "a <br> b", "a\nb"},
    {"CellsSideBySide", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\nc"},
    {"CommentHoldingTags", "a<!-- <p>hidden</p> <br> -->b", "ab"},
    {"UnclosedCommentToTheEnd", "a<!-- never closed <b>x</b>", "a"},
    {"ScriptAndStyleDropped", "a<script type=\"t\">if (x < y && z) { w(\"</p>\"); }</script>b<Style>p{}</STYLE >c",
     "abc"},
    {"UnclosedScriptToTheEnd", "a<script>x < y", "a"},
    {"SelfClosedScriptHidesNothing", "a<script/>b", "ab"},
    {"LessThanThatIsNoTag", "2 < 3 and 4 <5", "2 < 3 and 4 <5"},
    {"TagNeverClosed", "a <b c <d", "a <b c <d"},
    {"NamedEntities", "&lt;&gt;&amp;&quot;&apos;&copy;&NotEqualTilde;&frac12;",
     "<>&\"'\xC2\xA9\xE2\x89\x82\xCC\xB8\xC2\xBD"},
    {"NumericEntities", "&#65;&#x42;&#X43;&#128;&#x2264;&#128512;", "ABC\xE2\x82\xAC\xE2\x89\xA4\xF0\x9F\x98\x80"},
    {"WhatNamesNoCharacterStays", "AT&T &bogus; &copy &#; &#xD800; &#x110000; &#12a; &", "AT&T &bogus; &copy &#; "
                                                                                         "&#xD800; &#x110000; &#12a; &"},
    {"LongestNameAndPastIt", "&CounterClockwiseContourIntegral;&CounterClockwiseContourIntegralX;",
     "\xE2\x88\xB3&CounterClockwiseContourIntegralX;"},
    // A line feed of the page's source lays nothing out.
    {"LineFeedIsABlank", "one\ntwo <p>a</p>\n<p>b<br>\nc</p>\n", "one two\na\nb\nc"},
};

class BankHtml : public testing::TestWithParam<HtmlCase> {};

TEST_P(BankHtml, ShowsWhatABrowserShows) { EXPECT_EQ(bank_html_text(GetParam().html), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Table, BankHtml, testing::ValuesIn(kHtmlCases),
                         [](const testing::TestParamInfo<HtmlCase> &i) { return std::string(i.param.name); });

// Moodle's own format makes each line feed a break, as <br> is, beside the HTML it holds.
TEST(BankHtmlMoodle, LineFeedsAreBreaks) {
    EXPECT_EQ(bank_html_text("one\n<b>two</b>\n\nthree &amp; <br>four", true), "one\ntwo\n\nthree &\nfour");
}

// The table is searched by halves: every name in it must be found again.
TEST(BankHtmlEntities, EveryNameIsFound) {
    ASSERT_GT(kBankHtmlEntityCount, 2000u);
    for (size_t i = 0; i < kBankHtmlEntityCount; i++) {
        const BankHtmlEntity &e = kBankHtmlEntities[i];
        std::string text = bank_html_text("x&" + std::string(e.name) + ";");
        EXPECT_NE(text, "x&" + std::string(e.name) + ";") << e.name;
    }
}

} // namespace
