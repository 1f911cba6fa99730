#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a build for its share of the given seconds, starting
# from the seed corpus in robust/corpus/<target>, and prints one line per target:
#   fuzz <target>: N inputs, C crashes
# Inputs found to be new go to <build>/fuzz/<target>/corpus; a crashing input is
# kept in <build>/fuzz/<target>/ and makes the script fail.
# Usage: robust/fuzz.sh <fuzz-build-dir> <seconds>
set -eu

if [ $# -ne 2 ]; then
    echo "usage: $0 <fuzz-build-dir> <seconds>" >&2
    exit 2
fi
build=$1
seconds=$2
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
targets="line_reader str_to_int"
share=$((seconds / $(echo $targets | wc -w)))
[ "$share" -ge 1 ] || share=1

# The number libFuzzer's final statistics give for the inputs it executed.
executed_units() {
    sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$1" | tail -n 1
}

run_target() {
    target=$1
    work=$build/fuzz/$target
    rm -rf "$work"
    mkdir -p "$work/corpus"
    status=0
    "$build/robust/fuzz_$target" -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 \
        -max_len=16384 -print_final_stats=1 -artifact_prefix="$work/" \
        "$work/corpus" "$seeds/$target" >"$work/log" 2>&1 || status=$?
    crashes=$(find "$work" -maxdepth 1 -type f \
        \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    inputs=$(executed_units "$work/log")
    echo "fuzz $target: ${inputs:-0} inputs, $crashes crashes"
    if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ] || [ -z "$inputs" ]; then
        echo "fuzz $target failed (exit status $status); see $work/log" >&2
        return 1
    fi
}

failed=0
for target in $targets; do
    run_target "$target" || failed=1
done
exit $failed
