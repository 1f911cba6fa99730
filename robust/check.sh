#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The checks of a sanitizer build (make check-robust) that ctest does not run:
# the long game with a million events and many more kills during a save.
# Prints their summary lines and fails if either fails.
# Usage: robust/check.sh <sanitize-build-dir>
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 <sanitize-build-dir>" >&2
    exit 2
fi
tests=$1/tests
here=$(cd "$(dirname "$0")" && pwd)
LONG_GAME_EVENTS=${LONG_GAME_EVENTS:-1000000}
KILLS=${KILLS:-2000}
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Runs one test function with the given environment setting and prints the
# lines it starts with prefix; the whole output goes to a log beside the tests.
run() {
    name=$1 function=$2 setting=$3 prefix=$4
    log=$tests/$name.check.log
    status=0
    env "$setting" "$tests/$name" "$function" >"$log" 2>&1 || status=$?
    grep "^$prefix" "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "$name failed (exit status $status); see $log" >&2
        return 1
    fi
}

failed=0
run tst_long_game randomEventsKeepTheGameWhole "KUGELIX_LONG_GAME_EVENTS=$LONG_GAME_EVENTS" long-game: || failed=1
run tst_kill_during_save aKilledSaveLeavesOneWholeTable "KUGELIX_KILLS=$KILLS" kill-during-save: || failed=1
exit $failed
