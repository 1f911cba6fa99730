#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ file differs from what clang-format makes of it:
# check-format.sh [clang-format]. Lists git's tracked files, or every C++ file
# of the tree outside a git checkout.
set -eu
cd "$(dirname "$0")/.."
format=${1:-clang-format}
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run -Werror
else
  find . -name 'build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 "$format" --dry-run -Werror
fi
