# Shared by the terminal runs of the demo programs: a tmux server of the run's own with one
# pane "demo", reading the pane back cell by cell, and waiting for a screen to appear.
# Sourced with DEMO (the program) and SOCK (the server's name) set.

command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
[ -x "$DEMO" ] || { echo "no demo program at $DEMO"; exit 1; }

export LANG=C.UTF-8
unset NO_COLOR # the screens checked are colour screens
tm() { tmux -L "$SOCK" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1' EXIT

fail() {
    echo "FAIL: $*"
    echo "---- screen ----"
    tm capture-pane -p -t demo
    exit 1
}

# The pane as text, one array entry per row.
grab() { mapfile -t ROWS < <(tm capture-pane -p -t demo); }
# The character at (row, col), and n characters from there; bash counts characters, not
# bytes, in a UTF-8 locale.
cell() { local line=${ROWS[$1]:-}; printf '%s' "${line:$2:1}"; }
text() { local line=${ROWS[$1]:-}; printf '%s' "${line:$2:$3}"; }

# Polls the screen until the check passes or about twenty seconds went by (a loaded
# machine may be slow to start the demo).
await() {
    local what=$1
    shift
    for _ in $(seq 200); do
        grab
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    "$@" # once more, to show why
    fail "$what"
}

# Starts the demo under a shell that reports its exit and the terminal modes afterwards.
start_demo() {
    tm new-session -d -s demo -x 80 -y 25 \
        "printf 'before the demo\n'; env TERM=xterm-256color '$DEMO'; echo \"demo exited \$?\"; stty -a; echo 'modes reported'; exec sleep 600"
}

# After the demo ended: exit code 0, the screen from before it back, line editing and echo on.
check_ended() {
    local out
    # The modes come after the exit line: wait for the whole report, not only its first line.
    for _ in $(seq 200); do
        out=$(tm capture-pane -p -t demo)
        grep -q 'modes reported' <<<"$out" && break
        sleep 0.1
    done
    grep -q 'demo exited 0' <<<"$out" || fail "the demo did not end with exit code 0"
    grep -q 'before the demo' <<<"$out" || fail "the screen from before the demo is not back"
    grep -qw -- '-icanon' <<<"$out" && fail "the terminal was left without line editing"
    grep -qw -- '-echo' <<<"$out" && fail "the terminal was left without echo"
    grep -qw 'icanon' <<<"$out" || fail "no terminal modes reported"
}
