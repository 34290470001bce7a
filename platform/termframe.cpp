// The frame writer: cursor moves, erases, repeats, renditions and the line-drawing set chosen
// from a terminal's own capabilities, each the shortest the terminal offers for the change.
#include "termframe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

extern "C" char *tiparm(const char *str, ...);
extern "C" char *tigetstr(const char *capname);
extern "C" int tigetnum(const char *capname);
extern "C" int tigetflag(const char *capname);

namespace {

constexpr int kRenditions = 6;
constexpr uint8_t kRenditionFlag[kRenditions] = {TF_BOLD, TF_DIM, TF_BLINK, TF_REVERSE, TF_UNDERLINE, TF_INVIS};
// ECMA-48 codes that switch a rendition off (bold and dim share theirs).
const char *const kOffCode[kRenditions] = {"22", "22", "25", "27", "24", "28"};
constexpr uint8_t kPenFlags = TF_BOLD | TF_DIM | TF_BLINK | TF_REVERSE | TF_UNDERLINE | TF_INVIS;
// Renditions under which a blank shows more than its background.
constexpr uint8_t kBlankShows = TF_REVERSE | TF_UNDERLINE;
constexpr size_t kGapRewrite = 8; // cells rewritten in place of a cursor move, at most

// The parameters of an ECMA-48 SGR sequence ("\033[1;31m" gives "1;31"), or false when the
// capability is something else.
bool sgr_params(const std::string &seq, std::string *params) {
    if (seq.size() < 3 || seq.compare(0, 2, "\033[") != 0 || seq.back() != 'm') return false;
    std::string p = seq.substr(2, seq.size() - 3);
    if (p.find_first_not_of("0123456789;") != std::string::npos) return false;
    *params = p;
    return true;
}

// Equal cells among those the writer keeps (the wanted ones and the terminal's): their bytes
// past the glyph are zero and a blank's foreground is 0, so equal cells are equal bytes.
inline bool same_cell(const TFCELL &a, const TFCELL &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool plain_blank(const TFCELL &c) { return c.len == 1 && c.text[0] == ' ' && !(c.flags & (kBlankShows | TF_ACS)); }

// What a person sees of a cell: a blank (or an invisible glyph) shows only its background.
// (Every cell of every frame passes here: the cell is made whole in a local and stored once.)
void canonical(const TFCELL &c, TFCELL *to) {
    bool blank = (c.len == 1 && c.text[0] == ' ' && !(c.flags & TF_ACS)) || (c.flags & TF_INVIS);
    if (blank && !(c.flags & kBlankShows)) {
        *to = TFCELL{{' ', 0, 0, 0}, 1, 0, 0, c.bg};
        return;
    }
    TFCELL t = c;
    // The bytes past the glyph are zero.
    for (size_t i = t.len; i < sizeof t.text; i++) t.text[i] = 0;
    *to = t;
}

// The cell's bytes as the terminal takes them: a line-drawing letter through acsc.
void put_glyph(const TFWRITER *w, const TFCELL &c, std::string *out) {
    if (c.flags & TF_ACS)
        out->push_back(w->acsmap[static_cast<uint8_t>(c.text[0]) & 0x7F]);
    else
        out->append(c.text, c.len);
}

size_t glyph_len(const TFCELL &c) { return (c.flags & TF_ACS) ? 1 : c.len; }

struct Frame {
    TFWRITER *w;
    std::string *out;
};

// ---- renditions

const std::string &sgr_of(const TFWRITER *w, int i) { return w->rendparams[i]; }

// A colour's SGR parameters, expanded once per colour (terminfo's expansion is the writer's
// costliest step).
std::string colour_params(const TFWRITER *w, int which, int n) {
    const char *cap = which ? w->setab : w->setaf;
    std::string p;
    if (n < 0 || n > 255) {
        sgr_params(tfExpand(cap, n), &p);
        return p;
    }
    std::string &cached = w->colourparams[which][n];
    if (cached.empty()) sgr_params(tfExpand(cap, n), &cached);
    return cached;
}

void join(std::string *list, const std::string &p) {
    if (!list->empty() || p.empty()) list->push_back(';');
    list->append(p);
}

// The bytes that take the terminal from pen cur (unknown when !known) to want, ECMA-48 style:
// the changes alone where the terminal can switch renditions off one by one, else a reset.
std::string ansi_pen(const TFWRITER *w, TFPEN cur, bool known, TFPEN want) {
    bool canoff = w->offcodes;
    std::string direct;
    bool directok = known;
    if (known) {
        uint8_t off = cur.flags & ~want.flags & kPenFlags;
        uint8_t on = want.flags & ~cur.flags & kPenFlags;
        if (off && !canoff) directok = false;
        bool boldoff = false;
        for (int i = 0; i < kRenditions; i++)
            if ((off & kRenditionFlag[i]) && !((kRenditionFlag[i] & (TF_BOLD | TF_DIM)) && boldoff)) {
                join(&direct, kOffCode[i]);
                if (kRenditionFlag[i] & (TF_BOLD | TF_DIM)) boldoff = true;
            }
        // 22 switches off bold and dim alike: the one that stays is set again.
        if (boldoff) on |= want.flags & (TF_BOLD | TF_DIM);
        for (int i = 0; i < kRenditions; i++)
            if (on & kRenditionFlag[i]) join(&direct, sgr_of(w, i));
        if (want.fg != cur.fg) {
            if (want.fg == TF_DEFAULT && !canoff) directok = false;
            join(&direct, want.fg == TF_DEFAULT ? std::string("39") : colour_params(w, 0, want.fg));
        }
        if (want.bg != cur.bg) {
            if (want.bg == TF_DEFAULT && !canoff) directok = false;
            join(&direct, want.bg == TF_DEFAULT ? std::string("49") : colour_params(w, 1, want.bg));
        }
        if (directok && direct.empty()) return "";
    }
    // A reset: an empty first parameter is the 0 that resets.
    std::string reset;
    for (int i = 0; i < kRenditions; i++)
        if (want.flags & kRenditionFlag[i]) reset += ";" + sgr_of(w, i);
    if (want.fg != TF_DEFAULT) reset += ";" + colour_params(w, 0, want.fg);
    if (want.bg != TF_DEFAULT) reset += ";" + colour_params(w, 1, want.bg);
    const std::string &best = directok && direct.size() <= reset.size() ? direct : reset;
    return "\033[" + best + "m";
}

// The same with the terminal's own strings, for a terminal that does not speak ECMA-48 SGR:
// a reset whenever something must go, then each rendition and colour.
std::string caps_pen(const TFWRITER *w, TFPEN cur, bool known, TFPEN want, bool *reset) {
    std::string s;
    uint8_t on = want.flags & kPenFlags;
    *reset = !known || (cur.flags & ~want.flags & kPenFlags) || (cur.fg != want.fg && want.fg == TF_DEFAULT) ||
             (cur.bg != want.bg && want.bg == TF_DEFAULT);
    if (*reset) {
        s = w->sgr0;
        cur = TFPEN{TF_DEFAULT, TF_DEFAULT, 0};
    } else {
        on &= ~cur.flags;
    }
    for (int i = 0; i < kRenditions; i++)
        if ((on & kRenditionFlag[i]) && w->capsrc[i]) s += tfExpand(w->capsrc[i]);
    if (want.fg != cur.fg && w->setaf) s += tfExpand(w->setaf, want.fg);
    if (want.bg != cur.bg && w->setab) s += tfExpand(w->setab, want.bg);
    return s;
}

std::string pen_bytes(const TFWRITER *w, TFPEN want, bool *reset) {
    *reset = false;
    if (w->ansi) return ansi_pen(w, w->pen, w->penknown, want);
    return caps_pen(w, w->pen, w->penknown, want, reset);
}

void set_pen(Frame &f, TFPEN want) {
    TFWRITER *w = f.w;
    bool reset;
    std::string s = pen_bytes(w, want, &reset);
    f.out->append(s);
    if (reset && w->sgr0_leaves_acs) {
        w->pen.flags &= ~TF_ACS;
        w->acsknown = true;
    }
    w->pen.fg = want.fg;
    w->pen.bg = want.bg;
    w->pen.flags = static_cast<uint8_t>((w->pen.flags & TF_ACS) | (want.flags & kPenFlags));
    w->penknown = true;
}

// The pen a cell needs; a blank keeps whatever the terminal holds that does not show on it.
TFPEN pen_for(const TFWRITER *w, const TFCELL &c) {
    if (!plain_blank(c)) return TFPEN{c.fg, c.bg, static_cast<uint8_t>(c.flags & kPenFlags)};
    TFPEN keep{w->pen.fg, c.bg, static_cast<uint8_t>(w->pen.flags & kPenFlags & ~kBlankShows)};
    if (!w->penknown) return TFPEN{TF_DEFAULT, c.bg, 0};
    TFPEN clean{TF_DEFAULT, c.bg, 0};
    bool r1, r2;
    return pen_bytes(w, keep, &r1).size() <= pen_bytes(w, clean, &r2).size() ? keep : clean;
}

bool pen_fits(const TFWRITER *w, const TFCELL &c) {
    if (!w->penknown) return false;
    if (plain_blank(c)) return w->pen.bg == c.bg && !(w->pen.flags & kBlankShows);
    return w->pen.fg == c.fg && w->pen.bg == c.bg && (w->pen.flags & kPenFlags) == (c.flags & kPenFlags) &&
           w->acsknown && ((w->pen.flags & TF_ACS) != 0) == ((c.flags & TF_ACS) != 0);
}

void set_charset(Frame &f, bool acs) {
    TFWRITER *w = f.w;
    bool now = (w->pen.flags & TF_ACS) != 0;
    if (w->acsknown && now == acs) return;
    f.out->append(acs ? w->smacs : w->rmacs);
    w->pen.flags = static_cast<uint8_t>(acs ? (w->pen.flags | TF_ACS) : (w->pen.flags & ~TF_ACS));
    w->acsknown = true;
}

// ---- cursor moves

// The cheapest way along a row from column from to column to: a parameterised or absolute
// move, a carriage return, backspaces, or the cells in between written again as they are.
// False when the terminal has none of them.
bool horizontal(const TFWRITER *w, const TFCELL *row, int from, int to, std::string *out) {
    out->clear();
    if (from == to) return true;
    bool found = false;
    std::string best;
    auto consider = [&best, &found](const std::string &s) {
        if (!found || s.size() < best.size()) best = s;
        found = true;
    };
    if (w->hpa) consider(tfExpand(w->hpa, to));
    if (to > from) {
        if (w->cuf) consider(tfExpand(w->cuf, to - from));
        if (static_cast<size_t>(to - from) <= kGapRewrite) {
            std::string again;
            bool ok = true;
            for (int c = from; c < to && ok; c++) {
                ok = pen_fits(w, row[c]);
                if (ok) put_glyph(w, row[c], &again);
            }
            if (ok) consider(again);
        }
    } else {
        if (w->cub) consider(tfExpand(w->cub, from - to));
        if (!w->cub1.empty() && from - to <= 4) {
            std::string back;
            for (int i = 0; i < from - to; i++) back += w->cub1;
            consider(back);
        }
        std::string rest;
        if (!w->cr.empty() && horizontal(w, row, 0, to, &rest)) consider(w->cr + rest);
    }
    *out = best;
    return found;
}

// A cursor waiting at the right margin leaves it by a carriage return (every terminal that
// waits there takes that alike), then goes down by line feeds and along the row.
std::string from_margin(const TFWRITER *w, const TFCELL *row, int r, int c) {
    std::string h;
    if (w->cr.empty() || r < w->currow || r - w->currow > 2 || !horizontal(w, row, 0, c, &h)) return "";
    std::string down = w->cr;
    for (int i = w->currow; i < r; i++) down += w->cud1.empty() ? "\n" : w->cud1;
    return down + h;
}

std::string move_bytes(const TFWRITER *w, const TFCELL *row, int r, int c) {
    if (w->currow == r && w->curcol == c && !w->pending) return "";
    std::string best = tfExpand(w->cup, r, c);
    auto consider = [&best](const std::string &s) {
        if (!s.empty() && s.size() < best.size()) best = s;
    };
    if (r == 0 && c == 0 && !w->home.empty()) consider(w->home);
    if (w->currow < 0 || w->curcol < 0) return best;
    if (w->pending) {
        consider(from_margin(w, row, r, c));
        return best;
    }
    std::string h;
    if (r == w->currow) {
        if (horizontal(w, row, w->curcol, c, &h)) consider(h);
        return best;
    }
    std::string vert;
    if (w->vpa) vert = tfExpand(w->vpa, r);
    if (r > w->currow && w->cud) {
        std::string d = tfExpand(w->cud, r - w->currow);
        if (vert.empty() || d.size() < vert.size()) vert = d;
    }
    if (r > w->currow && !w->cud1.empty() && r - w->currow <= 4) {
        std::string d;
        for (int i = w->currow; i < r; i++) d += w->cud1;
        if (vert.empty() || d.size() < vert.size()) vert = d;
    }
    if (r < w->currow && w->cuu) {
        std::string u = tfExpand(w->cuu, w->currow - r);
        if (vert.empty() || u.size() < vert.size()) vert = u;
    }
    if (!vert.empty() && horizontal(w, row, w->curcol, c, &h)) consider(vert + h);
    // Line feeds to rows below, never from the terminal's last row (that would scroll).
    if (r > w->currow && r - w->currow <= 2 && !w->cr.empty()) {
        std::string down;
        for (int i = w->currow; i < r; i++) down += "\r\n";
        if (horizontal(w, row, 0, c, &h)) consider(down + h);
    }
    return best;
}

void move_to(Frame &f, const TFCELL *row, int r, int c) {
    f.out->append(move_bytes(f.w, row, r, c));
    f.w->currow = r;
    f.w->curcol = c;
    f.w->pending = false;
}

// After writing cells up to column end: the cursor follows, unless it reached the terminal's
// right margin. There a terminal that waits for the next character keeps it in the last
// column; what the others do differs.
void advance(TFWRITER *w, int end) {
    if (end < w->tcols) {
        w->curcol = end;
    } else if (w->margin_waits) {
        w->curcol = w->tcols - 1;
        w->pending = true;
    } else {
        w->currow = w->curcol = -1;
    }
}

// ---- writing a row

void draw_cell(Frame &f, const TFCELL *row, int r, int c, TFPEN pen) {
    const TFCELL &cell = row[c];
    move_to(f, row, r, c);
    if (!pen_fits(f.w, cell)) set_pen(f, pen);
    if (!plain_blank(cell) || !f.w->acsknown) set_charset(f, (cell.flags & TF_ACS) != 0);
    put_glyph(f.w, cell, f.out);
}

// Repeat suffix for a count, past its character, or "" when the terminal has none.
std::string rep_suffix(const TFWRITER *w, int n) {
    if (!w->rep) return "";
    std::string s = tfExpand(w->rep, 'x', n);
    return s.size() > 1 ? s.substr(1) : "";
}

bool erasable(const TFWRITER *w, int16_t bg) { return w->bce || bg == TF_DEFAULT; }

// A row whose text moved sideways (a number grown by a digit pushes what follows it): the
// terminal inserts or deletes the cells itself, so that only what is new is written. Only
// where the region is the terminal's whole width, for the cells that move in or out at its
// right margin are then the row's own; what opens up is blank in the erase colour.
constexpr int kMaxShift = 4;
constexpr int kShiftGain = 10; // cells saved, at least, beyond the sequence and its move

void shift_row(Frame &f, const TFCELL *want, int r) {
    TFWRITER *w = f.w;
    int cols = w->cols;
    if ((!w->ich && !w->dch) || cols != w->tcols || !w->penknown || cols < 2 * kMaxShift) return;
    TFCELL *have = w->screen.data() + static_cast<size_t>(r) * cols;
    // A row of one cell throughout (a cleared one) puts nothing right by moving.
    if (std::all_of(have + 1, have + cols, [have](const TFCELL &x) { return same_cell(x, have[0]); })) return;
    w->scratch.resize(2 * (static_cast<size_t>(cols) + 1));
    // same[i]: prefix count of cells already right, before i.
    int *same = w->scratch.data(), *moved = same + cols + 1;
    same[0] = 0;
    for (int i = 0; i < cols; i++) same[i + 1] = same[i] + same_cell(have[i], want[i]);
    if (cols - same[cols] < kShiftGain + 8) return;
    // A shift puts right at most the wrong cells whose shifted neighbour is their glyph; a
    // shift with too few of them cannot pay (and in a page of new text none has).
    auto may_pay = [&](int k) {
        int n = 0;
        for (int i = std::max(0, k); i < std::min(cols, cols + k); i++)
            if (!same_cell(have[i], want[i]) && same_cell(have[i - k], want[i]) && ++n >= kShiftGain) return true;
        return false;
    };
    int bestgain = 0, bestk = 0, bestp = 0;
    for (int k = -kMaxShift; k <= kMaxShift; k++) {
        if (k == 0 || (k > 0 && !w->ich) || (k < 0 && !w->dch) || !may_pay(k)) continue;
        // moved[i]: suffix count, from i on, of cells the shift puts right.
        moved[cols] = 0;
        for (int i = cols - 1; i >= 0; i--) {
            int from = i - k;
            moved[i] = moved[i + 1] + (from >= 0 && from < cols && same_cell(have[from], want[i]));
        }
        int n = k > 0 ? k : -k;
        // ich at p: cells from p + k on come from p on; dch at p: cells from p on from p + n on.
        for (int p = 0; p + n <= cols; p++) {
            int after = k > 0 ? same[p] + moved[p + k] : same[p] + moved[p] - moved[cols - n];
            int gain = after - same[cols];
            if (gain > bestgain) {
                bestgain = gain;
                bestk = k;
                bestp = p;
            }
        }
    }
    std::string seq = bestk > 0 ? tfExpand(w->ich, bestk) : tfExpand(w->dch, -bestk);
    if (bestgain < kShiftGain + static_cast<int>(seq.size())) return;
    move_to(f, want, r, bestp);
    f.out->append(seq);
    TFCELL blank = tfCell(" ", 0, w->bce ? w->pen.bg : TF_DEFAULT, 0);
    if (bestk > 0) {
        std::copy_backward(have + bestp, have + cols - bestk, have + cols);
        std::fill(have + bestp, have + bestp + bestk, blank);
    } else {
        std::copy(have + bestp - bestk, have + cols, have + bestp);
        std::fill(have + cols + bestk, have + cols, blank);
    }
}

void write_row(Frame &f, const TFCELL *want, int r) {
    TFWRITER *w = f.w;
    if (std::memcmp(w->screen.data() + static_cast<size_t>(r) * w->cols, want, sizeof(TFCELL) * w->cols) == 0) return;
    shift_row(f, want, r);
    TFCELL *have = w->screen.data() + static_cast<size_t>(r) * w->cols;
    int cols = w->cols;
    bool lastrow = r == w->trows - 1;
    // The run of equal cells the column is in, its last cell still to change and whether
    // cells past it change: what writing the run's first cells leaves as it was, so a run
    // written cell by cell is measured once, not at each of its cells.
    int e = 0, lastdiff = 0;
    int more = -1; // unknown
    int c = 0;
    while (c < cols) {
        if (same_cell(have[c], want[c])) {
            c++;
            continue;
        }
        // A cell the terminal would scroll for is left as it is.
        if (lastrow && c == w->tcols - 1 && w->lastcolumn_wraps) break;
        const TFCELL &cell = want[c];
        if (c >= e || !same_cell(want[e - 1], cell)) {
            e = c + 1;
            while (e < cols && same_cell(want[e], cell)) e++;
            lastdiff = c;
            for (int i = c; i < e; i++)
                if (!same_cell(have[i], want[i])) lastdiff = i;
            more = -1;
        }
        // Blanks take on the renditions of the glyph drawn right after them on the same
        // background, so that one change of pen serves both. (The pen is set only where the
        // one the terminal has does not fit, so only then is it worked out.)
        bool fits = pen_fits(w, cell);
        TFPEN pen = fits ? w->pen : pen_for(w, cell);
        if (!fits && plain_blank(cell) && e < cols && !same_cell(have[e], want[e]) && !plain_blank(want[e]) &&
            want[e].bg == cell.bg && !(want[e].flags & kBlankShows))
            pen = TFPEN{want[e].fg, want[e].bg, static_cast<uint8_t>(want[e].flags & kPenFlags)};
        if (plain_blank(cell) && erasable(w, cell.bg)) {
            // Erasing to the end of the line erases past the region too, outside what the program shows.
            if (e == cols && !w->el.empty() && w->el.size() < static_cast<size_t>(lastdiff - c + 1)) {
                move_to(f, want, r, c);
                if (!pen_fits(w, cell)) set_pen(f, pen);
                f.out->append(w->el);
                std::fill(have + c, have + cols, cell);
                c = cols;
                continue;
            }
            if (w->ech && e < cols) {
                std::string ech = tfExpand(w->ech, e - c);
                std::string on = w->cuf ? tfExpand(w->cuf, e - c) : std::string(64, 'x');
                size_t plain = static_cast<size_t>(lastdiff - c + 1);
                std::string rep = rep_suffix(w, e - c);
                if (!rep.empty()) plain = std::min(plain, 1 + rep.size());
                if (more < 0) {
                    more = 0;
                    for (int i = e; i < cols && !more; i++) more = !same_cell(have[i], want[i]);
                }
                if (ech.size() + (more ? on.size() : 0) < plain) {
                    move_to(f, want, r, c);
                    if (!pen_fits(w, cell)) set_pen(f, pen);
                    f.out->append(ech);
                    std::fill(have + c, have + e, cell);
                    c = e;
                    continue;
                }
            }
        }
        // A run of equal cells: the glyph once and the terminal's repeat.
        bool lastcell = lastrow && e >= w->tcols && w->lastcolumn_wraps;
        // (Only a character of one byte: terminals that take xterm's name, tmux among them,
        // repeat nothing after a character of more.)
        if (e - c > 1 && !lastcell && glyph_len(cell) == 1) {
            std::string rep = rep_suffix(w, e - c);
            size_t plain = glyph_len(cell) * static_cast<size_t>(lastdiff - c + 1);
            if (!rep.empty() && glyph_len(cell) + rep.size() < plain) {
                draw_cell(f, want, r, c, pen);
                f.out->append(rep);
                std::fill(have + c, have + e, cell);
                advance(w, e);
                c = e;
                continue;
            }
        }
        draw_cell(f, want, r, c, pen);
        have[c] = cell;
        advance(w, c + 1);
        c++;
    }
}

} // namespace

TFCELL tfCell(const char *text, int16_t fg, int16_t bg, uint8_t flags) {
    TFCELL c{};
    size_t n = std::strlen(text);
    c.len = static_cast<uint8_t>(n > sizeof c.text ? sizeof c.text : n);
    std::memcpy(c.text, text, c.len);
    c.fg = fg;
    c.bg = bg;
    c.flags = flags;
    return c;
}

namespace {

// tiparm's expansions, kept: the writer weighs several moves for every jump of the cursor,
// and terminfo's interpreter costs more than the rest of a frame. Keyed by the capability's
// text and its parameters (not its address, which a terminal set up again may reuse); a
// capability using terminfo's variables (%P, %g) keeps state between calls and is never kept.
struct ExpandMemo {
    std::string cap;
    int p1, p2;
    std::string out;
};
std::unordered_map<uint64_t, ExpandMemo> expand_memo;
constexpr size_t EXPAND_MEMO_MAX = 8192;

uint64_t expand_key(const char *cap, int p1, int p2) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (const char *p = cap; *p; p++) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    h = (h ^ static_cast<uint32_t>(p1)) * 1099511628211ull;
    return (h ^ static_cast<uint32_t>(p2)) * 1099511628211ull;
}

std::string expand(const char *cap, int p1, int p2) {
    const char *s = tiparm(cap, p1, p2);
    std::string out;
    if (!s) return out;
    // Padding ("$<5>") is a delay for hardware terminals, not text.
    for (const char *p = s; *p; p++) {
        if (p[0] == '$' && p[1] == '<') {
            const char *end = std::strchr(p, '>');
            if (end) {
                p = end;
                continue;
            }
        }
        out.push_back(*p);
    }
    return out;
}

} // namespace

std::string tfExpand(const char *cap, int p1, int p2) {
    if (!cap) return "";
    uint64_t key = expand_key(cap, p1, p2);
    auto it = expand_memo.find(key);
    if (it != expand_memo.end() && it->second.p1 == p1 && it->second.p2 == p2 && it->second.cap == cap)
        return it->second.out;
    std::string out = expand(cap, p1, p2);
    if (std::strstr(cap, "%P") || std::strstr(cap, "%g")) return out;
    if (expand_memo.size() >= EXPAND_MEMO_MAX) expand_memo.clear();
    expand_memo[key] = ExpandMemo{cap, p1, p2, out};
    return out;
}

const char *tfCap(const char *name) {
    char *s = tigetstr(name);
    return s && s != reinterpret_cast<char *>(-1) ? s : nullptr;
}

TFCAPS tfTerminfoCaps(void) {
    TFCAPS c{};
    c.cup = tfCap("cup");
    c.hpa = tfCap("hpa");
    c.vpa = tfCap("vpa");
    c.cuf = tfCap("cuf");
    c.cub = tfCap("cub");
    c.cuu = tfCap("cuu");
    c.cud = tfCap("cud");
    c.cub1 = tfCap("cub1");
    c.cud1 = tfCap("cud1");
    c.cr = tfCap("cr");
    c.home = tfCap("home");
    c.clear = tfCap("clear");
    c.el = tfCap("el");
    c.ech = tfCap("ech");
    c.rep = tfCap("rep");
    c.ich = tfCap("ich");
    c.dch = tfCap("dch");
    c.sgr0 = tfCap("sgr0");
    c.bold = tfCap("bold");
    c.dim = tfCap("dim");
    c.blink = tfCap("blink");
    c.rev = tfCap("rev");
    c.smul = tfCap("smul");
    c.invis = tfCap("invis");
    c.setaf = tfCap("setaf");
    c.setab = tfCap("setab");
    c.smacs = tfCap("smacs");
    c.rmacs = tfCap("rmacs");
    c.acsc = tfCap("acsc");
    c.civis = tfCap("civis");
    c.cnorm = tfCap("cnorm");
    c.bce = tigetflag("bce") > 0;
    c.am = tigetflag("am") > 0;
    c.xenl = tigetflag("xenl") > 0;
    c.colors = tigetnum("colors");
    return c;
}

void tfInit(TFWRITER *w, const TFCAPS *caps) {
    *w = TFWRITER{};
    w->cup = caps->cup;
    w->hpa = caps->hpa;
    w->vpa = caps->vpa;
    w->cuf = caps->cuf;
    w->cub = caps->cub;
    w->cuu = caps->cuu;
    w->cud = caps->cud;
    w->ech = caps->bce ? caps->ech : nullptr;
    w->ich = caps->ich;
    w->dch = caps->dch;
    w->setaf = caps->colors > 0 ? caps->setaf : nullptr;
    w->setab = caps->colors > 0 ? caps->setab : nullptr;
    w->cr = tfExpand(caps->cr);
    w->home = tfExpand(caps->home);
    w->clear = tfExpand(caps->clear);
    w->el = tfExpand(caps->el);
    w->cub1 = tfExpand(caps->cub1);
    w->cud1 = tfExpand(caps->cud1);
    w->civis = tfExpand(caps->civis);
    w->cnorm = tfExpand(caps->cnorm);
    w->smacs = tfExpand(caps->smacs);
    w->rmacs = tfExpand(caps->rmacs);
    w->sgr0 = tfExpand(caps->sgr0);
    w->bce = caps->bce;
    w->lastcolumn_wraps = caps->am && !caps->xenl;
    w->margin_waits = caps->am && caps->xenl;
    const char *rend[kRenditions] = {caps->bold, caps->dim, caps->blink, caps->rev, caps->smul, caps->invis};
    for (int i = 0; i < kRenditions; i++) w->capsrc[i] = rend[i];
    w->sgr0_leaves_acs = !w->rmacs.empty() && w->sgr0.find(w->rmacs) != std::string::npos;

    // ECMA-48 renditions can be sent together in one sequence; a terminal with ECMA-48
    // colours also knows the codes that switch one rendition off.
    std::string p;
    // (A reset may also select the character set: the writer keeps that apart.)
    bool ansi = w->sgr0.find("\033[m") != std::string::npos || w->sgr0.find("\033[0m") != std::string::npos;
    for (int i = 0; i < kRenditions && ansi; i++)
        if (rend[i]) ansi = sgr_params(tfExpand(rend[i]), &p);
    bool colours = w->setaf && w->setab;
    for (int n : {1, 9})
        if (colours && n < caps->colors)
            ansi = ansi && sgr_params(tfExpand(w->setaf, n), &p) && sgr_params(tfExpand(w->setab, n), &p);
    w->ansi = ansi;
    w->offcodes = ansi && colours;
    for (int i = 0; i < kRenditions && ansi; i++)
        if (!rend[i]) w->capsrc[i] = nullptr;
    for (int i = 0; i < kRenditions && ansi; i++)
        if (w->capsrc[i]) sgr_params(tfExpand(w->capsrc[i]), &w->rendparams[i]);

    // rep repeats any glyph when it is the character followed by what does not depend on it.
    if (caps->rep) {
        std::string x = tfExpand(caps->rep, 'x', 5), y = tfExpand(caps->rep, 'y', 5);
        if (x.size() > 1 && x[0] == 'x' && y[0] == 'y' && x.substr(1) == y.substr(1)) w->rep = caps->rep;
    }

    std::memset(w->acsmap, 0, sizeof w->acsmap);
    if (caps->acsc && !w->smacs.empty())
        for (const char *a = caps->acsc; a[0] && a[1]; a += 2) w->acsmap[static_cast<uint8_t>(a[0]) & 0x7F] = a[1];
}

uint8_t tfRenditions(const TFWRITER *w) {
    uint8_t can = 0;
    for (int i = 0; i < kRenditions; i++)
        if (w->capsrc[i]) can |= kRenditionFlag[i];
    return can;
}

void tfTraceRecord(const TFCELL *cells, int rows, int cols, int currow, int curcol, std::string *out) {
    char head[64];
    std::snprintf(head, sizeof head, "frame %d %d %d %d\n", rows, cols, currow, curcol);
    out->append(head);
    for (size_t i = 0; i < static_cast<size_t>(rows) * cols; i++) {
        const TFCELL &c = cells[i];
        out->push_back(static_cast<char>(c.len));
        out->append(c.text, c.len);
        out->push_back(static_cast<char>(c.flags));
        for (int16_t v : {c.fg, c.bg}) {
            out->push_back(static_cast<char>(v & 0xFF));
            out->push_back(static_cast<char>((v >> 8) & 0xFF));
        }
    }
}

void tfResize(TFWRITER *w, int rows, int cols, int trows, int tcols) {
    w->rows = std::max(0, std::min(rows, trows));
    w->cols = std::max(0, std::min(cols, tcols));
    w->trows = trows;
    w->tcols = tcols;
    w->screen.assign(static_cast<size_t>(w->rows) * w->cols, tfCell(" ", 0, TF_DEFAULT, 0));
    tfForget(w);
}

void tfForget(TFWRITER *w) {
    w->known = false;
    w->penknown = false;
    w->acsknown = false;
    w->currow = w->curcol = -1;
    w->pending = false;
    w->cursorshown = -1;
}

void tfFrame(TFWRITER *w, const TFCELL *want, int currow, int curcol, std::string *out, const std::string &tail) {
    std::string body;
    Frame f{w, &body};
    size_t cells = static_cast<size_t>(w->rows) * w->cols;
    std::vector<TFCELL> &canon = w->wanted;
    // Only the rows handed over changed are made canonical again (the size decides whether
    // the last frame's are there to keep).
    bool keep = canon.size() == cells && w->given.size() == cells;
    canon.resize(cells);
    w->given.resize(cells);
    for (size_t at = 0; at < cells; at += static_cast<size_t>(w->cols)) {
        size_t n = static_cast<size_t>(w->cols);
        if (keep && std::memcmp(want + at, w->given.data() + at, n * sizeof *want) == 0) continue;
        std::memcpy(w->given.data() + at, want + at, n * sizeof *want);
        for (size_t i = at; i < at + n; i++) canonical(want[i], &canon[i]);
    }
    bool visible = currow >= 0 && curcol >= 0 && currow < w->rows && curcol < w->cols;
    if (!visible && w->cursorshown != 0) {
        body += w->civis;
        w->cursorshown = 0;
    }
    if (!w->known) {
        // The clear fills in the commonest background where it can, so those cells are done.
        int16_t bg = TF_DEFAULT;
        if (w->bce) {
            std::vector<std::pair<int16_t, int>> count;
            for (const TFCELL &c : canon) {
                if (!plain_blank(c)) continue;
                auto it = std::find_if(count.begin(), count.end(), [&c](const auto &p) { return p.first == c.bg; });
                if (it == count.end())
                    count.push_back({c.bg, 1});
                else
                    it->second++;
            }
            int most = 0;
            for (const auto &p : count)
                if (p.second > most) {
                    most = p.second;
                    bg = p.first;
                }
        }
        // The terminal's own reset first: it also selects the normal character set where it can.
        body += w->sgr0;
        w->pen = TFPEN{TF_DEFAULT, TF_DEFAULT, 0};
        w->penknown = true;
        w->acsknown = w->sgr0_leaves_acs;
        set_pen(f, TFPEN{TF_DEFAULT, bg, 0});
        body += w->clear;
        std::fill(w->screen.begin(), w->screen.end(), tfCell(" ", 0, bg, 0));
        w->currow = w->curcol = 0;
        w->known = true;
    }
    for (int r = 0; r < w->rows; r++) write_row(f, canon.data() + static_cast<size_t>(r) * w->cols, r);
    if (visible) {
        move_to(f, canon.data() + static_cast<size_t>(currow) * w->cols, currow, curcol);
        if (w->cursorshown != 1) {
            body += w->cnorm;
            w->cursorshown = 1;
        }
    }
    body += tail;
    if (body.empty()) return;
    if (w->sync) out->append("\033[?2026h");
    out->append(body);
    if (w->sync) out->append("\033[?2026l");
}
