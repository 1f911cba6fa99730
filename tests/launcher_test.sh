#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed kugelix command runs the program in the player's data folder,
# whatever folder it is started from, and moves a table left in the home folder
# in once, never over one that is there. The build is installed into a staging
# folder and the program there replaced by a stand-in that reports its folder
# and arguments.
# Usage: launcher_test.sh BUILD_DIR GAMES_DIR PROGRAM_DIR (both relative to /usr)
set -eu

build_dir=$1
games_dir=$2
program_dir=$3
table=4ts8h3.cdt
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Reachable by the player of as_player.
chmod 755 "$scratch"
failures=0

DESTDIR=$scratch/stage cmake --install "$build_dir" --prefix /usr >/dev/null
launcher=$scratch/stage/usr/$games_dir/kugelix
program=$scratch/stage/usr/$program_dir/kugelix
[ -x "$program" ] || { echo "no program at $program"; exit 1; }
printf '#!/bin/sh\n{ pwd; echo "$*"; } >"$REPORT"\n' >"$program"

fail() {
    echo "FAIL: $case_name: $*"
    failures=$((failures + 1))
}

# Runs the command from / for the case: a fresh home, made ready by the named
# function, and XDG_DATA_HOME as given, or unset for "-"; through the runner
# given fourth (as_player), if any.
run_case() {
    case_name=$1
    home=$scratch/$1
    rm -rf "$home"
    mkdir -p "$home"
    "$2"
    report=$home/report
    runner=${4:-env}
    if [ "$3" = "-" ]; then
        (cd / && $runner env -u XDG_DATA_HOME HOME="$home" REPORT="$report" "$launcher" one two)
    else
        (cd / && $runner env HOME="$home" XDG_DATA_HOME="$3" REPORT="$report" "$launcher" one two)
    fi || fail "the command failed"
}

# Runs a command as the player who owns the home: root would write any file, so
# as root it runs as nobody, in a home given to nobody.
as_player() {
    if [ "$(id -u)" -eq 0 ]; then
        chown -R 65534:65534 "$home"
        setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
    else
        "$@"
    fi
}

expect_folder() {
    [ "$(sed -n 1p "$report" 2>/dev/null)" = "$1" ] ||
        fail "ran in '$(sed -n 1p "$report" 2>/dev/null)', not $1"
    [ "$(sed -n 2p "$report" 2>/dev/null)" = "one two" ] || fail "the arguments were not passed on"
}

expect_mode() {
    [ "$(stat -c %a "$1")" = "$2" ] || fail "$1 has mode $(stat -c %a "$1"), not $2"
}

expect_content() {
    [ "$(cat "$1" 2>/dev/null)" = "$2" ] || fail "$1 holds '$(cat "$1" 2>/dev/null)', not '$2'"
}

nothing() { :; }
data_folder_0755() { mkdir -p -m 0755 "$home/.local/share/kugelix"; }
old_table() { echo old >"$home/$table"; }
both_tables() {
    old_table
    data_folder_0755
    echo kept >"$home/.local/share/kugelix/$table"
}
old_table_read_only() {
    old_table
    chmod 0444 "$home/$table"
}
old_table_a_link() {
    echo elsewhere >"$home/elsewhere"
    ln -s "$home/elsewhere" "$home/$table"
}

# An unset, empty or relative XDG_DATA_HOME means ~/.local/share; the folder
# made there is the player's alone.
run_case unset nothing -
expect_folder "$home/.local/share/kugelix"
expect_mode "$home/.local/share/kugelix" 700
run_case empty nothing ""
expect_folder "$home/.local/share/kugelix"
run_case relative nothing relative/data
expect_folder "$home/.local/share/kugelix"

run_case given nothing "$scratch/given/data"
expect_folder "$scratch/given/data/kugelix"
expect_mode "$scratch/given/data/kugelix" 700

run_case folder-kept data_folder_0755 -
expect_mode "$home/.local/share/kugelix" 755

run_case old-table-moved-in old_table -
expect_folder "$home/.local/share/kugelix"
expect_content "$home/.local/share/kugelix/$table" old
[ ! -e "$home/$table" ] || fail "the old table is still in the home folder"

run_case table-there-kept both_tables -
expect_content "$home/.local/share/kugelix/$table" kept
expect_content "$home/$table" old

run_case link-not-moved old_table_a_link -
[ ! -e "$home/.local/share/kugelix/$table" ] || fail "a link was moved in"
[ -L "$home/$table" ] || fail "the link left the home folder"

# A table the player may not write would fail every save in the data folder.
run_case read-only-not-moved old_table_read_only - as_player
expect_folder "$home/.local/share/kugelix"
[ ! -e "$home/.local/share/kugelix/$table" ] || fail "a table the player cannot write was moved in"
expect_content "$home/$table" old

[ $failures -eq 0 ] || exit 1
echo "all launcher cases passed"
