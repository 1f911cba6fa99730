#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Shows that the Windows build is reproducible: clones the checkout's committed
# state twice into scratch folders of different names, runs make windows in
# each, and compares the program, the installer and the zip byte for byte.
# SOURCE_DATE_EPOCH, when set, is passed on; otherwise the Makefile's default
# applies. Exits 1 when a file differs.
# Usage: tools/windows/check-reproducible.sh [SCRATCH_DIR]
set -eu

checkout=$(cd "$(dirname "$0")/../.." && pwd)
scratch=${1:-$(mktemp -d)}
files="build-windows/kugelix.exe build-windows/kugelix-setup.exe build-windows/kugelix-1.0-windows.zip"

for clone in first second-clone; do
    rm -rf "${scratch:?}/$clone"
    git clone -q "$checkout" "$scratch/$clone"
    make -C "$scratch/$clone" windows WERROR=ON >"$scratch/$clone.log" 2>&1 ||
        { tail -n 20 "$scratch/$clone.log"; exit 1; }
done

status=0
for file in $files; do
    if cmp -s "$scratch/first/$file" "$scratch/second-clone/$file"; then
        echo "same: $(sha256sum "$scratch/first/$file" | cut -c1-16) $file"
    else
        echo "differs: $file"
        status=1
    fi
done
exit $status
