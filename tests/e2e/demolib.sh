# Shared by the terminal runs: tmux servers of the run's own with one pane "demo", reading the
# pane back as text or cell by cell, waiting for a screen, starting the program under a shell
# that reports its exit and the terminal modes, and the checks after its end.
# Sourced with DEMO (the program) set. SCRATCH is the run's scratch directory; the sockets of
# its tmux servers live there, and at the end every server is killed and the directory removed.

command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
[ -x "$DEMO" ] || { echo "no program at $DEMO"; exit 1; }

export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset NO_COLOR # the screens checked are colour screens
unset STY      # a run started inside GNU screen still drives a terminal with the mouse
SCRATCH=$(mktemp -d)
# The study guide records the run's answers here, never in the user's own progress.
export KOVTEST_STATE="$SCRATCH/state/progress.db"
# The server tm talks to; a run that needs a fresh terminal starts a server of another name.
SERVER=main
tm() { tmux -S "$SCRATCH/tmux-$SERVER" -f /dev/null "$@"; }
demolib_cleanup() {
    local sock
    for sock in "$SCRATCH"/tmux-*; do
        [ -S "$sock" ] && tmux -S "$sock" kill-server >/dev/null 2>&1
    done
    rm -rf "$SCRATCH"
}
trap demolib_cleanup EXIT

# The pane as text, wrapped lines joined; history adds what scrolled off the top (of a small
# pane, after the program).
screen() { tm capture-pane -p -J -t demo 2>/dev/null; }
history() { tm capture-pane -p -J -S - -t demo 2>/dev/null; }

fail() {
    echo "FAIL: $*"
    echo "---- screen ----"
    screen
    exit 1
}

# The pane as text, one array entry per row.
grab() { mapfile -t ROWS < <(tm capture-pane -p -t demo); }
# The character at (row, col), and n characters from there; bash counts characters, not
# bytes, in a UTF-8 locale.
cell() { local line=${ROWS[$1]:-}; printf '%s' "${line:$2:1}"; }
text() { local line=${ROWS[$1]:-}; printf '%s' "${line:$2:$3}"; }

# Checks for await: the screen shows a fixed text, or has a line that is exactly that text.
shows() { screen | grep -qF -- "$1"; }
shows_line() { screen | grep -qxF -- "$1"; }
shows_ever() { history | grep -qF -- "$1"; }

# Polls the screen until the check passes or about twenty seconds went by (a loaded
# machine may be slow to start the program).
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

# A pane "demo" of the current server running a shell command: size COLSxROWS (80x25 when not
# given) and start directory (the current one when not given).
new_pane() {
    local size=${2:-80x25}
    tm new-session -d -s demo -x "${size%x*}" -y "${size#*x}" -c "${3:-$PWD}" "$1" || fail "tmux did not start"
}

# Starts the program on a new server, under a shell that reports its exit and the terminal
# modes afterwards; arguments as for new_pane. A server started before is killed first.
# PROG_ENV (assignments) and PROG_ARGS (arguments, as shell words) go to the program when set;
# PROG_SHELL (a shell command, such as a ulimit) runs before it.
RUN=0
start_demo() {
    tm kill-server >/dev/null 2>&1
    RUN=$((RUN + 1))
    SERVER=run$RUN
    new_pane "printf 'before the program\n'; ${PROG_SHELL:-:}; env TERM=xterm-256color ${PROG_ENV:-} '$DEMO' ${PROG_ARGS:-}; echo \"program exited \$?\"; stty -a; echo 'modes reported'; exec sleep 600" "$@"
}

# After the program ended: the exit status (0 when not given), the screen from before it back,
# no alternate screen, no mouse reporting, line editing and echo on.
check_ended() {
    local status=${1:-0}
    # The modes come after the exit line: wait for the whole report, not only its first line.
    await "the program ended and its terminal modes reported" shows_ever "modes reported"
    shows_ever "program exited $status" || fail "the program did not end with exit status $status"
    shows_ever "before the program" || fail "the screen from before the program is not back"
    [ "$(tm display -p -t demo '#{alternate_on}')" = 0 ] || fail "the alternate screen was not left"
    [ "$(tm display -p -t demo '#{mouse_any_flag}')" = 0 ] || fail "mouse reporting is still on"
    shows_terminal_mode -icanon && fail "the terminal was left without line editing"
    shows_terminal_mode -echo && fail "the terminal was left without echo"
    shows_terminal_mode icanon || fail "no terminal modes reported"
}
shows_terminal_mode() { history | grep -qw -- "$1"; }
