#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Removes what cmake --install put in place from a build folder: the files it
# lists in its install manifest, found by installing the build once more into a
# scratch folder, and then each folder that this leaves empty, up to the prefix.
# A folder that holds anything else stays, and so do the prefix's own folders
# (bin, games, share and the like). Checks at the end that no file is left.
# Usage: uninstall.sh BUILD_DIR [PREFIX] (the build's install prefix by default)
set -eu

build_dir=$1
prefix=${2:-$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build_dir/CMakeCache.txt")}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build_dir" --prefix "$prefix" >/dev/null
files=$(sed "s|^$stage||" "$build_dir/install_manifest.txt")
# The manifest is the scratch install's; an install as root would leave it root's.
rm -f "$build_dir/install_manifest.txt"

echo "$files" | while IFS= read -r file; do
    if [ -e "$file" ] || [ -L "$file" ]; then
        rm -f "$file"
        echo "removed $file"
    fi
done

# Parent folders, deepest first, then removed when empty, except the folders of
# the layout that Debian gives /usr/local, which stay even when empty.
layout=" bin etc games include lib man sbin share src share/man "
echo "$files" | while IFS= read -r file; do
    folder=$(dirname "$file")
    while [ "$folder" != "$prefix" ] && [ "$folder" != / ]; do
        echo "$folder"
        folder=$(dirname "$folder")
    done
done | sort -u -r | while IFS= read -r folder; do
    case "$layout" in *" ${folder#"$prefix"/} "*) continue ;; esac
    if rmdir "$folder" 2>/dev/null; then
        echo "removed $folder/"
    fi
done

left=0
for file in $files; do
    if [ -e "$file" ] || [ -L "$file" ]; then
        echo "still there: $file" >&2
        left=1
    fi
done
exit $left
