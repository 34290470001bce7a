#!/usr/bin/env bash
# End-to-end run of the study guide in tmux on the sample question bank: the first screen,
# NEXT by keyboard, a mark and a grade by mouse, quitting with Esc, a missing question file,
# a terminal that is too small, and the terminal left as it was.
set -u

BUILD=$(cd "${1:?build directory}" && pwd)
SRC=${2:?source directory}
DEMO=$BUILD/kovtest
. "$(dirname "$0")/demolib.sh"

# An SGR mouse press and release at a screen cell (0-based row and column).
click() {
    tm send-keys -t demo -l $'\e'"[<0;$(($2 + 1));$(($1 + 1))M"
    tm send-keys -t demo -l $'\e'"[<0;$(($2 + 1));$(($1 + 1))m"
}
# Record 2 of the bank as kovbank dumps it.
saved_record() { "$BUILD/kovbank" dump --csv "$SCRATCH/kovdata" | grep '^2,'; }
record_saved() { case "$(saved_record)" in 2,1,3,"XWhat does an amber light"*) return 0 ;; esac; return 1; }

"$BUILD/kovbank" build "$SRC/data/questions.csv" "$SCRATCH/kovdata" >/dev/null || fail "the sample bank does not build"
start_demo 80x25 "$SCRATCH"
await "the main page" shows " KOV 55 Study Guide "
await "the first question" shows "Question   1"
await "the subject count" shows "This section contains   8"
await "the status line" shows "Select the subject to study"

# NEXT: ten Tabs from the subject list, then Enter.
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter
await "NEXT found the next CCAS question" shows "Question   2 found!"

# Mark choice 1 and press Get/Grade Question with the mouse: the page's buffer (r, c) is
# on the screen at (r + 1, c + 1).
click 3 32
await "choice 1 marked" shows "(*) Choice 1 or A"
click 10 55
await "graded" shows "Questions answered   1"
tm send-keys -t demo Space Space
await "the question again after grading" shows "Question   2"

# The editor page from a real keyboard: the answer field, Ins and a typed letter in the
# question text, Save, Finished. Focus order: number, subject, answer, six editors, Finished,
# Save, Clear.
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Enter
await "the editor page" shows " Edit Test "
tm send-keys -t demo Tab Tab 3 Tab Insert X
await "the letter typed in insert mode" shows "XWhat does an amber light"
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Enter
await "record 2 saved" record_saved
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter
await "back on the main page" shows " KOV 55 Study Guide "

tm send-keys -t demo Escape
check_ended
record_saved || fail "record 2 as saved: $(saved_record)"

# Without kovdata the page still opens and says what is wrong.
mkdir -p "$SCRATCH/empty"
start_demo 80x25 "$SCRATCH/empty"
await "the missing file message" shows "Data file corrupt or missing...or can't run from CD."
await "a zero count" shows "This section contains   0"
tm send-keys -t demo Escape
check_ended

# A terminal too small for the pages gets a message, not a garbled screen.
start_demo 70x20 "$SCRATCH"
await "the size message" shows "needs a terminal of at least 80 columns and 25 rows"
await "exit code 1" shows "program exited 1"
echo "PASS"
