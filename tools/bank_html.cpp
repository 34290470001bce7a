// HTML fragments as the text a browser shows them: one pass over the fragment that drops what a
// page never shows, breaks lines where the page does, and decodes character references.
#include "bank_html.h"

#include <algorithm>
#include <cctype>

#include "bank.h"
#include "text.h"

namespace {

// Elements a browser lays out as blocks: their edges break the line.
constexpr std::string_view kBlockTags[] = {
    "address", "article", "aside",  "blockquote", "center", "dd",     "div",     "dl",  "dt", "fieldset",
    "figcaption", "figure", "footer", "form",     "h1",     "h2",     "h3",      "h4",  "h5", "h6",
    "header",  "hr",      "li",     "main",       "nav",    "ol",     "p",       "pre", "section", "table",
    "tr",      "ul",
};
// Table cells sit side by side: a blank keeps their words apart.
constexpr std::string_view kCellTags[] = {"td", "th"};
// Elements whose contents are never shown.
constexpr std::string_view kHiddenTags[] = {"script", "style"};

// The longest reference: "&CounterClockwiseContourIntegral;", and a number with as many digits.
constexpr size_t kLongestReference = 33;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

template <size_t N> bool listed(const std::string_view (&names)[N], std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The text being shown: blanks and block edges wait until the next visible character, so that
// none lands at the start or end of a line or of the text.
struct Shown {
    std::string text;
    bool blank = false; // a blank since the last visible character
    bool edge = false;  // a block edge since then

    bool at_line_start() const { return text.empty() || text.back() == '\n'; }
    void visible(std::string_view s) {
        if (!at_line_start()) {
            if (edge)
                text += '\n';
            else if (blank)
                text += ' ';
        }
        blank = edge = false;
        text += s;
    }
    void line_break() {
        if (edge && !at_line_start()) text += '\n';
        blank = edge = false;
        text += '\n';
    }
    std::string finish() {
        size_t first = text.find_first_not_of('\n'), last = text.find_last_not_of('\n');
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }
};

// "&#65;", "&#x41;": the code point, or 0 when the digits name none.
char32_t numeric_reference(std::string_view digits) {
    bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
    if (hex) digits.remove_prefix(1);
    if (digits.empty()) return 0;
    char32_t cp = 0;
    for (char c : digits) {
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : hex && std::isxdigit(static_cast<unsigned char>(c)) ? lower(c) - 'a' + 10
                                                                       : -1;
        if (d < 0) return 0;
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
        if (cp > 0x10FFFF) return 0;
    }
    return cp >= 0xD800 && cp <= 0xDFFF ? 0 : cp;
}

const BankHtmlEntity *named_reference(std::string_view name) {
    const BankHtmlEntity *end = kBankHtmlEntities + kBankHtmlEntityCount;
    const BankHtmlEntity *e = std::lower_bound(kBankHtmlEntities, end, name, [](const BankHtmlEntity &a, std::string_view n) {
        return std::string_view(a.name) < n;
    });
    return e != end && e->name == name ? e : nullptr;
}

// The reference s starts with ("&amp;..."), decoded onto out: the bytes it took, 0 for none.
size_t decode_reference(std::string_view s, Shown &out) {
    size_t semi = s.substr(0, kLongestReference).find(';');
    if (semi == std::string_view::npos || semi < 2) return 0;
    std::string_view name = s.substr(1, semi - 1);
    std::string utf8;
    if (name[0] == '#') {
        char32_t cp = numeric_reference(name.substr(1));
        if (cp == 0) return 0;
        size_t bad;
        // Pages written on Windows give its punctuation by number; browsers read them so.
        if (cp >= 0x80 && cp < 0xA0 && bank_cp1252_to_utf8(std::string(1, static_cast<char>(cp)), utf8, bad))
            ;
        else
            text_utf8_append(utf8, cp);
    } else {
        const BankHtmlEntity *e = named_reference(name);
        if (!e) return 0;
        text_utf8_append(utf8, e->first);
        if (e->second) text_utf8_append(utf8, e->second);
    }
    out.visible(utf8);
    return semi + 1;
}

// The position just past the first match of what (in lower case) at or after from, ignoring the
// case of s; npos when there is none.
size_t find_past_nocase(std::string_view s, std::string_view what, size_t from) {
    for (size_t i = from; i + what.size() <= s.size(); i++) {
        size_t k = 0;
        while (k < what.size() && lower(s[i + k]) == what[k]) k++;
        if (k == what.size()) return i + what.size();
    }
    return std::string_view::npos;
}

// A tag's name in lower case, without the "/" of an end tag.
std::string tag_name(std::string_view inner, bool &end_tag) {
    end_tag = !inner.empty() && inner[0] == '/';
    if (end_tag) inner.remove_prefix(1);
    std::string name;
    for (char c : inner) {
        if (!std::isalnum(static_cast<unsigned char>(c))) break;
        name += lower(c);
    }
    return name;
}

} // namespace

std::string bank_html_text(std::string_view s, bool line_feed_breaks) {
    Shown out;
    // Once no ">" follows, no later "<" can start a tag: the search is not made again.
    bool tags_closed = true;
    for (size_t i = 0; i < s.size();) {
        char c = s[i];
        bool tag_start = c == '<' && i + 1 < s.size() && (is_alpha(s[i + 1]) || s[i + 1] == '/' || s[i + 1] == '!');
        if (tag_start && s.substr(i, 4) == "<!--") {
            size_t end = s.find("-->", i + 4);
            i = end == std::string_view::npos ? s.size() : end + 3;
            continue;
        }
        size_t close = tag_start && tags_closed ? s.find('>', i) : std::string_view::npos;
        if (tag_start && close == std::string_view::npos) tags_closed = false;
        if (close != std::string_view::npos) {
            std::string_view inner = s.substr(i + 1, close - i - 1);
            bool end_tag;
            std::string name = tag_name(inner, end_tag);
            i = close + 1;
            if (name == "br") {
                out.line_break();
            } else if (listed(kBlockTags, name)) {
                out.edge = true;
            } else if (listed(kCellTags, name)) {
                out.blank = true;
            } else if (!end_tag && listed(kHiddenTags, name) && inner.back() != '/') {
                size_t past = find_past_nocase(s, "</" + name, i);
                size_t gt = past == std::string_view::npos ? past : s.find('>', past);
                i = gt == std::string_view::npos ? s.size() : gt + 1;
            }
            continue;
        }
        if (c == '&')
            if (size_t used = decode_reference(s.substr(i), out)) {
                i += used;
                continue;
            }
        if (c == '\n' && line_feed_breaks) {
            out.line_break();
        } else if (is_blank(c) || c == '\n') {
            out.blank = true;
        } else {
            out.visible(s.substr(i, 1));
        }
        i++;
    }
    return out.finish();
}
