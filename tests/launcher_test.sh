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
# Reachable by the player of as_player, who writes the stand-in's reports too.
chmod 755 "$scratch"
mkdir -m 1777 "$scratch/reports"
failures=0

DESTDIR=$scratch/stage cmake --install "$build_dir" --prefix /usr >/dev/null
launcher=$scratch/stage/usr/$games_dir/kugelix
program=$scratch/stage/usr/$program_dir/kugelix
[ -x "$program" ] || { echo "no program at $program"; exit 1; }
printf '#!/bin/sh\n{ pwd; echo "$*"; echo "${KUGELIX_LAUNCH_FAILURE:-}"; } >"$REPORT"\n' >"$program"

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
    report=$scratch/reports/$1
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
    [ -z "$(sed -n 3p "$report" 2>/dev/null)" ] || fail "a failure was shown: $(sed -n 3p "$report")"
}

# The program was started to show the failure, whose message names the text given.
expect_failure() {
    [ -f "$report" ] || fail "the program was not started to show the failure"
    sed -n 3p "$report" 2>/dev/null | grep -q "$1" ||
        fail "the failure shown is '$(sed -n 3p "$report" 2>/dev/null)', not one of $1"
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
data_folder_a_file() {
    mkdir -p "$home/.local/share"
    echo file >"$home/.local/share/kugelix"
}
data_folder_a_dangling_link() {
    mkdir -p "$home/.local/share"
    ln -s "$home/nowhere" "$home/.local/share/kugelix"
}
data_folder_read_only() { mkdir -p -m 0555 "$home/.local/share/kugelix"; }
home_read_only() { chmod 0555 "$home"; }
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
expect_mode "$home/.local" 755
expect_mode "$home/.local/share" 755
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

# Every failure to ready the folder is shown by the program, never silent.
run_case folder-a-file data_folder_a_file -
expect_failure "cannot be created"
run_case folder-a-dangling-link data_folder_a_dangling_link -
expect_failure "cannot be created"
run_case folder-read-only data_folder_read_only - as_player
expect_failure "cannot be written"
run_case home-read-only home_read_only - as_player
expect_failure "cannot be created"
case_name=home-unset
home=$scratch/home-unset
mkdir -p "$home"
report=$scratch/reports/home-unset
(cd / && env -u HOME -u XDG_DATA_HOME REPORT="$report" "$launcher" one two) || fail "the command failed"
expect_failure "HOME is not set"

# The command found through a link to it, and in a games folder that is a link to
# a folder elsewhere: the program is found beside the tree as installed.
mkdir -p "$scratch/bin"
ln -s "$launcher" "$scratch/bin/kugelix"
launcher_by_link=$scratch/bin/kugelix
games_folder=$(dirname "$launcher")
mv "$games_folder" "$scratch/games-elsewhere"
ln -s "$scratch/games-elsewhere" "$games_folder"
for command in "$launcher" "$launcher_by_link"; do
    case_name="through $command"
    home=$scratch/linked
    rm -rf "$home"
    mkdir -p "$home"
    report=$scratch/reports/linked
    rm -f "$report"
    (cd / && env -u XDG_DATA_HOME HOME="$home" REPORT="$report" "$command" one two) ||
        fail "the command failed"
    expect_folder "$home/.local/share/kugelix"
done

[ $failures -eq 0 ] || exit 1
echo "all launcher cases passed"
