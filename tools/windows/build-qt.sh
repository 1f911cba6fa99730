#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a static qtbase for 64-bit Windows from Debian's own qt6-base source
# package, once per machine, and prints the folder it is installed in.
#
# The install lives outside the checkout, in a folder named for the Qt version
# and a hash of the configure flags and the toolchain file; a later call with
# the same key only prints it. The build installs into a temporary folder that
# is renamed into place when complete, so an interrupted build leaves nothing
# that looks finished. A lock makes a second caller wait for the first.
#
# Environment: JOBS (default: every core), KUGELIX_CACHE_DIR (default:
# ${XDG_CACHE_HOME:-$HOME/.cache}/kugelix). Progress goes to standard error.
set -eu

QT_VERSION=6.4.2
HERE=$(cd "$(dirname "$0")" && pwd)
TOOLCHAIN="$HERE/mingw-toolchain.cmake"
JOBS=${JOBS:-$(nproc)}
CACHE_DIR=${KUGELIX_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kugelix}

# Only what the game and its tests use; every third-party library is Qt's own
# copy, so the result needs nothing but Windows' system DLLs. Debian's +dfsg
# source drops the Wintab headers, hence no tablet events. Optimised for size;
# no image format but PNG (and XPM, which drag and drop needs), nor painting in
# more than 8 bits a channel; none of the text formats, models, item widgets,
# dialogs and other widgets the game never shows (Qt's Windows style still
# names the tree and table views, the dock widget and the input dialog); no
# style sheets, gestures, time zones or MIME database.
QT_FLAGS="-DCMAKE_BUILD_TYPE=Release
-DFEATURE_optimize_size=ON
-DBUILD_SHARED_LIBS=OFF
-DQT_BUILD_EXAMPLES=OFF
-DQT_BUILD_TESTS=OFF
-DQT_HOST_PATH=/usr
-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
-DFEATURE_opengl=OFF
-DFEATURE_dynamicgl=OFF
-DFEATURE_vulkan=OFF
-DFEATURE_sql=OFF
-DFEATURE_network=OFF
-DFEATURE_dbus=OFF
-DFEATURE_printsupport=OFF
-DFEATURE_concurrent=OFF
-DFEATURE_icu=OFF
-DFEATURE_glib=OFF
-DFEATURE_zstd=OFF
-DFEATURE_system_zlib=OFF
-DFEATURE_system_pcre2=OFF
-DFEATURE_system_harfbuzz=OFF
-DFEATURE_system_freetype=OFF
-DFEATURE_system_png=OFF
-DFEATURE_system_jpeg=OFF
-DFEATURE_system_doubleconversion=OFF
-DFEATURE_system_libb2=OFF
-DFEATURE_tabletevent=OFF
-DFEATURE_gif=OFF
-DFEATURE_ico=OFF
-DFEATURE_jpeg=OFF
-DFEATURE_imageformat_bmp=OFF
-DFEATURE_imageformat_ppm=OFF
-DFEATURE_imageformat_xbm=OFF
-DFEATURE_raster_64bit=OFF
-DFEATURE_raster_fp=OFF
-DFEATURE_movie=OFF
-DFEATURE_pdf=OFF
-DFEATURE_textodfwriter=OFF
-DFEATURE_textmarkdownreader=OFF
-DFEATURE_textmarkdownwriter=OFF
-DFEATURE_systemtrayicon=OFF
-DFEATURE_filesystemmodel=OFF
-DFEATURE_undocommand=OFF
-DFEATURE_cssparser=OFF
-DFEATURE_style_stylesheet=OFF
-DFEATURE_mimetype=OFF
-DFEATURE_gestures=OFF
-DFEATURE_timezone=OFF
-DFEATURE_whatsthis=OFF
-DFEATURE_listwidget=OFF
-DFEATURE_treewidget=OFF
-DFEATURE_tablewidget=OFF
-DFEATURE_columnview=OFF
-DFEATURE_datawidgetmapper=OFF
-DFEATURE_undoview=OFF
-DFEATURE_graphicsview=OFF
-DFEATURE_graphicseffect=OFF
-DFEATURE_filedialog=OFF
-DFEATURE_fontdialog=OFF
-DFEATURE_colordialog=OFF
-DFEATURE_wizard=OFF
-DFEATURE_progressdialog=OFF
-DFEATURE_errormessage=OFF
-DFEATURE_calendarwidget=OFF
-DFEATURE_datetimeedit=OFF
-DFEATURE_mdiarea=OFF
-DFEATURE_statusbar=OFF
-DFEATURE_lcdnumber=OFF
-DFEATURE_dial=OFF
-DFEATURE_fontcombobox=OFF
-DFEATURE_keysequenceedit=OFF
-DFEATURE_splashscreen=OFF
-DFEATURE_syntaxhighlighter=OFF
-DFEATURE_textbrowser=OFF
-DFEATURE_toolbox=OFF
-DFEATURE_commandlinkbutton=OFF"

log() { echo "build-qt: $*" >&2; }

CacheKey() {
    { echo "$QT_VERSION"; echo "$QT_FLAGS"; cat "$TOOLCHAIN"; } | sha256sum | cut -c1-12
}

# apt-get source needs deb-src entries: these take the Debian sources the machine
# uses, with package lists of their own in the scratch folder, so that the
# machine's apt configuration and lists stay as they were, and no root is needed.
# Prints the options that point apt there.
SourceApt() {
    apt=$1/apt
    list=/etc/apt/sources.list.d/debian.sources
    [ -f "$list" ] || { log "no $list to take the Debian sources from"; exit 1; }
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
    sed 's/^Types:.*/Types: deb-src/' "$list" >"$apt/parts/debian-src.sources"
    echo "-o Dir::Etc::SourceList=$apt/none.list -o Dir::Etc::SourceParts=$apt/parts" \
        "-o Dir::State::Lists=$apt/lists -o Dir::Cache=$apt/cache"
}

FetchSource() {
    scratch=$1
    options=$(SourceApt "$scratch")
    log "reading the source package lists of $list into $scratch/apt"
    # shellcheck disable=SC2086 # one option a word
    apt-get $options update </dev/null >&2
    # shellcheck disable=SC2086
    version=$(apt-cache $options showsrc qt6-base | sed -n "s/^Version: \($QT_VERSION.*\)/\1/p" |
        head -n 1)
    # shellcheck disable=SC2086
    (cd "$scratch" && apt-get $options source qt6-base="$version" </dev/null >&2)
    find "$scratch" -maxdepth 1 -type d -name "qt6-base-$QT_VERSION*" | head -n 1
}

# Qt is configured for its final folder but installed below a staging folder,
# as the installed CMake files and qt-cmake name the final prefix.
BuildInto() {
    source_dir=$1 build_dir=$2 prefix=$3 staging=$4
    # shellcheck disable=SC2086 # QT_FLAGS is a list of separate arguments
    cmake -G Ninja -S "$source_dir" -B "$build_dir" \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$prefix" \
        $QT_FLAGS >&2
    cmake --build "$build_dir" --parallel "$JOBS" >&2
    DESTDIR="$staging" cmake --install "$build_dir" >&2
}

key=$(CacheKey)
final="$CACHE_DIR/qt-$QT_VERSION-mingw-static-$key"
if [ -f "$final/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    echo "$final"
    exit 0
fi

mkdir -p "$CACHE_DIR"
exec 9>"$CACHE_DIR/qt-$key.lock"
flock 9
if [ ! -f "$final/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    started=$(date +%s)
    scratch=$(mktemp -d "$CACHE_DIR/qt-$key-scratch.XXXXXX")
    trap 'rm -rf "$scratch"' EXIT
    log "building Qt $QT_VERSION for Windows with $JOBS jobs in $scratch"
    source_dir=$(FetchSource "$scratch")
    [ -n "$source_dir" ] || { log "apt-get source qt6-base gave no source folder"; exit 1; }
    BuildInto "$source_dir" "$scratch/build" "$final" "$scratch/staging"
    rm -rf "$final"
    mv -T "$scratch/staging$final" "$final"
    log "Qt installed in $final after $(($(date +%s) - started)) s"
fi
echo "$final"
