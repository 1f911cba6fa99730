# SPDX-License-Identifier: GPL-3.0-or-later
# make run: build and start the game.  make test: build and run every test.
# Both first install the Debian packages that are missing, through sudo when a
# user runs them. Under sudo make, only the packages are installed as root:
# everything else runs as the user who called sudo (tools/as-user.sh).

BUILD_DIR ?= build
PACKAGE_DIR ?= build-package
JOBS := $(shell nproc 2>/dev/null || echo 2)
# WERROR=ON turns compiler warnings into errors, as the CI build does.
WERROR ?= OFF
FUZZ_SECONDS ?= 600

# What the game needs to build and to run: build tools, Qt, the font the windows
# use, and Qt's Wayland platform plugin for sessions without X.
GAME_PACKAGES := cmake g++ make qt6-base-dev libgl-dev fonts-liberation2 qt6-wayland
# What the tests need besides: an X server, a window manager and tools to drive
# and photograph the real program, the desktop-entry validators, and AT-SPI with
# a session bus for the screen-reader test; groff renders the manual page.
TEST_PACKAGES := $(GAME_PACKAGES) \
            xvfb xauth xdotool openbox x11-utils x11-apps imagemagick util-linux \
            desktop-file-utils appstream clang-format groff-base \
            at-spi2-core python3-pyatspi dbus-daemon
BENCH_PACKAGES := libbenchmark-dev valgrind
# A real screen reader: Orca, speaking through speech-dispatcher to espeak-ng.
SCREEN_READER_PACKAGES := orca speech-dispatcher espeak-ng python3-speechd locales
ROBUST_PACKAGES := clang libclang-rt-14-dev
PACKAGE_PACKAGES := dpkg-dev file
PACKAGE_TEST_PACKAGES := lintian debootstrap
# The Windows build: the MinGW-w64 cross compilers, dpkg-dev for apt-get source
# of Debian's Qt, Ninja, NSIS and zip for the installer and the portable archive;
# its tests run under Wine (with Wine's own fonts) in Xvfb with openbox, and
# xclip reads what the end-to-end test copies from an error box; Python runs the
# tests that drive the Windows programs.
WINDOWS_PACKAGES := $(GAME_PACKAGES) g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
            dpkg-dev ninja-build nsis zip unzip wine64 fonts-wine xvfb xauth openbox xdotool \
            x11-utils imagemagick xclip python3

.PHONY: all deps build run test assets bench fuzz check-robust check-screen-reader install uninstall \
        package package-test clean windows-qt windows test-windows

AS_USER := $(CURDIR)/tools/as-user.sh
# What writes to the install prefix: a user goes through sudo where it is installed.
AS_ROOT := $(shell [ "$$(id -u)" -eq 0 ] || ! command -v sudo >/dev/null || echo sudo)

all: build

deps:
	@./tools/install-deps.sh "the tests" $(TEST_PACKAGES)

$(BUILD_DIR)/CMakeCache.txt:
	$(AS_USER) cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/CMakeCache.txt
	$(AS_USER) cmake -S . -B $(BUILD_DIR) -DKUGELIX_WERROR=$(WERROR) -DBUILD_TESTING=ON >/dev/null
	$(AS_USER) cmake --build $(BUILD_DIR) --parallel $(JOBS)

# Installs what the game needs and configures the build folder for the game
# alone, if it is not configured yet: a first configuration leaves the tests
# out, as their tools are not installed; make test turns them on.
define PREPARE_GAME
	@./tools/install-deps.sh "the game" $(GAME_PACKAGES)
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || \
	  $(AS_USER) cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
endef

# Asks for a display before installing or building anything, then installs and
# builds only the game.
run:
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make run needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2; \
	  exit 1; \
	fi
	$(PREPARE_GAME)
	$(AS_USER) cmake --build $(BUILD_DIR) --parallel $(JOBS) --target kugelix
	$(AS_USER) ./$(BUILD_DIR)/kugelix

test: build
	cd $(BUILD_DIR) && $(AS_USER) ctest --output-on-failure --parallel $(JOBS)

# Redraws the pictures in assets/ (their output is committed).
assets: deps $(BUILD_DIR)/CMakeCache.txt
	$(AS_USER) cmake --build $(BUILD_DIR) --target draw_assets
	QT_QPA_PLATFORM=offscreen $(AS_USER) ./$(BUILD_DIR)/draw_assets assets

bench: deps
	@./tools/install-deps.sh "the benchmarks" $(BENCH_PACKAGES)
	$(AS_USER) cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKUGELIX_BENCH=ON -DBUILD_TESTING=OFF
	$(AS_USER) cmake --build build-bench --parallel $(JOBS)
	$(AS_USER) ./bench/run.sh build-bench

fuzz: deps
	@./tools/install-deps.sh "the fuzz targets" $(ROBUST_PACKAGES)
	$(AS_USER) cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKUGELIX_FUZZ=ON -DBUILD_TESTING=OFF
	$(AS_USER) cmake --build build-fuzz --parallel $(JOBS)
	$(AS_USER) ./robust/fuzz.sh build-fuzz $(FUZZ_SECONDS)

check-robust: deps
	@./tools/install-deps.sh "the sanitizer run" $(ROBUST_PACKAGES)
	$(AS_USER) cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUGELIX_SANITIZE=ON
	$(AS_USER) cmake --build build-sanitize --parallel $(JOBS)
	cd build-sanitize && LSAN_OPTIONS=suppressions=$(CURDIR)/robust/lsan.supp $(AS_USER) ctest --output-on-failure --parallel $(JOBS)
	$(AS_USER) ./robust/check.sh build-sanitize

# Keyboard games heard through Orca in Russian, speech paced in real time, in an X
# server, a session bus and a process namespace of their own; prints what was
# heard whole, cut off or never, how long the whole board takes to hear, and the
# score of a game played by ear. Not part of make test: it takes about an hour.
check-screen-reader: build
	@./tools/install-deps.sh "the screen reader" $(SCREEN_READER_PACKAGES)
	$(AS_USER) dbus-run-session -- /usr/bin/python3 tests/screen_reader.py $(BUILD_DIR)/kugelix

# Installs and builds only the game, as make run does, and installs it as root.
# The install manifest it leaves would be root's, in the user's build folder.
install:
	$(PREPARE_GAME)
	$(AS_USER) cmake --build $(BUILD_DIR) --parallel $(JOBS) --target kugelix kugelix_docs
	$(AS_ROOT) cmake --install $(BUILD_DIR)
	@$(AS_ROOT) rm -f $(BUILD_DIR)/install_manifest.txt

# Removes what make install put in place (tools/uninstall.sh), and checks it.
uninstall:
	$(PREPARE_GAME)
	$(AS_USER) cmake --build $(BUILD_DIR) --parallel $(JOBS) --target kugelix kugelix_docs
	$(AS_ROOT) ./tools/uninstall.sh $(BUILD_DIR)

# The Debian package, built afresh in its own folder with Debian's hardening flags.
package:
	@./tools/install-deps.sh "the Debian package" $(GAME_PACKAGES) $(PACKAGE_PACKAGES)
	JOBS=$(JOBS) $(AS_USER) ./packaging/build-package.sh $(PACKAGE_DIR) $(PACKAGE_CMAKE_ARGS)

# Lintian, a second build that must give the same package byte for byte, and an
# installation into a fresh Debian chroot where the game is started.
package-test: package
	@./tools/install-deps.sh "the package's checks" $(PACKAGE_TEST_PACKAGES)
	JOBS=$(JOBS) ./packaging/test-package.sh $(PACKAGE_DIR) $(PACKAGE_CMAKE_ARGS)

# Windows: a static Qt built once per machine from Debian's source (kept outside
# the checkout, see tools/windows/build-qt.sh), then the program, its installer
# and a portable zip in build-windows/.
WINDOWS_BUILD_DIR ?= build-windows

# Every file of the Windows build dated by the changelog's latest entry, unless
# SOURCE_DATE_EPOCH says otherwise, so that two builds of one source agree byte
# for byte (tools/windows/check-reproducible.sh shows it).
windows test-windows: export SOURCE_DATE_EPOCH := $(shell ./tools/release-epoch.sh)

windows-qt:
	@./tools/install-deps.sh "the Windows build" $(WINDOWS_PACKAGES)
	./tools/windows/build-qt.sh >/dev/null

windows: windows-qt
	@qt=$$(./tools/windows/build-qt.sh) && \
	cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$$qt/lib/cmake/Qt6/qt.toolchain.cmake \
	  -DQT_CHAINLOAD_TOOLCHAIN_FILE=$(CURDIR)/tools/windows/mingw-toolchain.cmake \
	  -DKUGELIX_WERROR=$(WERROR) -DBUILD_TESTING=ON >/dev/null
	cmake --build $(WINDOWS_BUILD_DIR) --parallel $(JOBS) --target kugelix windows_packages

# Every suite that is not about Linux itself, under Wine, offscreen and on Qt's
# windows platform; and the installer, run silently.
test-windows: windows
	cmake --build $(WINDOWS_BUILD_DIR) --parallel $(JOBS)
	./tools/windows/test-windows.sh $(WINDOWS_BUILD_DIR) --parallel $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(PACKAGE_DIR) $(PACKAGE_DIR)-again build-bench build-fuzz build-sanitize \
	  $(WINDOWS_BUILD_DIR)
