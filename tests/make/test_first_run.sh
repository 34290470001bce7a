#!/usr/bin/env bash
# The first make run on a clean copy of the tree: it builds the two programs and the help files
# and no test, benchmark or demo, builds the sample bank and starts the study guide. The time it
# took is printed, a figure to read (the benchmarks hold the speed goals), not a limit.
SRC=$(cd "${2:?source directory}" && pwd)
set -euo pipefail

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# The tree as checked out: its tracked and new files, without the builds and the run directory.
mkdir "$WORK/tree"
if git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$SRC" && git ls-files -z --cached --others --exclude-standard |
        tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -C "$WORK/tree" -xf -
else
    tar -C "$SRC" --exclude=./build --exclude='./build-*' --exclude=./run -cf - . | tar -C "$WORK/tree" -xf -
fi
[ -f "$WORK/tree/Makefile" ] && [ ! -e "$WORK/tree/build" ] || fail "the copy of the tree is not clean"

# The make under test is its own; the packages are there (make test runs on a built tree).
unset MAKEFLAGS MFLAGS MAKELEVEL
start=$(date +%s%N)
rc=0
(cd "$WORK/tree" && make -s -o bootstrap run JOBS="${KOV_FIRST_RUN_JOBS:-4}" </dev/null >"$WORK/out" 2>"$WORK/err") ||
    rc=$?
end=$(date +%s%N)
echo "first make run: $(((end - start) / 1000000)) ms to the study guide's start"

# It ends in the study guide, which here has no terminal to run on.
grep -qx 'kovtest: cannot use the terminal: standard input and output must be a terminal.' "$WORK/err" ||
    fail "the study guide was not started (make exit $rc): $(tail -5 "$WORK/err")"
B=$WORK/tree/build
for f in kovtest kovbank help/kovhelp.txt help/kovhelp.ndx; do
    [ -s "$B/$f" ] || fail "make run did not build $f"
done
[ -s "$WORK/tree/run/kovdata" ] && [ -s "$WORK/tree/run/kovhelp.txt" ] || fail "run/ was not prepared"

# Every program the build wrote: the two it runs, and no test, benchmark or demo.
programs=$(cd "$B" && find . -path ./CMakeFiles -prune -o -type f -perm -u+x -print | grep -v '/CMakeFiles/' | sort |
    tr '\n' ' ')
[ "$programs" = "./kovbank ./kovtest " ] || fail "make run built more than it runs: $programs"

# The test programs are still there to build: make test builds everything.
targets=$(ninja -C "$B" -t targets all)
grep -q '^tests/tw_unit:' <<<"$targets" || fail "the build no longer knows the test programs"
echo "PASS"
