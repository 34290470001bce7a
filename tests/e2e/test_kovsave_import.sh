#!/usr/bin/env bash
# End-to-end run of a save in the study guide while kovbank import adds to the same question
# file: the save is made while the import is busy with a large input, and after both are done
# the file holds the saved record and the imported question. The terminal is given back.
set -u

BUILD=$(cd "${1:?build directory}" && pwd)
SRC=${2:?source directory}
DEMO=$BUILD/kovtest
. "$(dirname "$0")/demolib.sh"

KOVDATA=$SCRATCH/kovdata
# Record 1 as the editor saves it below: answer 3 and an X before the question text.
record_saved() { "$BUILD/kovbank" dump --csv "$KOVDATA" | grep -q '^1,1,3,"\?XOn a typical'; }
imported() { "$BUILD/kovbank" dump --csv "$KOVDATA" | grep -q '^124,1,1,Imported during the save?,'; }

"$BUILD/kovbank" build "$SRC/data/questions.csv" "$KOVDATA" >/dev/null || fail "the sample bank does not build"
# One question to import and a million the study guide cannot grade (essays), which the import
# reads, checks and notes one by one: long enough for a save in the middle.
{
    echo 'Imported during the save? {=yes ~no}'
    echo
    seq 1000000 | sed 's/.*/Essay &? {}\n/'
} >"$SCRATCH/big.gift"

start_demo 80x25 "$SCRATCH"
await "the main page" shows " KOV 55 Study Guide "
await "the first question" shows "Question   1"
# The editor page on record 1: answer 3, an X typed at the start of the question text, then
# the focus on Save (focus order: number, subject, answer, six editors, Finished, Save).
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Enter
await "the editor page" shows " Edit Test "
tm send-keys -t demo Tab Tab 3 Tab Insert X
await "the letter typed" shows "XOn a typical crew alerting system"
tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab

(cd "$SCRATCH" && exec "$BUILD/kovbank" import --from gift --subject 1 big.gift kovdata >import.out 2>import.err) &
import=$!
# Once the import has read its whole input (the bytes it read, in /proc) it is busy with the
# questions; a moment later a tool that read the question file first would have read it too.
size=$(stat -c %s "$SCRATCH/big.gift")
for _ in $(seq 1000); do
    read_bytes=$(sed -n 's/^rchar: //p' "/proc/$import/io" 2>/dev/null)
    [ "${read_bytes:-0}" -ge "$size" ] && break
    kill -0 "$import" 2>/dev/null || break
    sleep 0.01
done
sleep 0.1
kill -0 "$import" 2>/dev/null || fail "the import ended before the save; make its input larger"
tm send-keys -t demo Enter
await "record 1 saved" record_saved
kill -0 "$import" 2>/dev/null || fail "the import ended before the save was on file; make its input larger"

wait "$import" || fail "the import failed: $(cat "$SCRATCH/import.err")"
grep -q '^kovdata: 1 question imported into record 124; 1000000 skipped' "$SCRATCH/import.out" ||
    fail "the import said: $(cat "$SCRATCH/import.out")"
imported || fail "the imported question is not in record 124"
record_saved || fail "the save made during the import is lost: $("$BUILD/kovbank" dump --csv "$KOVDATA" | grep '^1,')"

tm send-keys -t demo Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter # Finished: a save puts the focus on the number
await "back on the main page" shows " KOV 55 Study Guide "
tm send-keys -t demo Escape
check_ended
echo "PASS"
