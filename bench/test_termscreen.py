#!/usr/bin/python3
# Tests of the meter's terminal model: the sequences it teaches pyte (repeat, scrolling, erase
# colour) and the direct-redraw cost the program's bytes are compared with.
import os
import sys
import unittest

try:
    import pyte  # noqa: F401
except ImportError:
    print("python3-pyte is not installed: skipped (scripts/bootstrap --bench installs it)")
    sys.exit(77)

sys.dont_write_bytecode = True  # nothing of the meter's is left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import meter  # noqa: E402
import termscreen  # noqa: E402


def screen(term="xterm-256color", cols=10, rows=4):
    return termscreen.make(cols, rows, term)


def row_text(scr, y):
    return "".join(scr.buffer[y][x].data for x in range(scr.columns))


class Sequences(unittest.TestCase):
    def test_repeat_draws_the_last_character_again(self):
        scr, st = screen()
        st.feed(b"ab\x1b[3b")
        self.assertEqual("abbbb     ", row_text(scr, 0))

    def test_scrolling_moves_the_region_and_blanks_in_the_erase_colour(self):
        scr, st = screen()
        st.feed(b"\x1b[1;1H1\x1b[2;1H2\x1b[3;1H3\x1b[4;1H4")
        st.feed(b"\x1b[44m\x1b[2;4r\x1b[1S")  # region rows 2-4, blue background
        self.assertEqual(["1", "3", "4", ""], [row_text(scr, y).strip() for y in range(4)])
        self.assertEqual(4, scr.buffer[3][0].bg, "xterm erases in the current background")
        st.feed(b"\x1b[2T")
        self.assertEqual(["1", "", "", "3"], [row_text(scr, y).strip() for y in range(4)])

    def test_screen_erases_in_its_own_colours_and_xterm_in_the_current_one(self):
        for term, bg in (("xterm", 1), ("screen-256color", termscreen.DEFAULT)):
            scr, st = screen(term)
            st.feed(b"\x1b[41m\x1b[2J\x1b[1;1Habc\x1b[1;1H\x1b[2P")
            self.assertEqual("c         ", row_text(scr, 0), term)
            self.assertEqual(bg, scr.buffer[2][5].bg, term + ": a cleared cell")
            self.assertEqual(bg, scr.buffer[0][9].bg, term + ": a cell deleted characters opened up")

    def test_colours_keep_their_numbers(self):
        scr, st = screen()
        st.feed(b"\x1b[97;41ma\x1b[38;5;200;48;5;17mb\x1b[39;49mc")
        a, b, c = (scr.buffer[0][x] for x in range(3))
        self.assertEqual((15, 1, False), (a.fg, a.bg, a.bold), "bright white is colour 15, not bold")
        self.assertEqual((200, 17), (b.fg, b.bg))
        self.assertEqual((termscreen.DEFAULT, termscreen.DEFAULT), (c.fg, c.bg))

    def test_the_line_drawing_set_draws_lines_in_a_utf8_stream(self):
        scr, st = screen()
        st.feed(b"\x1b(0qx\x1b(Bq\xe2\x94\x80")
        self.assertEqual("\u2500\u2502q\u2500", row_text(scr, 0)[:4])

    def test_modify_other_keys_is_no_rendition(self):
        scr, st = screen()
        st.feed(meter.PRIVATE_CSI.sub(b"", b"\x1b[>4;1ma"))
        cell = scr.buffer[0][0]
        self.assertEqual(("a", False, False), (cell.data, cell.bold, cell.underscore))


class DirectCost(unittest.TestCase):
    def change(self, data, term="xterm-256color"):
        scr, st = screen(term, cols=80, rows=3)
        before = termscreen.snapshot(scr)
        st.feed(data)
        return termscreen.direct_cost(before, termscreen.snapshot(scr))

    def test_one_cell_costs_a_move_its_rendition_its_bytes_and_the_final_move(self):
        # ESC[2;11H  ESC[33;44m  x  ESC[2;12H
        self.assertEqual(7 + 8 + 1 + 7, self.change(b"\x1b[2;11H\x1b[33;44mx"))

    def test_runs_fewer_than_four_cells_apart_are_one_run(self):
        close = self.change(b"\x1b[1;1Ha\x1b[1;5Hb")  # gap of three: one move, five cells
        apart = self.change(b"\x1b[1;1Ha\x1b[1;6Hb")  # gap of four: two moves
        self.assertEqual(6 + 5 + 6, close)
        self.assertEqual(6 + 1 + 6 + 1 + 6, apart)

    def test_a_blank_shows_no_foreground_and_a_glyph_costs_its_utf8_bytes(self):
        self.assertEqual(0, self.change(b"\x1b[31m \x1b[1;1H"), "a red blank over a blank is no change")
        self.assertEqual(6 + 3 + 6, self.change(b"\xe2\x94\x80"))

    def test_nothing_changed_costs_nothing(self):
        self.assertEqual(0, self.change(b""))


if __name__ == "__main__":
    unittest.main(verbosity=1)
