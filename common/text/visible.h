// Untrusted text made safe to print on a terminal: what a file or the environment supplied is
// shown with its control characters as visible escapes, so it can never drive the terminal.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 text with every C0 control, DEL, C1 control (U+0080 to U+009F) and byte that is
// not part of valid UTF-8 shown as an escape: "\x1b", "\x7f", "\u009b", "\xff". A backslash
// stays as it is. With keep_layout, tab and line feed pass unescaped (for output whose format
// has room for them).
std::string text_visible(std::string_view utf8, bool keep_layout = false);
