// The help pair's stamp: CRC-32 by table, and the header name that carries the text's size and
// checksum, written by kovbank help and read back by the study guide before it trusts the pair.
#include "help_stamp.h"

#include <array>
#include <charconv>

const char kHelpIndexHeader[] = "KOV 55 HELP INDEX";

namespace {

constexpr std::array<uint32_t, 256> crc_table() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> kCrcTable = crc_table();

// A whole field of the stamp in the given base, nothing before or after it.
template <typename T>
bool parse_field(std::string_view text, int base, T &value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

uint32_t help_crc32(uint32_t crc, std::string_view bytes) {
    crc = ~crc;
    for (char b : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(b)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::string help_stamp_header(std::string_view text) {
    char crc[9];
    auto end = std::to_chars(crc, crc + sizeof crc - 1, help_crc32(0, text), 16).ptr;
    std::string hex(crc, end);
    return std::string(kHelpIndexHeader) + " " + std::to_string(text.size()) + " " + std::string(8 - hex.size(), '0') +
           hex;
}

HelpStamp help_stamp_parse(std::string_view name) {
    HelpStamp stamp;
    std::string_view head(kHelpIndexHeader);
    if (!name.starts_with(head) || name.size() == head.size() || name[head.size()] != ' ') return stamp;
    name.remove_prefix(head.size() + 1);
    size_t blank = name.find(' ');
    if (blank == std::string_view::npos || name.size() - blank - 1 != 8) return stamp;
    stamp.present =
        parse_field(name.substr(0, blank), 10, stamp.size) && parse_field(name.substr(blank + 1), 16, stamp.crc);
    return stamp;
}
