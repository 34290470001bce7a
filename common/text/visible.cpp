// Escaping untrusted text for the terminal: a strict UTF-8 walk that passes printable
// characters and spells out every control and every byte that decodes to nothing.
#include "visible.h"

#include "text.h"

#include <cstdio>

namespace {

void put_hex(std::string &out, unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", b);
    out += buf;
}

} // namespace

std::string text_visible(std::string_view utf8, bool keep_layout) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        size_t n = text_utf8_decode(utf8, i, cp);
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
