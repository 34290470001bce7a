// Escaping untrusted text for the terminal: a strict UTF-8 walk that passes printable
// characters and spells out every control and every byte that decodes to nothing.
#include "visible.h"

#include <cstdio>

namespace {

void put_hex(std::string &out, unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", b);
    out += buf;
}

// Length of the valid, shortest-form UTF-8 sequence at s[i] (a scalar value, no surrogate),
// with its code point in cp; 0 when the bytes there are not one.
size_t utf8_sequence(std::string_view s, size_t i, char32_t &cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    size_t extra;
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, min = 0x80, cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, min = 0x800, cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, min = 0x10000, cp = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + extra >= s.size()) return 0;
    for (size_t k = 1; k <= extra; k++) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return extra + 1;
}

} // namespace

std::string text_visible(std::string_view utf8, bool keep_layout) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        size_t n = utf8_sequence(utf8, i, cp);
        if (n == 0) {
            put_hex(out, static_cast<unsigned char>(utf8[i]));
            i++;
            continue;
        }
        if (cp < 0x20 || cp == 0x7F) {
            if (keep_layout && (cp == '\t' || cp == '\n'))
                out += static_cast<char>(cp);
            else
                put_hex(out, static_cast<unsigned char>(cp));
        } else if (cp >= 0x80 && cp <= 0x9F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            out += buf;
        } else {
            out.append(utf8.substr(i, n));
        }
        i += n;
    }
    return out;
}
