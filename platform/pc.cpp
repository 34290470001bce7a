// The one pointer to the PC services in use; everything above the platform calls through it.
// Choosing a backend is the program's (terminal) or the test's (headless) first step.
#include "pc.h"

const PCSERVICES *pc = nullptr;

void pcUse(const PCSERVICES *services) { pc = services; }
