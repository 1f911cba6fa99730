#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages named after PURPOSE that are not installed yet,
# saying once what they are for and how large they are. As root it uses apt-get
# (refreshing the package lists once if the first try fails); as a user it runs
# itself through sudo where sudo is installed, and otherwise prints the command
# to run and stops.
# Usage: install-deps.sh PURPOSE PACKAGE...
set -eu

told=no
if [ "${1:-}" = --told ]; then
    told=yes
    shift
fi
purpose=$1
shift

missing=""
for package in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

# What apt-get would fetch and unpack for them, dependencies included, as far as
# the package lists know them; nothing when they know none of it.
Sizes() {
    # shellcheck disable=SC2086 # one argument per package
    installs=$(apt-get -s install --no-install-recommends $missing 2>/dev/null |
        sed -n 's/^Inst \([^ ]*\) .*/\1/p') || return 0
    [ -n "$installs" ] || return 0
    # shellcheck disable=SC2086
    apt-cache show --no-all-versions $installs 2>/dev/null | awk -v count="$(echo "$installs" | wc -l)" '
        /^Size:/ { download += $2 }
        /^Installed-Size:/ { unpacked += $2 }
        END { printf " (%d package%s with what they need: %.1f MB to download, %.1f MB installed)",
                     count, count == 1 ? "" : "s", download / 1e6, unpacked * 1024 / 1e6 }'
}

command="apt-get install -y --no-install-recommends$missing"
if [ $told = no ]; then
    echo "Kugelix needs these Debian packages for $purpose:$missing$(Sizes)." >&2
fi

if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
        echo "Installing them with sudo $command" >&2
        # shellcheck disable=SC2086
        exec sudo -- "$0" --told "$purpose" $missing
    fi
    echo "Install them as root, then run make again:" >&2
    echo "  $command" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! $command </dev/null; then
    apt-get update </dev/null
    $command </dev/null
fi
