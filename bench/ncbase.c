/* The start-up and key-reply baseline the terminal meter compares the study guide with: a
 * minimal ncurses program drawing three framed, coloured windows over the full screen. */
#include <curses.h>
#include <locale.h>

enum { NWIN = 3 };

static WINDOW *wins[NWIN];
static const char *titles[NWIN] = {" Questions ", " Subjects ", " Score "};

/* The focused window's frame is drawn in its own colour, so that Tab has something to show. */
static void frame(int i, int focused) {
    WINDOW *w = wins[i];
    wattrset(w, COLOR_PAIR(focused ? 2 : 1) | (focused ? A_BOLD : 0));
    box(w, 0, 0);
    mvwaddstr(w, 0, 2, titles[i]);
    wattrset(w, COLOR_PAIR(1));
    wnoutrefresh(w);
}

static void fill(int i) {
    WINDOW *w = wins[i];
    int rows, cols;
    getmaxyx(w, rows, cols);
    wbkgdset(w, COLOR_PAIR(1) | ' ');
    werase(w);
    for (int r = 1; r < rows - 1 && r < 6; r++) mvwprintw(w, r, 2, "Line %d of window %d", r, i + 1);
    (void)cols;
}

int main(void) {
    setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    if (has_colors()) {
        start_color();
        init_pair(1, COLOR_WHITE, COLOR_BLUE);
        init_pair(2, COLOR_YELLOW, COLOR_BLUE);
    }
    int half = COLS / 2, top = LINES / 2;
    wins[0] = newwin(top, COLS, 0, 0);
    wins[1] = newwin(LINES - top, half, top, 0);
    wins[2] = newwin(LINES - top, COLS - half, top, half);
    int focus = 0;
    wnoutrefresh(stdscr);
    for (int i = 0; i < NWIN; i++) {
        fill(i);
        frame(i, i == focus);
    }
    doupdate();
    for (;;) {
        int k = getch();
        if (k == 'q' || k == 27 || k == ERR) break;
        if (k != '\t') continue;
        frame(focus, 0);
        focus = (focus + 1) % NWIN;
        frame(focus, 1);
        doupdate();
    }
    for (int i = 0; i < NWIN; i++) delwin(wins[i]);
    endwin();
    return 0;
}
