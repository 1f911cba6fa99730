# make run: build and start the game.  make test: build and run every test.
# Both first install the Debian packages that are missing.

BUILD_DIR ?= build
JOBS := $(shell nproc 2>/dev/null || echo 2)
# WERROR=ON turns compiler warnings into errors, as the CI build does.
WERROR ?= OFF
FUZZ_SECONDS ?= 600

# Build tools and libraries, the font the windows use, what the tests that drive
# the real program in an X server need, and the desktop-entry validators.
PACKAGES := cmake g++ make qt6-base-dev libgl-dev fonts-liberation2 \
            xvfb xauth xdotool openbox x11-utils x11-apps imagemagick util-linux \
            desktop-file-utils appstream clang-format
BENCH_PACKAGES := libbenchmark-dev valgrind
ROBUST_PACKAGES := clang libclang-rt-14-dev
PACKAGE_PACKAGES := dpkg-dev file

.PHONY: all deps build run test assets bench fuzz check-robust install package package-test clean

all: build

deps:
	@./tools/install-deps.sh $(PACKAGES)

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake -S . -B $(BUILD_DIR) -DKUGELIX_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make run needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2; \
	  exit 1; \
	fi
	./$(BUILD_DIR)/kugelix

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --parallel $(JOBS)

# Redraws the pictures in assets/ (their output is committed).
assets: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --target draw_assets
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/draw_assets assets

bench: deps
	@./tools/install-deps.sh $(BENCH_PACKAGES)
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKUGELIX_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build build-bench --parallel $(JOBS)
	./bench/run.sh build-bench

fuzz: deps
	@./tools/install-deps.sh $(ROBUST_PACKAGES)
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKUGELIX_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build build-fuzz --parallel $(JOBS)
	./robust/fuzz.sh build-fuzz $(FUZZ_SECONDS)

check-robust: deps
	@./tools/install-deps.sh $(ROBUST_PACKAGES)
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUGELIX_SANITIZE=ON
	cmake --build build-sanitize --parallel $(JOBS)
	cd build-sanitize && LSAN_OPTIONS=suppressions=$(CURDIR)/robust/lsan.supp ctest --output-on-failure --parallel $(JOBS)
	./robust/check.sh build-sanitize

install: build
	cmake --install $(BUILD_DIR)

package: build
	@./tools/install-deps.sh $(PACKAGE_PACKAGES)
	cd $(BUILD_DIR) && cpack -G DEB

# Installs the package into a fresh Debian chroot and starts the game there.
package-test: package
	./packaging/test-package.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-bench build-fuzz build-sanitize
