#!/usr/bin/env bash
# End-to-end run of the study guide in tmux on the sample question bank: the first screen,
# NEXT by keyboard, a mark and a grade by mouse, quitting with Esc, a missing question file,
# a question file named on the command line, NO_COLOR, a terminal that is too small until it
# is enlarged, and the terminal left as it was.
set -u

BUILD=${1:?build directory}
SRC=${2:?source directory}
PROG=$BUILD/kovtest
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
[ -x "$PROG" ] || { echo "no program at $PROG"; exit 1; }

export LANG=C.UTF-8
unset NO_COLOR # the runs that want it set it themselves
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

screen() { tm capture-pane -p -J -S - -t app; } # with what scrolled off a small pane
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
# Size, directory; PROG_ENV and PROG_ARGS (unquoted words) go to the program when set.
start() {
    tm kill-server >/dev/null 2>&1
    RUN=$((RUN + 1))
    tm new-session -d -s app -x "${1%x*}" -y "${1#*x}" -c "$2" \
        "printf 'before the program\n'; env TERM=xterm-256color ${PROG_ENV:-} '$PROG' ${PROG_ARGS:-}; echo \"program exited \$?\"; stty -a; exec sleep 600"
}
# After the program ended with this status: the screen from before it back, line editing
# and echo on.
check_restored() {
    await "exit status $1" "program exited $1"
    local out
    out=$(screen)
    grep -q 'before the program' <<<"$out" || fail "the screen from before the program is not back"
    grep -qw -- '-icanon' <<<"$out" && fail "the terminal was left without line editing"
    grep -qw -- '-echo' <<<"$out" && fail "the terminal was left without echo"
    grep -qw 'icanon' <<<"$out" || fail "no terminal modes reported"
}
# SGR parameters that set a foreground or background colour (30-37, 40-47, 90-97, 100-107,
# 38;..., 48;...), as capture-pane -e reports them.
colour_sgr() { tm capture-pane -p -e -t app | grep -aoE $'\e\\[[0-9;]*m' | grep -cE '[[;](3[0-8]|4[0-8]|9[0-7]|10[0-7])(;|m)'; }

"$BUILD/kovbank" build "$SRC/data/questions.csv" "$WORK/kovdata" >/dev/null || fail "the sample bank does not build"
start 80x25 "$WORK"
await "the main page" " KOV 55 Study Guide "
await "the first question" "Question   1"
await "the subject count" "This section contains   8"
await "the status line" "Select the subject to study"
[ "$(colour_sgr)" -gt 0 ] || fail "no colours on a colour terminal"

# Every cell the program draws shows its own colours, none the terminal's default background:
# column 0 under the main page (rows 12 to 23) is the root window's black. The pane's colours
# are read from tmux's escapes, which carry over from one line to the next.
tm capture-pane -p -e -t app | awk -v first=13 -v last=24 '
    BEGIN { bg = "default" }
    function apply(params, p, n, i, v) {
        n = split(params, p, ";")
        if (n == 0) bg = "default"
        for (i = 1; i <= n; i++) {
            v = p[i] + 0
            if (v == 0 || v == 49) bg = "default"
            else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v
            else if ((v == 38 || v == 48) && p[i + 1] == 5) { if (v == 48) bg = "c" p[i + 2]; i += 2 }
            else if ((v == 38 || v == 48) && p[i + 1] == 2) { if (v == 48) bg = "rgb"; i += 4 }
        }
    }
    {
        line = $0
        while (match(line, /^\033\[[0-9;]*m/)) { apply(substr(line, 3, RLENGTH - 3)); line = substr(line, RLENGTH + 1) }
        if (NR >= first && NR <= last && bg == "default") bad = bad " " NR - 1
        while (match(line, /\033\[[0-9;]*m/)) { apply(substr(line, RSTART + 2, RLENGTH - 3)); line = substr(line, RSTART + RLENGTH) }
    }
    END { if (bad != "") { print "rows whose column 0 shows the terminal background:" bad; exit 1 } }' ||
    fail "a cell in the terminal's own colours"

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
tm send-keys -t app Tab Tab 3 Tab Insert X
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
out=$(screen)
grep -q 'before the program' <<<"$out" || fail "the screen from before the program is not back"
grep -qw -- '-icanon' <<<"$out" && fail "the terminal was left without line editing"
grep -qw -- '-echo' <<<"$out" && fail "the terminal was left without echo"

# Without kovdata the page still opens and says what is wrong.
mkdir -p "$WORK/empty"
start 80x25 "$WORK/empty"
await "the missing file message" "Data file corrupt or missing...or can't run from CD."
await "a zero count" "This section contains   0"
tm send-keys -t app Escape
await "the program ended" "program exited 0"

# A question file named on the command line, from a directory without one.
PROG_ARGS="'$WORK/kovdata'" start 80x25 "$WORK/empty"
await "the named file's first question" "Question   1"
await "the named file's count" "This section contains   8"
tm send-keys -t app Escape
check_restored 0

# NO_COLOR: the same page without a colour, in the renditions of a monochrome display.
PROG_ENV="NO_COLOR=1" start 80x25 "$WORK"
await "the main page without colours" " KOV 55 Study Guide "
await "the first question without colours" "Question   1"
[ "$(colour_sgr)" -eq 0 ] || fail "colours drawn under NO_COLOR: $(tm capture-pane -p -e -t app | head -3 | cat -v)"
tm send-keys -t app Escape
check_restored 0

# 80 x 24, the size of most terminal windows: a centred notice until the window has 25 rows,
# then the study guide itself.
start 80x24 "$WORK"
await "the size notice" "enlarge the window, or press Esc to leave"
notice=$(screen)
[ "$(sed -n 11,13p <<<"$notice")" = "                The study guide needs 80 x 25 (columns x rows);
                           this terminal is 80 x 24:
                   enlarge the window, or press Esc to leave" ] || fail "the notice is not as it should be"
tm resize-window -t app -x 80 -y 25
await "the main page after the resize" " KOV 55 Study Guide "
await "the first question after the resize" "Question   1"
await "the status line after the resize" "Select the subject to study"
tm send-keys -t app Escape
check_restored 0

# Leaving the notice, with Esc or q: exit status 1 and the message on standard error.
start 70x20 "$WORK"
await "the notice at 70 x 20" "this terminal is 70 x 20:"
tm send-keys -t app Escape
check_restored 1
await "the size message" "kovtest: the study guide needs a terminal of at least 80 columns and 25 rows; this one has 70 columns and 20 rows."
start 60x10 "$WORK"
await "the notice at 60 x 10" "this terminal is 60 x 10:"
tm send-keys -t app q
check_restored 1
echo "PASS"
