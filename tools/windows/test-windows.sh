#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Windows build's tests under Wine:
#   test-windows.sh BUILD_DIR [ctest arguments...]
# Sets up what the tests share and ends it afterwards: a Wine prefix of the
# build's own (made once; Wine's fonts copied in, as a fresh prefix lacks
# Tahoma), an Xvfb server on a display it picks itself with openbox for the
# tests on Qt's windows platform, and one wineserver for them all.
set -eu

build_dir=$(cd "$1" && pwd)
shift
export WINEPREFIX="$build_dir/wine"
export WINEDEBUG=-all
# No Mono or Gecko installer, and no menu entries or icons on this desktop for
# what the tests install.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
scratch=$(mktemp -d)
xvfb_pid=""
openbox_pid=""

Cleanup() {
    "$wineserver" -k 2>/dev/null || true
    [ -z "$openbox_pid" ] || kill "$openbox_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap Cleanup EXIT
trap 'exit 130' INT TERM

# Polls for up to ten seconds for a process just started to be ready.
WaitFor() {
    what=$1
    shift
    tries=100
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { echo "test-windows: $what did not start" >&2; exit 1; }
        sleep 0.1
    done
}

StartX() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$scratch/display" </dev/null >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    WaitFor Xvfb test -s "$scratch/display"
    DISPLAY=:$(cat "$scratch/display")
    export DISPLAY
    openbox --sm-disable </dev/null >"$scratch/openbox.log" 2>&1 &
    openbox_pid=$!
    WaitFor openbox sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# A crashing program prints its backtrace instead of waiting in a dialog.
PreparePrefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        "$wine" wineboot --init </dev/null >"$scratch/wineboot.log" 2>&1 ||
            { cat "$scratch/wineboot.log" >&2; exit 1; }
        "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
            </dev/null >/dev/null
        "$wineserver" -w
    fi
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}

# Where Wine's menu builder would write menu entries, icons and menus: folders of
# the test run's own, which must stay empty.
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
LeftInMenus() {
    find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" ! -type d | grep .
}

StartX
PreparePrefix
# Persistent until Cleanup ends it, instead of one started and ended per test.
"$wineserver" -p
cd "$build_dir"
status=0
ctest --output-on-failure "$@" || status=$?
if LeftInMenus; then
    echo "test-windows: the tests wrote the desktop's menu entries above" >&2
    status=1
fi
exit $status
