// Entry fields: one-row text controls shaped by an input mask (literals stay in place, the
// mask list says what each editable position accepts): creation, keys, mouse, drawing.
#include "tw.h"
#include "twctl.h"

#include <cstring>

namespace {

constexpr const char *kModule = "twstrfld";
// The entry field's mouse handler reports itself as part of the mouse module.
constexpr const char *kMouseModule = "twmouse";

// The lines its control checks report, one for each operation (see twObjCheck).
enum CheckLine : int {
    LINE_EXEC = 313,
    LINE_MOUSE = 39,
};

// What twEntryFldX uses when the caller passes all ones: a string field that the restore
// key may reload, starting its own group.
// The higher of the two TWEF_STRING bits, as the standard flags carry it.
constexpr TWFLAG kStringBit = 0x08000000;
constexpr TWFLAG kStdFieldFlags = kStringBit | TWEF_RESTORE | TWOBJ_GROUP;
constexpr TWFLAG kAllOnes = 0xFFFFFFFF;

// Reshaping and display texts: a field is never longer than TWMAXMASK positions.
constexpr int kScratch = TWMAXMASK + 1;

// The TWEFLD sits directly behind its TWOBJ in one allocation (see twCreateEFld), so the pointer
// lives exactly as long as the control and is not freed on its own.
TWEFLD *fld_of(TWOBJ *obj) { return static_cast<TWEFLD *>(obj->obj); }

int16_t send(int16_t msg, TWOBJ *obj, TWPARAM p1 = 0) { return twSendMsg(msg, obj, p1, 0, 0); }

// A position is editable when its mask character is in twMaskList; any other character is a
// literal. Position strlen(mask) may be asked too: the terminator is never found in the list, so
// it counts as not editable.
bool is_editable(const char *mask, int pos) {
    return twFindMaskCh(twMaskList, static_cast<uint8_t>(mask[pos])) != nullptr;
}

int length_of(const char *text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

int16_t redraw(TWOBJ *obj) { return send(TWM_REDRAW, obj); }

// Typing one character at the cursor. A pending clear empties the field first and the
// character lands on the first editable position, so that is the position whose mask
// character must accept it; a refused character leaves the field and the pending clear alone.
int16_t type_char(TWOBJ *obj, int ch, bool insert) {
    TWEFLD *f = fld_of(obj);
    bool pending = (f->flags & TWEFLD_CLEARPENDING) != 0;
    int at = pending ? twMaskFirstPos(f->mask) : f->cur;
    // The test may convert the character: 'b' under an 'A' comes back as 'B', '7' comes back as 0.
    // Minus one means the position is a literal, which happens when the mask has nothing editable.
    // Only a positive result is stored.
    int c = twTestMask(ch & 0xFF, static_cast<uint8_t>(f->mask[at]));
    if (c <= 0 || (obj->flags & TWOBJ_DISABLED)) {
        twBell();
        return 0;
    }
    // The blanks also wipe the literals, so the mask is laid over them again: "12/34" under
    // "99/99" becomes five blanks and then "  /  ". The home message must come before the store
    // below, which writes at f->cur.
    if (pending) {
        f->flags &= ~TWEFLD_CLEARPENDING;
        twEditClearBuf(f, ' ');
        tw_fix_mask(f->buf, f->mask);
        send(TWM_ED_HOME, obj);
    }
    // Inserting pushes characters only within the run of equal mask characters, so literals and
    // neighbouring groups stay put. With "12/34" under "99/99", a 5 typed at position 0 gives
    // "51/34": the 2 falls off the end of its run.
    if (insert)
        StrInsertCh(f->buf, c, f->cur, twStrBegRun(f->mask, f->cur), twStrEndRun(f->mask, f->cur), 1);
    else
        f->buf[f->cur] = static_cast<char>(c);
    // On the last editable position the cursor stays where it is, so the next character typed goes
    // into that same cell.
    f->cur = static_cast<int16_t>(twMaskNextPos(f->mask, f->cur));
    twEditSynchView(f);
    redraw(obj);
    return 0;
}

int16_t cursor_step(TWOBJ *obj, bool left) {
    TWEFLD *f = fld_of(obj);
    f->flags &= ~TWEFLD_CLEARPENDING;
    int old = f->cur;
    f->cur = static_cast<int16_t>(left ? twMaskPrevPos(f->mask, old) : twMaskNextPos(f->mask, old));
    // With no editable position further on, home or end still scrolls the view, which brings
    // literals at the very edge of the mask into sight. Otherwise the text is redrawn only if the
    // view scrolled, and a plain step just moves the cursor.
    if (f->cur == old) {
        send(left ? TWM_ED_HOME : TWM_ED_END, obj);
        redraw(obj);
    } else if (twEditSynchView(f)) {
        redraw(obj);
    } else {
        twEditPutCurs(obj);
    }
    return 0;
}

int16_t backspace(TWOBJ *obj) {
    TWEFLD *f = fld_of(obj);
    f->flags &= ~TWEFLD_CLEARPENDING;
    // The cursor cannot stand behind the last position, so a character there is deleted in place
    // first. With "abc" and the cursor on c, one backspace gives "ab" and a blank; the next finds
    // the blank, steps back and deletes the b.
    if (f->cur == f->maxpos && f->buf[f->cur] != ' ' && f->buf[f->cur] != 0) {
        send(TWM_ED_DELETE, obj);
    } else {
        int old = f->cur;
        f->cur = static_cast<int16_t>(twMaskPrevPos(f->mask, old));
        if (f->cur != old)
            send(TWM_ED_DELETE, obj);
        else
            send(TWM_ED_HOME, obj);
    }
    redraw(obj);
    return 0;
}

// Follows a change of the whole buffer. Text loaded without its literals gets them here: "1234"
// under "99/99" becomes "12/34".
int16_t reshape_home(TWOBJ *obj) {
    TWEFLD *f = fld_of(obj);
    tw_fix_mask(f->buf, f->mask);
    send(TWM_ED_HOME, obj);
    redraw(obj);
    return 0;
}

// The order of the tests decides who gets a key: the field's editing keys come first, then the
// form's keys, then the default filter, and only what is left is typed as text. An inert field
// skips backspace, delete and clear, so those keys travel on to the form and the filter.
int16_t key_dispatch(TWOBJ *obj, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    TWEFLD *f = fld_of(obj);
    int k = static_cast<uint16_t>(twParamKey(p1));
    if (twKeyIs(k, twkey.curright, true)) return send(TWM_ED_CURRIGHT, obj);
    if (twKeyIs(k, twkey.curleft, true)) return send(TWM_ED_CURLEFT, obj);
    if (twKeyIs(k, twkey.bksp, false) && !twObjInert(obj)) return backspace(obj);
    if (twKeyIs(k, twkey.twdelete, true) && !twObjInert(obj)) {
        f->flags &= ~TWEFLD_CLEARPENDING;
        send(TWM_ED_DELETE, obj);
        redraw(obj);
        return 0;
    }
    bool home = twKeyIs(k, twkey.home, true);
    if (home || twKeyIs(k, twkey.end, true)) {
        f->flags &= ~TWEFLD_CLEARPENDING;
        send(home ? TWM_ED_HOME : TWM_ED_END, obj);
        redraw(obj);
        return 0;
    }
    if (twKeyIs(k, twkey.restore, false)) {
        f->flags &= ~TWEFLD_CLEARPENDING;
        // The key is used up even when the field is disabled or may not restore; it does not go on
        // to the form.
        if ((obj->flags & TWOBJ_DISABLED) || !(obj->flags & TWEF_RESTORE)) return 0;
        send(TWM_ED_RESTORE, obj);
        return reshape_home(obj);
    }
    if (twKeyIs(k, twkey.clear, false) && !twObjInert(obj)) {
        f->flags &= ~TWEFLD_CLEARPENDING;
        twEditClearBuf(f, ' ');
        return reshape_home(obj);
    }
    if (twKeyIs(k, twkey.insert, true)) {
        twinsertmode = static_cast<int16_t>(-twinsertmode);
        return 0;
    }
    if (twFormKeys(TWM_KEY, obj, p1, p2, p3) > 0) return 0;
    // type_char looks at the low eight bits only, so an extended key code must be turned away here
    // or it would be typed as the character in its low byte.
    if (k >= TWKEY_EXT || twObjInert(obj)) return twDefaultSysFilter(TWM_KEY, obj, p1, p2, p3);
    send(twinsertmode > 0 ? TWM_ED_INSERT : TWM_ED_OVERWRITE, obj, static_cast<TWPARAM>(k));
    return 0;
}

} // namespace

// Shared by all fields: twStart builds it if it is null and twEnd frees it. While it is null every
// mask position counts as a literal and nothing can be typed.
LLIST *twMaskList = nullptr;
// One mode for all fields: positive inserts, negative overwrites. The insert key flips the sign,
// so the value must never be zero.
int16_t twinsertmode = 1;

// ---------------------------------------------------------------------------------------
// Mask characters
// ---------------------------------------------------------------------------------------

int twTest_x(int ch) { return ch >= 0x20 && ch <= 0x7F ? ch : 0; }

// Like each test in the table, it returns the character to store, possibly converted, or 0 to
// refuse it.
int twTest_X(int ch) {
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
    return twTest_x(ch);
}

int twTest_9(int ch) { return ch >= '0' && ch <= '9' ? ch : 0; }

// Each character is judged by itself, without its position or neighbours; the shape of the number
// as a whole is not looked at here.
int twTest_Pound(int ch) { return twTest_9(ch) || ch == twils.decpt || ch == '-' ? ch : 0; }

int twTest_a(int ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ? ch : 0; }

int twTest_A(int ch) {
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
    return twTest_a(ch);
}

// The entry with ch 0 ends the table for twBuildMaskList and has to stay last.
const TWMASKDATA twMaskData[] = {
    {.ch = 'x', .flag = 0, .test = twTest_x}, {.ch = 'X', .flag = 0, .test = twTest_X},
    {.ch = '9', .flag = 0, .test = twTest_9}, {.ch = '#', .flag = 0, .test = twTest_Pound},
    {.ch = 'a', .flag = 0, .test = twTest_a}, {.ch = 'A', .flag = 0, .test = twTest_A},
    {.ch = 0, .flag = 0, .test = nullptr},
};

// The cast from link to entry holds only while the link is the first member of TWMASKCH. Case
// matters: 'x' and 'X' are separate entries.
TWMASKCH *twFindMaskCh(LLIST *list, int ch) {
    if (!list || (ch & 0xFF) == 0) return nullptr;
    for (LLINK *n = list->head; n; n = n->next) {
        TWMASKCH *m = reinterpret_cast<TWMASKCH *>(n);
        if (m->ch == static_cast<uint8_t>(ch)) return m;
    }
    return nullptr;
}

// Adding a character that is already listed replaces its flag and test in place, which changes the
// behaviour of every mask using it. A null test is refused because twTestMask calls it unchecked.
TWMASKCH *twAddMaskCh(LLIST *list, int ch, int flag, TWMASKTEST test) {
    if (!list || (ch & 0xFF) == 0 || !test) return nullptr;
    TWMASKCH *m = twFindMaskCh(list, ch);
    if (!m) {
        m = static_cast<TWMASKCH *>(LLAlloc(1, sizeof(TWMASKCH)));
        if (!m) return nullptr;
        m->ch = static_cast<uint8_t>(ch);
        // The list owns the entry once it is linked; until then a failure has to free it here.
        if (LLPutTail(list, &m->link) < 1) {
            LLFree(m);
            return nullptr;
        }
    }
    m->flag = static_cast<uint8_t>(flag);
    m->test = test;
    return m;
}

LLIST *twBuildMaskList(const TWMASKDATA *table) {
    LLIST *list = LLCreate();
    if (!list || !table) return list;
    for (; table->ch != 0; table++) twAddMaskCh(list, table->ch, table->flag, table->test);
    return list;
}

// Three outcomes: -1 when maskch is not a mask character, 0 when ch is refused, otherwise the
// character to store.
int twTestMask(int ch, int maskch) {
    TWMASKCH *m = twFindMaskCh(twMaskList, maskch);
    if (!m) return -1;
    return m->test(ch);
}

// ---------------------------------------------------------------------------------------
// Masks and runs
// ---------------------------------------------------------------------------------------

int twMaskNextPos(const char *mask, int pos) {
    // There is no wrapping: with nothing further on, pos itself comes back, and callers compare it
    // with the old position to notice. Under "99/99", position 1 leads to 3 and position 4 stays
    // 4. A negative pos starts the search at 0.
    int len = length_of(mask);
    for (int i = pos < 0 ? 0 : pos + 1; i < len; i++)
        if (is_editable(mask, i)) return i;
    return pos;
}

int twMaskPrevPos(const char *mask, int pos) {
    // A pos beyond the mask starts from its last character, so a stale position still finds an
    // editable one.
    if (pos <= 0) return pos;
    int len = length_of(mask);
    for (int i = pos - 1 < len ? pos - 1 : len - 1; i >= 0; i--)
        if (is_editable(mask, i)) return i;
    return pos;
}

// A mask with no editable position gives 0: the field then only shows its literals and
// refuses every character typed.
int twMaskFirstPos(const char *mask) {
    int len = length_of(mask);
    for (int i = 0; i < len; i++)
        if (is_editable(mask, i)) return i;
    return 0;
}

int twMaskLastPos(const char *mask) {
    // Position 0 needs no test, since 0 is also the answer when nothing is editable.
    for (int i = length_of(mask) - 1; i > 0; i--)
        if (is_editable(mask, i)) return i;
    return 0;
}

int twStrBegRun(const char *str, int pos) {
    // A run is a stretch of the same mask character: "99AA" holds the runs 0 to 1 and 2 to 3.
    // Together with twStrEndRun it bounds what an insertion or deletion may shift. A position
    // outside the string comes back unchanged.
    if (!str || pos <= 0 || pos >= length_of(str)) return pos;
    while (pos > 0 && str[pos - 1] == str[pos]) pos--;
    return pos;
}

int twStrEndRun(const char *str, int pos) {
    if (!str || pos < 0 || pos >= length_of(str)) return pos;
    while (str[pos + 1] != 0 && str[pos + 1] == str[pos]) pos++;
    return pos;
}

int twMaskMix(const char *text, const char *mask, char *out) {
    if (!mask || !out) return -1;
    // The text may come with or without literals: under "99/99" both "1234" and "12/34" give
    // "12/34", and "12" gives "12/" and two blanks. Surplus text is dropped. The characters are
    // not tested against the mask, and out needs room for the mask and its terminator.
    const char *t = text ? text : "";
    int i = 0;
    for (; mask[i]; i++) {
        char m = mask[i];
        if (is_editable(mask, i))
            out[i] = *t ? *t++ : ' ';
        else if (*t == m)
            out[i] = *t++;
        else
            out[i] = m;
    }
    out[i] = 0;
    return 0;
}

// The buffer holds as many characters as the mask, so the mixed text fits it; a mask past
// the scratch size is only reshaped over its first TWMAXMASK positions.
int tw_fix_mask(char *buf, const char *mask) {
    if (!buf || !mask) return -1;
    char shape[kScratch];
    char out[kScratch];
    std::strncpy(shape, mask, TWMAXMASK);
    shape[TWMAXMASK] = 0;
    // Mixing needs a separate output: done in place, writing the '/' of "99/99" into "1234" would
    // overwrite the 3 before it is read.
    twMaskMix(buf, shape, out);
    std::memcpy(buf, out, std::strlen(out) + 1);
    return 0;
}

// Direction 1 shifts towards the run's end (the one every field uses); direction 2 is its
// mirror, shifting towards the run's beginning.
int StrDeleteCh(char *str, int ch, int pos, int beg, int end, int dir) {
    // The string keeps its length, ch filling the cell set free. For "1234" with run 0 to 3 and
    // pos 1, direction 1 gives "134" and a blank. The caller must keep end inside the string; only
    // beg and pos are checked.
    if (dir != 1 && dir != 2) return -1;
    if (!str || beg < 0 || pos < beg || pos > end) return -1;
    if (dir == 1) {
        std::memmove(str + pos, str + pos + 1, static_cast<size_t>(end - pos));
        str[end] = static_cast<char>(ch);
    } else {
        std::memmove(str + beg + 1, str + beg, static_cast<size_t>(pos - beg));
        str[beg] = static_cast<char>(ch);
    }
    return 0;
}

int StrInsertCh(char *str, int ch, int pos, int beg, int end, int dir) {
    if (dir != 1 && dir != 2) return -1;
    if (!str || beg < 0 || pos < beg || pos > end) return -1;
    // The character at the far end of the run is lost to make room. For "1234" and a 9 at position
    // 2, direction 1 gives "1293" and direction 2 gives "2394".
    if (dir == 1)
        std::memmove(str + pos + 1, str + pos, static_cast<size_t>(end - pos));
    else
        std::memmove(str + beg, str + beg + 1, static_cast<size_t>(pos - beg));
    str[pos] = static_cast<char>(ch);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Edit buffer and view
// ---------------------------------------------------------------------------------------

int twEditClearBuf(TWEFLD *fld, int ch) {
    // Literals are wiped as well, so tw_fix_mask has to follow. The terminator at maxpos + 1 is
    // the buffer's last byte.
    std::memset(fld->buf, ch, static_cast<size_t>(fld->maxpos) + 1);
    fld->buf[fld->maxpos + 1] = 0;
    return 0;
}

int twEditLoadBuf(TWEFLD *fld, const char *text) {
    int len = length_of(text);
    // Text that is too long is refused whole and the buffer keeps what it had. A shorter text
    // leaves the buffer shorter than the mask until tw_fix_mask pads it.
    if (len > fld->maxpos + 1) return -1;
    std::memcpy(fld->buf, text ? text : "", static_cast<size_t>(len) + 1);
    return 0;
}

// Scrolls by the least that brings the cursor into view, keeping the width: a view of 0 to 9 with
// the cursor at 12 becomes 3 to 12. The result tells whether the text must be redrawn.
int twEditSynchView(TWEFLD *fld) {
    int d = 0;
    if (fld->cur > fld->vend)
        d = fld->cur - fld->vend;
    else if (fld->cur < fld->vbeg)
        d = fld->cur - fld->vbeg;
    fld->vbeg = static_cast<int16_t>(fld->vbeg + d);
    fld->vend = static_cast<int16_t>(fld->vend + d);
    return d != 0;
}

int twEditViewMove(TWEFLD *fld, int delta) {
    int beg = fld->vbeg + delta, end = fld->vend + delta, max = fld->maxpos;
    // Overshoot is given back to both ends, so the width survives. With maxpos 19, a view of 10 to
    // 19 moved by 1 stays there; moved by -999 it lands on 0 to 9.
    if (end > max) {
        beg -= end - max;
        end = max;
    }
    if (beg < 0) {
        end -= beg;
        beg = 0;
    }
    if (end > max) end = max;
    fld->vbeg = static_cast<int16_t>(beg);
    fld->vend = static_cast<int16_t>(end);
    // The view leads and the cursor follows: it is pulled to the nearer edge, and from a literal
    // it goes on in the direction of the scroll.
    int cur = fld->cur < beg ? beg : (fld->cur > end ? end : fld->cur);
    if (!is_editable(fld->mask, cur)) cur = delta < 0 ? twMaskPrevPos(fld->mask, cur) : twMaskNextPos(fld->mask, cur);
    fld->cur = static_cast<int16_t>(cur);
    return 0;
}

// Writing the edit text back: a variable that held its value with the literals keeps them,
// a shorter one receives only the editable characters. Positions at or past the old end of
// the variable's text count as its terminator.
int twUpdateField(const char *buf, const char *mask, char *dst) {
    // Under "99/99", "12/34" is written as "12/34" over an old "01/02" but as "1234" over "0102"
    // or an empty variable. Editable characters are stored even past the old end, trailing blanks
    // included, so dst needs room for all of them and the terminator.
    if (!buf || !mask || !dst) return -1;
    // Measured before the loop, because the writes below may overwrite the old terminator.
    int oldlen = length_of(dst);
    bool full = oldlen >= length_of(buf);
    int w = 0;
    for (int i = 0; buf[i] && mask[i]; i++) {
        char ch = buf[i];
        bool at_end = w >= oldlen;
        if (is_editable(mask, i)) {
            dst[w++] = ch;
        } else if (ch == mask[i]) {
            // A blank in the old text at the literal's place counts as that place, so the literal
            // is filled in there.
            if (!at_end && full && (dst[w] == ch || dst[w] == ' ')) dst[w++] = ch;
        } else if (!at_end) {
            dst[w++] = ch;
        }
    }
    dst[w] = 0;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Creation and placement
// ---------------------------------------------------------------------------------------

TWOBJ *twCreateEFld(TWWIN *win, int row, int col, int len, int width, char *var, const char *mask, TWFLAG flags,
                    TWPFI func, const char *stat, const char *help, TWCOLOR *colr, int id, TWPFI filter) {
    if (!var) return nullptr;
    if (!win) win = wcurrent;
    int masklen = length_of(mask);
    // An explicit length wins, then the mask's, then that of the variable's present text. With
    // neither length nor mask, an empty variable therefore gets a field of one position.
    int length = len >= 1 ? len : (mask ? masklen : length_of(var));
    // Every position needs a mask character and a buffer cell, and a field has at least one.
    if (length < 1) length = 1;
    if (length > TWMAXMASK) length = TWMAXMASK;
    // A width below the length gives a field that scrolls; one out of range shows the whole field.
    if (width < 1 || width > length) width = length;
    int cells = width + ((flags & TWEF_BRACKETS) ? 2 : 0);

    TWOBJ tmpl = twObjTemplate(win, TWT_ENTRYFLD, row, col, 1, cells, flags, func, var, stat, help, colr, id, filter);
    // One block holds the TWEFLD, the text and the mask, the last two with a terminator each: a
    // length of 5 takes 12 bytes behind the TWEFLD.
    int extra = static_cast<int>(sizeof(TWEFLD)) + 2 * (length + 1);
    tmpl.nextra = static_cast<int16_t>(extra);
    TWOBJ *obj = twObjCreate(&tmpl, extra);
    if (!obj) return nullptr;

    TWEFLD *f = reinterpret_cast<TWEFLD *>(obj + 1);
    obj->obj = f;
    f->buf = reinterpret_cast<char *>(f + 1);
    f->mask = f->buf + length + 1;
    f->vbeg = 0;
    f->vend = static_cast<int16_t>(width - 1);
    f->maxpos = static_cast<int16_t>(length - 1);
    f->width = static_cast<int16_t>(width);
    std::strncpy(f->buf, var, static_cast<size_t>(length));
    // A picture shorter than the field leaves the rest free, as a field without a mask is.
    int shaped = masklen < length ? masklen : length;
    // With a length of 5, the mask "99" becomes "99xxx". The byte at mask[length] is not written
    // here, so the terminator depends on the block arriving zeroed.
    if (shaped > 0) std::memcpy(f->mask, mask, static_cast<size_t>(shaped));
    std::memset(f->mask + shaped, 'x', static_cast<size_t>(length - shaped));
    tw_fix_mask(f->buf, f->mask);
    f->cur = static_cast<int16_t>(twMaskFirstPos(f->mask));
    return obj;
}

int16_t tw_FormEFld(TWWIN *win, int row, int col, TWOBJ *obj) {
    return twObjPlace(win, row, col, obj, TWT_ENTRYFLD, ExecStr2, twStringMou);
}

TWOBJ *twEntryFldX(TWWIN *win, int row, int col, void *var, const char *mask, TWFLAG flags, TWPFI func,
                   const char *stat, const char *help, TWCOLOR *colr) {
    if (flags == kAllOnes) flags = kStdFieldFlags;
    // TWEF_STRING covers more than one bit, and either of them selects the string field; with none
    // set the variable goes to the numeric field.
    bool string = (flags & TWEF_STRING) != 0;
    TWOBJ *obj = string ? twCreateEFld(win, row, col, 0, 0, static_cast<char *>(var), mask, flags, func, stat, help,
                                       colr, 0, nullptr)
                        : twCreateENum(win, row, col, 0, 0, var, mask, flags, func, stat, help, colr, 0, nullptr);
    return twObjPlaceOrFree(obj, row, col, string ? tw_FormEFld : tw_FormENum);
}

TWOBJ *twEntryFld(int row, int col, void *var, const char *mask, TWFLAG flags) {
    return twEntryFldX(nullptr, row, col, var, mask, flags, nullptr, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------
// Drawing and the cursor
// ---------------------------------------------------------------------------------------

int16_t twEditPutCurs(TWOBJ *obj) {
    TWEFLD *f = fld_of(obj);
    // With the area starting at column 10, brackets, vbeg 3 and cur 5, the cursor goes to column
    // 13. The view must already contain cur, or the column falls outside the field.
    int col = obj->area.lf + (f->cur - f->vbeg) + ((obj->flags & TWEF_BRACKETS) ? 1 : 0);
    twWinAt(obj->win, obj->area.up, col);
    twCurUpdate(twcrt, obj->win);
    return 0;
}

int16_t DrawStr2(TWOBJ *obj) {
    TWEFLD *f = fld_of(obj);
    TWCOLOR *c = obj->colr;
    bool focus = (obj->flags & TWOBJ_FOCUS) != 0;
    int attr = c ? (focus ? c->a1 : c->a2) : 7;
    // Disabled overrides the focus colour chosen above.
    if (c && (obj->flags & TWOBJ_DISABLED)) attr = c->a3;
    char text[kScratch];
    // Mixed again for display, so a buffer just loaded without its literals is still shown in the
    // mask's shape, and the buffer itself stays as it is.
    twMaskMix(f->buf, f->mask, text);
    int row = obj->area.up, col = obj->area.lf;
    if (obj->flags & TWEF_BRACKETS) {
        uint8_t edge = static_cast<uint8_t>(c ? c->a4 : TWATTR_NORMAL);
        // In the focused field an arrow in place of a bracket tells that text is hidden on that
        // side; twStringMou scrolls when that cell is pressed.
        char left = focus && f->vbeg > 0 ? '<' : '[';
        char right = focus && f->vend < f->maxpos ? '>' : ']';
        twWinPutCAX(obj->win, row, obj->area.lf, static_cast<uint8_t>(left), edge, TWOF_DEFAULT);
        twWinPutCAX(obj->win, row, obj->area.rt, static_cast<uint8_t>(right), edge, TWOF_DEFAULT);
        col++;
    }
    twWinPutSASX(obj->win, row, col, f->vbeg, f->vend, text, attr, TWOF_DEFAULT);
    // Comes after the drawing so that the window's cursor ends on the edit position.
    twEditPutCurs(obj);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Messages and the mouse
// ---------------------------------------------------------------------------------------

int16_t ExecStr2(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    twObjCheck(obj, kModule, LINE_EXEC);
    TWEFLD *f = fld_of(obj);
    switch (msg) {
        case TWM_KEY: return key_dispatch(obj, p1, p2, p3);
        case TWM_SAVE:
            // The caller's variable is written only here; until this message all editing stays in
            // the buffer, which is what lets the restore key bring the old value back.
            if (!twObjInert(obj)) twUpdateField(f->buf, f->mask, static_cast<char *>(obj->UserVar));
            return 0;
        case TWM_REDRAW: DrawStr2(obj); return 0;
        case TWM_SETFOCUS:
            // The first character typed will replace the whole text, while moving or editing first
            // drops the pending clear and keeps it.
            if (obj->flags & TWEF_AUTOCLEAR) f->flags |= TWEFLD_CLEARPENDING;
            return twDefaultSysFilter(msg, to, p1, p2, p3);
        case TWM_VALIDATE:
            if (!twObjFormRunning(obj)) return -1;
            if (obj->func && !twObjInert(obj)) return obj->func(msg, to, p1, p2, p3);
            return 0;
        case TWM_ED_VIEWLEFT:
        case TWM_ED_VIEWRIGHT:
            twEditViewMove(f, msg == TWM_ED_VIEWLEFT ? -1 : 1);
            redraw(obj);
            return 0;
        case TWM_ED_CURLEFT: return cursor_step(obj, true);
        case TWM_ED_CURRIGHT: return cursor_step(obj, false);
        // Home, end, delete and load change the state without drawing; the sender redraws once its
        // work is complete.
        case TWM_ED_HOME:
            f->vbeg = 0;
            f->vend = static_cast<int16_t>(f->width > 1 ? f->width - 1 : 0);
            f->cur = static_cast<int16_t>(twMaskFirstPos(f->mask));
            // A long opening literal can put the first editable position beyond the view, which
            // then has to scroll to it.
            twEditSynchView(f);
            return 0;
        case TWM_ED_END: {
            // With maxpos 19 and width 10 the view becomes 10 to 19; it scrolls back if the last
            // editable position lies before 10.
            int beg = f->maxpos - f->width + 1;
            f->vbeg = static_cast<int16_t>(beg > 0 ? beg : 0);
            f->vend = f->maxpos;
            f->cur = static_cast<int16_t>(twMaskLastPos(f->mask));
            twEditSynchView(f);
            return 0;
        }
        case TWM_ED_DELETE:
            // Only the cursor's run closes up: "12/34" with the cursor at 0 becomes "2 /34".
            StrDeleteCh(f->buf, ' ', f->cur, twStrBegRun(f->mask, f->cur), twStrEndRun(f->mask, f->cur), 1);
            twEditSynchView(f);
            return 0;
        case TWM_ED_INSERT:
        case TWM_ED_OVERWRITE: return type_char(obj, static_cast<int>(p1 & 0xFF), msg == TWM_ED_INSERT);
        case TWM_ED_RESTORE:
        case TWM_ED_LOAD:
            // The message carries the new text as a pointer in p1, whereas a restore reads the
            // variable. Literals are not put back here; key_dispatch does that with reshape_home.
            twEditLoadBuf(f, msg == TWM_ED_LOAD ? reinterpret_cast<const char *>(p1)
                                                : static_cast<const char *>(obj->UserVar));
            twEditViewMove(f, -999);
            return 0;
        case TWM_MOUSEDOWN:
        case TWM_MOUSEUP: return twObjMouse(TWT_ENTRYFLD, msg, to, p1, p2, p3);
        default: return twDefaultSysFilter(msg, to, p1, p2, p3);
    }
}

int16_t twStringMou(int16_t msg, void *to, TWPARAM p1, TWPARAM, TWPARAM) {
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    twObjCheck(obj, kMouseModule, LINE_MOUSE);
    if (msg == TWM_MOUSEUP) return 0;
    if (msg != TWM_MOUSEDOWN) return -1;
    TWEFLD *f = fld_of(obj);
    int col = twPosCol(p1);
    bool given = false;
    if (!obj->win || obj->win->objfocus != obj) {
        // Focus comes first, and a nonzero answer abandons the press with cursor and view
        // untouched.
        if (send(TWM_SETFOCUS, obj)) return -1;
        given = true;
    }
    bool brackets = (obj->flags & TWEF_BRACKETS) != 0;
    if (brackets && col == obj->area.lf) {
        send(TWM_ED_VIEWLEFT, obj);
    } else if (brackets && col == obj->area.rt) {
        send(TWM_ED_VIEWRIGHT, obj);
    } else {
        // The reverse of twEditPutCurs: with the area at column 10, brackets and vbeg 3, a press
        // on column 13 gives position 5.
        int pos = f->vbeg + col - obj->area.lf - (brackets ? 1 : 0);
        // Only a cell of the visible part can be pressed; anything else leaves the cursor.
        if (pos >= f->vbeg && pos <= f->vend && pos <= f->maxpos && is_editable(f->mask, pos)) {
            f->cur = static_cast<int16_t>(pos);
            twEditSynchView(f);
            // A press that has just given the focus must not cancel the clear which that focus
            // set. In a bracketed field the clear stays pending after any press.
            if (!brackets && !given) f->flags &= ~TWEFLD_CLEARPENDING;
        }
    }
    return redraw(obj);
}
