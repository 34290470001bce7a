#!/usr/bin/env bash
# End-to-end run of windemo in tmux: three overlapping framed windows with titles, shadows
# and a scroll bar look right in a real terminal, and the terminal is back afterwards.
set -u

BUILD=$(cd "${1:?build directory}" && pwd)
DEMO=$BUILD/demos/windemo
. "$(dirname "$0")/demolib.sh"

is() { [ "$(cell "$1" "$2")" = "$3" ]; }
# The whole picture is there once the last text written is and the bottom row has come too
# (a terminal may show a screen update in parts, top to bottom).
drawn() {
    is 2 4 "╔" && is 6 20 "┌" && is 10 36 "╒" && is 20 76 "╛" && [ "$(text 11 37 24)" = "the third window, on top" ] &&
        is 21 40 "·" && is 24 79 "·"
}

start_demo
await "the three windows drawn" drawn

# Stacking: the later window covers the earlier ones, frames and all.
rule() { local s="" i; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }
[ "$(text 2 4 37)" = "╔$(rule ═ 14) First $(rule ═ 14)╗" ] || fail "first window's top frame and centred title"
is 3 40 "▲" || fail "scroll bar up button of the first window"
is 4 40 "■" || fail "scroll bar slider at the top"
is 11 40 "▼" && fail "the first window's down button must be hidden under the second"
[ "$(text 7 21 17)" = "the second window" ] || fail "second window text"
is 6 30 "─" || fail "the second window's top frame runs under nothing"
[ "$(text 10 36 41)" = "╒$(rule ═ 32) Third ╕" ] || fail "right-aligned title on the third window"
is 14 60 "│" && fail "the second window's right frame must be covered by the third"
is 16 20 "└" || fail "the second window's bottom left corner is visible"
[ "$(text 11 37 24)" = "the third window, on top" ] || fail "third window text"
is 1 10 "·" || fail "the background around the windows"

# Shadows: the cells beside and below a window keep their characters in dark grey.
esc=$(tm capture-pane -p -e -t demo | sed -n '22p')
grep -q $'\e\[90m' <<<"$esc" || grep -q $'\e\[1;30m' <<<"$esc" || grep -q $'\e\[38;5;8m' <<<"$esc" ||
    fail "no dark grey shadow under the third window: $(printf %q "$esc")"
is 21 40 "·" || fail "the shadow keeps the background character"

tm send-keys -t demo x
check_ended
echo "PASS"
