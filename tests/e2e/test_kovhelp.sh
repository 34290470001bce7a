#!/usr/bin/env bash
# End-to-end run of the study guide in tmux with its help files beside the question file: F1
# shows DATA_ENTRY, INDEX lists the topics and opens one; the scroll keys and the mouse wheel
# scroll the question window and the subject list; the terminal is left as it was. Help files
# that cannot be trusted (a FIFO, a link to /dev/zero, an index of another text) hold nothing
# up: the program starts and F1 says NO HELP FOUND.
set -u

# Absolute, as the program runs in a directory of its own.
BUILD=$(cd "${1:?build directory}" && pwd)
SRC=$(cd "${2:?source directory}" && pwd)
DEMO=$BUILD/kovtest
SOCK=kovhelp$$
. "$(dirname "$0")/demolib.sh"

WORK=$(mktemp -d)
trap 'demolib_cleanup; rm -rf "$WORK"' EXIT
"$BUILD/kovbank" build "$SRC/data/questions.csv" "$WORK/kovdata" >/dev/null || fail "the sample bank does not build"
"$BUILD/kovbank" help "$SRC/data/help.txt" "$WORK" >/dev/null || fail "the help files are not written"

# n characters of a row from a column, trailing blanks cut; a text shown at a cell.
field() { local s; s=$(text "$1" "$2" "$3"); printf '%s' "${s%"${s##*[! ]}"}"; }
shows() { [ "$(text "$1" "$2" ${#3})" = "$3" ]; }
# The slider of the question window's scroll bar (column 79, rows 14 to 21).
slider() { local r; for r in 14 15 16 17 18 19 20 21; do [ "$(cell $r 79)" = "■" ] && { echo $r; return; }; done; }
wheel() { tm send-keys -t demo -l $'\e'"[<$1;$(($3 + 1));$(($2 + 1))M"; } # button, row, col

cd "$WORK" && start_demo
# The question window's buffer (r, c) is on the screen at (13 + r - its first row shown, 2 + c).
await "the main page" shows 14 4 "Question   1"

tm send-keys -t demo F1
await "DATA_ENTRY on F1" shows 2 1 "The main page: study the questions of one subject at a time."
shows 20 2 " Page DOWN ▄  Page UP  ▄   INDEX  ▄   EXIT   ▄" || fail "the help window's buttons"
[ "$(text 1 0 1)$(text 1 79 1)" = "┌┐" ] || fail "the help window is as wide as the screen"

# INDEX: the topic list, every topic the source names, in its order.
tm send-keys -t demo Tab Tab Tab Enter
await "the topic list" shows 2 1 "DATA_ENTRY"
topics=""
for r in 2 3 4 5 6 7 8 9; do topics+="$(field $r 1 40)|"; done
[ "$topics" = "DATA_ENTRY|STUDYING|EDITOR PAGE|EXAM PAGE|KEYS|MOUSE|QUESTION FILE|KOVBANK|" ] ||
    fail "the topics listed: $topics"
# A letter finds a topic, Enter opens it.
tm send-keys -t demo q Enter
await "the question file topic" shows 2 1 "The question file"
tm send-keys -t demo Escape
await "back on the main page" shows 14 4 "Question   1"

# The scroll keys reach the program from a real terminal, with the focus on the subject list.
[ "$(slider)" = 14 ] || fail "the slider starts at the top"
tm send-keys -t demo C-PageDown
await "Ctrl+PgDn scrolls the question window a view" shows 13 9 '* Click on the corrosponding "Choice"'
[ "$(slider)" != 14 ] || fail "the slider follows the keys"
tm send-keys -t demo C-Up
await "Ctrl+Up scrolls it back a row" shows 14 9 '* Click on the corrosponding "Choice"'
tm send-keys -t demo M-PageUp
await "Alt+PgUp scrolls to the top" shows 14 4 "Question   1"
[ "$(slider)" = 14 ] || fail "the slider back at the top"
tm send-keys -t demo M-Down C-Down
await "Alt+Down and Ctrl+Down scroll a row each" shows 14 4 "On a typical crew alerting system"

# The wheel: three rows over the question window, a row over the subject list.
wheel 65 16 40
await "a notch down over the question window" shows 13 4 "A. A condition that needs crew awareness"
wheel 64 16 40
wheel 64 16 40
await "two notches up: the top again" shows 14 4 "Question   1"
wheel 65 4 10
await "a notch over the subject list" shows 3 3 " ELECTRICAL "

tm send-keys -t demo Escape
check_ended

# A FIFO as the text would hold the start until a writer came, a link to /dev/zero as the index
# would be read for ever, and an index beside a text it was not written for would open topics
# at wrong places: each is no help, as without the files.
for broken in "a FIFO as the text" "a link to /dev/zero as the index" "a text the index was not written for"; do
    rm -f "$WORK/kovhelp.txt" "$WORK/kovhelp.ndx"
    "$BUILD/kovbank" help "$SRC/data/help.txt" "$WORK" >/dev/null || fail "the help files are not written"
    case $broken in
        *FIFO*) rm "$WORK/kovhelp.txt" && mkfifo "$WORK/kovhelp.txt" ;;
        *zero*) rm "$WORK/kovhelp.ndx" && ln -s /dev/zero "$WORK/kovhelp.ndx" ;;
        *) echo "A line added after the index was written." >>"$WORK/kovhelp.txt" ;;
    esac
    start_demo
    await "the main page with $broken" shows 14 4 "Question   1"
    tm send-keys -t demo F1
    await "NO HELP FOUND with $broken" shows 1 1 "NO HELP FOUND"
    tm send-keys -t demo Escape
    await "back on the main page with $broken" shows 14 4 "Question   1"
    tm send-keys -t demo Escape
    check_ended
done
echo "PASS"
