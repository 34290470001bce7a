#!/usr/bin/env bash
# End-to-end run of the code page 437 demo in tmux: the glyphs and colours a user sees, then
# after a key the shell's screen back and the terminal in its normal modes.
# Usage: test_cp437.sh BUILD_DIR SOURCE_DIR (exit 77 = skipped when tmux is missing).
set -u

BUILD=$(cd "${1:?build directory}" && pwd)
DEMO=$BUILD/demos/cp437demo
. "$(dirname "$0")/demolib.sh"

new_pane "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='kov\$ ' bash --norc --noprofile -i"
await "the shell prompt" shows 'kov$'

marker="MARKER-$$"
tm send-keys -t demo "echo $marker" Enter
await "the marker line" shows_line "$marker"

tm send-keys -t demo "$DEMO; echo EXIT=\$?" Enter
await "the demo's screen" shows '╔ ╩ ╦'
[ "$(tm display -p -t demo '#{alternate_on}')" = 1 ] || fail "the demo does not use the alternate screen"

# Glyphs of every part of the code page: control-range symbols, Latin, shades and lines, Greek.
for glyph in '☺ ☻ ♥ ♦ ♣ ♠' '¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔' 'Ç ü é â ä' '░ ▒ ▓ │ ┤ ╡ ╢' \
    '└ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧' '┘ ┌ █ ▄ ▌ ▐ ▀' 'α ß Γ π Σ' '≡ ± ≥ ≤ ⌠ ⌡'; do
    await "glyphs '$glyph' shown" shows "$glyph"
done
screen | grep -q '^Code page 437 in 16 colours' || fail "title not on the top row"

# Colours: pane line 2 + r holds row r in PC colour r. PC blue (1) is the terminal's blue (34),
# PC red (4) its red (31), PC brown (6) its yellow (33), bright blue (9) colour 12 (94),
# bright white (15) colour 15 (97); row 0 is black on white (30, 47).
tm capture-pane -e -p -t demo >"$SCRATCH/colour.txt"
colour_row() { # pc-row sgr-number
    sed -n "$((3 + $1))p" "$SCRATCH/colour.txt" | grep -qE $'\e\\[([0-9;]*;)?'"$2"'(;[0-9;]*)?m' ||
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
    [ "$(tm display -p -t demo '#{alternate_on}')" = 0 ] || fail "$1: the alternate screen was not left"
    [ "$(tm display -p -t demo '#{cursor_flag}')" = 1 ] || fail "$1: the cursor is still hidden"
    [ "$(tm display -p -t demo '#{mouse_any_flag}')" = 0 ] || fail "$1: mouse reporting is still on"
    rm -f "$SCRATCH/stty.txt"
    tm send-keys -t demo "stty -a >$SCRATCH/stty.txt; echo STTY-DONE" Enter
    await "$1: the terminal modes written" test -s "$SCRATCH/stty.txt"
    for mode in icanon echo icrnl ixon isig; do
        tr ' ;' '\n\n' <"$SCRATCH/stty.txt" | grep -qx -- "$mode" ||
            fail "$1: terminal mode $mode not restored: $(cat "$SCRATCH/stty.txt")"
    done
}

demo_pid() { pgrep -P "$(tm display -p -t demo '#{pane_pid}')" -x cp437demo; }

tm send-keys -t demo x
await "exit code 0" shows_line 'EXIT=0'
await "the marker line" shows_line "$marker"
restored "a key"

# The terminal echoes what is typed to a program that does not (cat reads whole lines).
running() { [ "$(tm display -p -t demo '#{pane_current_command}')" = "$1" ]; }
echoed_and_read() { [ "$(screen | grep -cx 'typed-back')" -ge 2 ]; }
tm send-keys -t demo "clear; cat" Enter
await "cat running" running cat
tm send-keys -t demo "typed-back" Enter
await "typed text echoed (and the line read back by cat)" echoed_and_read
tm send-keys -t demo C-d

# Ctrl+Z gives the shell a normal terminal; fg brings the screen back whole, also after a
# resize; the key then ends the program normally.
tm send-keys -t demo "clear; $DEMO" Enter
await "the demo's screen" shows '╔ ╩ ╦'
tm send-keys -t demo C-z
await "the job stopped" shows 'Stopped'
restored "Ctrl+Z"
tm send-keys -t demo "clear; fg" Enter
await "the demo's screen" shows '╔ ╩ ╦'
[ "$(tm display -p -t demo '#{alternate_on}')" = 1 ] || fail "fg did not re-enter the alternate screen"
await "the whole screen after fg" shows '≡ ± ≥ ≤ ⌠ ⌡'
# The pane is wiped behind the program's back; only its repaint on the resize brings the
# screen back.
wiped() { ! shows '┘ ┌ █ ▄'; }
printf '\033[2J' >"$(tm display -p -t demo '#{pane_tty}')"
await "the pane wiped" wiped
tm resize-window -t demo -x 100 -y 30
await "the screen repainted after the resize" shows '┘ ┌ █ ▄'
[ "$(tm display -p -t demo '#{pane_width}')" = 100 ] || fail "the pane was not resized"
tm resize-window -t demo -x 80 -y 25
tm send-keys -t demo x
await "the shell prompt" shows 'kov$'
tm send-keys -t demo "clear; echo EXIT=\$?" Enter
await "exit code 0" shows_line 'EXIT=0'
restored "fg and a key"

# Ctrl+C, SIGTERM and SIGHUP restore the terminal and end with 128 + the signal number.
for how in C-c TERM HUP; do
    tm send-keys -t demo "clear; $DEMO; echo EXIT=\$?" Enter
    await "the demo's screen" shows '╔ ╩ ╦'
    case $how in
    C-c) tm send-keys -t demo C-c; code=130 ;;
    TERM) kill -TERM "$(demo_pid)"; code=143 ;;
    HUP) kill -HUP "$(demo_pid)"; code=129 ;;
    esac
    await "exit code $code after $how" shows_line "EXIT=$code"
    restored "$how"
done

echo "PASS: code page 437 shown in colour; terminal restored after a key, Ctrl+Z/fg, Ctrl+C, SIGTERM, SIGHUP"
