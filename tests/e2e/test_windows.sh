#!/usr/bin/env bash
# End-to-end run of windemo in tmux: three overlapping framed windows with titles, shadows
# and a scroll bar look right in a real terminal, and the terminal is back afterwards.
set -u

BUILD=${1:?build directory}
DEMO=$BUILD/windemo
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
[ -x "$DEMO" ] || { echo "no demo program at $DEMO"; exit 1; }

export LANG=C.UTF-8
SOCK=kovwin$$
tm() { tmux -L "$SOCK" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1' EXIT

fail() {
    echo "FAIL: $*"
    echo "---- screen ----"
    tm capture-pane -p -t demo
    exit 1
}

grab() { mapfile -t ROWS < <(tm capture-pane -p -t demo); }
cell() { local line=${ROWS[$1]:-}; printf '%s' "${line:$2:1}"; }
text() { local line=${ROWS[$1]:-}; printf '%s' "${line:$2:$3}"; }

await() {
    local what=$1
    shift
    for _ in $(seq 200); do
        grab
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "$what"
}

is() { [ "$(cell "$1" "$2")" = "$3" ]; }
# The whole picture is there once the last text written is (a terminal may show a screen
# update in parts).
drawn() { is 2 4 "╔" && is 6 20 "┌" && is 10 36 "╒" && is 20 76 "╛" && [ "$(text 11 37 24)" = "the third window, on top" ]; }

tm new-session -d -s demo -x 80 -y 25 "printf 'before the demo\n'; env TERM=xterm-256color '$DEMO'; echo \"demo exited \$?\"; stty -a; exec sleep 600"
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
for _ in $(seq 200); do
    out=$(tm capture-pane -p -t demo)
    grep -q 'demo exited' <<<"$out" && break
    sleep 0.1
done
grep -q 'demo exited 0' <<<"$out" || fail "the demo did not end with exit code 0"
grep -q 'before the demo' <<<"$out" || fail "the screen from before the demo is not back"
grep -qw -- '-icanon' <<<"$out" && fail "the terminal was left without line editing"
grep -qw -- '-echo' <<<"$out" && fail "the terminal was left without echo"
echo "PASS"
