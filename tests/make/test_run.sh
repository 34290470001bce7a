#!/usr/bin/env bash
# make run on the sample bank: run/kovdata is built only when it is missing, an author's
# edited file survives a newer CSV (with a one-line notice), and make run-fresh rebuilds it,
# keeping the edited one as run/kovdata~.
BUILD=${1:?build directory}
SRC=${2:?source directory}
source "$(dirname "$0")/makelib.sh"

KOVDATA=$WORK/run/kovdata
"$BUILD/kovbank" build "$SRC/data/questions.csv" "$WORK/fresh" >/dev/null
# Every make run ends in the study guide, which here has no terminal to run on.
started() { grep -qx 'kovtest: cannot use the terminal: standard input and output must be a terminal.' "$WORK/err"; }

front_door run
[ -f "$KOVDATA" ] || fail "make run did not build run/kovdata"
cmp -s "$KOVDATA" "$WORK/fresh" || fail "run/kovdata is not the sample bank"
grep -qx 'run/kovdata: [0-9]* questions in 377 records' "$WORK/out" || fail "no build report: $(cat "$WORK/out")"
started || fail "the study guide was not started: $(cat "$WORK/err")"

# An author saves a question (bytes of record 5 change), then the CSV becomes newer.
printf 'an author saved this' | dd of="$KOVDATA" bs=1 seek=$((5 * 3004 + 4)) conv=notrunc status=none
cp "$KOVDATA" "$WORK/edited"
touch -d '+1 minute' "$WORK/data/questions.csv"
front_door run
cmp -s "$KOVDATA" "$WORK/edited" || fail "make run replaced the edited run/kovdata"
[ "$(cat "$WORK/out")" = "make run: data/questions.csv is newer than run/kovdata; starting on run/kovdata as it is (make run-fresh rebuilds it, and so does deleting it)" ] ||
    fail "notice: $(cat "$WORK/out")"
started || fail "the study guide was not started on the edited file"

# Not newer: no notice, nothing touched.
touch -d '+2 minutes' "$KOVDATA"
front_door run
cmp -s "$KOVDATA" "$WORK/edited" || fail "make run touched run/kovdata"
[ ! -s "$WORK/out" ] || fail "a notice with nothing newer: $(cat "$WORK/out")"

# On purpose: run-fresh, or deleting the file.
front_door run-fresh
cmp -s "$KOVDATA" "$WORK/fresh" || fail "make run-fresh did not rebuild run/kovdata"
cmp -s "$KOVDATA~" "$WORK/edited" || fail "make run-fresh did not keep the edited file as run/kovdata~"
started || fail "make run-fresh did not start the study guide"
printf 'edited again' | dd of="$KOVDATA" bs=1 seek=4 conv=notrunc status=none
rm "$KOVDATA"
front_door run
cmp -s "$KOVDATA" "$WORK/fresh" || fail "a deleted run/kovdata was not rebuilt"
echo "PASS"
