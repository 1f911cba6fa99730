#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under 64-bit Wine for the tests:
#   wine-run.sh program.exe [arguments...]
# in the prefix WINEPREFIX names (tools/windows/test-windows.sh prepares it),
# without standard input, with Wine's own messages off. Wine hands a Windows
# program no variable whose name begins with QT_, but turns WINEQT_X into QT_X:
# every QT_ variable is passed on that way. Qt Test writes to a pipe only when
# QT_FORCE_STDERR_LOGGING is set.
#
# The program's output goes through a file and is printed when it ends: Wine's
# own processes that the first program starts (services, the desktop) would
# otherwise inherit the caller's pipe and hold it open after the program ends.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix (see tools/windows/test-windows.sh)}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# No offer to install Wine's .NET and HTML engines into the prefix, and no menu
# entries or icons on this desktop for what a test installs.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
export WINEQT_FORCE_STDERR_LOGGING=1
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$name=\"\${$name}\""
done
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
/usr/lib/wine/wine64 "$@" </dev/null >"$output" 2>&1 || status=$?
cat "$output"
exit "$status"
