# The terminal model the meter reads program output into: pyte's screen, taught what ncurses
# sends that pyte 0.8 drops, and the direct-redraw cost of a change between two snapshots.
import collections
import struct

import pyte
import pyte.charsets
from pyte.screens import StaticDefaultDict

# A cell as the meter compares it. The first eight fields are pyte's own, so that pyte's code
# keeps working on it; blink, dim and invisible are renditions pyte does not keep.
Cell = collections.namedtuple(
    "Cell",
    ["data", "fg", "bg", "bold", "italics", "underscore", "strikethrough", "reverse", "blink", "dim", "invisible"],
)
DEFAULT = -1  # the terminal's own colour
BLANK = Cell(" ", DEFAULT, DEFAULT, False, False, False, False, False, False, False, False)

_ON = {1: "bold", 2: "dim", 3: "italics", 4: "underscore", 5: "blink", 7: "reverse", 8: "invisible", 9: "strikethrough"}
_OFF = {
    22: ("bold", "dim"),
    23: ("italics",),
    24: ("underscore",),
    25: ("blink",),
    27: ("reverse",),
    28: ("invisible",),
    29: ("strikethrough",),
}
_DECCKM = 1 << 5  # pyte keeps private modes shifted by five bits


class Screen(pyte.Screen):
    """pyte's screen with exact colour numbers, whole-row erases, background colour erase
    where the terminal has it, scrolling by CSI S and CSI T, and repetition by CSI b."""

    def __init__(self, columns, lines, bce):
        self.bce = bce
        self.last = " "
        super().__init__(columns, lines)

    @property
    def default_char(self):
        return BLANK

    def reset(self):
        super().reset()
        self.cursor.attrs = BLANK

    def cursor_keys_application(self):
        return _DECCKM in self.mode

    # ---- rendition

    def select_graphic_rendition(self, *attrs, **kwargs):
        if kwargs.get("private"):
            return
        a = self.cursor.attrs._asdict()
        params = list(attrs) or [0]
        i = 0
        while i < len(params):
            p = params[i]
            i += 1
            if p == 0:
                a.update(BLANK._asdict())
                a["data"] = " "
            elif p in _ON:
                a[_ON[p]] = True
            elif p in _OFF:
                for name in _OFF[p]:
                    a[name] = False
            elif 30 <= p <= 37:
                a["fg"] = p - 30
            elif 40 <= p <= 47:
                a["bg"] = p - 40
            elif 90 <= p <= 97:
                a["fg"] = p - 90 + 8
            elif 100 <= p <= 107:
                a["bg"] = p - 100 + 8
            elif p == 39:
                a["fg"] = DEFAULT
            elif p == 49:
                a["bg"] = DEFAULT
            elif p in (38, 48) and i < len(params):
                key = "fg" if p == 38 else "bg"
                if params[i] == 5 and i + 1 < len(params):
                    a[key] = params[i + 1]
                    i += 2
                elif params[i] == 2 and i + 3 < len(params):
                    a[key] = ("rgb", params[i + 1], params[i + 2], params[i + 3])
                    i += 4
                else:
                    i = len(params)
        self.cursor.attrs = Cell(**a)

    # ---- drawing and repetition

    def draw(self, data):
        if data:
            self.last = data[-1]
        super().draw(data)

    def repeat_char(self, count=None, **kwargs):
        self.draw(self.last * (count or 1))

    # ---- erasing: every cell of the range, in the erase colour

    def _blank(self):
        if not self.bce:
            return BLANK
        return BLANK._replace(bg=self.cursor.attrs.bg)

    def _row(self):
        row = StaticDefaultDict(BLANK)
        blank = self._blank()
        for x in range(self.columns):
            row[x] = blank
        return row

    def _set_cells(self, y, xs):
        line = self.buffer[y]
        blank = self._blank()
        for x in xs:
            line[x] = blank
        self.dirty.add(y)

    def erase_characters(self, count=None):
        count = count or 1
        self._set_cells(self.cursor.y, range(self.cursor.x, min(self.cursor.x + count, self.columns)))

    def erase_in_line(self, how=0, private=False):
        xs = {0: range(self.cursor.x, self.columns), 1: range(self.cursor.x + 1), 2: range(self.columns)}
        self._set_cells(self.cursor.y, xs.get(how, range(0)))

    def erase_in_display(self, how=0, private=False):
        every = range(self.lines)
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y), 2: every, 3: every}
        for y in rows.get(how, range(0)):
            self.buffer[y] = self._row()
            self.dirty.add(y)
        if how in (0, 1):
            self.erase_in_line(how)

    # ---- characters moving within the line: the cells that open up take the erase colour

    def delete_characters(self, count=None):
        count = max(1, count or 1)
        line = self.buffer[self.cursor.y]
        cells = [line[x] for x in range(self.columns)]
        x0 = self.cursor.x
        cells[x0:] = cells[x0 + count :] + [self._blank()] * min(count, self.columns - x0)
        for x, c in enumerate(cells[: self.columns]):
            line[x] = c
        self.dirty.add(self.cursor.y)

    def insert_characters(self, count=None):
        count = max(1, count or 1)
        line = self.buffer[self.cursor.y]
        cells = [line[x] for x in range(self.columns)]
        x0 = self.cursor.x
        cells[x0:] = [self._blank()] * count + cells[x0:]
        for x, c in enumerate(cells[: self.columns]):
            line[x] = c
        self.dirty.add(self.cursor.y)

    # ---- lines moving within the scrolling region

    def _region(self):
        if self.margins:
            return self.margins.top, self.margins.bottom
        return 0, self.lines - 1

    def _shift(self, top, bottom, count, up):
        count = max(1, min(count or 1, bottom - top + 1))
        rows = [self.buffer[y] for y in range(top, bottom + 1)]
        fresh = [self._row() for _ in range(count)]
        rows = rows[count:] + fresh if up else fresh + rows[:-count]
        for y, row in zip(range(top, bottom + 1), rows):
            self.buffer[y] = row
        self.dirty.update(range(top, bottom + 1))

    def scroll_up(self, count=None, **kwargs):
        top, bottom = self._region()
        self._shift(top, bottom, count, True)

    def scroll_down(self, count=None, **kwargs):
        top, bottom = self._region()
        self._shift(top, bottom, count, False)

    def index(self):
        top, bottom = self._region()
        if self.cursor.y == bottom:
            self._shift(top, bottom, 1, True)
        else:
            self.cursor_down()

    def reverse_index(self):
        top, bottom = self._region()
        if self.cursor.y == top:
            self._shift(top, bottom, 1, False)
        else:
            self.cursor_up()

    def insert_lines(self, count=None):
        top, bottom = self._region()
        if top <= self.cursor.y <= bottom:
            self._shift(self.cursor.y, bottom, count, False)
            self.carriage_return()

    def delete_lines(self, count=None):
        top, bottom = self._region()
        if top <= self.cursor.y <= bottom:
            self._shift(self.cursor.y, bottom, count, True)
            self.carriage_return()


class Stream(pyte.ByteStream):
    """UTF-8 input that still honours the VT100 line-drawing set (ncurses selects it for its
    alternate characters in a UTF-8 locale too), with the scrolling and repeat sequences."""

    csi = dict(pyte.ByteStream.csi, S="scroll_up", T="scroll_down", b="repeat_char")

    def __init__(self, screen):
        super().__init__(screen)
        self.use_utf8 = False

    def feed(self, data):
        pyte.Stream.feed(self, self.utf8_decoder.decode(data))

    def select_other_charset(self, code):
        pass


def make(columns, lines, term):
    """A screen and its input stream for a terminal type; xterm has background colour erase,
    screen does not."""
    screen = Screen(columns, lines, bce=term.startswith(("xterm", "linux")))
    return screen, Stream(screen)


# ---- the frames a program meant to show (its KOV_FRAME_TRACE records)


def trace_frame(data, at):
    """The frame record at offset at of a trace: ((cells by row, cursor or None), the offset
    past it). A cell: its glyph's length and bytes, its renditions (1 bold, 2 dim, 4 blink,
    8 reverse, 0x10 underline, 0x20 invisible, 0x40 a letter of the line-drawing set) and its
    two colours as little-endian 16-bit numbers."""
    end = data.index(b"\n", at)
    rows, cols, currow, curcol = (int(v) for v in data[at + 6 : end].split())
    p = end + 1
    cells = []
    for _ in range(rows):
        row = []
        for _ in range(cols):
            n = data[p]
            glyph = data[p + 1 : p + 1 + n].decode("utf-8", "replace")
            flags, fg, bg = struct.unpack_from("<Bhh", data, p + 1 + n)
            p += 1 + n + 5
            if flags & 0x40:
                glyph = glyph.translate(pyte.charsets.VT100_MAP)
            cell = Cell(glyph, fg, bg, bool(flags & 1), False, bool(flags & 0x10), False, bool(flags & 8),
                        bool(flags & 4), bool(flags & 2), bool(flags & 0x20))
            row.append(_visible(cell))
        cells.append(tuple(row))
    return (cells, (currow, curcol) if currow >= 0 else None), p


def last_trace_frame(data):
    at = data.rfind(b"frame ")
    return trace_frame(data, at)[0] if at >= 0 else None


def differences(frame, snap):
    """Where a screen's snapshot differs from a traced frame: its cells, and its cursor when
    the frame shows one."""
    cells, cursor = frame
    rows, (cy, cx), hidden = snap
    out = []
    for y, row in enumerate(cells):
        for x, want in enumerate(row):
            if rows[y][x] != want:
                out.append("row %d col %d: shown %r, meant %r" % (y, x, tuple(rows[y][x]), tuple(want)))
    if cursor is not None and hidden is False and (cy, cx) != cursor:
        out.append("cursor at %s, meant %s" % ((cy, cx), cursor))
    return out


# ---- snapshots and the direct-redraw cost


def _visible(cell):
    """What a person sees of a cell: a blank without underline or reverse shows no foreground,
    so its colour and weight are marked None (any)."""
    if cell.invisible:
        cell = cell._replace(data=" ")
    if cell.data == " " and not (cell.underscore or cell.reverse or cell.strikethrough):
        return cell._replace(fg=None, bold=None, blink=None, dim=None, italics=None, invisible=False)
    return cell._replace(invisible=False)


def snapshot(screen):
    rows = []
    for y in range(screen.lines):
        line = screen.buffer[y]
        rows.append(tuple(_visible(line[x]) for x in range(screen.columns)))
    return rows, (screen.cursor.y, screen.cursor.x), screen.cursor.hidden


def _cup(y, x):
    return len("\x1b[%d;%dH" % (y + 1, x + 1))


def _colour(n, base):
    if n == DEFAULT:
        return str(base + 9)
    if isinstance(n, tuple):
        return "%d;2;%d;%d;%d" % (base + 8, n[1], n[2], n[3])
    if n < 8:
        return str(base + n)
    if n < 16:
        return str(base + 60 + n - 8)
    return "%d;5;%d" % (base + 8, n)


_FLAGS = (("bold", "1"), ("dim", "2"), ("underscore", "4"), ("blink", "5"), ("reverse", "7"), ("strikethrough", "9"))
_OFFCODE = {"bold": "22", "dim": "22", "underscore": "24", "blink": "25", "reverse": "27", "strikethrough": "29"}


def _sgr(cur, want):
    """Bytes of the shortest of two SGR sequences taking the terminal from cur to want (a
    None colour is "any"): one that switches off what must go, or one that resets first.
    Returns the cost and the state afterwards."""
    want = {k: (cur[k] if v is None else v) for k, v in want.items()}
    offs = sorted({_OFFCODE[n] for n, _ in _FLAGS if cur[n] and not want[n]})
    direct = offs + [c for n, c in _FLAGS if want[n] and not cur[n]]
    if want["fg"] != cur["fg"]:
        direct.append(_colour(want["fg"], 30))
    if want["bg"] != cur["bg"]:
        direct.append(_colour(want["bg"], 40))
    reset = ["0"] + [c for n, c in _FLAGS if want[n]]
    if want["fg"] != DEFAULT:
        reset.append(_colour(want["fg"], 30))
    if want["bg"] != DEFAULT:
        reset.append(_colour(want["bg"], 40))
    best = min(direct, reset, key=lambda p: len(";".join(p)))
    if not direct:
        return 0, want
    return 3 + len(";".join(best)), want


def _attrs(cell):
    return {"fg": cell.fg, "bg": cell.bg, **{n: getattr(cell, n) for n, _ in _FLAGS}}


def _runs(before, after):
    """Runs of changed cells in a row, runs fewer than four cells apart merged."""
    changed = [x for x in range(len(after)) if before[x] != after[x]]
    runs = []
    for x in changed:
        if runs and x - runs[-1][1] - 1 < 4:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    return runs


def direct_cost(before, after):
    """Bytes a direct redraw of the change would send: a cursor move per run of changed cells
    (runs fewer than four cells apart merged), an SGR sequence where the attributes change,
    the cells' UTF-8 bytes and one final cursor move. 0 when nothing changed."""
    brows, bcur, bhid = before
    arows, acur, ahid = after
    cost = 0
    state = _attrs(BLANK)
    for y, (b, a) in enumerate(zip(brows, arows)):
        for x0, x1 in _runs(b, a):
            cost += _cup(y, x0)
            for x in range(x0, x1 + 1):
                n, state = _sgr(state, _attrs(a[x]))
                cost += n + len(a[x].data.encode("utf-8"))
    if cost == 0 and bcur == acur and bhid == ahid:
        return 0
    return cost + _cup(*acur)


def text(snap):
    return "\n".join("".join(c.data or " " for c in row).rstrip() for row in snap[0])


def _colour_letter(n):
    if n is None:
        return "-"
    if n == DEFAULT:
        return "d"
    return "%x" % n if isinstance(n, int) and n < 16 else "*"


def colours(snap):
    """The colours a person sees, a foreground and a background letter per cell (hexadecimal
    colour numbers, d the terminal's own, - no foreground shown), bold as an upper-case B."""
    lines = []
    for row in snap[0]:
        lines.append(
            "".join(_colour_letter(c.fg) + _colour_letter(c.bg) + ("B" if c.bold else " ") for c in row).rstrip()
        )
    return "\n".join(lines)


def default_background_cells(snap):
    """Cells that show the terminal's own background instead of a colour of their own."""
    return sum(1 for row in snap[0] for c in row if c.bg == DEFAULT and not c.reverse)
