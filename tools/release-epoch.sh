#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints SOURCE_DATE_EPOCH when it is set, else the date of the latest entry of
# packaging/changelog in seconds since the epoch, as dpkg-buildpackage takes it:
# the date that every built file carries, so that one source gives one build.
set -eu

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
    exit 0
fi
changelog="$(dirname "$0")/../packaging/changelog"
date --date="$(sed -n 's/^ -- .*  //p' "$changelog" | head -n 1)" +%s
