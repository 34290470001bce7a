#!/usr/bin/env bash
# End-to-end run of the code page 437 demo in tmux: the glyphs and colours a user sees, then
# after a key the shell's screen back and the terminal in its normal modes.
# Usage: test_cp437.sh BUILD_DIR SOURCE_DIR (exit 77 = skipped when tmux is missing).
set -u

build=$(cd "${1:?build directory}" && pwd)
demo="$build/demos/cp437demo"

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 77
fi
if [ ! -x "$demo" ]; then
    echo "FAIL: $demo was not built"
    exit 1
fi

export LANG=C.UTF-8 LC_ALL=C.UTF-8
sock="kovtest$$"
tmp=$(mktemp -d)
tm() { tmux -L "$sock" -f /dev/null "$@"; }
sockpath=""
cleanup() {
    tm kill-server >/dev/null 2>&1
    [ -n "$sockpath" ] && rm -f "$sockpath"
    rm -rf "$tmp"
}
trap cleanup EXIT

screen() { tm capture-pane -p -t kov; }
fail() {
    echo "FAIL: $*"
    echo "---- screen ----"
    screen
    echo "----------------"
    exit 1
}

# Polls the pane until the fixed text shows (or a line equals it, with -x), for at most 10 s.
wait_for() {
    local how=-F
    if [ "$1" = "-x" ]; then how=-xF; shift; fi
    for _ in $(seq 200); do
        if screen | grep -q $how -- "$1"; then return 0; fi
        sleep 0.1
    done
    fail "timed out waiting for '$1'"
}

tm new-session -d -s kov -x 80 -y 25 \
    "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='kov\$ ' bash --norc --noprofile -i" ||
    fail "tmux did not start"
sockpath=$(tm display -p '#{socket_path}')
wait_for 'kov$'

marker="MARKER-$$"
tm send-keys -t kov "echo $marker" Enter
wait_for -x "$marker"

tm send-keys -t kov "$demo; echo EXIT=\$?" Enter
wait_for '╔ ╩ ╦'
[ "$(tm display -p -t kov '#{alternate_on}')" = 1 ] || fail "the demo does not use the alternate screen"

# Glyphs of every part of the code page: control-range symbols, Latin, shades and lines, Greek.
for glyph in '☺ ☻ ♥ ♦ ♣ ♠' '¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔' 'Ç ü é â ä' '░ ▒ ▓ │ ┤ ╡ ╢' \
    '└ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧' '┘ ┌ █ ▄ ▌ ▐ ▀' 'α ß Γ π Σ' '≡ ± ≥ ≤ ⌠ ⌡'; do
    screen | grep -qF -- "$glyph" || fail "glyphs '$glyph' not shown"
done
screen | grep -q '^Code page 437 in 16 colours' || fail "title not on the top row"

# Colours: pane line 2 + r holds row r in PC colour r. PC blue (1) is the terminal's blue (34),
# PC red (4) its red (31), PC brown (6) its yellow (33), bright blue (9) colour 12 (94),
# bright white (15) colour 15 (97); row 0 is black on white (30, 47).
tm capture-pane -e -p -t kov >"$tmp/colour.txt"
colour_row() { # pc-row sgr-number
    sed -n "$((3 + $1))p" "$tmp/colour.txt" | grep -qE $'\e\\[([0-9;]*;)?'"$2"'(;[0-9;]*)?m' ||
        fail "row $1 lacks colour $2"
}
colour_row 0 30
colour_row 0 47
colour_row 1 34
colour_row 2 32
colour_row 4 31
colour_row 6 33
colour_row 9 94
colour_row 12 91
colour_row 15 97

# After the program: the shell's screen, a visible cursor, no mouse reporting, and the
# terminal modes as the shell had them (line editing, echo, CR to NL, XON/XOFF, signals).
restored() { # what: the step just done
    [ "$(tm display -p -t kov '#{alternate_on}')" = 0 ] || fail "$1: the alternate screen was not left"
    [ "$(tm display -p -t kov '#{cursor_flag}')" = 1 ] || fail "$1: the cursor is still hidden"
    [ "$(tm display -p -t kov '#{mouse_any_flag}')" = 0 ] || fail "$1: mouse reporting is still on"
    rm -f "$tmp/stty.txt"
    tm send-keys -t kov "stty -a >$tmp/stty.txt; echo STTY-DONE" Enter
    for _ in $(seq 200); do [ -s "$tmp/stty.txt" ] && break; sleep 0.1; done
    for mode in icanon echo icrnl ixon isig; do
        tr ' ;' '\n\n' <"$tmp/stty.txt" | grep -qx -- "$mode" ||
            fail "$1: terminal mode $mode not restored: $(cat "$tmp/stty.txt")"
    done
}

tm send-keys -t kov x
wait_for -x 'EXIT=0'
wait_for -x "$marker"
restored "a key"

# The terminal echoes what is typed to a program that does not (cat reads whole lines).
tm send-keys -t kov "clear; cat" Enter
for _ in $(seq 200); do [ "$(tm display -p -t kov '#{pane_current_command}')" = cat ] && break; sleep 0.1; done
tm send-keys -t kov "typed-back" Enter
for _ in $(seq 200); do
    [ "$(screen | grep -cx 'typed-back')" -ge 2 ] && break
    sleep 0.1
done
[ "$(screen | grep -cx 'typed-back')" -ge 2 ] || fail "typed text is not echoed (or cat did not read a line)"
tm send-keys -t kov C-d

# Ctrl+Z gives the shell a normal terminal; fg brings the screen back whole, also after a
# resize; the key then ends the program normally.
tm send-keys -t kov "clear; $demo" Enter
wait_for '╔ ╩ ╦'
tm send-keys -t kov C-z
wait_for 'Stopped'
restored "Ctrl+Z"
tm send-keys -t kov "clear; fg" Enter
wait_for '╔ ╩ ╦'
[ "$(tm display -p -t kov '#{alternate_on}')" = 1 ] || fail "fg did not re-enter the alternate screen"
wait_for '≡ ± ≥ ≤ ⌠ ⌡'
# The pane is wiped behind the program's back; only its repaint on the resize brings the
# screen back.
printf '\033[2J' >"$(tm display -p -t kov '#{pane_tty}')"
for _ in $(seq 200); do screen | grep -qF '┘ ┌ █ ▄' || break; sleep 0.1; done
screen | grep -qF '┘ ┌ █ ▄' && fail "could not wipe the pane"
tm resize-window -t kov -x 100 -y 30
wait_for '┘ ┌ █ ▄'
[ "$(tm display -p -t kov '#{pane_width}')" = 100 ] || fail "the pane was not resized"
tm resize-window -t kov -x 80 -y 25
tm send-keys -t kov x
wait_for 'kov$'
tm send-keys -t kov "clear; echo EXIT=\$?" Enter
wait_for -x 'EXIT=0'
restored "fg and a key"

# Every signal whose default action ends a process restores the terminal. Those sent to end
# the program exit with 128 + the signal number; those the program's own doing raises (a
# write past the file size limit or to a closed pipe, the CPU limit, a crash) kill it by the
# same signal, as without the restore. The report line tells the two apart: perl's system
# says whether the child exited or was killed. No core files are left behind.
cat >"$tmp/ended" <<'SCRIPT'
#!/bin/sh
exec perl -e 'system @ARGV; printf("%s\n", $? & 127 ? "KILLED=" . ($? & 127) : "EXIT=" . ($? >> 8))' "$@"
SCRIPT
chmod +x "$tmp/ended"
tm send-keys -t kov "ulimit -c 0" Enter
demo_pid() { pgrep -P "$(pgrep -P "$(tm display -p -t kov '#{pane_pid}')" -x perl)" -x cp437demo; }
for how in C-c TERM HUP QUIT USR1 USR2 ALRM VTALRM PROF IO STKFLT PWR RTMIN RTMAX \
    PIPE XFSZ XCPU SYS TRAP SEGV ABRT; do
    tm send-keys -t kov "clear; $tmp/ended $demo" Enter
    wait_for '╔ ╩ ╦'
    case $how in
    C-c) tm send-keys -t kov C-c; want=EXIT=130 ;;
    PIPE | XFSZ | XCPU | SYS | TRAP | SEGV | ABRT) kill -"$how" "$(demo_pid)"; want=KILLED=$(kill -l "$how") ;;
    *) kill -"$how" "$(demo_pid)"; want=EXIT=$((128 + $(kill -l "$how"))) ;;
    esac
    wait_for -x "$want"
    restored "SIG$how"
done

# Without an alternate screen the old picture stays: the program is in its own modes while
# its mouse reporting is on.
mouse_is() {
    for _ in $(seq 200); do [ "$(tm display -p -t kov '#{mouse_any_flag}')" = "$1" ] && return 0; sleep 0.1; done
    fail "mouse reporting never became $1"
}

# Terminals whose capabilities carry delays (a VT100's "$<2>" after sgr0): the restore at
# the end and at Ctrl+Z sends them as delays, never as text on the screen.
for term in vt100 vt102; do
    tm send-keys -t kov "clear; TERM=$term $demo" Enter
    wait_for '╔ ╩ ╦'
    tm send-keys -t kov C-z
    wait_for 'Stopped'
    screen | grep -qF '$<' && fail "$term: padding shown as text at Ctrl+Z"
    tm send-keys -t kov "fg" Enter
    mouse_is 1
    tm send-keys -t kov x
    mouse_is 0
    tm send-keys -t kov "echo EXIT=\$?" Enter
    wait_for -x 'EXIT=0'
    screen | grep -qF '$<' && fail "$term: padding shown as text at the end"
done

echo "PASS: code page 437 shown in colour; terminal restored after a key, Ctrl+Z/fg and every ending signal; no padding shown"
