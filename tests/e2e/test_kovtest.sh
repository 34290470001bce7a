#!/usr/bin/env bash
# End-to-end run of the study guide in tmux on the sample question bank: the first screen,
# NEXT by keyboard, a mark and a grade by mouse, quitting with Esc, a grading kept and shown
# by kovtest --stats, a missing question file,
# a question file named on the command line, NO_COLOR, a terminal that is too small until it
# is enlarged, and the terminal left as it was.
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
# SGR parameters that set a foreground or background colour (30-37, 40-47, 90-97, 100-107,
# 38;..., 48;...), as capture-pane -e reports them.
colour_sgr() { tm capture-pane -p -e -t demo | grep -aoE $'\e\\[[0-9;]*m' | grep -cE '[[;](3[0-8]|4[0-8]|9[0-7]|10[0-7])(;|m)'; }
# The runs of text the pane shows in reverse video, as "row:text" joined by "|", blanks cut.
reversed_runs() {
    tm capture-pane -p -e -t demo | /usr/bin/python3 -c '
import re, sys
runs = []
for row, line in enumerate(sys.stdin.read().split("\n")):
    on, text = False, ""
    for part in re.split(r"(\x1b\[[0-9;]*m)", line):
        if part.startswith("\x1b["):
            for p in (part[2:-1] or "0").split(";"):
                if p == "7": on = True
                elif p in ("0", "27"): on = False
        elif on:
            text += part
        elif text.strip():
            runs.append("%d:%s" % (row, text.strip())); text = ""
    if text.strip(): runs.append("%d:%s" % (row, text.strip()))
print("|".join(runs))'
}
reversed_is() { [ "$(reversed_runs)" = "$1" ]; }
# Record 2 of the bank as kovbank dumps it.
saved_record() { "$BUILD/kovbank" dump --csv "$SCRATCH/kovdata" | grep '^2,'; }
record_saved() { case "$(saved_record)" in 2,1,3,"XWhat does an amber light"*) return 0 ;; esac; return 1; }

"$BUILD/kovbank" build "$SRC/data/questions.csv" "$SCRATCH/kovdata" >/dev/null || fail "the sample bank does not build"
start_demo 80x25 "$SCRATCH"
await "the main page" shows " KOV 55 Study Guide "
await "the first question" shows "Question   1"
await "the subject count" shows "This section contains   8"
await "the status line" shows "Select the subject to study"
[ "$(colour_sgr)" -gt 0 ] || fail "no colours on a colour terminal"

# Every cell the program draws shows its own colours, none the terminal's default background:
# column 0 under the main page (rows 12 to 23) is the root window's black. The pane's colours
# are read from tmux's escapes, which carry over from one line to the next.
tm capture-pane -p -e -t demo | awk -v first=13 -v last=24 '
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
    END {
        if (NR < last) { print "the pane has " NR " rows"; exit 1 }
        if (bad != "") { print "rows whose column 0 shows the terminal background:" bad; exit 1 }
    }' ||
    fail "a cell in the terminal's own colours"

# NEXT: ten Tabs from the subject list, then Enter.
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter
await "NEXT found the next CCAS question" shows "Question   2 found!"

# A click on the down arrow of the question window's scroll bar scrolls it a row and leaves
# the keyboard working: the focus stays on the subject list, Tab and Space mark choice 1.
at() { [ "$(text "$1" "$2" ${#3})" = "$3" ]; }
click 22 79
await "the scroll bar's arrow scrolled a row" at 13 4 "Question   2"
tm send-keys -t demo Tab Space
await "choice 1 marked from the keyboard after the click" shows "(*) Choice 1 or A"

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
tm send-keys -t demo Tab Tab 3 Tab Insert
# What a terminal may send unasked (a colour reply, a status string, a control sequence
# longer than any key) is no typing: only the X reaches the text.
tm send-keys -t demo -l $'\e]11;rgb:ffff/ffff/ffff\e\\'
tm send-keys -t demo -l $'\eP1$r0m\e\\'
tm send-keys -t demo -l $'\e['"$(printf '1%.0s' $(seq 100))"'~'
tm send-keys -t demo X
await "the letter typed in insert mode" shows "XWhat does an amber light"
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Enter
await "record 2 saved" record_saved
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter
await "back on the main page" shows " KOV 55 Study Guide "

tm send-keys -t demo Escape
check_ended
record_saved || fail "record 2 as saved: $(saved_record)"

# A grading by keyboard is kept in the progress store, and kovtest --stats, run in the same
# terminal, prints it as plain lines below what was there: record 1 seen (record 2 was edited
# after its grading above, so it counts as not seen).
start_demo 80x25 "$SCRATCH"
await "the first question" shows "Question   1"
tm send-keys -t demo Tab Space BTab BTab BTab Enter
await "graded" shows "Questions answered   1"
tm send-keys -t demo Space Space
await "the question again after grading" shows "Question   1"
tm send-keys -t demo Escape
check_ended
[ -s "$KOVTEST_STATE" ] || fail "no progress store at $KOVTEST_STATE"
tm kill-server >/dev/null 2>&1
SERVER=stats
new_pane "printf 'before the figures\n'; '$DEMO' --stats kovdata; echo \"stats exited \$?\"; exec sleep 600" 80x40 "$SCRATCH"
await "the figures" shows_ever "stats exited 0"
shows_ever "before the figures" || fail "--stats cleared the screen"
history | grep -qE '^CCAS +8 +1 ' || fail "--stats does not show the CCAS question graded"
history | grep -qE '^All subjects +123 +1 ' || fail "--stats does not count the question in the whole bank"
[ "$(tm display -p -t demo '#{alternate_on}')" = 0 ] || fail "--stats switched to the alternate screen"

# Without kovdata the page still opens and says what is wrong.
mkdir -p "$SCRATCH/empty"
start_demo 80x25 "$SCRATCH/empty"
await "the missing file message" shows "Data file corrupt or missing...or can't run from CD."
await "a zero count" shows "This section contains   0"
tm send-keys -t demo Escape
check_ended

# A question file named on the command line, from a directory without one.
PROG_ARGS="'$SCRATCH/kovdata'" start_demo 80x25 "$SCRATCH/empty"
await "the named file's first question" shows "Question   1"
await "the named file's count" shows "This section contains   8"
tm send-keys -t demo Escape
check_ended

# NO_COLOR: the same page without a colour, in the renditions of a monochrome display.
PROG_ENV="NO_COLOR=1" start_demo 80x25 "$SCRATCH"
await "the main page without colours" shows " KOV 55 Study Guide "
await "the first question without colours" shows "Question   1"
[ "$(colour_sgr)" -eq 0 ] || fail "colours drawn under NO_COLOR: $(tm capture-pane -p -e -t demo | head -3 | cat -v)"
# What the terminal shows in reverse video: the focused control and the chosen subject only.
await "the chosen subject alone reversed" reversed_is "3:CCAS"
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
await "NEXT> focused, reversed with the chosen subject" reversed_is "3:CCAS|8:NEXT>"
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
await "Edit Data focused" reversed_is "1:Edit Data|3:CCAS"
tm send-keys -t demo Enter
await "the editor page, its question number field alone reversed" reversed_is "1:1"
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Tab Tab
await "Finished alone reversed" reversed_is "1:Finished"
tm send-keys -t demo Enter
await "back on the main page, the list focused" reversed_is "3:CCAS"
tm send-keys -t demo Escape
check_ended

# 80 x 24, the size of most terminal windows: a centred notice until the window has 25 rows,
# then the study guide itself.
start_demo 80x24 "$SCRATCH"
await "the size notice" shows "enlarge the window, or press Esc to leave"
notice=$(screen)
[ "$(sed -n 11,13p <<<"$notice")" = "                The study guide needs 80 x 25 (columns x rows);
                           this terminal is 80 x 24:
                   enlarge the window, or press Esc to leave" ] || fail "the notice is not as it should be"
tm resize-window -t demo -x 80 -y 25
await "the main page after the resize" shows " KOV 55 Study Guide "
await "the first question after the resize" shows "Question   1"
await "the status line after the resize" shows "Select the subject to study"
tm send-keys -t demo Escape
check_ended

# Leaving the notice, with Esc or q: exit status 1 and the message on standard error.
start_demo 70x20 "$SCRATCH"
await "the notice at 70 x 20" shows "this terminal is 70 x 20:"
tm send-keys -t demo Escape
check_ended 1
shows_ever "kovtest: the study guide needs a terminal of at least 80 columns and 25 rows; this one has 70 columns and 20 rows." ||
    fail "the size message"
start_demo 60x10 "$SCRATCH"
await "the notice at 60 x 10" shows "this terminal is 60 x 10:"
tm send-keys -t demo q
check_ended 1

# A save past the file size limit is refused and puts nothing in the file; the handler of
# SIGXFSZ is back after it: the signal then gives the terminal back and ends the program
# with its status. The limit (in KiB) just holds the file; record 999 lies beyond it.
size=$(stat -c %s "$SCRATCH/kovdata")
PROG_SHELL="ulimit -f $(((size + 1023) / 1024))" start_demo 80x25 "$SCRATCH"
await "the main page" shows " KOV 55 Study Guide "
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Enter
await "the editor page" shows " Edit Test "
tm send-keys -t demo 9 9 9
await "the record number typed" shows "Question number: 999"
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter
await "the save refused" shows "NOT saved:"
[ "$(stat -c %s "$SCRATCH/kovdata")" = "$size" ] || fail "the question file changed size"
kill -XFSZ "$(pgrep -P "$(tm display -p -t demo '#{pane_pid}')" -x kovtest)"
check_ended $((128 + $(kill -l XFSZ)))

# Screen sizes that overflow on multiplying, or wrap to a valid size when cut to 32 bits, are
# refused like a missing field, with the terminal given back.
for vidsys in "3 2 2147483647 2147483647 2 B800 3DA" "3 2 4294967321 80 2 B800 3DA"; do
    PROG_ENV="TW_VID_SYS='$vidsys'" start_demo 80x25 "$SCRATCH"
    await "TW_VID_SYS=$vidsys refused" shows_ever "TERMINAL ERROR: Invalid environment variable"
    check_ended 1
done
echo "PASS"
