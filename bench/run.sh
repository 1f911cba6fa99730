#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark and prints the figures, one "name: value unit" a line.
# Usage: bench/run.sh BUILD_DIR   (a build configured with -DKUGELIX_BENCH=ON)
# Needs no display: the window benchmarks draw offscreen, and the real program
# runs in an X server of its own, which is ended with everything else it started.
# The program is measured beside the floors, the least a Qt Widgets program doing
# the same costs (floor_*), interleaved in one run; the figures that vary with the
# machine's load are medians of several rounds.
set -euo pipefail
# shellcheck source=bench/x_server.sh
. "$(dirname "$0")/x_server.sh"

if [ $# -ne 1 ] || [ ! -x "$1/kugelix" ]; then
    echo "usage: $0 BUILD_DIR (holding kugelix and bench/)" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
bench=$(cd "$(dirname "$0")" && pwd)
program=$build/kugelix
probe=$build/bench/x11_probe

readonly IDLE_RUNS=${BENCH_IDLE_RUNS:-5}
# A run of the idle figures covers whole countdown rounds, 36 ticks of 500 ms each.
readonly IDLE_COUNTDOWNS=${BENCH_IDLE_COUNTDOWNS:-2}
readonly COUNTDOWN_MS=500
readonly COUNTDOWN_TICKS=36
readonly IDLE_CALLGRIND_ROUNDS=2
readonly STARTUP_RUNS=${BENCH_STARTUP_RUNS:-11}
readonly DRAG_FEW=100
readonly DRAG_MANY=1100
readonly TICK_ROUNDS=3
readonly TICK_RUNS=${BENCH_TICK_RUNS:-5}
readonly POINTER_EVENTS=200
readonly POINTER_ROUNDS=${BENCH_POINTER_ROUNDS:-3}
readonly EXPOSES=100
readonly RECORDS_FILE=4ts8h3.cdt
# The longest entry the load keeps: a twentieth of the largest file, less the line end.
readonly LONGEST_ENTRY=13105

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
quietly "$build/bench/text_parts_bench"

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
start_x_server "$work"
server=$x_server
pids+=("$server")
unset QT_QPA_PLATFORM
# Every program repaints through the socket, as the program's application object
# makes it do, so that a floor does the same work; the drags are measured both ways.
export QT_XCB_NO_MITSHM=1

cd "$work"
for score in 160 80 40 20 10 5 0 0 0 0; do
    printf '???\r\n%s\r\n' "$score"
done >"$RECORDS_FILE"

# Prints the median of the numbers on standard input.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}

# Prints the least and the greatest of the numbers on standard input.
range() {
    sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { if (NR) print low " to " high }'
}

# Prints a / b with two decimals.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
}

# The text floor shows what of the difference any window showing text pays.
quietly "$probe" startup "$STARTUP_RUNS" Kugelix Kugelix "$program" \
    "Floor: empty window" "Floor: empty window" "$build/bench/floor_empty" \
    "Floor: text window" "Floor: text window" "$build/bench/floor_text" | tee "$work/startup"
startup_of() { sed -n "s/^startup, $1: \([0-9.]*\) ms.*/\1/p" "$work/startup"; }
memory_of() { sed -n "s/^startup memory, $1: \([0-9.]*\) MB.*/\1/p" "$work/startup"; }
# Prints the signed difference of the program's figure and a floor's.
over() {
    awk -v a="$($1 Kugelix)" -v b="$($1 "$2")" 'BEGIN { printf "%+.1f", a - b }'
}
for floor in "Floor: empty window" "Floor: text window"; do
    echo "startup vs $floor: $(over startup_of "$floor") ms, memory $(over memory_of "$floor") MB"
done

# The largest table the load accepts, twenty entries of the longest length, of
# letters and digits and of NUL bytes, beside the default table; each program is
# started in a folder of its own by the same one-line script.
table_folder() {
    mkdir -p "$work/$1"
    # shellcheck disable=SC2016 # the script's own variable
    printf '#!/bin/sh\ncd "${0%%/*}" && exec "%s"\n' "$program" >"$work/$1/run"
    chmod +x "$work/$1/run"
    cp "$work/$1.table" "$work/$1/$RECORDS_FILE"
}
# Prints one longest entry of character $1 (given in octal), with its line end.
longest_entry() { head -c "$LONGEST_ENTRY" /dev/zero | tr '\0' "\\$1"; printf '\r\n'; }
cp "$RECORDS_FILE" "$work/default-table.table"
for _ in $(seq 10); do longest_entry 127; longest_entry 071; done >"$work/largest-table.table"
for _ in $(seq 20); do longest_entry 000; done >"$work/nul-table.table"
for table in default-table largest-table nul-table; do table_folder "$table"; done
quietly "$probe" startup "$STARTUP_RUNS" "default table" Kugelix "$work/default-table/run" \
    "largest table" Kugelix "$work/largest-table/run" \
    "table of NUL bytes" Kugelix "$work/nul-table/run" | grep -v memory | tee "$work/tables"
startup_in() { sed -n "s/^startup, $2: \([0-9.]*\) ms.*/\1/p" "$1"; }
for table in "largest table" "table of NUL bytes"; do
    echo "startup, $table vs default table: $(awk -v a="$(startup_in "$work/tables" "$table")" \
        -v b="$(startup_in "$work/tables" "default table")" 'BEGIN { printf "%+.1f", a - b }') ms"
done

# The instructions of one countdown tick, its repaint and transfer to the X server
# included, in the board window and in the countdown floor.
tick_instructions() {
    local out ticks collected
    out=$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=/dev/null "$@" 2>&1)
    ticks=$(echo "$out" | sed -n 's/^ticks: \([0-9]*\)/\1/p')
    collected=$(echo "$out" | sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | tail -n 1)
    echo $(( collected / ticks ))
}
for _ in $(seq "$TICK_RUNS"); do
    for kind in steady reset; do
        ours=$(tick_instructions "$build/bench/countdown_bench" "$kind" "$TICK_ROUNDS")
        floor=$(tick_instructions "$build/bench/floor_countdown" "$kind" "$TICK_ROUNDS")
        echo "$kind $ours $floor $(ratio "$ours" "$floor")"
    done
done >"$work/ticks"
# Prints column n of the runs of one kind of tick.
tick_column() { awk -v kind="$1" -v n="$2" '$1 == kind { print $n }' "$work/ticks"; }
for kind in steady reset; do
    echo "countdown tick, $kind: $(tick_column "$kind" 2 | median) instructions," \
        "floor $(tick_column "$kind" 3 | median), ratio $(tick_column "$kind" 4 | median)" \
        "(range $(tick_column "$kind" 4 | range), median of $TICK_RUNS runs)"
done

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

# One drag with the real pointer: the ball of cell (3, 3) carried back and forth
# between two places a cell and more apart, a move every 10 ms. Prints the
# processor time and the wake-ups of the program per motion event; a wake-up more
# per event than the floor's is a round trip to the X server.
drag() {
    local label=$1 title=$2 pid window moves=()
    shift 2
    "$@" >/dev/null 2>>"$work/diagnostics" &
    pid=$!
    pids+=("$pid")
    window=$(visible_windows "$pid" "^$title\$" 1)
    xdotool mousemove --window "$window" 123 123 mousedown 1
    sleep 0.3
    for move in $(seq "$POINTER_EVENTS"); do
        if (( move % 2 )); then moves+=(mousemove --window "$window" 168 123 sleep 0.01)
        else moves+=(mousemove --window "$window" 123 168 sleep 0.01); fi
    done
    quietly "$probe" during "$label" "$pid" "$server" "$POINTER_EVENTS" xdotool "${moves[@]}"
    xdotool mouseup 1
    # A full-window repaint: the window's whole picture sent to the X server again.
    quietly "$probe" during "$label, full-window repaint" "$pid" "$server" "$EXPOSES" \
        "$probe" expose "$window" "$EXPOSES"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
for _ in $(seq "$POINTER_ROUNDS"); do
    drag "drag, Kugelix, with shared memory" Kugelix \
        env -u QT_XCB_NO_MITSHM "$build/bench/drag_window" shared-memory
    drag "drag, floor, with shared memory" "Floor: held button" \
        env -u QT_XCB_NO_MITSHM "$build/bench/floor_drag"
    drag "drag, painted floor, with shared memory" "Floor: painted drag" \
        env -u QT_XCB_NO_MITSHM "$build/bench/floor_drag_paint"
    drag "drag, Kugelix, without shared memory" Kugelix "$build/bench/drag_window"
    drag "drag, floor, without shared memory" "Floor: held button" "$build/bench/floor_drag"
    drag "drag, painted floor, without shared memory" "Floor: painted drag" \
        "$build/bench/floor_drag_paint"
done >"$work/drag"
# Prints the median of one figure of the drags labelled label: "cpu", "wakeups" or "server".
drag_median() {
    local pattern
    case $2 in
        cpu) pattern='s/.*: \([0-9.]*\) us.*/\1/' ;;
        wakeups) pattern='s/.*, \([0-9.]*\) wakeups.*/\1/' ;;
        server) pattern='s/.*X server \([0-9.]*\) us.*/\1/' ;;
    esac
    grep "^$1: " "$work/drag" | sed "$pattern" | median
}
# The floor that holds the button paints nothing; the painted floor paints the
# ball at the pointer in one widget, the least a repaint per move costs.
for shm in with without; do
    for what in "drag" "drag, full-window repaint"; do
        ours_label="${what/drag/drag, Kugelix, $shm shared memory}"
        floor_label="${what/drag/drag, floor, $shm shared memory}"
        painted_label="${what/drag/drag, painted floor, $shm shared memory}"
        ours=$(drag_median "$ours_label" cpu)
        floor=$(drag_median "$floor_label" cpu)
        painted=$(drag_median "$painted_label" cpu)
        echo "$ours_label: $ours us per event, $(drag_median "$ours_label" wakeups) wake-ups," \
            "X server $(drag_median "$ours_label" server) us;" \
            "floor $floor us, $(drag_median "$floor_label" wakeups) wake-ups; ratio $(ratio "$ours" "$floor");" \
            "painted floor $painted us, $(drag_median "$painted_label" wakeups) wake-ups," \
            "X server $(drag_median "$painted_label" server) us; ratio $(ratio "$ours" "$painted")" \
            "(median of $POINTER_ROUNDS)"
    done
done

# Side by side for the idle cost: the program with its main window alone, the
# program with a game left alone, the countdown floor and the empty floor.
# Starts a program and waits for count windows titled title: sets started to its pid.
start_shown() {
    local title=$1 count=$2
    shift 2
    "$@" >/dev/null 2>>"$work/diagnostics" &
    started=$!
    pids+=("$started")
    visible_windows "$started" "^$title\$" "$count" >/dev/null
}
start_shown Kugelix 1 "$program"
alone=$started
alone_windows=$(visible_windows "$alone" '^Kugelix$' 1)
xdotool windowmove "$alone_windows" 600 100

start_shown Kugelix 1 "$program"
game=$started
main_window=$(visible_windows "$game" '^Kugelix$' 1)
xdotool mousemove --window "$main_window" 40 16 click 1
game_windows=$(visible_windows "$game" '^Kugelix$' 2)
board_window=$(echo "$game_windows" | grep -vx "$main_window")

# The countdown floor runs on an X server of its own, with a pointer of its own, so
# that it is watched at the same time as the game with the pointer on each or off.
# A second copy of it, on a third X server, is watched with them: its ratio to the
# first is how far the machine spreads two copies of one program this idle, the
# resolution of the game's ratio to its floor.
# Starts a countdown floor on a new X server, its folder work/NAME, and leaves
# DISPLAY set to that server: sets started and started_window.
start_countdown_floor() {
    mkdir "$work/$1"
    start_x_server "$work/$1"
    pids+=("$x_server")
    start_shown "Floor: countdown" 1 "$build/bench/floor_countdown"
    started_window=$(visible_windows "$started" '^Floor: countdown$' 1)
}
game_display=$DISPLAY
start_countdown_floor floor-server
floor_display=$DISPLAY countdown=$started countdown_window=$started_window
start_countdown_floor twin-server
twin_display=$DISPLAY twin=$started twin_window=$started_window
export DISPLAY=$game_display

start_shown "Floor: empty window" 1 "$build/bench/floor_empty"
empty=$started
empty_window=$(visible_windows "$empty" '^Floor: empty window$' 1)
xdotool windowmove "$empty_window" 0 500

# A game played with a limit of 16 descriptors: started, and a ball carried about.
# shellcheck disable=SC2016 # the inner shell's argument
start_shown Kugelix 1 bash -c 'ulimit -n 16 && exec "$0"' "$program"
limited=$started
limited_main=$(visible_windows "$limited" '^Kugelix$' 1)
xdotool windowmove "$limited_main" 600 300 mousemove --window "$limited_main" 40 16 click 1
limited_board=$(visible_windows "$limited" '^Kugelix$' 2 | grep -vx "$limited_main")
for column in 1 2 3 4 5 6 7; do
    xdotool mousemove --window "$limited_board" $((17 + 34 * column)) 17 mousedown 1 \
        mousemove --window "$limited_board" $((17 + 34 * column)) 221 mouseup 1 sleep 0.2
done
sleep 1
if kill -0 "$limited" 2>/dev/null; then
    echo "a game with 16 descriptors: plays, $(find "/proc/$limited/fd" -mindepth 1 | wc -l) descriptors and" \
        "$(find "/proc/$limited/task" -mindepth 1 -maxdepth 1 | wc -l) threads open"
    kill "$limited"
else
    echo "a game with 16 descriptors: the program ended"
fi

sleep 1
echo "memory, a game shown: $(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$game/status") MB VmHWM; floor: empty window $(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$empty/status") MB, countdown $(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$countdown/status") MB"

# The shared objects mapped: the program should load no image plugin but none is built in.
shared_objects() { awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u; }
echo "shared objects, main window alone: $(shared_objects "$alone" | grep -c .)" \
    "(plugins: $(shared_objects "$alone" | sed -n 's|.*/plugins/||p' | tr '\n' ' '));" \
    "floor: empty window $(shared_objects "$empty" | grep -c .)"

# Watches processes at once, so that they share the machine's load: each watch
# starts a probe on a display; watched waits for them all and prints their figures.
probes=()
watch() {
    local display=$1
    shift
    quietly env DISPLAY="$display" "$probe" "$@" >"$work/idle-${#probes[@]}" &
    probes+=($!)
}
watched() {
    wait "${probes[@]}"
    cat "$work"/idle-*
    rm -f "$work"/idle-*
    probes=()
}
# The game and its floor are watched over the same whole countdown rounds, each
# from midway between two of its ticks; the main window alone and the empty floor
# over as many seconds.
idle_ticks=$((IDLE_COUNTDOWNS * COUNTDOWN_TICKS))
idle_seconds=$((idle_ticks * COUNTDOWN_MS / 1000))
# Both pointers off the windows, as a player's who turns to another window; then
# one resting on the board and the other on the countdown floor.
for _ in $(seq "$IDLE_RUNS"); do
    xdotool mousemove 1000 750
    DISPLAY=$floor_display xdotool mousemove 1000 750
    DISPLAY=$twin_display xdotool mousemove 1000 750
    sleep 1
    watch "$game_display" idle "main window alone" "$alone" "$idle_seconds" "$alone_windows"
    watch "$game_display" idle "floor: empty window" "$empty" "$idle_seconds" "$empty_window"
    # shellcheck disable=SC2086 # one argument a window id
    watch "$game_display" idle-ticks "a game left alone, pointer off" "$game" "$COUNTDOWN_MS" \
        "$idle_ticks" $game_windows
    watch "$floor_display" idle-ticks "floor: countdown, pointer off" "$countdown" "$COUNTDOWN_MS" \
        "$idle_ticks" "$countdown_window"
    watch "$twin_display" idle-ticks "second countdown floor, pointer off" "$twin" "$COUNTDOWN_MS" \
        "$idle_ticks" "$twin_window"
    watched
    xdotool mousemove --window "$board_window" 88 88
    DISPLAY=$floor_display xdotool mousemove --window "$countdown_window" 150 150
    DISPLAY=$twin_display xdotool mousemove --window "$twin_window" 150 150
    sleep 1
    # shellcheck disable=SC2086 # one argument a window id
    watch "$game_display" idle-ticks "a game left alone, pointer on the board" "$game" \
        "$COUNTDOWN_MS" "$idle_ticks" $game_windows
    watch "$floor_display" idle-ticks "floor: countdown, pointer on it" "$countdown" \
        "$COUNTDOWN_MS" "$idle_ticks" "$countdown_window"
    watch "$twin_display" idle-ticks "second countdown floor, pointer on it" "$twin" \
        "$COUNTDOWN_MS" "$idle_ticks" "$twin_window"
    watched
done >"$work/idle"
# Prints a figure (cpu, wakeups, repaints) of one label in a file of the probe's
# lines, one line a run.
probe_figures() {
    awk -v prefix="idle $2, $3: " 'index($0, prefix) == 1 { print substr($0, length(prefix) + 1) + 0 }' \
        "$1"
}
# Prints the processor ratio of two labels in a file in each run, the two watched at once.
cpu_ratios() {
    paste <(probe_figures "$1" cpu "$2") <(probe_figures "$1" cpu "$3") |
        awk '{ if ($2 > 0) printf "%.2f\n", $1 / $2; else print "-" }'
}
idle_figures() { probe_figures "$work/idle" "$@"; }
idle_median() { idle_figures "$1" "$2" | median; }
idle_ratios() { cpu_ratios "$work/idle" "$@"; }
for what in "main window alone|floor: empty window" \
    "a game left alone, pointer off|floor: countdown, pointer off" \
    "a game left alone, pointer on the board|floor: countdown, pointer on it" \
    "second countdown floor, pointer off|floor: countdown, pointer off" \
    "second countdown floor, pointer on it|floor: countdown, pointer on it"; do
    ours_label=${what%|*}
    floor_label=${what#*|}
    cpu=$(idle_median cpu "$ours_label")
    floor_cpu=$(idle_median cpu "$floor_label")
    wakeups=$(idle_median wakeups "$ours_label")
    floor_wakeups=$(idle_median wakeups "$floor_label")
    repaints=$(idle_median repaints "$ours_label")
    echo "idle, $ours_label: $cpu % of one core, $wakeups wake-ups/s, $repaints repaints/s;" \
        "$floor_label: $floor_cpu %, $floor_wakeups wake-ups/s;" \
        "cpu ratio $(idle_ratios "$ours_label" "$floor_label" | median)" \
        "(range $(idle_ratios "$ours_label" "$floor_label" | range);" \
        "each run: $(idle_ratios "$ours_label" "$floor_label" | tr '\n' ' ' | sed 's/ $//'))," \
        "wake-ups $(awk -v a="$wakeups" -v b="$floor_wakeups" 'BEGIN { printf "%+.2f", a - b }')/s" \
        "(median of $IDLE_RUNS runs of $idle_seconds s)"
done

# A listening screen reader against none: two games at once, each in a session
# bus of its own, one with a listener registered for the events a screen reader
# takes (bench/screen_reader_listener.py), watched at the same time, in rounds of
# fresh games: a game left alone, and a seeded game that plays itself.
readonly LISTEN_ROUNDS=${BENCH_LISTEN_ROUNDS:-4}
readonly LISTEN_SECONDS=${BENCH_LISTEN_SECONDS:-20}
readonly PLAY_SEED=7
# Starts a program in a session, silent or listening, with count windows titled
# Kugelix, placed at x: sets started to its pid, listener to its listener's and
# session_windows to its windows.
start_game_session() {
    local mode=$1 x=$2 count=$3 pid_file=$work/$1.pid
    shift 3
    rm -f "$pid_file" "$work/heard-$mode"
    dbus-run-session -- "$bench/game_session.sh" "$mode" "$pid_file" "$work/heard-$mode" "$@" \
        >/dev/null 2>>"$work/diagnostics" &
    pids+=("$!")
    for _ in $(seq 200); do
        [ -s "$pid_file" ] && break
        sleep 0.05
    done
    started=$(head -n 1 "$pid_file")
    listener=$(sed -n 2p "$pid_file")
    pids+=("$started")
    session_windows=$(visible_windows "$started" '^Kugelix$' "$count")
    local y=0 window
    for window in $session_windows; do
        xdotool windowmove "$window" "$x" "$y"
        y=$((y + 330))
    done
}
# The main window alone, then a game from its first level button.
start_game_left_alone() {
    local main
    start_game_session "$1" "$2" 1 "$program"
    main=$session_windows
    xdotool mousemove --window "$main" 40 16 click 1
    session_windows=$(visible_windows "$started" '^Kugelix$' 2)
    xdotool search --all --onlyvisible --pid "$started" --name '^Kugelix$' |
        grep -vx "$main" | xargs -I{} xdotool windowmove {} "$2" 330
}
start_seeded_play() { start_game_session "$1" "$2" 1 "$build/bench/seeded_play" "$PLAY_SEED"; }
# Rounds of a pair started by start_pair; label names the pair's figures.
listening_rounds() {
    local label=$1 start_pair=$2
    for _ in $(seq "$LISTEN_ROUNDS"); do
        "$start_pair" silent 0
        silent=$started silent_windows=$session_windows
        "$start_pair" listening 500
        listening=$started listening_windows=$session_windows
        xdotool mousemove 1000 750
        # Long enough for the listener to have handled what the start told it.
        sleep 3
        kill -USR1 "$listener"
        # shellcheck disable=SC2086 # one argument a window id
        watch "$game_display" idle "$label, silent" "$silent" "$LISTEN_SECONDS" $silent_windows
        # shellcheck disable=SC2086
        watch "$game_display" idle "$label, listening" "$listening" "$LISTEN_SECONDS" \
            $listening_windows
        watched
        # What it heard while watched, before the ends of the programs tell it more.
        kill -USR2 "$listener"
        for _ in $(seq 100); do
            grep -qv '^listening$' "$work/heard-listening" && break
            sleep 0.05
        done
        sleep 0.2
        sed -n "/^listening$/!s/^/heard, $label: /p" "$work/heard-listening"
        kill "$silent" "$listening"
    done
}
{
    listening_rounds "a game left alone" start_game_left_alone
    listening_rounds "a seeded game played" start_seeded_play
} >"$work/listen"
listen_figures() { probe_figures "$work/listen" "$@"; }
for label in "a game left alone" "a seeded game played"; do
    ratios=$(cpu_ratios "$work/listen" "$label, listening" "$label, silent")
    echo "listening, $label: $(listen_figures cpu "$label, listening" | median) % of one core" \
        "($(listen_figures cpu "$label, listening" | range))," \
        "$(listen_figures wakeups "$label, listening" | median) wake-ups/s;" \
        "silent $(listen_figures cpu "$label, silent" | median) %" \
        "($(listen_figures cpu "$label, silent" | range))," \
        "$(listen_figures wakeups "$label, silent" | median) wake-ups/s;" \
        "cpu ratio $(echo "$ratios" | median) (each round: $(echo "$ratios" | tr '\n' ' ' | sed 's/ $//'))," \
        "median of $LISTEN_ROUNDS x $LISTEN_SECONDS s"
    # What the listener heard in a round, by kind: the median of the rounds.
    sed -n "s/^heard, $label: //p" "$work/listen" |
        awk -F': ' '{ n[$1] = n[$1] " " $2 } END { for (k in n) print k "\t" n[k] }' | sort |
        while IFS=$'\t' read -r kind counts; do
            echo "listening, $label, events heard a round, $kind:" \
                "$(echo "$counts" | tr ' ' '\n' | grep . | median)"
        done
done
# The noise-free cross-check of a game left alone: whole countdown rounds of the
# board window and of the countdown floor in callgrind, their instructions, and the
# memory lines they fetch when each tick begins with caches that hold none of their
# data (an 8 MB last-level cache simulated), as on a machine busy with other work.
round_figures() {
    valgrind --tool=callgrind --cache-sim=yes --LL=8388608,16,64 --collect-atstart=no \
        --callgrind-out-file="$work/round.out" "$@" round "$IDLE_CALLGRIND_ROUNDS" \
        >/dev/null 2>>"$work/diagnostics"
    awk -v rounds="$IDLE_CALLGRIND_ROUNDS" \
        '/^summary:/ { printf "%d %d\n", $2 / rounds, ($8 + $9 + $10) / rounds }' "$work/round.out"
}
read -r ours_instructions ours_lines < <(round_figures "$build/bench/countdown_bench")
read -r floor_instructions floor_lines < <(round_figures "$build/bench/floor_countdown")
echo "idle, a countdown round (36 ticks) in callgrind: $ours_instructions instructions," \
    "floor $floor_instructions, ratio $(ratio "$ours_instructions" "$floor_instructions");" \
    "memory lines fetched from emptied caches $ours_lines, floor $floor_lines," \
    "ratio $(ratio "$ours_lines" "$floor_lines")"
