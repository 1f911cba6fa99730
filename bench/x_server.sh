# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the bench scripts. start_x_server FOLDER starts an X server of the
# bench's own (Xvfb, its messages in FOLDER/xvfb.log), waits for it, exports
# DISPLAY and leaves the server's process id in x_server.
start_x_server() {
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$1/display" 2>"$1/xvfb.log" &
    # shellcheck disable=SC2034 # read by the scripts that source this one
    x_server=$!
    for _ in $(seq 100); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$1/display" ]; then
        kill "$x_server" 2>/dev/null || true
        echo "Xvfb did not start" >&2
        return 1
    fi
    DISPLAY=:$(cat "$1/display")
    export DISPLAY
}
