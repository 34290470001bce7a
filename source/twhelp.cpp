// Help windows: the help index and help text file, the line lists read from them, and the
// modal help window with its topic list, page buttons and index of topics.
#include "tw.h"
#include "twctl.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A line list starts with room for this many entries and grows by kListGrow at a time.
constexpr int kListRoom = 101;
constexpr int kListGrow = 10;
// The list box counts its items in 16 bits: a longer topic ends at this line.
constexpr int kMaxLines = 32000;
// The rows under the topic list: the button area frame with the buttons inside it.
constexpr int kButtonRows = 5;

constexpr const char *kNoHelp = "NO HELP FOUND";

struct HelpButton {
    int16_t col;
    const char *label;
    TWPFI func;
};

constexpr HelpButton kButtons[] = {
    {.col = 2, .label = " Page DOWN ", .func = twHelpPGDN},
    {.col = 15, .label = " Page UP  ", .func = twHelpPGUP},
    {.col = 27, .label = "  INDEX  ", .func = twHelpIndexFunc},
    {.col = 38, .label = "  EXIT   ", .func = twHelpExit},
};

constexpr TWFLAG kListFlags = TWOBJ_GROUP | TWOBJ_MOUSEPRESS | TWLB_SCROLLBAR;
constexpr TWFLAG kButtonFlags = TWOBJ_GROUP | TWPB_SHADOW | TWOBJ_MOUSERELEASE;

bool is_index_key(const char *key) { return key && std::strcmp(key, twHelpIndexText) == 0; }

// The topic count of the loaded index; twHelpLoad keeps it within the records read.
int topic_count(void) {
    int32_t n = twHelpNdx[0].offset;
    return n < 0 ? 0 : n > TWHELPMAXTOPICS ? TWHELPMAXTOPICS : static_cast<int>(n);
}

TWLBOX *box_of(TWOBJ *lb) { return lb && lb->magic == TWMAGICOBJ ? static_cast<TWLBOX *>(lb->sys) : nullptr; }

// The list box a help button works on travels as the button's user datum.
TWOBJ *list_of_button(void *to) {
    TWOBJ *btn = static_cast<TWOBJ *>(to);
    return btn && btn->magic == TWMAGICOBJ ? static_cast<TWOBJ *>(btn->UserVar) : nullptr;
}

// Appends a copy of text, growing the list so that a null entry always fits after it.
bool list_append(TWLBOXITEM **list, int *count, int *room, const char *text) {
    if (*count + 1 >= *room) {
        int more = *room + kListGrow;
        auto *grown = static_cast<TWLBOXITEM *>(twRealloc(*list, sizeof(TWLBOXITEM) * static_cast<size_t>(more)));
        if (!grown) return false;
        std::memset(grown + *room, 0, sizeof(TWLBOXITEM) * kListGrow);
        *list = grown;
        *room = more;
    }
    char *copy = twStrdup(text);
    if (!copy) return false;
    (*list)[(*count)++].str = copy;
    return true;
}

// Reads one line of the help text into buf (TWHELPLINELEN + 1 bytes) without its line end;
// the characters past TWHELPLINELEN are dropped with the rest of the line, so that the tail
// of a long line never shows as a line of its own (nor ends the topic when it starts with
// "@"). A carriage return before the line feed goes too, as DOS text mode reads it.
// Returns false at the end of the file when no character was left; *at is set when the
// line begins with "@".
bool read_line(FILE *file, char *buf, bool *at) {
    int len = 0;
    long total = 0;
    int c = std::getc(file);
    if (c == EOF) return false;
    *at = c == '@';
    while (c != EOF && c != '\n') {
        if (len < TWHELPLINELEN) buf[len++] = static_cast<char>(c);
        total++;
        c = std::getc(file);
    }
    if (c == '\n' && len > 0 && total == len && buf[len - 1] == '\r') len--;
    buf[len] = '\0';
    return true;
}

// Reads the lines of the topic at the file position until a line beginning with "@" or
// the end of the file; a list that cannot grow ends where it is.
TWLBOXITEM *read_topic(TWLBOXITEM *list) {
    int count = 0, room = kListRoom;
    char line[TWHELPLINELEN + 1];
    bool at = false;
    while (count < kMaxLines && read_line(twHelpWin.file, line, &at) && !at)
        if (!list_append(&list, &count, &room, line)) break;
    return list;
}

// A name of the index: bytes up to and including a zero byte or a newline. Returns the
// stored length (the newline counts, the zero byte does not), -1 at the end of the file
// before a terminator, or TWHELPNAMESIZE when the name does not fit (the rest of it is
// read and dropped; the header's name, which is not used, is cut instead).
int read_name(FILE *file, int c, char *name, bool cut) {
    int len = 0;
    bool fits = true;
    for (;; c = std::getc(file)) {
        if (c == EOF) return -1;
        if (c == 0) break;
        if (len < TWHELPNAMESIZE - 1)
            name[len++] = static_cast<char>(c);
        else
            fits = false;
        if (c == '\n') break;
    }
    name[len] = '\0';
    return fits || cut ? len : TWHELPNAMESIZE;
}

// The decimal number after a name; offsets too large for 32 bits stay at the largest one,
// which no help text file reaches. Returns false when the file ends before a digit.
bool read_number(FILE *file, int32_t *value) {
    int c = std::getc(file);
    while (c != EOF && !std::isdigit(c)) c = std::getc(file);
    if (c == EOF) return false;
    int64_t v = 0;
    for (; c != EOF && std::isdigit(c); c = std::getc(file))
        if (v < INT32_MAX) v = v * 10 + (c - '0');
    *value = v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
    while (c != EOF && c < 0x20) c = std::getc(file);
    if (c != EOF) std::ungetc(c, file);
    return true;
}

// Help files are opened only when they are regular files: opening a FIFO waits for a writer
// before the first frame, and a device such as /dev/zero never ends. The open itself does not
// wait (O_NONBLOCK), and what it opened is checked, so a file swapped in between is caught too.
FILE *open_regular(const char *path) {
    if (!path) return nullptr;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE *f = fdopen(fd, "r");
    if (!f) close(fd);
    return f;
}

} // namespace

const char twHelpIndexText[] = "TWHELPTEXTINDEX";
TWHELPNDX twHelpNdx[TWHELPNDXSIZE];
TWHELPWIN twHelpWin = {.up = 0, .lf = 0, .lo = 15, .rt = 49, .colr = nullptr, .file = nullptr, .unused = {}, .var = 1};
int16_t xhkey = TWKEY_ESC;

// ---------------------------------------------------------------------------------------
// Help files and the index
// ---------------------------------------------------------------------------------------

int16_t twHelpOpen(const char *textfile, const char *indexfile) {
    // A second open replaces the first: its file is closed and its index forgotten, also
    // when the new files cannot be opened.
    twHelpClose();
    std::memset(twHelpNdx, 0, sizeof twHelpNdx);
    FILE *text = open_regular(textfile);
    if (!text) return -1;
    twHelpWin.file = text;
    FILE *index = open_regular(indexfile);
    if (!index) return -2;
    int16_t last = twHelpLoad(index, twHelpNdx);
    if (twFClose(index) != 0) return -3;
    return last;
}

// The index stays loaded after a close: a window's help still lists the topics, although
// none of them can be read until help is opened again.
int16_t twHelpClose(void) {
    if (!twHelpWin.file) return 0;
    int r = twFClose(twHelpWin.file);
    twHelpWin.file = nullptr;
    return static_cast<int16_t>(r);
}

void tw_HelpEnd(void) {
    twHelpClose();
    std::memset(twHelpNdx, 0, sizeof twHelpNdx);
}

int16_t twHelpLoad(FILE *file, TWHELPNDX *table) {
    if (!table) return -1;
    std::memset(table, 0, sizeof(TWHELPNDX) * TWHELPNDXSIZE);
    if (!file) return -1;
    int n = 0;
    for (int c = std::getc(file); c != EOF && n < TWHELPNDXSIZE; c = std::getc(file)) {
        char name[TWHELPNAMESIZE];
        int len = read_name(file, c, name, n == 0);
        int32_t offset = 0;
        if (len < 0 || !read_number(file, &offset)) break;
        // A name that does not fit the table is refused with its record.
        if (len >= TWHELPNAMESIZE) continue;
        std::memcpy(table[n].name, name, static_cast<size_t>(len) + 1);
        table[n].offset = offset;
        n++;
    }
    // A header that counts more topics than follow it would send the lookup into empty entries.
    if (n > 0) {
        if (table[0].offset > n - 1) table[0].offset = n - 1;
        if (table[0].offset < 0) table[0].offset = 0;
    }
    return static_cast<int16_t>(n - 1);
}

int16_t twHelpFind(const char *key) {
    if (!key || !*key || !twHelpWin.file) return 0;
    // The key is compared in upper case through a copy: a control's help key is often a
    // literal that must not be written.
    char upper[TWHELPNAMESIZE];
    size_t len = std::strlen(key);
    if (len >= TWHELPNAMESIZE) return 0;
    for (size_t i = 0; i <= len; i++) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[i])));
    int n = topic_count();
    for (int i = 1; i <= n; i++) {
        if (std::strcmp(twHelpNdx[i].name, upper) != 0) continue;
        FILE *f = twHelpWin.file;
        // An offset at or past the end of the text names a topic the file does not hold.
        if (std::fseek(f, 0, SEEK_END) != 0) return 0;
        long size = std::ftell(f);
        if (size < 0 || twHelpNdx[i].offset >= size) return 0;
        return std::fseek(f, twHelpNdx[i].offset, SEEK_SET) == 0 ? 1 : 0;
    }
    return 0;
}

int16_t twHelpIndexWord(const char *key, TWLBOXITEM *list) {
    if (!is_index_key(key) || !list) return 0;
    int n = topic_count(), count = 0;
    for (int i = 1; i <= n; i++) {
        char *copy = twStrdup(twHelpNdx[i].name);
        if (!copy) break;
        list[count++].str = copy;
    }
    return 1;
}

TWLBOXITEM *twHelpTextLoad(const char *key) {
    auto *list = static_cast<TWLBOXITEM *>(twAlloc(kListRoom, sizeof(TWLBOXITEM)));
    if (!list) return nullptr;
    if (twHelpIndexWord(key, list)) return list;
    if (twHelpFind(key)) return read_topic(list);
    list[0].str = twStrdup(kNoHelp);
    return list;
}

int16_t twHelpTextUnload(TWLBOXITEM *list) {
    if (!list) return 0;
    for (TWLBOXITEM *e = list; e->str; e++) twFree(const_cast<char *>(e->str));
    twFree(list);
    return 0;
}

// The new list is loaded before the old one goes, so that a box whose new content cannot
// be loaded keeps showing the old one.
int16_t twBuildNewHelp(TWOBJ *lb, const char *key) {
    TWLBOX *box = box_of(lb);
    if (!box) return -1;
    TWLBOXITEM *list = twHelpTextLoad(key);
    if (!list) return -1;
    twHelpTextUnload(box->items);
    box->items = list;
    twlb_init(lb);
    return 0;
}

// ---------------------------------------------------------------------------------------
// The help window
// ---------------------------------------------------------------------------------------

int16_t twHelpWindow(void *p) {
    TWOBJ *obj = static_cast<TWOBJ *>(p);
    if (obj && obj->magic == TWMAGICOBJ) return twHelpWord(obj->help);
    return twHelpWord(twHelpIndexText);
}

int16_t twHelpWord(const char *key) {
    if (!key || !*key) key = twHelpIndexText;
    const TWHELPWIN &hw = twHelpWin;
    int h = hw.lo - hw.up + 1, w = hw.rt - hw.lf + 1;
    // The topic list needs a row and a column inside its frame, above the button area.
    if (h < kButtonRows + 1 || w < 3) return 0;
    TWLBOXITEM *list = twHelpTextLoad(key);
    if (!list) return 0;

    TWCOLOR *wincolr = hw.colr ? hw.colr : twDefaultAttr(8);
    TWCOLOR *listcolr = hw.colr ? hw.colr : twDefaultAttr(6);
    TWCOLOR *btncolr = hw.colr ? hw.colr : twDefaultAttr(7);
    TWWIN *win = twCreateWin(nullptr, hw.up, hw.lf, hw.lo, hw.rt, nullptr, TWW_SHADOW | TWW_HIDDEN, 0, 0, nullptr,
                             wincolr, 0, nullptr);
    if (!win) {
        twHelpTextUnload(list);
        return 0;
    }
    twBox(win, h - kButtonRows, 0, h - 1, w - 1, twStdBorder(), win->colr ? win->colr->a4 : TWATTR_NORMAL, 0, 0,
          TWOF_FLUSH);
    twHelpWin.var = 1;
    TWOBJ *lb = twListBoxX(win, 0, 0, w - 2, h - kButtonRows, list, kListFlags, &twHelpWin.var,
                           is_index_key(key) ? NewHelpFunc : nullptr, nullptr, nullptr, listcolr, twBorderFromID(6));
    bool ok = lb != nullptr;
    for (const HelpButton &b : kButtons)
        if (ok)
            ok = twPushBtnX(win, h - 3, b.col, b.label, b.func, kButtonFlags, lb, nullptr, nullptr, btncolr) != nullptr;

    if (ok) {
        twStartForm(win, nullptr);
        twWinShow(win);
        win->filter = twHelpWinProc;
        int capflag = 0;
        void *capture = twMouGetCapture(&capflag);
        twMouSetCapture(win, 0);
        twProcessEvents();
        twMouSetCapture(capture, capflag);
    }
    // The box may show another list than the one loaded first (topic list, another topic).
    if (TWLBOX *box = box_of(lb)) list = box->items;
    twWinClose(win);
    twHelpTextUnload(list);
    return 0;
}

int16_t twHelpPGDN(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    if (TWOBJ *lb = list_of_button(to)) twSendMsg(TWM_LB_NEXTPAGE, lb, 0, 0, 0);
    return 0;
}

int16_t twHelpPGUP(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    if (TWOBJ *lb = list_of_button(to)) twSendMsg(TWM_LB_PREVPAGE, lb, 0, 0, 0);
    return 0;
}

int16_t twHelpExit(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    twPostMsg(TWM_QUIT, to, 0, 0, 0);
    return 0;
}

int16_t twHelpIndexFunc(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWOBJ *lb = list_of_button(to);
    if (!box_of(lb)) return -1;
    // A box with a function shows the topic list already.
    if (lb->func) return twSendMsg(TWM_SETFOCUS, lb, 0, 0, 0);
    if (twBuildNewHelp(lb, twHelpIndexText) == 0) lb->func = NewHelpFunc;
    // Taking the focus redraws the box; a box that cannot take it shows its new lines anyway.
    if (twSendMsg(TWM_SETFOCUS, lb, 0, 0, 0) != 0) twSendMsg(TWM_REDRAW, lb, 0, 0, 0);
    return 0;
}

int16_t NewHelpFunc(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWOBJ *lb = static_cast<TWOBJ *>(to);
    TWLBOX *box = box_of(lb);
    // An empty topic list has no line to follow.
    if (!box || !box->items || box->cur < 0 || box->cur > box->last || !box->items[box->cur].str) return 0;
    // The name is copied first: loading the topic frees the list it comes from.
    char *name = twStrdup(box->items[box->cur].str);
    if (!name) return 0;
    if (twBuildNewHelp(lb, name) == 0) {
        box->prev = 0;
        lb->func = nullptr;
    }
    twFree(name);
    twSendMsg(TWM_REDRAW, lb, 0, 0, 0);
    return 0;
}

int16_t twHelpWinProc(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    switch (msg) {
        // The help window is modal: the mouse acts only inside it. Presses and releases
        // elsewhere beep; a double click elsewhere is a press too, and drags, moves and the
        // wheel elsewhere are dropped so that nothing under the window follows the pointer.
        case TWM_MOUSEDOWN:
        case TWM_MOUSEUP:
        case TWM_DBLCLICK:
            if (twWinFromVoid(to) != wcurrent) {
                twBell();
                return -1;
            }
            break;
        case TWM_MOUSEDRAG:
        case TWM_MOUSEMOVE:
        case TWM_MOUSEWHEELUP:
        case TWM_MOUSEWHEELDOWN:
            if (twWinFromVoid(to) != wcurrent) return -1;
            break;
        case TWM_KEY: {
            int k = static_cast<uint16_t>(twParamKey(p1));
            if (twKeyIs(k, twkey.helpexit, true) || twKeyIs(k, twkey.help, true))
                return twPostMsg(TWM_QUIT, to, p1, p2, p3);
            if (twkey.mainmenu != 0 && static_cast<int16_t>(k) == twkey.mainmenu) return -1;
            break;
        }
        default: break;
    }
    return twDefaultWinFilter(msg, to, p1, p2, p3);
}

int16_t twHelpKey(int key) {
    int16_t old = twkey.help;
    twkey.help = static_cast<int16_t>(key);
    return old;
}

int16_t twHelpExitKey(int key) {
    int16_t old = xhkey;
    xhkey = static_cast<int16_t>(key);
    return old;
}
