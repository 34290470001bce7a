// Terminal PC: the PC services on a real terminal through ncursesw, with raw input decoded by
// termkeys, attributes mapped by termattr, and the terminal restored on every way out.
#pragma once

#include "pc.h"

// Opens the terminal and answers its services; null (after a message on standard error)
// when standard input or output is not a terminal or the terminal cannot be set up. The
// backend's own messages on standard error begin with progname ("kovtest: ...") when given.
const PCSERVICES *pcTerminal(const char *progname = nullptr);
// On a terminal smaller than rows x cols: shows a centred notice (who needs what, the size
// now, how to go on) until a resize makes the terminal big enough, and then answers true with
// a blank screen of the new size; false when the user pressed Esc or q instead. At once true
// when the terminal is big enough. Sizes are columns x rows of the terminal itself.
bool pcTerminalAwaitSize(int rows, int cols, const char *who);
// Gives the terminal back to the user: the same as the services' restore().
void pcTerminalClose(void);
