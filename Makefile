# make run: build and start the game.  make test: build and run every test.
# Both first install the Debian packages that are missing.

BUILD_DIR ?= build
JOBS := $(shell nproc 2>/dev/null || echo 2)

# Build tools and libraries, the font the windows use, and what the tests that
# drive the real program in an X server need.
PACKAGES := cmake g++ make qt6-base-dev libgl-dev fonts-liberation2 \
            xvfb xauth xdotool openbox x11-utils x11-apps imagemagick util-linux

.PHONY: all deps build run test assets clean

all: build

deps:
	@./tools/install-deps.sh $(PACKAGES)

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/CMakeCache.txt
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

clean:
	rm -rf $(BUILD_DIR)
