#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The program answers --help and --version in the terminal and refuses anything
# else on its command line, all without a display: Qt, which aborts without
# one, must never be started for them, nor the game, which would write its
# records table into the folder it runs in.
# Usage: command_line_test.sh PROGRAM VERSION
set -eu

program=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
    echo "FAIL: $case_name: $*"
    failures=$((failures + 1))
}

# Runs the program with the given arguments in an empty folder, with no display
# and no Qt platform named, and checks its exit status.
run_case() {
    case_name=$1
    expected_status=$2
    shift 2
    folder=$scratch/$case_name
    mkdir "$folder"
    status=0
    (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        timeout 20 "$program" "$@" >"$scratch/out" 2>"$scratch/err") || status=$?
    [ "$status" = "$expected_status" ] || fail "exit status $status, not $expected_status"
    [ -z "$(ls -A "$folder")" ] || fail "the game ran: $(ls -A "$folder")"
}

expect_out_first_line() {
    [ "$(head -n 1 "$scratch/out")" = "$1" ] ||
        fail "printed '$(head -n 1 "$scratch/out")' first, not '$1'"
}

expect_out_mentions() {
    grep -qF -- "$1" "$scratch/out" || fail "the output does not mention '$1'"
}

expect_silent() {
    [ ! -s "$scratch/$1" ] || fail "std$1 holds '$(cat "$scratch/$1")'"
}

expect_err() {
    [ "$(cat "$scratch/err")" = "$1" ] || fail "said '$(cat "$scratch/err")', not '$1'"
}

run_case version 0 --version
expect_out_first_line "kugelix $version"
expect_silent err

for help in --help -h; do
    run_case "help$help" 0 "$help"
    expect_out_first_line "Usage: kugelix [--help | --version]"
    expect_out_mentions "4ts8h3.cdt"
    expect_out_mentions "~/.local/share/kugelix"
    expect_out_mentions "Escape"
    expect_silent err
done

run_case help-wins-over-version 0 --version --help
expect_out_first_line "Usage: kugelix [--help | --version]"

run_case unknown-option 2 --fullscreen
expect_silent out
expect_err "kugelix: unknown option '--fullscreen'
Try 'kugelix --help'."

run_case unknown-after-known 2 --version -x
expect_silent out
expect_err "kugelix: unknown option '-x'
Try 'kugelix --help'."

run_case operand 2 4ts8h3.cdt
expect_silent out
expect_err "kugelix: unexpected argument '4ts8h3.cdt'
Try 'kugelix --help'."

[ $failures -eq 0 ] || exit 1
echo "all command line cases passed"
