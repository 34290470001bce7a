#!/usr/bin/env bash
# make install (and cmake --install) with PREFIX and DESTDIR: exactly the two programs, their
# manual pages and the sample bank, with the bank read-only, both pages rendered by man without
# a warning, and the installed program studying the installed bank, and a bank built in a
# folder of its own with the installed help.
BUILD=${1:?build directory}
SRC=${2:?source directory}
source "$(dirname "$0")/makelib.sh"
command -v man >/dev/null || fail "man is not installed (scripts/bootstrap installs man-db)"

installed() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort); }
expected() {
    printf '%s\n' "$1/bin/kovbank" "$1/bin/kovtest" "$1/share/kovtest/kovdata" "$1/share/kovtest/questions.csv" \
        "$1/share/kovtest/kovhelp.ndx" "$1/share/kovtest/kovhelp.txt" \
        "$1/share/man/man1/kovbank.1" "$1/share/man/man1/kovtest.1" | sort
}

front_door install PREFIX=/opt/kov DESTDIR="$WORK/stage" MANIFEST="$WORK/manifest"
[ "$MAKE_RC" -eq 0 ] || fail "make install: $(cat "$WORK/err")"
diff <(expected opt/kov) <(installed "$WORK/stage") || fail "make install did not install exactly the listed files"
diff <(expected "$WORK/stage/opt/kov") <(sort "$WORK/manifest") || fail "the install manifest is not the files installed"
# Installed without their debugging information, which is most of a build's size.
for f in bin/kovtest bin/kovbank; do
    ! readelf -S "$WORK/stage/opt/kov/$f" | grep -q '\.debug_' || fail "$f is installed with debugging information"
done
[ "$(stat -c %s "$WORK/stage/opt/kov/bin/kovbank")" -lt "$(stat -c %s "$BUILD/kovbank")" ] ||
    fail "the installed kovbank is no smaller than the build's"

DESTDIR="$WORK/cmake" cmake --install "$BUILD" --prefix /usr >/dev/null
diff <(expected usr) <(installed "$WORK/cmake") || fail "cmake --install did not install exactly the listed files"

P=$WORK/stage/opt/kov
for f in bin/kovtest bin/kovbank; do
    [ "$(stat -c %a "$P/$f")" = 755 ] || fail "$f is mode $(stat -c %a "$P/$f")"
done
[ "$(stat -c %a "$P/share/kovtest/kovdata")" = 444 ] || fail "the installed bank is writable"
cmp -s "$P/share/kovtest/questions.csv" "$SRC/data/questions.csv" || fail "questions.csv is not the sample's"
"$P/bin/kovbank" build "$SRC/data/questions.csv" "$WORK/fresh" >/dev/null
cmp -s "$P/share/kovtest/kovdata" "$WORK/fresh" || fail "the installed kovdata is not built from questions.csv"
for f in kovhelp.txt kovhelp.ndx; do
    cmp -s "$P/share/kovtest/$f" "$BUILD/help/$f" || fail "the installed $f is not the build's"
done
[ "$("$P/bin/kovtest" --version)" = "$("$BUILD/kovtest" --version)" ] || fail "the installed kovtest is not the build's"

# Both pages render without a warning and carry their sections and the programs' version.
version=$("$BUILD/kovtest" --version)
version=${version##* }
for page in kovtest kovbank; do
    MANWIDTH=80 man --warnings -l "$P/share/man/man1/$page.1" >"$WORK/page" 2>"$WORK/warnings" ||
        fail "man -l $page.1 failed: $(cat "$WORK/warnings")"
    [ ! -s "$WORK/warnings" ] || fail "man -l $page.1 warns: $(cat "$WORK/warnings")"
    sections=(NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO")
    if [ $page = kovtest ]; then sections+=(KEYS); else sections+=(SUBCOMMANDS); fi
    for s in "${sections[@]}"; do
        grep -qx "$s" "$WORK/page" || fail "$page.1 has no $s section"
    done
    grep -q "^$page $version  " "$WORK/page" || fail "$page.1 does not carry version $version"
done
# The installed program studies the installed bank with the help beside it, and leaves the
# bank as it was.
if command -v tmux >/dev/null; then
    # Each run on a server of its own: a new session on a server just told to end may reach
    # it before it is gone and fail with it.
    SERVER=kovinstall$$
    tm() { tmux -L "$SERVER" -f /dev/null "$@"; }
    trap 'for s in kovinstall$$ kovinstall$$-bank; do tmux -L $s kill-server >/dev/null 2>&1 || true; done; rm -rf "$WORK"' EXIT
    tm new-session -d -s app -x 80 -y 25 \
        "env -u NO_COLOR LANG=C.UTF-8 TERM=xterm-256color '$P/bin/kovtest' '$P/share/kovtest/kovdata'; echo \"program exited \$?\"; exec sleep 600"
    shows() {
        for _ in $(seq 200); do
            tm capture-pane -p -t app | grep -qF -- "$1" && return 0
            sleep 0.1
        done
        fail "the installed kovtest does not show \"$1\": $(tm capture-pane -p -t app)"
    }
    shows "Question   1"
    shows "This section contains   8"
    tm send-keys -t app F1 # the help files beside the bank
    shows "The main page: study the questions of one subject at a time."
    tm send-keys -t app Escape
    sleep 0.3
    tm send-keys -t app Escape
    shows "program exited 0"
    cmp -s "$P/share/kovtest/kovdata" "$WORK/fresh" || fail "studying changed the installed bank"

    # A bank an author built in a folder of its own, without help files: the installed ones.
    mkdir "$WORK/bank"
    "$P/bin/kovbank" build "$SRC/data/questions.csv" "$WORK/bank/kovdata" >/dev/null
    tm kill-server
    SERVER=kovinstall$$-bank
    tm new-session -d -s app -x 80 -y 25 -c "$WORK/bank" \
        "env -u NO_COLOR LANG=C.UTF-8 TERM=xterm-256color '$P/bin/kovtest'; echo \"program exited \$?\"; exec sleep 600"
    shows "This section contains   8"
    tm send-keys -t app F1
    shows "The main page: study the questions of one subject at a time."
    tm send-keys -t app Escape
    sleep 0.3
    tm send-keys -t app Escape
    shows "program exited 0"
    [ ! -e "$WORK/bank/kovhelp.txt" ] && [ ! -e "$WORK/bank/kovhelp.ndx" ] || fail "help files appeared beside the bank"
fi
# make uninstall removes what the install listed and nothing beside it: a file of the user's in
# the same folders stays, the sample bank's folder goes once empty, and a second one says so.
P=$WORK/stage/opt/kov
chmod u+w "$P/share/kovtest" 2>/dev/null || true
echo mine >"$P/bin/mine"
front_door uninstall MANIFEST="$WORK/manifest"
[ "$MAKE_RC" -eq 0 ] || fail "make uninstall: $(cat "$WORK/err")"
[ "$(installed "$WORK/stage")" = "opt/kov/bin/mine" ] || fail "make uninstall left or removed: $(installed "$WORK/stage")"
[ ! -e "$P/share/kovtest" ] || fail "make uninstall left the empty share/kovtest"
[ -d "$P/share/man/man1" ] || fail "make uninstall removed a folder it did not make alone"
front_door uninstall MANIFEST="$WORK/manifest"
[ "$MAKE_RC" -ne 0 ] && grep -q "nothing was installed from this build" "$WORK/err" ||
    fail "a second make uninstall did not say there is nothing to remove: $(cat "$WORK/err")"
echo "PASS"
