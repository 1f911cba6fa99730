#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under 64-bit Wine for the tests:
#   wine-run.sh program.exe [arguments...]
# in the prefix WINEPREFIX names (tools/windows/test-windows.sh prepares it),
# without standard input, with Wine's own messages off. Wine hands a Windows
# program no variable whose name begins with QT_, but turns WINEQT_X into QT_X:
# every QT_ variable is passed on that way. Qt Test writes to a pipe only when
# QT_FORCE_STDERR_LOGGING is set.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix (see tools/windows/test-windows.sh)}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# No offer to install Wine's .NET and HTML engines into the prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEQT_FORCE_STDERR_LOGGING=1
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$name=\"\${$name}\""
done
exec /usr/lib/wine/wine64 "$@" </dev/null
