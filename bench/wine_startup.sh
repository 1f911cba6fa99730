#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the Windows program's start under Wine beside a window showing text built
# with the same static Qt, interleaved, in an X server and a Wine prefix of its own:
#   bench/wine_startup.sh WINDOWS_BUILD_DIR BENCH_BUILD_DIR [RUNS]
# WINDOWS_BUILD_DIR holds kugelix.exe and windows/floor_text_window.exe (make windows, then
# cmake --build WINDOWS_BUILD_DIR --target floor_text_window); BENCH_BUILD_DIR holds
# bench/x11_probe (make bench). A start is timed from the start of Wine to the
# mapping of the window; the prefix's server keeps running between starts, as it
# does on a desktop where Wine is in use.
set -euo pipefail
# shellcheck source=bench/x_server.sh
. "$(dirname "$0")/x_server.sh"

if [ $# -lt 2 ] || [ ! -f "$1/kugelix.exe" ] || [ ! -f "$1/windows/floor_text_window.exe" ] ||
    [ ! -x "$2/bench/x11_probe" ]; then
    echo "usage: $0 WINDOWS_BUILD_DIR BENCH_BUILD_DIR [RUNS]" >&2
    exit 2
fi
windows=$(cd "$1" && pwd)
probe=$(cd "$2" && pwd)/bench/x11_probe
runs=${3:-11}

work=$(mktemp -d)
server=
cleanup() {
    WINEPREFIX=$work/prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
exec </dev/null

start_x_server "$work"
server=$x_server
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
mkdir "$WINEPREFIX"
"$wineserver" -p
"$wine64" wineboot -i >/dev/null 2>&1

# Each program starts in a folder of its own; the game's holds the default table,
# so that no error box opens.
starter() {
    mkdir -p "$work/$1"
    # shellcheck disable=SC2016 # the script's own variable
    printf '#!/bin/sh\ncd "${0%%/*}" && exec "%s" "%s"\n' "$wine64" "$2" >"$work/$1/run"
    chmod +x "$work/$1/run"
}
starter game "$windows/kugelix.exe"
for score in 160 80 40 20 10 5 0 0 0 0; do
    printf '???\r\n%s\r\n' "$score"
done >"$work/game/4ts8h3.cdt"
starter floor "$windows/windows/floor_text_window.exe"
# A first start of each outside the count fills Wine's caches.
"$probe" startup 1 game Kugelix "$work/game/run" floor "Floor: text window" "$work/floor/run" >/dev/null
"$probe" startup "$runs" "Kugelix under Wine" Kugelix "$work/game/run" \
    "floor: text window under Wine" "Floor: text window" "$work/floor/run" | tee "$work/startup"
figure() { sed -n "s/^startup${2-}, $1: \([0-9.]*\) .*/\1/p" "$work/startup"; }
awk -v a="$(figure "Kugelix under Wine")" -v b="$(figure "floor: text window under Wine")" \
    -v c="$(figure "Kugelix under Wine" " memory")" -v d="$(figure "floor: text window under Wine" " memory")" \
    'BEGIN { printf "startup under Wine vs floor: %+.1f ms, memory %+.1f MB\n", a - b, c - d }'
echo "kugelix.exe: $(stat -c %s "$windows/kugelix.exe") bytes; floor_text_window.exe: $(stat -c %s "$windows/windows/floor_text_window.exe") bytes"
