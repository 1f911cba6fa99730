#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark and prints the figures, one "name: value unit" a line.
# Usage: bench/run.sh BUILD_DIR   (a build configured with -DKUGELIX_BENCH=ON)
# Needs no display: the window benchmarks draw offscreen, and the real program
# runs in an X server of its own, which is ended with everything else it started.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -x "$1/kugelix" ]; then
    echo "usage: $0 BUILD_DIR (holding kugelix and bench/)" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
program=$build/kugelix
probe=$build/bench/x11_probe

readonly IDLE_SECONDS=20
readonly STARTUP_RUNS=7
readonly DRAG_FEW=100
readonly DRAG_MANY=1100
readonly RECORDS_FILE=4ts8h3.cdt

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

for tool in valgrind Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$0 needs $tool" >&2; exit 1; }
done

exec </dev/null
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
chmod 700 "$work"

# Runs a command with its diagnostics kept aside, and shows them if it fails.
quietly() {
    "$@" 2>>"$work/diagnostics" || { cat "$work/diagnostics" >&2; return 1; }
}

quietly "$build/bench/tick_bench"
quietly "$build/bench/records_bench"

# The instructions of a move: the difference between a long and a short drag.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bench/drag_bench" "$1" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
quietly "$build/bench/drag_bench" "$DRAG_FEW"
few=$(instructions "$DRAG_FEW")
many=$(instructions "$DRAG_MANY")
echo "drag move: $(( (many - few) / (DRAG_MANY - DRAG_FEW) )) instructions per event"

# The real program, on an X server of its own, in a folder with a records file
# so that no error box opens.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=$(cat "$work/display")
export DISPLAY=:$display
unset QT_QPA_PLATFORM

cd "$work"
for score in 160 80 40 20 10 5 0 0 0 0; do
    printf '???\r\n%s\r\n' "$score"
done >"$RECORDS_FILE"

quietly "$probe" startup "$STARTUP_RUNS" "$program"

# Waits until process pid shows count visible windows titled name and prints their ids.
visible_windows() {
    local pid=$1 name=$2 count=$3 ids=""
    for _ in $(seq 200); do
        ids=$(xdotool search --all --onlyvisible --pid "$pid" --name "$name" 2>/dev/null || true)
        if [ "$(echo "$ids" | grep -c .)" -ge "$count" ]; then
            echo "$ids"
            return 0
        fi
        sleep 0.05
    done
    echo "fewer than $count windows named $name appeared" >&2
    return 1
}

# Side by side for the idle cost: the program with its main window alone, the
# program with a game left alone, and a bare Qt window with no timer as the floor.
"$program" 2>>"$work/diagnostics" &
alone=$!
pids+=("$alone")
alone_windows=$(visible_windows "$alone" '^Kugelix$' 1)
xdotool windowmove "$alone_windows" 600 100

"$program" 2>>"$work/diagnostics" &
game=$!
pids+=("$game")
main_window=$(visible_windows "$game" '^Kugelix$' 1)
xdotool mousemove --window "$main_window" 40 16 click 1
game_windows=$(visible_windows "$game" '^Kugelix$' 2)
# The pointer leaves the windows, as a player's who turns to another window.
# Resting on the board it costs each run-out of the countdown some 90 wake-ups:
# Qt asks the X server where the pointer is for each of the 35 dots shown again.
xdotool mousemove 1000 750

"$build/bench/bare_window" 2>>"$work/diagnostics" &
bare=$!
pids+=("$bare")
bare_windows=$(visible_windows "$bare" '^Bare Qt window$' 1)
xdotool windowmove "$bare_windows" 600 420

sleep 1
echo "memory: $(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$game/status") MB VmHWM"

# The three watched at once, so that they share the machine's load.
probes=()
# shellcheck disable=SC2086 # one argument a window id
quietly "$probe" idle "main window alone" "$alone" "$IDLE_SECONDS" $alone_windows >"$work/idle-alone" &
probes+=($!)
# shellcheck disable=SC2086
quietly "$probe" idle "a game left alone" "$game" "$IDLE_SECONDS" $game_windows >"$work/idle-game" &
probes+=($!)
# shellcheck disable=SC2086
quietly "$probe" idle "bare Qt window" "$bare" "$IDLE_SECONDS" $bare_windows >"$work/idle-bare" &
probes+=($!)
for probe_pid in "${probes[@]}"; do
    wait "$probe_pid"
done
cat "$work/idle-alone" "$work/idle-game" "$work/idle-bare"
