#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs FOLDER, in the current folder, into ZIP alike from one source: its files
# in name order, without folder entries, owners or extended times, each dated
# SOURCE_DATE_EPOCH when that is set (in UTC, as zip keeps the local time).
# Usage: pack-zip.sh ZIP FOLDER
set -eu

zip=$1
folder=$2
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
fi
rm -f "$zip"
find "$folder" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D "$zip" -@
