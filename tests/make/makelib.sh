# Shared by the tests of the Makefile's targets: a copy of the front door (Makefile, scripts,
# sample bank) in a scratch directory whose build/ is the build under test, so that make's
# own logic runs there while "make -o build" leaves the build itself alone.
# Sourced with BUILD and SRC set; sets WORK and removes it at the end.
set -euo pipefail

BUILD=$(cd "$BUILD" && pwd)
SRC=$(cd "$SRC" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The study guide records the run's answers here, never in the user's own progress.
export KOVTEST_STATE="$WORK/state/progress.db"
mkdir -p "$WORK/scripts" "$WORK/data"
cp "$SRC/Makefile" "$WORK/"
cp "$SRC/scripts/runbank" "$SRC/scripts/bootstrap" "$WORK/scripts/"
cp "$SRC/data/questions.csv" "$WORK/data/"
ln -s "$BUILD" "$WORK/build"
# The make under test is its own, not a part of a make test that may have started this.
unset MAKEFLAGS MFLAGS MAKELEVEL

fail() {
    echo "FAIL: $*"
    exit 1
}

# make TARGET... in the copy, without a terminal; its output in $WORK/out and $WORK/err, its
# exit status in MAKE_RC.
front_door() {
    MAKE_RC=0
    (cd "$WORK" && make -s -o build -o build-run -o bootstrap "$@" </dev/null >"$WORK/out" 2>"$WORK/err") || MAKE_RC=$?
}
