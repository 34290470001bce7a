#!/usr/bin/env bash
# End-to-end run of the editor page in tmux: typographic marks typed as their plain forms, a
# character no record holds refused with the bell and a status line, overwrite and insert
# shown by the cursor's shape, and the terminal's own shape back after a normal end, a Ctrl+C
# and a Ctrl+Z (and the bar again after fg).
set -u

BUILD=$(cd "${1:?build directory}" && pwd)
SRC=${2:?source directory}
DEMO=$BUILD/kovtest
. "$(dirname "$0")/demolib.sh"

OUT="$SCRATCH/pane.out"
# Everything the program writes to the pane, from here on, byte for byte.
record_output() {
    : >"$OUT"
    tm pipe-pane -t demo -o "cat >>'$OUT'" || fail "tmux does not pipe the pane"
}
# The cursor shapes the program asked for, in order (DECSCUSR numbers, as TERM is an xterm's).
shapes() { grep -aoE $'\e\\[[0-9] q' "$OUT" | tr -dc '0-9'; }
shapes_are() { [ "$(shapes)" = "$1" ] || { echo "shapes: $(shapes)"; return 1; }; }
bells() { tr -dc '\a' <"$OUT" | wc -c; }
# The bells rung since bells_before was taken are $1 (read again at every try of an await).
bells_since() { [ "$(($(bells) - bells_before))" = "$1" ]; }
at() { [ "$(text "$1" "$2" ${#3})" = "$3" ]; }
# From the main page's first focus: the editor page, its question text, insert mode (a bar).
editor_inserting() {
    tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Enter
    await "the editor page" shows " Edit Test "
    tm send-keys -t demo Tab Tab Tab
    await "the block cursor" shapes_are 2
    tm send-keys -t demo Insert
    await "the bar cursor" shapes_are 26
}

"$BUILD/kovbank" build "$SRC/data/questions.csv" "$SCRATCH/kovdata" >/dev/null || fail "the sample bank does not build"
cp "$SCRATCH/kovdata" "$SCRATCH/kovdata.before"

start_demo 80x25 "$SCRATCH"
await "the main page" shows " KOV 55 Study Guide "
record_output
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Enter
await "the editor page" shows " Edit Test "
shapes_are "" || fail "a shape asked for before an editor had the focus: $(shapes)"

# The question text: overwrite mode, a block.
tm send-keys -t demo Tab Tab Tab
await "the question editor's hint" shows "The question, up to 498 characters  Overwrite mode"
await "the block cursor" shapes_are 2
tm send-keys -t demo -l 'ABC'
await "typing overwrote" at 4 7 "ABCa typical crew alerting"

# Typographic marks become their plain forms; the euro sign and a CJK character cannot be
# stored: each rings the bell, the status line says so, and the text keeps nothing of them.
bells_before=$(bells)
tm send-keys -t demo Home
tm send-keys -t demo -l '“q” ‘s’ a–b—c…€中'
await "the marks typed as plain ASCII" at 4 7 "\"q\" 's' a-b-c...w alerting"
await "the refusal on the status line" shows "That character cannot be stored: a question holds code page 437 only"
await "two bells" bells_since 2

# Ins: insert mode, a bar, the hint says so; typing pushes the text on.
tm send-keys -t demo Insert
await "the bar cursor" shapes_are 26
await "the insert hint" shows "The question, up to 498 characters  Insert mode"
tm send-keys -t demo Home
tm send-keys -t demo -l 'é'
await "the letter inserted" at 4 7 "é\"q\" 's'"
# Focus on a button: the terminal's own shape; back on the editor: its bar again.
tm send-keys -t demo Tab Tab Tab Tab Tab Tab
await "the terminal's own shape on Finished" shapes_are 260
tm send-keys -t demo BTab BTab BTab BTab BTab BTab
await "the bar again" shapes_are 2606

# Finished, Leave: nothing written; Esc ends the program with the terminal's own shape back.
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Enter
await "the unsaved-changes box" shows "Save them, leave without saving, or stay?"
tm send-keys -t demo Tab Enter
await "back on the main page" shows " KOV 55 Study Guide "
tm send-keys -t demo Escape
check_ended
await "the shape given back at the end" shapes_are 260600
cmp -s "$SCRATCH/kovdata" "$SCRATCH/kovdata.before" || fail "leaving without saving changed the question file"

# Ctrl+C while an editor inserts: the terminal gets its own shape back all the same.
start_demo 80x25 "$SCRATCH"
await "the main page" shows " KOV 55 Study Guide "
record_output
editor_inserting
tm send-keys -t demo C-c
check_ended 130
await "the shape given back after Ctrl+C" shapes_are 260
cmp -s "$SCRATCH/kovdata" "$SCRATCH/kovdata.before" || fail "Ctrl+C changed the question file"
# Ctrl+Z in an interactive shell: the stopped program leaves the terminal its own shape, and
# fg brings the bar back with the screen.
tm kill-server >/dev/null 2>&1
SERVER=shell
new_pane "env TERM=xterm-256color PS1='kov\$ ' bash --norc --noprofile -i" 80x25 "$SCRATCH"
await "the shell prompt" shows 'kov$'
record_output
tm send-keys -t demo "'$DEMO'" Enter
await "the main page" shows " KOV 55 Study Guide "
editor_inserting
tm send-keys -t demo C-z
await "the job stopped" shows 'Stopped'
await "the terminal's own shape while stopped" shapes_are 260
tm send-keys -t demo "fg" Enter
await "the editor page after fg" shows " Edit Test "
await "the bar again after fg" shapes_are 2606
echo "PASS"
