// The study guide program: runs the study guide on the terminal, refusing a terminal too
// small for its 80 x 25 pages with a clear message instead of a garbled screen.
#include "kovtest.h"
#include "pc_term.h"

#include <cstdio>

int main(void) {
    const PCSERVICES *term = pcTerminal();
    if (!term) return 1;
    int cols = term->biosByte(PC_BDA_COLS), rows = term->biosByte(PC_BDA_ROWS) + 1;
    if (cols < 80 || rows < 25) {
        pcTerminalClose();
        std::fprintf(stderr,
                     "kovtest: the study guide needs a terminal of at least 80 columns and 25 rows; "
                     "this one has %d columns and %d rows.\n",
                     cols, rows);
        return 1;
    }
    pcUse(term);
    kovMain();
    pcTerminalClose();
    return 0;
}
