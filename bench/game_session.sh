#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the program in the session bus that dbus-run-session gives this script,
# with a screen reader's ear listening or none, until it is ended.
# Usage: dbus-run-session -- game_session.sh listening|silent PID_FILE HEARD_FILE PROGRAM [ARGUMENT]...
# PID_FILE gets the program's process id once it runs, and with a listener the
# listener's on a second line; HEARD_FILE gets what the listener prints.
set -euo pipefail
mode=$1 pid_file=$2 heard_file=$3
shift 3
listener=
if [ "$mode" = listening ]; then
    /usr/bin/python3 "$(dirname "$0")/screen_reader_listener.py" >"$heard_file" &
    listener=$!
    for _ in $(seq 100); do
        grep -q '^listening$' "$heard_file" 2>/dev/null && break
        sleep 0.05
    done
fi
"$@" &
program_pid=$!
printf '%s\n' "$program_pid" $listener >"$pid_file"
trap 'kill "$program_pid" 2>/dev/null || true' TERM
# A TERM ends the first wait early and the trap ends the program; the second
# wait reaps it.
wait "$program_pid" || true
wait "$program_pid" 2>/dev/null || true
if [ -n "$listener" ]; then
    kill -TERM "$listener"
    wait "$listener" || true
fi
