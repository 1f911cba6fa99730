#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests the Debian package made by `make package`. First lintian, pedantic, must
# find no error and no warning. Then a second build of the same source must give
# the same package byte for byte. Then, on a fresh minimal Debian: bootstraps a
# chroot under /tmp, installs the package there with apt-get (without recommended
# packages, so its own Depends must suffice), checks that the program's
# libraries and the X11 platform plugin resolve, then starts it as a user would,
# from its desktop entry with the user's PATH, from the root folder, under Xvfb
# with openbox, twice: the first start finds no records file and reports it, the
# closing of the main window saves the table to the user's data folder
# (~/.local/share/kugelix, the player's alone), and the second start, the table
# moved to where earlier versions kept it (~/4ts8h3.cdt), moves it back in and
# reads it without a report. The chroot is removed at the end.
#
# Usage (as root): packaging/test-package.sh [BUILD_DIR [CMAKE_ARGUMENTS...]]
# CMAKE_ARGUMENTS are those the package was built with (see build-package.sh).
# The Debian mirror is the one apt uses on this machine; MIRROR overrides it.
set -eu

SUITE=bookworm
WINDOW_WAIT_SECONDS=30
MAIN_WINDOW_SIZE=273x177
RECORDS_FILE=4ts8h3.cdt
DESKTOP_FILE=/usr/share/applications/io.github.kugelix.Kugelix.desktop
PLAYER=player
DATA_FOLDER=.local/share/kugelix
PROGRAM=/usr/libexec/kugelix/kugelix

fail() {
    echo "test-package: $*" >&2
    exit 1
}

# ---- on the host ----

# The first URI of a deb822 paragraph (*.sources) or one-line entry (*.list)
# that serves SUITE.
apt_mirror() {
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk -v suite="$SUITE" 'BEGIN { RS = "" }
            {
                uri = ""; ok = 0; deb = 0
                n = split($0, lines, "\n")
                for (i = 1; i <= n; i++) {
                    split(lines[i], w, /[ \t]+/)
                    if (w[1] == "URIs:") uri = w[2]
                    if (w[1] == "Types:" && lines[i] ~ /[ \t]deb([ \t]|$)/) deb = 1
                    if (w[1] == "Suites:" && (lines[i] " ") ~ ("[ \t]" suite "[ \t]")) ok = 1
                }
                if (uri != "" && ok && deb) print uri
            }' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk -v suite="$SUITE" '$1 == "deb" {
                i = 2
                if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                if ($(i + 1) == suite) print $i
            }' "$file"
    done
}

cleanup_chroot() {
    if mountpoint -q "$ROOT/proc"; then umount "$ROOT/proc"; fi
    # Never remove a tree that still has something mounted in it.
    if ! grep -q " $ROOT/" /proc/mounts; then rm -rf "$ROOT"; fi
}

make_chroot() {
    ROOT=$(mktemp -d /tmp/kugelix-chroot.XXXXXX)
    # The chroot's root folder: readable by the user who plays inside it.
    chmod 755 "$ROOT"
    trap cleanup_chroot EXIT
    trap 'exit 1' INT TERM
    echo "== debootstrap $SUITE from $1 into $ROOT"
    if ! debootstrap --variant=minbase "$SUITE" "$ROOT" "$1" >"$ROOT.log" 2>&1; then
        tail -n 20 "$ROOT.log" >&2
        rm -f "$ROOT.log"
        fail "debootstrap failed"
    fi
    rm -f "$ROOT.log"
    mount -t proc proc "$ROOT/proc"
}

run_lintian() {
    echo "== lintian -EvIL +pedantic $1"
    lintian -EvIL +pedantic --fail-on error,warning "$1" || fail "lintian found errors or warnings"
}

# Builds the package again in a folder of its own, with the first build's CMake
# arguments, and compares.
check_reproducible() {
    again="$1-again"
    package=$2
    shift 2
    echo "== second build in $again"
    "$(dirname "$0")/build-package.sh" "$again" "$@" >"$again.log" 2>&1 ||
        { tail -n 20 "$again.log" >&2; fail "the second build failed"; }
    rm -f "$again.log"
    cmp "$package" "$again/$(basename "$package")" ||
        fail "two builds of one source give different packages"
    echo "the two builds are identical: $(sha256sum "$package" | cut -d ' ' -f 1)"
}

on_host() {
    [ "$(id -u)" -eq 0 ] || fail "must run as root (debootstrap and chroot)"
    build_dir=${1:-build-package}
    [ $# -eq 0 ] || shift
    for package in "$build_dir"/kugelix_*.deb; do :; done
    [ -f "$package" ] || fail "no package: run make package first"
    run_lintian "$package"
    check_reproducible "$build_dir" "$package" "$@"
    if ! command -v debootstrap >/dev/null; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
    fi
    mirror=${MIRROR:-$(apt_mirror | head -n 1)}
    [ -n "$mirror" ] || fail "no $SUITE mirror in apt's sources; set MIRROR"
    make_chroot "$mirror"
    cp "$package" "$0" "$ROOT/tmp/"
    chroot "$ROOT" /bin/sh "/tmp/$(basename "$0")" --inside "$(basename "$package")"
    echo "== package test passed"
}

# ---- inside the chroot ----

install_package() {
    apt-get update -q
    echo "== apt-get install ./$1"
    apt-get install -y -q --no-install-recommends "./$1"
    dpkg -s kugelix | grep '^Depends:'
    for file in "$DESKTOP_FILE" /usr/share/metainfo/io.github.kugelix.Kugelix.metainfo.xml \
                /usr/share/icons/hicolor/48x48/apps/kugelix.png \
                /usr/share/icons/hicolor/scalable/apps/kugelix.svg \
                /usr/share/man/man6/kugelix.6.gz /usr/share/doc/kugelix/copyright; do
        [ -f "$file" ] || fail "the package installed no $file"
    done
}

check_libraries() {
    echo "== libraries of the program and of the X11 platform plugin"
    plugin=$(dpkg -L libqt6gui6 | grep '/libqxcb\.so$')
    if ldd "$PROGRAM" "$plugin" | grep 'not found'; then fail "unresolved libraries"; fi
    fc-list | grep -q 'Liberation Sans' || fail "Liberation Sans is not installed"
}

# Polls until the command succeeds, for at most WINDOW_WAIT_SECONDS.
poll() {
    tries=$((WINDOW_WAIT_SECONDS * 5))
    until "$@"; do
        tries=$((tries - 1))
        [ $tries -gt 0 ] || return 1
        sleep 0.2
    done
}

display_ready() { [ -s /tmp/display ]; }
wm_ready() { xdotool get_num_desktops >/dev/null 2>&1; }

start_display() {
    echo "== Xvfb and openbox"
    apt-get install -y -q --no-install-recommends xvfb xauth xdotool openbox >/dev/null
    # Listening on the abstract socket too, which the host's X servers share with
    # the chroot, it takes a display number that none of them has, and its
    # clients cannot reach another server by that number.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
        3>/tmp/display 2>/tmp/xvfb.log &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    poll display_ready || fail "Xvfb did not start: $(cat /tmp/xvfb.log)"
    DISPLAY=":$(cat /tmp/display)"
    export DISPLAY
    openbox --sm-disable 2>/dev/null &
    wm=$!
    trap 'kill $xvfb $wm 2>/dev/null || true' EXIT
    poll wm_ready || fail "openbox did not start"
}

# As a desktop menu starts it: the entry's Exec line, run by a user with the PATH
# a login gives (which holds /usr/games; root's does not), here from the root
# folder, which the user may not write.
start_game() {
    command=$(sed -n 's/^Exec=//p' "$DESKTOP_FILE")
    su --login "$PLAYER" --command "cd / && DISPLAY=$DISPLAY exec $command" >>/tmp/kugelix.log 2>&1 &
    game=$!
}

# A zombie has ended too.
game_ended() { [ ! -r "/proc/$game/stat" ] || grep -q ') Z ' "/proc/$game/stat"; }

window_size() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
visible_windows() { xdotool search --onlyvisible --name '^Kugelix$' 2>/dev/null; }

# Sets found to a visible window titled Kugelix.
any_window() {
    found=$(visible_windows | head -n 1)
    [ -n "$found" ]
}

# Sets found to the visible main window, known by its client size.
main_window() {
    for found in $(visible_windows); do
        [ "$(window_size "$found")" = "$MAIN_WINDOW_SIZE" ] && return 0
    done
    return 1
}

close_and_wait() {
    xdotool windowactivate --sync "$1" key --clearmodifiers alt+F4
    poll game_ended || fail "kugelix did not exit on closing its main window"
    wait $game || fail "kugelix exited with an error: $(cat /tmp/kugelix.log)"
}

inside() {
    export DEBIAN_FRONTEND=noninteractive
    cd /tmp
    install_package "$1"
    check_libraries
    start_display
    useradd --create-home "$PLAYER"
    home=/home/$PLAYER

    echo "== first start: no records file, then the table saved in the data folder"
    table=$home/$DATA_FOLDER/$RECORDS_FILE
    start_game
    poll any_window || fail "no Kugelix window: $(cat /tmp/kugelix.log)"
    [ "$(window_size "$found")" != "$MAIN_WINDOW_SIZE" ] || fail "no report of the missing file"
    echo "report of the missing file: window $found, $(window_size "$found")"
    xdotool windowactivate --sync "$found" key --clearmodifiers Return
    poll main_window || fail "no main window after the report: $(cat /tmp/kugelix.log)"
    echo "main window $found: $MAIN_WINDOW_SIZE"
    close_and_wait "$found"
    lines=$(wc -l <"$table")
    [ "$lines" -eq 20 ] || fail "$table has $lines lines, not 20"
    mode=$(stat -c %a "$home/$DATA_FOLDER")
    [ "$mode" = 700 ] || fail "$home/$DATA_FOLDER has mode $mode, not 700"
    [ ! -e "/$RECORDS_FILE" ] && [ ! -e "$home/$RECORDS_FILE" ] || fail "a table outside the data folder"
    echo "records file saved: $table, $lines lines"

    echo "== second start: the table in the home folder moved in and read, the main window first"
    mv "$table" "$home/$RECORDS_FILE"
    start_game
    poll any_window || fail "no Kugelix window: $(cat /tmp/kugelix.log)"
    [ "$(window_size "$found")" = "$MAIN_WINDOW_SIZE" ] || fail "window $found is no main window"
    echo "main window $found: $MAIN_WINDOW_SIZE"
    close_and_wait "$found"
    [ -f "$table" ] && [ ! -e "$home/$RECORDS_FILE" ] || fail "the old table was not moved in"
}

if [ "${1:-}" = "--inside" ]; then
    inside "$2"
else
    on_host "$@"
fi
