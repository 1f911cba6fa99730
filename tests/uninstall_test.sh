#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# make uninstall's script takes away everything an install put in place and
# nothing else: the build is installed into a scratch prefix that already holds
# another program's desktop entry, then uninstalled, and the prefix must hold
# only what was there before.
# Usage: uninstall_test.sh SOURCE_DIR BUILD_DIR
set -eu

source_dir=$1
build_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

# The folders Debian's /usr/local has, and one another program made.
for folder in bin etc games include lib man sbin share src share/man share/applications; do
    mkdir -p "$prefix/$folder"
done
echo other >"$prefix/share/applications/other.desktop"
before=$(cd "$prefix" && find . | sort)

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
[ -x "$prefix/games/kugelix" ] || { echo "FAIL: the install put no kugelix command"; exit 1; }
"$source_dir/tools/uninstall.sh" "$build_dir" "$prefix" >/dev/null

after=$(cd "$prefix" && find . | sort)
if [ "$after" != "$before" ]; then
    echo "FAIL: the prefix holds what it did not before the install:"
    echo "$after" | grep -vxF "$before" || true
    echo "or lacks:"
    echo "$before" | grep -vxF "$after" || true
    exit 1
fi
echo "the uninstall took away all the install put and nothing else"
