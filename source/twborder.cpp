// Borders, colour schemes and shadows: the built-in tables and the lists made from them, the
// window frame with its title and scroll bars, drop shadows, boxes and half shadows.
#include "tw.h"

#include <cstddef>
#include <cstring>

// The colours 0 to 7 and the bits bold and blink add up to one text attribute, and bg is the
// factor that moves a colour into the background bits: tw.white + tw.blue * tw.bg is 7 + 16 =
// 0x17. dflt is no attribute; twBox takes -1 as the frame colour of the window's own scheme.
const TWCOLORATTR tw = {.black = 0,
                        .blue = 1,
                        .green = 2,
                        .cyan = 3,
                        .red = 4,
                        .magenta = 5,
                        .brown = 6,
                        .white = 7,
                        .bold = 8,
                        .blink = 128,
                        .bg = 16,
                        .dflt = -1};

// Null until a built list is stored here. The lookups and both add functions search these two
// globals, whichever list they are handed.
LLIST *twBorderList = nullptr;
LLIST *twColorSchemeList = nullptr;

// twAddBorder copies all the characters with one memcpy that starts at tb, so a member moved or
// inserted between tb and sbarbg must fail to compile here.
static_assert(offsetof(TWBORDER, sbarbg) - offsetof(TWBORDER, tb) == TWBORDERCHARS - 1,
              "the 22 frame characters lie side by side in member order");

// Frame characters in member order: tb lb bb rb tlc trc blc brc tm lm bm rm middle hrule
// vrule vsbar hsbar ubtn lbtn dbtn rbtn sbarbg (code page 437).
const TWBORDERDATA twBorderData[] = {
    {1, {0xC4, 0xB3, 0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9, 0xC2, 0xC3, 0xC1,
         0xB4, 0xC5, 0xC4, 0xB3, 0xFE, 0xFE, 0x18, 0x1B, 0x19, 0x1A, 0xB0}},
    {2, {0xCD, 0xBA, 0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC, 0xCB, 0xCC, 0xCA,
         0xB9, 0xCE, 0xCD, 0xBA, 0xFE, 0xFE, 0x1E, 0x11, 0x1F, 0x10, 0xB1}},
    {3, {0xCD, 0xB3, 0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE, 0xD1, 0xC6, 0xCF,
         0xB5, 0xD8, 0xCD, 0xB3, 0xFE, 0xFE, 0x18, 0x1B, 0x19, 0x1A, 0xB0}},
    {4, {0xC4, 0xBA, 0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD, 0xD2, 0xC7, 0xD0,
         0xB6, 0xD7, 0xC4, 0xBA, 0xB2, 0xB2, 0x1E, 0x11, 0x1F, 0x10, 0xB0}},
    {5, {0xDF, 0xDB, 0xDC, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB,
         0xDB, 0xDB, 0xDB, 0xDB, 0xB2, 0xB2, 0x18, 0x1B, 0x19, 0x1A, 0xB1}},
    {6, {0xC4, 0xB3, 0xC4, 0xB3, 0xDA, 0xBF, 0xC3, 0xB4, 0xC2, 0xC3, 0xC1,
         0xB4, 0xC5, 0xC4, 0xB3, 0xFE, 0xFE, 0x18, 0x1B, 0x19, 0x1A, 0xB0}},
    {0, {}},
};

// a1 frame, a3 title, a5 text for windows; controls give the slots their own roles.
const TWCOLORDATA twColorData[20] = {
    {1, {0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}},  {2, {0x31, 0x37, 0x1F, 0x17, 0x30, 0xFF, 0xFF, 0x30}},
    {3, {0x17, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},  {4, {0x1B, 0x1B, 0x1F, 0x1B, 0x1B, 0x00, 0x30, 0x00}},
    {5, {0x1B, 0x1B, 0x13, 0x13, 0x19, 0x00, 0x30, 0x00}},  {6, {0x1B, 0x1B, 0x71, 0x1B, 0x71, 0x00, 0x10, 0x00}},
    {7, {0x4F, 0x71, 0x71, 0x1B, 0x71, 0x00, 0x10, 0x00}},  {8, {0x1B, 0x1B, 0x1F, 0x1B, 0x1F, 0x00, 0x30, 0x00}},
    {9, {0x4E, 0x4E, 0x4F, 0x4F, 0x4F, 0x00, 0x00, 0x00}},  {10, {0x4F, 0x20, 0x27, 0x00, 0x00, 0x00, 0x30, 0x00}},
    {11, {0x4F, 0x30, 0x37, 0x00, 0x00, 0x00, 0x30, 0x00}}, {12, {0x4F, 0x30, 0x37, 0x00, 0x00, 0x00, 0x30, 0x00}},
    {13, {0x4F, 0x70, 0x73, 0x70, 0x00, 0x00, 0x00, 0x00}}, {14, {0x4F, 0x70, 0x73, 0x70, 0x00, 0x00, 0x00, 0x00}},
    {15, {0x4F, 0x70, 0x73, 0x73, 0x70, 0x00, 0x30, 0x00}}, {16, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {17, {0x1F, 0x71, 0x70, 0x4F, 0x17, 0x00, 0x00, 0x00}}, {18, {0x17, 0x71, 0x70, 0x4F, 0x7F, 0x00, 0x00, 0x00}},
    {19, {0x70, 0x00, 0x70, 0x07, 0x7F, 0x0F, 0x73, 0x00}}, {0, {}},
};

// The ids match those of the colour table, so a control asks for the same id on either kind of
// screen. The row with id 0 ends the table for twBuildColorSchemeList.
const TWCOLORDATA twMonoData[20] = {
    {1, {0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}},  {2, {0x07, 0x07, 0x0F, 0x0F, 0x70, 0x70, 0x70, 0x70}},
    {3, {0x70, 0x70, 0x70, 0x70, 0x07, 0x70, 0x00, 0x00}},  {4, {0x0F, 0x0F, 0x0F, 0x0F, 0x70, 0x70, 0x70, 0x70}},
    {5, {0x8F, 0x8F, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70}},  {6, {0x70, 0x70, 0x07, 0x07, 0x70, 0x00, 0x00, 0x00}},
    {7, {0x70, 0x70, 0x07, 0x07, 0x70, 0x00, 0x00, 0x00}},  {8, {0x70, 0x70, 0x07, 0x07, 0x70, 0x00, 0x00, 0x00}},
    {9, {0x70, 0x70, 0x7F, 0x7F, 0x70, 0x00, 0x00, 0x00}},  {10, {0x7F, 0x70, 0x70, 0x00, 0x00, 0x00, 0x70, 0x00}},
    {11, {0x7F, 0x70, 0x70, 0x00, 0x00, 0x00, 0x70, 0x00}}, {12, {0x7F, 0x70, 0x70, 0x00, 0x00, 0x00, 0x70, 0x00}},
    {13, {0x70, 0x09, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00}}, {14, {0x70, 0x09, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {15, {0x7F, 0x70, 0x70, 0x70, 0x70, 0x00, 0x70, 0x00}}, {16, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {17, {0x0F, 0x10, 0x70, 0x0F, 0x07, 0x00, 0x00, 0x00}}, {18, {0x0F, 0x10, 0x70, 0x0F, 0x07, 0x00, 0x00, 0x00}},
    {19, {0x7F, 0x70, 0x70, 0x07, 0x70, 0x70, 0x70, 0x07}}, {0, {}},
};

// NO_COLOR's own look: plain text everywhere, and reverse video on exactly two things, the
// control that has the focus and the chosen item of a list, so that where the keys go shows
// without any colour. Frames and text 07, titles bright; a focused text editor shows its
// frame and its text (a6) reversed. Roles as in the colour table.
const TWCOLORDATA twNoColorData[20] = {
    {1, {0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}},  {2, {0x07, 0x07, 0x0F, 0x07, 0x07, 0x07, 0x07, 0x07}},
    {3, {0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}},  {4, {0x07, 0x07, 0x0F, 0x07, 0x07, 0x07, 0x07, 0x07}},
    {5, {0x07, 0x07, 0x0F, 0x07, 0x07, 0x07, 0x07, 0x07}},  {6, {0x07, 0x70, 0x07, 0x70, 0x07, 0x07, 0x07, 0x07}},
    {7, {0x70, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}},  {8, {0x07, 0x07, 0x0F, 0x07, 0x07, 0x07, 0x07, 0x07}},
    {9, {0x07, 0x07, 0x0F, 0x07, 0x07, 0x07, 0x07, 0x07}},  {10, {0x70, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}},
    {11, {0x70, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}}, {12, {0x70, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}},
    {13, {0x70, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}}, {14, {0x70, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}},
    {15, {0x70, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}}, {16, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {17, {0x70, 0x07, 0x07, 0x07, 0x07, 0x70, 0x07, 0x07}}, {18, {0x07, 0x70, 0x07, 0x70, 0x07, 0x07, 0x07, 0x07}},
    {19, {0x70, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}}, {0, {}},
};

// Nonzero wins over the monitor type in twSchemeTable. It counts when a scheme list is built; a
// list that already exists keeps its attributes.
int twNoColor = 0;

const TWCOLORDATA *twSchemeTable(void) {
    if (twNoColor) return twNoColorData;
    return twColorMon() ? twColorData : twMonoData;
}

namespace {

// The scheme slot is 16 bits wide and the screen attribute 8, so only the low byte is used; a
// window without a scheme gets 7.
uint8_t frame_attr(const TWWIN *win) { return static_cast<uint8_t>(win->colr ? win->colr->a1 : 7); }

// Maps the first line shown to a thumb offset from 0 to track. The track is shown less 3, for the
// two arrows and the thumb's own cell. With size 200, shown 23 and first 50, range is 177, track
// 20 and pct 28, which gives offset 5.
uint16_t slider(int size, int shown, int first) {
    int range = size - shown, track = shown - 3;
    if (track < 0) track = 0;
    // Content that exactly fills the view has range 0 and must not reach the division.
    int pct = range ? first * 100 / range : 0;
    int pos = pct == 0 ? 0 : pct == 100 ? track : pct * track / 100;
    // The thumb rests at the start only when nothing is scrolled off: first 1 of range 177 gives
    // pct 0 and is raised to 1. The clamp to track has to follow, as a bar with track 0 has no
    // cell 1.
    if (pos == 0 && first != 0) pos = 1;
    if (pos > track) pos = track;
    return static_cast<uint16_t>(pos);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Lookups and list building
// ---------------------------------------------------------------------------------------

int16_t tw_search_border_list(LLINK *node, TWPARAM id) {
    // The cast from node to record holds only while link is the first member of TWBORDER.
    if (reinterpret_cast<TWBORDER *>(node)->id != id) return 0;
    // A match is handed back through the list's current node, which twBorderFromID reads
    // afterwards; the return value only says that there was one.
    LLMakeMeCurrent(node);
    return 1;
}

// Same contract as tw_search_border_list, with link as the first member of TWCOLOR.
int16_t tw_search_scheme_list(LLINK *node, TWPARAM id) {
    if (reinterpret_cast<TWCOLOR *>(node)->id != id) return 0;
    LLMakeMeCurrent(node);
    return 1;
}

// A successful lookup moves the current node of twBorderList, so code that walks the list by its
// current node must not call this on the way. Null when the list is not built or the id is
// unknown.
TWBORDER *twBorderFromID(int id) {
    if (twBorderList && LLVisitAll(twBorderList, tw_search_border_list, static_cast<TWPARAM>(id)))
        return reinterpret_cast<TWBORDER *>(LLGetCurrent(twBorderList));
    return nullptr;
}

TWBORDER *twStdBorder(void) { return twBorderFromID(1); }

// Id 0 means no scheme: it ends the tables and twAddColorScheme refuses it, so it is answered
// without a search.
TWCOLOR *twColorFromID(int id) {
    if (id == 0 || !twColorSchemeList) return nullptr;
    if (LLVisitAll(twColorSchemeList, tw_search_scheme_list, static_cast<TWPARAM>(id)))
        return reinterpret_cast<TWCOLOR *>(LLGetCurrent(twColorSchemeList));
    return nullptr;
}

TWCOLOR *twDefaultAttr(int id) {
    // The table is chosen at the first use. The global stays null until the build returns, so
    // twColorFromID finds nothing meanwhile and each table row gets a record of its own.
    if (!twColorSchemeList) twColorSchemeList = twBuildColorSchemeList(twSchemeTable());
    return twColorFromID(id);
}

// Adds a border or redefines one. An id already in twBorderList has its characters replaced in
// place, so pointers held to that record see the new frame.
TWBORDER *twAddBorder(LLIST *list, int id, const uint8_t *chars) {
    // A zero first character marks an empty definition; chars must otherwise hold TWBORDERCHARS
    // bytes.
    if (!list || !chars || chars[0] == 0) return nullptr;
    TWBORDER *b = twBorderFromID(id);
    if (!b) {
        b = static_cast<TWBORDER *>(LLAlloc(1, sizeof(TWBORDER)));
        if (!b) return nullptr;
    }
    b->id = static_cast<uint16_t>(id);
    std::memcpy(&b->tb, chars, TWBORDERCHARS);
    // A record found by id is linked already and must not be put on a second list. Only a new one,
    // whose link.list has to start out null, is appended, so the LLFree below never frees a record
    // that is in use.
    if (!b->link.list && LLPutTail(list, &b->link) < 0) {
        LLFree(b);
        return nullptr;
    }
    return b;
}

// Works as twAddBorder does: a known id is recoloured in place on the list it is on, a new one is
// appended to list, and null means that nothing was added.
TWCOLOR *twAddColorScheme(LLIST *list, int id, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    if (!list || id == 0) return nullptr;
    TWCOLOR *c = twColorFromID(id);
    if (!c) {
        c = static_cast<TWCOLOR *>(LLAlloc(1, sizeof(TWCOLOR)));
        if (!c) return nullptr;
    }
    c->id = static_cast<uint16_t>(id);
    int16_t *slot[8] = {&c->a1, &c->a2, &c->a3, &c->a4, &c->a5, &c->a6, &c->a7, &c->a8};
    int value[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
    for (int i = 0; i < 8; i++) *slot[i] = static_cast<int16_t>(value[i]);
    if (!c->link.list && LLPutTail(list, &c->link) < 0) {
        LLFree(c);
        return nullptr;
    }
    return c;
}

// The caller owns the list and has to store it in twBorderList before twBorderFromID can find its
// entries. The data must end with an id of 0.
LLIST *twBuildBorderList(const TWBORDERDATA *data) {
    LLIST *list = LLCreate();
    if (!list) return nullptr;
    // A row that cannot be added is skipped, so short memory gives a shorter list and not a null
    // one.
    for (; data->id != 0; data++) twAddBorder(list, data->id, data->chars);
    return list;
}

LLIST *twBuildColorSchemeList(const TWCOLORDATA *data) {
    LLIST *list = LLCreate();
    if (!list) return nullptr;
    for (; data->id != 0; data++) {
        const int16_t *a = data->a;
        twAddColorScheme(list, data->id, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    }
    return list;
}

// ---------------------------------------------------------------------------------------
// Frames and shadows
// ---------------------------------------------------------------------------------------

void twWinSetVSlider(TWWIN *win) { win->vslider = slider(win->nr, win->vp.depth, win->vp.up); }

// Columns take the place of rows: nc is the whole width, vp.width the part shown and vp.lf the
// first column shown.
void twWinSetHSlider(TWWIN *win) { win->hslider = slider(win->nc, win->vp.width, win->vp.lf); }

void twTopBorderTitle(TWWIN *win, const char *title, uint8_t attr, TWFLAG flags) {
    if (!title) return;
    int n = static_cast<int>(std::strlen(title));
    // The free cells between the corners. With width 20 and a title of 6, s is 12: a centred title
    // starts 6 cells in, a right one 12 cells in and ends beside the corner. TWW_TITLERIGHT wins
    // when both flags are set.
    int s = win->ob.width - n - 2;
    int offset = (flags & TWW_TITLERIGHT) ? s : (flags & TWW_TITLELEFT) ? 0 : s / 2;
    // A title longer than the room between the corners is clipped to that room.
    if (offset < 0) offset = 0;
    int col = win->ob.lf + 1 + offset;
    for (int i = 0; i < n && col < win->ob.rt; i++, col++)
        twPutBCA(win, win->ob.up, col, static_cast<uint8_t>(title[i]), attr);
}

void twWinBorder(TWWIN *win) {
    const TWBORDER *b = win->bstyl;
    if (!b) return;
    const TWBOX &o = win->ob;
    uint8_t a = frame_attr(win);
    // With a scroll bar the whole side is drawn as bar background first; the thumb and arrows go
    // over it further down.
    uint8_t right = (win->flags & TWW_VSCROLL) ? b->sbarbg : b->rb;
    uint8_t bottom = (win->flags & TWW_HSCROLL) ? b->sbarbg : b->bb;
    twPutBCA(win, o.up, o.lf, b->tlc, a);
    twPutBCA(win, o.lo, o.lf, b->blc, a);
    for (int c = o.lf + 1; c <= o.rt - 1; c++) {
        twPutBCA(win, o.up, c, b->tb, a);
        twPutBCA(win, o.lo, c, bottom, a);
    }
    // In a frame one column wide the right corners would overwrite the left ones.
    if (o.width >= 2) {
        twPutBCA(win, o.up, o.rt, b->trc, a);
        twPutBCA(win, o.lo, o.rt, b->brc, a);
    }
    for (int r = o.up + 1; r <= o.lo - 1; r++) {
        twPutBCA(win, r, o.lf, b->lb, a);
        twPutBCA(win, r, o.rt, right, a);
    }
    // The title lies on the top line, so it has to come after the line is drawn.
    if (win->title) twTopBorderTitle(win, win->title, static_cast<uint8_t>(win->colr ? win->colr->a3 : 7), win->flags);
    if (win->flags & TWW_VSCROLL) {
        // The offset is worked out afresh at each drawing, so the thumb follows the present scroll
        // position. The arrows come after it and win in a short bar: with two rows inside, the
        // thumb falls on lo - 1 and the down arrow covers it.
        twWinSetVSlider(win);
        twPutBCA(win, o.up + 2 + win->vslider, o.rt, b->vsbar, a);
        twPutBCA(win, o.up + 1, o.rt, b->ubtn, a);
        twPutBCA(win, o.lo - 1, o.rt, b->dbtn, a);
    }
    if (win->flags & TWW_HSCROLL) {
        twWinSetHSlider(win);
        twPutBCA(win, o.lo, o.lf + 2 + win->hslider, b->hsbar, a);
        twPutBCA(win, o.lo, o.lf + 1, b->lbtn, a);
        twPutBCA(win, o.lo, o.rt - 1, b->rbtn, a);
    }
}

// Recolours one cell and leaves its character, so what lies under a shadow stays readable. The
// position is in the parent's coordinates, because a shadow falls outside its own window.
void twPutBA(TWWIN *win, int row, int col, uint8_t attr) {
    if (!win) return;
    int r = row, c = col;
    if (!twLcToPc(win->parent, &r, &c)) return;
    // A shadow may run past the screen edge; those cells are dropped here, before the image is
    // indexed.
    if (r < 0 || c < 0 || r >= twcrt->rows || c >= twcrt->cols) return;
    // Each cell is a character byte and then an attribute byte: row 2, column 5 of an 80-column
    // screen is cell 165, attribute byte 331.
    twcrt->image[(static_cast<size_t>(r) * twcrt->cols + c) * 2 + 1] = attr;
}

// The shadow is set off one row down and two columns right. A window on rows 2 to 5 and columns 10
// to 20 shades row 6 from column 12 to 22, and columns 21 and 22 on rows 3 to 5; the bottom strip
// covers the corner.
void twWinShadow(TWWIN *win) {
    const TWBOX &o = win->ob;
    for (int c = o.lf + 2; c <= o.rt + 2; c++) twPutBA(win, o.lo + 1, c, TWSHADOWATTR);
    for (int r = o.up + 1; r <= o.lo; r++) {
        twPutBA(win, r, o.rt + 1, TWSHADOWATTR);
        twPutBA(win, r, o.rt + 2, TWSHADOWATTR);
    }
}

int16_t twAdjBorderObjs(TWWIN *win) {
    if (!win || !win->bol) return 0;
    // The next link is read after the message returns, so a handler must not remove its object
    // from the list.
    for (LLINK *l = win->bol->objs.head; l; l = l->next) twSendMsg(TWM_ADJBORDER, l, 0, 0, 0);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Boxes drawn by controls
// ---------------------------------------------------------------------------------------

void twBox(TWWIN *win, int up, int lf, int lo, int rt, TWBORDER *border, int attr, int vslider, int hslider, int mode) {
    if (!win || !border) return;
    // The default is put in before the flush test, so a TWOF_FLUSH in twof_sysdflt counts too.
    if (mode < 0) mode = twof_sysdflt;
    bool flush = (mode & TWOF_FLUSH) != 0;
    // The cells are written without the flush bit, and the screen is updated once at the end
    // instead of once a cell.
    if (flush) mode = (mode & ~TWOF_FLUSH) | TWOF_SCREEN;
    uint8_t a = static_cast<uint8_t>(attr == -1 ? (win->colr ? win->colr->a1 : 7) : attr);
    // Here a slider value both switches the bar on and places the thumb, counting from 1: with
    // hslider 1 the thumb is at lf + 2, next to the left arrow, and 0 means no bar. The window's
    // own vslider and hslider count from 0.
    uint8_t bottom = hslider > 0 ? border->sbarbg : border->bb;
    uint8_t right = vslider > 0 ? border->sbarbg : border->rb;
    auto put = [&](int r, int c, uint8_t ch) { twWinPutCAX(win, r, c, ch, a, mode); };
    put(up, lf, border->tlc);
    put(lo, lf, border->blc);
    for (int c = lf + 1; c <= rt - 1; c++) {
        put(up, c, border->tb);
        put(lo, c, bottom);
    }
    if (rt > lf) {
        put(up, rt, border->trc);
        put(lo, rt, border->brc);
    }
    for (int r = up + 1; r <= lo - 1; r++) {
        put(r, lf, border->lb);
        put(r, rt, right);
    }
    if (hslider > 0) {
        put(lo, lf + 1, border->lbtn);
        put(lo, lf + hslider + 1, border->hsbar);
        // Drawn after the thumb, so the right arrow stays visible when the slider value reaches
        // its cell.
        put(lo, rt - 1, border->rbtn);
    }
    if (vslider > 0) {
        put(up + 1, rt, border->ubtn);
        put(up + vslider + 1, rt, border->vsbar);
        put(lo - 1, rt, border->dbtn);
    }
    if (flush) twUpdateVIO();
}

// The row is the control's bottom row. With row 10, col 5, width 8 and height 3, upper half blocks
// fill row 11 from column 6 to 13; column 13 gets full blocks on rows 10 and 9 and a lower half
// block on row 8. A height of 1 leaves just the lower half block beside the control.
void DrawHalfShadow(TWWIN *win, int row, int col, int width, int height, uint8_t attr) {
    for (int c = col + 1; c <= col + width; c++) twWinPutCAX(win, row + 1, c, 0xDF, attr, TWOF_SCREEN);
    for (int i = 0; i < height; i++)
        twWinPutCAX(win, row - i, col + width, i == height - 1 ? 0xDC : 0xDB, attr, TWOF_SCREEN);
}
