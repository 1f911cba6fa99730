#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command as the user who called sudo make, so that the build folders,
# the records table and the game are theirs and never root's; run in any other
# way (by a user, or by root logged in as root) it runs the command as it is.
# Usage: as-user.sh COMMAND [ARGUMENT...]
set -eu

if [ "$(id -u)" -ne 0 ] || [ -z "${SUDO_USER:-}" ] || [ "$SUDO_USER" = root ]; then
    exec "$@"
fi
entry=$(getent passwd "$SUDO_USER")
uid=$(echo "$entry" | cut -d: -f3)
gid=$(echo "$entry" | cut -d: -f4)
home=$(echo "$entry" | cut -d: -f6)
# sudo leaves HOME and the user names root's, and drops the user's runtime folder,
# where a Wayland session's socket is; the rest of the environment stays.
runtime=/run/user/$uid
if [ -z "${XDG_RUNTIME_DIR:-}" ] && [ -d "$runtime" ]; then
    export XDG_RUNTIME_DIR="$runtime"
fi
if [ -n "${DISPLAY:-}" ] && [ -z "${XAUTHORITY:-}" ]; then
    export XAUTHORITY="$home/.Xauthority"
fi
exec setpriv --reuid="$uid" --regid="$gid" --init-groups \
    env HOME="$home" USER="$SUDO_USER" LOGNAME="$SUDO_USER" "$@"
