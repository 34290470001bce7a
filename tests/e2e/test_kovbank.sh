#!/usr/bin/env bash
# End-to-end run of kovbank in tmux with hostile files: what import quotes from a question file
# and what exam prints from a bank reach the terminal as visible text, never as control sequences
# that retitle, clear or recolour it.
# Usage: test_kovbank.sh BUILD_DIR SOURCE_DIR (exit 77 = skipped when tmux is missing).
set -u

build=$(cd "${1:?build directory}" && pwd)
kovbank="$build/kovbank"

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 77
fi
if [ ! -x "$kovbank" ]; then
    echo "FAIL: $kovbank was not built"
    exit 1
fi

export LANG=C.UTF-8 LC_ALL=C.UTF-8
sock="kovbank$$"
tmp=$(mktemp -d)
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
    tm kill-server >/dev/null 2>&1
    rm -rf "$tmp"
}
trap cleanup EXIT

screen() { tm capture-pane -p -t kov; }
fail() {
    echo "FAIL: $*"
    echo "---- screen ----"
    screen
    echo "----------------"
    exit 1
}

# A GIFT question whose name would set the window title, clear the screen and turn text red.
printf '::\033]2;PWNED\007\033[2J\033[31mred:: Q? {}\n' >"$tmp/hostile.gift"
# A bank question holding byte 0x1B, which code page 437 shows as an arrow ("←[2J").
printf '%s\n%s\n' 'record,subject,answer,question,choice1,choice2,choice3,choice4,explanation' \
    $'1,1,1,\u2190[2J\u2190[31mQ?,A. a,B. b,,,' >"$tmp/bank.csv"
"$kovbank" build "$tmp/bank.csv" "$tmp/bank" >/dev/null || fail "the bank did not build"

tm new-session -d -s kov -x 120 -y 30 \
    "cd '$tmp'; printf 'before kovbank\n'; '$kovbank' import --from gift --subject 1 hostile.gift kovdata;
     echo \"import exited \$?\"; '$kovbank' exam bank --subjects 1 --seed 1 | head -12;
     echo \"exam exited \${PIPESTATUS[0]}\"; exec sleep 600" || fail "tmux did not start"
for _ in $(seq 200); do
    screen | grep -q 'exam exited' && break
    sleep 0.1
done

out=$(screen)
grep -q 'exam exited 0' <<<"$out" || fail "exam did not end with exit code 0"
grep -q 'import exited 0' <<<"$out" || fail "import did not end with exit code 0"
grep -qxF 'before kovbank' <<<"$out" || fail "the screen was cleared"
grep -qF 'kovbank: hostile.gift:1: "\x1b]2;PWNED\x07\x1b[2J\x1b[31mred": skipped: an essay question ({}) has no choices to grade' \
    <<<"$out" || fail "the note does not show the name's controls as escapes"
grep -qxF 'kovdata: 0 questions imported; 1 skipped' <<<"$out" || fail "no summary line"
grep -qxF '1. ←[2J←[31mQ?' <<<"$out" || fail "the exam does not show the stored byte 0x1B as its glyph"
[ "$(tm display -p -t kov '#{pane_title}')" != PWNED ] || fail "the file set the terminal's title"
tm capture-pane -e -p -t kov | grep -q $'\e\\[31m' && fail "the file turned the terminal's text red"
[ ! -e "$tmp/kovdata" ] || fail "import wrote a file with nothing to import"
echo "ok: kovbank's output kept the terminal as it was"
