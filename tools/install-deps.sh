#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages named as arguments that are not installed yet.
# As root it uses apt-get (refreshing the package lists once if the first try
# fails); otherwise it prints the command to run and stops.
set -eu

missing=""
for package in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

command="apt-get install -y --no-install-recommends$missing"
if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing:$missing" >&2
    echo "Install them as root, then run make again:" >&2
    echo "  $command" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
echo "Installing:$missing"
if ! $command </dev/null; then
    apt-get update </dev/null
    $command </dev/null
fi
