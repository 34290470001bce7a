#!/usr/bin/env bash
# End-to-end run of the study guide inside GNU screen (in tmux): no mouse reporting asked for,
# so screen passes a lone Esc on at once and Esc quits; the boxes, sent through screen's
# line-drawing set in a UTF-8 locale, show as lines; the keys work; the terminal is restored.
set -u

BUILD=$(cd "${1:?build directory}" && pwd)
SRC=${2:?source directory}
DEMO=$BUILD/kovtest
. "$(dirname "$0")/demolib.sh"
type -P screen >/dev/null || { echo "GNU screen is not installed: skipped"; exit 77; }

"$BUILD/kovbank" build "$SRC/data/questions.csv" "$SCRATCH/kovdata" >/dev/null || fail "the sample bank does not build"
# A screen of the run's own: its sockets in the scratch directory, no user's .screenrc, a
# window that gives back what was there when a program leaves the alternate screen.
export SCREENDIR=$SCRATCH/screens
mkdir -m 700 "$SCREENDIR"
printf 'altscreen on\nstartup_message off\n' >"$SCRATCH/screenrc"
SERVER=screen
new_pane "screen -c '$SCRATCH/screenrc' -S kov sh -c \"printf 'before the program\\n'; '$DEMO'; echo program exited \\\$?; stty -a; echo modes reported; exec sleep 600\"" 80x25 "$SCRATCH"
await "the main page inside screen" shows " KOV 55 Study Guide "
await "the first question inside screen" shows "Question   1"
[ "$(tm display -p -t demo '#{mouse_any_flag}')" = 0 ] || fail "mouse reporting asked for inside screen"

# The frame's lines and corners, one byte each through the line-drawing set, are lines.
grab
[ "$(text 0 0 3)" = "┌──" ] && [ "$(text 0 77 3)" = "──┐" ] || fail "the top of the main frame is not drawn in lines: $(text 0 0 80)"
[ "$(cell 1 0)" = "│" ] || fail "the side of the main frame is not a line: $(text 1 0 80)"
screen | grep -q 'lqq\|qqk\|qqj\|mqq' && fail "line-drawing letters shown as letters inside screen"

# The keys work: Tab to choice 1, Space marks it.
tm send-keys -t demo Tab Space
await "choice 1 marked inside screen" shows "(*) Choice 1 or A"

# A lone Esc, and nothing after it: the program quits.
tm send-keys -t demo Escape
await "Esc quit the program inside screen" shows "modes reported"
shows "program exited 0" || fail "the program did not end with exit status 0"
shows "before the program" || fail "the screen from before the program is not back"
shows "KOV 55 Study Guide" && fail "the study guide is still on the screen"
screen | grep -qw -- -icanon && fail "the terminal was left without line editing"
screen | grep -qw -- -echo && fail "the terminal was left without echo"
screen | grep -qw -- icanon || fail "no terminal modes reported"
echo "PASS"
