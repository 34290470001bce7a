#!/usr/bin/env bash
# End-to-end run of the study guide in tmux on the sample question bank: the first screen,
# NEXT by keyboard, a mark and a grade by mouse, quitting with Esc, a missing question file,
# a terminal that is too small, and the terminal left as it was.
set -u

BUILD=${1:?build directory}
SRC=${2:?source directory}
PROG=$BUILD/kovtest
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
[ -x "$PROG" ] || { echo "no program at $PROG"; exit 1; }

export LANG=C.UTF-8
WORK=$(mktemp -d)
# Each run of the program gets a tmux server of its own, so that one shutting down never
# meets the next one starting on the same socket.
RUN=0
tm() { tmux -L "kovapp$$-$RUN" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*"
    echo "---- screen ----"
    tm capture-pane -p -t app 2>/dev/null
    exit 1
}

screen() { tm capture-pane -p -J -t app; }
await() {
    local what=$1 pattern=$2
    for _ in $(seq 200); do
        screen | grep -qF -- "$pattern" && return 0
        sleep 0.1
    done
    fail "$what (no \"$pattern\")"
}
# An SGR mouse press and release at a screen cell (0-based row and column).
click() {
    tm send-keys -t app -l $'\e'"[<0;$(($2 + 1));$(($1 + 1))M"
    tm send-keys -t app -l $'\e'"[<0;$(($2 + 1));$(($1 + 1))m"
}
start() { # size, directory[, a shell command run before the program]
    tm kill-server >/dev/null 2>&1
    RUN=$((RUN + 1))
    tm new-session -d -s app -x "${1%x*}" -y "${1#*x}" -c "$2" \
        "printf 'before the program\n'; ${3:-:}; env TERM=xterm-256color '$PROG'; echo \"program exited \$?\"; stty -a; exec sleep 600"
}
# After the program ended: the shell's screen back, no alternate screen, no mouse reporting,
# line editing and echo on.
left_as_was() {
    local out
    out=$(screen)
    grep -q 'before the program' <<<"$out" || fail "the screen from before the program is not back"
    [ "$(tm display -p -t app '#{alternate_on}')" = 0 ] || fail "the alternate screen was not left"
    [ "$(tm display -p -t app '#{mouse_any_flag}')" = 0 ] || fail "mouse reporting is still on"
    grep -qw -- '-icanon' <<<"$out" && fail "the terminal was left without line editing"
    grep -qw -- '-echo' <<<"$out" && fail "the terminal was left without echo"
    grep -qw 'icanon' <<<"$out" || fail "no terminal modes reported"
}

"$BUILD/kovbank" build "$SRC/data/questions.csv" "$WORK/kovdata" >/dev/null || fail "the sample bank does not build"
start 80x25 "$WORK"
await "the main page" " KOV 55 Study Guide "
await "the first question" "Question   1"
await "the subject count" "This section contains   8"
await "the status line" "Select the subject to study"

# NEXT: ten Tabs from the subject list, then Enter.
tm send-keys -t app Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter
await "NEXT found the next CCAS question" "Question   2 found!"

# Mark choice 1 and press Get/Grade Question with the mouse: the page's buffer (r, c) is
# on the screen at (r + 1, c + 1).
click 3 32
await "choice 1 marked" "(*) Choice 1 or A"
click 10 55
await "graded" "Questions answered   1"
tm send-keys -t app Space Space
await "the question again after grading" "Question   2"

# The editor page from a real keyboard: the answer field, Ins and a typed letter in the
# question text, Save, Finished. Focus order: number, subject, answer, six editors, Finished,
# Save, Clear.
tm send-keys -t app Tab Tab Tab Tab Tab Tab Tab Enter
await "the editor page" " Edit Test "
tm send-keys -t app Tab Tab 3 Tab Insert
# What a terminal may send unasked (a colour reply, a status string, a control sequence
# longer than any key) is no typing: only the X reaches the text.
tm send-keys -t app -l $'\e]11;rgb:ffff/ffff/ffff\e\\'
tm send-keys -t app -l $'\eP1$r0m\e\\'
tm send-keys -t app -l $'\e['"$(printf '1%.0s' $(seq 100))"'~'
tm send-keys -t app X
await "the letter typed in insert mode" "XWhat does an amber light"
tm send-keys -t app Tab Tab Tab Tab Tab Tab Tab Enter
sleep 0.3
tm send-keys -t app Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter
await "back on the main page" " KOV 55 Study Guide "

tm send-keys -t app Escape
await "the program ended" "program exited 0"
saved=$("$BUILD/kovbank" dump --csv "$WORK/kovdata" | grep '^2,')
case "$saved" in
2,1,3,"XWhat does an amber light"*) ;;
*) fail "record 2 as saved: $saved" ;;
esac
left_as_was

# Without kovdata the page still opens and says what is wrong.
mkdir -p "$WORK/empty"
start 80x25 "$WORK/empty"
await "the missing file message" "Data file corrupt or missing...or can't run from CD."
await "a zero count" "This section contains   0"
tm send-keys -t app Escape
await "the program ended" "program exited 0"

# A terminal too small for the pages gets a message, not a garbled screen.
start 70x20 "$WORK"
await "the size message" "needs a terminal of at least 80 columns and 25 rows"
await "exit code 1" "program exited 1"

# A save past the file size limit is refused and puts nothing in the file; the handler of
# SIGXFSZ is back after it: the signal then gives the terminal back and ends the program
# with its status. The limit (in KiB) just holds the file; record 999 lies beyond it.
size=$(stat -c %s "$WORK/kovdata")
start 80x25 "$WORK" "ulimit -f $(((size + 1023) / 1024))"
await "the main page" " KOV 55 Study Guide "
tm send-keys -t app Tab Tab Tab Tab Tab Tab Tab Enter
await "the editor page" " Edit Test "
tm send-keys -t app 9 9 9
await "the record number typed" "Question number: 999"
tm send-keys -t app Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter
await "the save refused" "NOT saved:"
[ "$(stat -c %s "$WORK/kovdata")" = "$size" ] || fail "the question file changed size"
kill -XFSZ "$(pgrep -P "$(tm display -p -t app '#{pane_pid}')" -x kovtest)"
await "ended by SIGXFSZ" "program exited $((128 + $(kill -l XFSZ)))"
left_as_was

# Screen sizes that overflow on multiplying, or wrap to a valid size when cut to 32 bits, are
# refused like a missing field, with the terminal given back.
for vidsys in "3 2 2147483647 2147483647 2 B800 3DA" "3 2 4294967321 80 2 B800 3DA"; do
    start 80x25 "$WORK" "export TW_VID_SYS='$vidsys'"
    await "TW_VID_SYS=$vidsys refused" "TERMINAL ERROR: Invalid environment variable"
    await "exit code 1 for TW_VID_SYS=$vidsys" "program exited 1"
    left_as_was
done
echo "PASS"
