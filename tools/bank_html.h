// HTML as the text a browser shows, for the question texts learning platforms export: tags,
// comments, scripts and styles removed, line breaks where the page breaks lines, entities decoded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One named character reference: its name without "&" and ";", and the one or two code
// points it stands for (the second 0 when there is one).
struct BankHtmlEntity {
    const char *name;
    char32_t first, second;
};
extern const BankHtmlEntity kBankHtmlEntities[];
extern const size_t kBankHtmlEntityCount;

// The text an HTML fragment shows. Comments (<!-- ... -->, tags in them too) and the contents of
// <script> and <style> are dropped whole, as is an unclosed one to the end; <br> is a line break,
// and so is the edge of a block (a paragraph, a list item, a heading), once, but not at the very
// start or end of the text; other tags leave nothing, or a blank between table cells. Named and
// numeric character references are decoded ("&copy;", "&#169;", "&#xA9;"), the numbers 128 to
// 159 as Windows-1252 as browsers do; one that names no character stays as written. Runs of
// blanks become one, and none stays beside a line break. A line feed in the fragment (the
// GIFT escape \n) is a blank, as in a page's source, unless line_feed_breaks (Moodle's own
// format, which turns line feeds into <br>). The time taken grows with the fragment's length.
std::string bank_html_text(std::string_view html, bool line_feed_breaks = false);
