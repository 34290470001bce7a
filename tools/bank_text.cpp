// Texts between the CSV's UTF-8 and the code page 437 bytes of kovdata: strict UTF-8
// decoding, the code page lookup, the reasons a character cannot be stored, Windows-1252.
#include "bank.h"

#include <algorithm>
#include <cstdio>

#include "cp437.h"
#include "text.h"

namespace {

// Shown as a list in one message; a text with more than this is plainly in another script.
constexpr size_t kMaxListed = 8;

std::string code_point_name(char32_t cp) {
    char buf[16];
    snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    std::string name = buf;
    if (const Cp437Plain *p = cp437_plain_form(cp)) {
        name += std::string(" (write ") + (p->use[0] == ' ' ? "a blank" : p->use) + " instead";
        name += p->typography ? ", or give --typography)" : ")";
    }
    return name;
}

// Windows-1252's 0x80 to 0x9F; 0 marks the five bytes it leaves undefined. The rest of the
// code page is Latin-1, byte for code point.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Decodes the code point at s[i] and advances i; false for anything but shortest-form
// UTF-8 of a scalar value.
bool utf8_next(std::string_view s, size_t &i, char32_t &cp) {
    size_t n = text_utf8_decode(s, i, cp);
    i += n;
    return n != 0;
}

} // namespace

bool bank_text_from_utf8(BankText which, std::string_view utf8, std::string &cp437, std::vector<std::string> &out,
                         bool typography) {
    const std::string name = kBankTextColumns[which].name;
    cp437.clear();
    bool carriage_return = false;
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
        if (cp == U'\n') {
            cp437 += '\n';
            continue;
        }
        // A spreadsheet on Windows ends a line inside a cell with CR LF: one line feed.
        if (cp == U'\r') {
            if (i < utf8.size() && utf8[i] == '\n') continue;
            carriage_return = true;
            continue;
        }
        const Cp437Plain *plain = typography ? cp437_plain_form(cp) : nullptr;
        if (plain && plain->typography) {
            cp437 += plain->use;
            continue;
        }
        int ch = cp437_from_unicode(cp);
        std::vector<char32_t> *bad = ch < 0 ? &unshown : (ch == '\n' || ch == '\r') ? &breaking : nullptr;
        if (bad) {
            // A list past what a message shows is not kept: a text in another script would
            // otherwise be searched once for each of its characters.
            if (bad->size() <= kMaxListed && std::find(bad->begin(), bad->end(), cp) == bad->end()) bad->push_back(cp);
            // Held in its place, so that the length of the text is still checked.
            cp437 += '?';
            continue;
        }
        cp437 += static_cast<char>(ch);
    }
    if (carriage_return) out.push_back(name + " has a carriage return without a line feed");
    if (!unshown.empty()) {
        std::string msg =
            name + (unshown.size() == 1 ? " has a character" : " has characters") + " code page 437 cannot show: ";
        for (size_t k = 0; k < unshown.size() && k < kMaxListed; k++)
            msg += (k ? ", " : "") + code_point_name(unshown[k]);
        if (unshown.size() > kMaxListed) msg += ", ...";
        out.push_back(msg);
    }
    for (size_t k = 0; k < breaking.size() && k < kMaxListed; k++) {
        char32_t cp = breaking[k];
        char buf[96];
        snprintf(buf, sizeof buf, " has U+%04X, which code page 437 stores as byte 0x%02X, a line break",
                 static_cast<unsigned>(cp), static_cast<unsigned>(cp437_from_unicode(cp)));
        out.push_back(name + buf);
    }
    return !carriage_return && unshown.empty() && breaking.empty();
}

std::string bank_text_to_utf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char c : cp437) {
        // The editor's line break; the screen would draw the byte as a glyph.
        if (c == '\n')
            out += '\n';
        else
            cp437_append_utf8(out, static_cast<unsigned char>(c));
    }
    return out;
}

size_t bank_utf8_error_at(std::string_view text) {
    char32_t cp;
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        if (!utf8_next(text, i, cp)) return at;
    }
    return std::string_view::npos;
}

bool bank_utf8_has_multibyte(std::string_view text) {
    char32_t cp;
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        if (!utf8_next(text, i, cp))
            i = at + 1;
        else if (i - at > 1)
            return true;
    }
    return false;
}

bool bank_cp1252_to_utf8(std::string_view cp1252, std::string &utf8, size_t &bad) {
    utf8.clear();
    utf8.reserve(cp1252.size());
    for (size_t i = 0; i < cp1252.size(); i++) {
        auto b = static_cast<unsigned char>(cp1252[i]);
        char32_t cp = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
        if (cp == 0) {
            if (b == 0) {
                utf8 += '\0';
                continue;
            }
            bad = i;
            return false;
        }
        text_utf8_append(utf8, cp);
    }
    return true;
}

bool bank_utf8_to_cp1252(std::string_view utf8, std::string &cp1252, char32_t &bad) {
    cp1252.clear();
    bool ok = true;
    for (size_t i = 0; i < utf8.size();) {
        size_t at = i;
        char32_t cp;
        if (!utf8_next(utf8, i, cp)) {
            cp = static_cast<unsigned char>(utf8[at]);
            i = at + 1;
        }
        int byte = cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) ? static_cast<int>(cp) : -1;
        for (int k = 0; k < 32 && byte < 0; k++)
            if (kCp1252High[k] != 0 && kCp1252High[k] == cp) byte = 0x80 + k;
        if (byte < 0) {
            if (ok) bad = cp;
            ok = false;
            byte = '?';
        }
        cp1252 += static_cast<char>(byte);
    }
    return ok;
}

std::string bank_count(size_t n, std::string_view noun) {
    return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}
