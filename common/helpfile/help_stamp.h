// The stamp that ties a help index to its help text: the text's size and CRC-32 carried in the
// name of the index's header record, which the help reader skips, so that old pairs still open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The header record's name of every help index, stamped or not.
extern const char kHelpIndexHeader[];

// CRC-32 (the one of zip and PNG) of bytes, continued from crc: start with 0 and feed the text
// in pieces of any size.
uint32_t help_crc32(uint32_t crc, std::string_view bytes);

// The header name of the index of this text: "KOV 55 HELP INDEX 1234 cbf43926", 37 bytes at
// most, within the 39 the help index keeps of a name.
std::string help_stamp_header(std::string_view text);

// What a header name says of the text: no stamp (an index from before stamps, or from
// elsewhere), or the size and CRC-32 the text had when the index was written.
struct HelpStamp {
    bool present = false;
    uint64_t size = 0;
    uint32_t crc = 0;
};
HelpStamp help_stamp_parse(std::string_view header_name);
