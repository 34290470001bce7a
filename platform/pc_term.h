// Terminal PC: the PC services on a real terminal through ncursesw, with raw input decoded by
// termkeys, attributes mapped by termattr, and the terminal restored on every way out.
#pragma once

#include "pc.h"

// Opens the terminal and answers its services; null (after a message on standard error)
// when standard input or output is not a terminal or the terminal cannot be set up.
const PCSERVICES *pcTerminal(void);
// Gives the terminal back to the user: the same as the services' restore().
void pcTerminalClose(void);
