#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package afresh in its own folder, as Debian builds packages:
# build type None with the compiler and linker flags of dpkg-buildflags, all
# hardening on (bindnow, fortify, format-security and the rest), no tests, and
# SOURCE_DATE_EPOCH from the Debian changelog unless it is set, so that two
# builds of one source give the same package byte for byte.
#
# Usage: packaging/build-package.sh [BUILD_DIR [CMAKE_ARGUMENTS...]]
# JOBS sets the number of parallel compilations (all cores by default).
# The package is BUILD_DIR/kugelix_VERSION_ARCH.deb.
set -eu

cd "$(dirname "$0")/.."
build_dir=${1:-build-package}
[ $# -eq 0 ] || shift

SOURCE_DATE_EPOCH=$(tools/release-epoch.sh)
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# From the source folder: the flags map its path to "." in the debugging data.
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

rm -rf "$build_dir"
mkdir -p "$build_dir"
# Generated sources are named by their path in the build folder; mapped too, the
# package does not depend on where it is built.
cxxflags="$cxxflags -ffile-prefix-map=$(cd "$build_dir" && pwd)=build"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "$@"
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}"
(cd "$build_dir" && cpack -G DEB)
