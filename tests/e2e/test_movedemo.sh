#!/usr/bin/env bash
# End-to-end run of movedemo in tmux: move a window with F2 and size it with F3, check the
# screen after Enter and after Esc, the CPU time while idle, and the terminal afterwards.
set -u

BUILD=$(cd "${1:?build directory}" && pwd)
DEMO=$BUILD/demos/movedemo
. "$(dirname "$0")/demolib.sh"

corner_at() { [ "$(cell "$1" "$2")" = "┌" ] && [ "$(cell "$3" "$4")" = "┘" ]; }
no_outline() { ! printf '%s\n' "${ROWS[@]}" | grep -q '▒'; }
outline_at() { [ "$(cell "$1" "$2")" = "▒" ] && [ "$(cell "$3" "$4")" = "▒" ]; }

# Every cell outside the window's frame shows the background pattern again: row r repeats
# the digits from r on (the shadow changes colours only).
background_outside() {
    local up=$1 lf=$2 lo=$3 rt=$4 r c line want
    for ((r = 0; r < 25; r++)); do
        line=${ROWS[$r]:-}
        for ((c = 0; c < 80; c++)); do
            if ((r >= up && r <= lo && c >= lf && c <= rt)); then continue; fi
            want=$(((r + c) % 10))
            [ "${line:$c:1}" = "$want" ] || { echo "cell $r,$c is '${line:$c:1}', not $want"; return 1; }
        done
    done
}

window_at() { corner_at "$@" && no_outline && background_outside "$@"; }

start_demo
PID=$(tm display -p -t demo '#{pane_pid}')

await "the window at its first place" window_at 5 10 11 40

tm send-keys -t demo F2 Right Right Right Down Down
await "the move outline" outline_at 7 13 13 43
[ "$(cell 5 10)" = "┌" ] || fail "the window itself stays put while the outline moves"
tm send-keys -t demo Enter
await "the window moved by 2 rows and 3 columns" window_at 7 13 13 43

tm send-keys -t demo F2 Left Left Left Left Left Up Up Up
await "the second move outline" outline_at 4 8 10 38
tm send-keys -t demo Escape
await "the window back after Esc" window_at 7 13 13 43

tm send-keys -t demo F3 Right Right Right Right Down Down
await "the size outline" outline_at 7 13 15 47
tm send-keys -t demo Enter
await "the window sized by 2 rows and 4 columns" window_at 7 13 15 47

# Idle: the loop sleeps in poll, so a few seconds cost (next to) no CPU time.
DEMOPID=$(ps -o pid= --ppid "$PID" | tr -d ' ' | head -n1)
[ -n "$DEMOPID" ] || fail "no demo process under the pane"
cpu() { sed 's/.*) //' "/proc/$DEMOPID/stat" | awk '{print $12 + $13}'; }
HZ=$(getconf CLK_TCK)
t0=$(date +%s%N)
c0=$(cpu)
sleep 3
c1=$(cpu)
t1=$(date +%s%N)
used=$((c1 - c0))
window=$(((t1 - t0) * HZ / 1000000000))
echo "idle: $used CPU ticks in $window ticks of wall time"
((used * 100 < window)) || fail "the idle demo used $used of $window ticks (1% or more of a core)"

tm send-keys -t demo q
check_ended
echo "PASS"
