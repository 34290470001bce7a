// Texts between the CSV's UTF-8 and the code page 437 bytes of kovdata: strict UTF-8
// decoding, the code page lookup, and the reasons a character cannot be stored.
#include "bank.h"

#include <algorithm>
#include <cstdio>

#include "cp437.h"

namespace {

// Typographic punctuation editors put in by themselves, with the plain character to use.
struct Hint {
    char32_t cp;
    const char *use;
};
constexpr Hint kHints[] = {
    {.cp = 0x2018, .use = "'"},  {.cp = 0x2019, .use = "'"},   {.cp = 0x201A, .use = "'"},  {.cp = 0x2032, .use = "'"},
    {.cp = 0x201C, .use = "\""}, {.cp = 0x201D, .use = "\""},  {.cp = 0x201E, .use = "\""}, {.cp = 0x2033, .use = "\""},
    {.cp = 0x2010, .use = "-"},  {.cp = 0x2011, .use = "-"},   {.cp = 0x2013, .use = "-"},  {.cp = 0x2014, .use = "-"},
    {.cp = 0x2212, .use = "-"},  {.cp = 0x2026, .use = "..."}, {.cp = 0x00D7, .use = "x"},
};

// Shown as a list in one message; a text with more than this is plainly in another script.
constexpr size_t kMaxListed = 8;

std::string code_point_name(char32_t cp) {
    char buf[16];
    snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    std::string name = buf;
    for (const Hint &h : kHints)
        if (h.cp == cp) name += std::string(" (write ") + h.use + " instead)";
    return name;
}

// Decodes the code point at s[i] and advances i; false for anything but shortest-form
// UTF-8 of a scalar value (no overlong forms, no surrogates, nothing above U+10FFFF).
bool utf8_next(std::string_view s, size_t &i, char32_t &cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    int extra;
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        i++;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, min = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, min = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, min = 0x10000, cp = lead & 0x07;
    } else {
        return false;
    }
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; k++) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
    return true;
}

} // namespace

bool bank_text_from_utf8(BankText which, std::string_view utf8, std::string &cp437, std::vector<std::string> &out) {
    const std::string name = kBankTextColumns[which].name;
    cp437.clear();
    bool line_break = false;
    std::vector<char32_t> unshown, breaking;
    for (size_t i = 0; i < utf8.size();) {
        size_t at = i;
        char32_t cp;
        if (!utf8_next(utf8, i, cp)) {
            char buf[64];
            snprintf(buf, sizeof buf, " is not valid UTF-8 (byte 0x%02X at byte %zu)",
                     static_cast<unsigned char>(utf8[at]), at + 1);
            out.push_back(name + buf);
            return false;
        }
        if (cp == U'\n' || cp == U'\r') {
            line_break = true;
            continue;
        }
        int ch = cp437_from_unicode(cp);
        std::vector<char32_t> *bad = ch < 0 ? &unshown : (ch == '\n' || ch == '\r') ? &breaking : nullptr;
        if (bad) {
            if (std::find(bad->begin(), bad->end(), cp) == bad->end()) bad->push_back(cp);
            continue;
        }
        cp437 += static_cast<char>(ch);
    }
    if (line_break) out.push_back("line breaks are not allowed in " + name);
    if (!unshown.empty()) {
        std::string msg =
            name + (unshown.size() == 1 ? " has a character" : " has characters") + " code page 437 cannot show: ";
        for (size_t k = 0; k < unshown.size() && k < kMaxListed; k++)
            msg += (k ? ", " : "") + code_point_name(unshown[k]);
        if (unshown.size() > kMaxListed) msg += ", ...";
        out.push_back(msg);
    }
    for (char32_t cp : breaking) {
        char buf[96];
        snprintf(buf, sizeof buf, " has U+%04X, which code page 437 stores as byte 0x%02X, a line break",
                 static_cast<unsigned>(cp), static_cast<unsigned>(cp437_from_unicode(cp)));
        out.push_back(name + buf);
    }
    return !line_break && unshown.empty() && breaking.empty();
}

std::string bank_text_to_utf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char c : cp437) cp437_append_utf8(out, static_cast<unsigned char>(c));
    return out;
}
