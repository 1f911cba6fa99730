#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates an AppStream file pedantically and fails on every finding but the
# application id's capital letter: the id names the project as the reverse-DNS
# convention allows, and renaming it would orphan the desktop entry's id.
# Usage: validate-metainfo.sh FILE
set -eu

status=0
output=$(appstreamcli validate --no-net --pedantic --explain "$1") || status=$?
echo "$output"
[ $status -eq 0 ] || exit $status
findings=$(echo "$output" | grep -E '^[EWIP]: ' | grep -v ': cid-contains-uppercase-letter ' || true)
[ -z "$findings" ]
