# Two commands do all the set-up on a fresh Debian 12 machine:
#   make run    install what is missing, build, start the editor
#   make test   install what is missing, build, run every test headless

PACKAGES := cmake ninja-build g++ qt6-base-dev qt6-translations-l10n libgtest-dev libbenchmark-dev \
            xvfb xdotool x11-apps imagemagick fonts-dejavu-core icoutils clang libclang-rt-14-dev \
            pkg-config qt6-svg-dev libwmf-dev fonts-urw-base35 libemf2svg-dev xclip \
            adwaita-icon-theme hicolor-icon-theme libx11-dev libxfixes-dev python3 zlib1g-dev \
            dpkg-dev lintian appstream strace libxcursor-dev libcli11-dev \
            dbus dbus-daemon at-spi2-core python3-gi python3-dbus gir1.2-atspi-2.0 \
            libspng-dev python3-pil

BUILD_DIR ?= build
# Release, the build a packager runs, so its warnings are checked too.
BUILD_TYPE ?= Release
# Warnings are errors in every build the Makefile makes.
CMAKE_FLAGS ?= -DQUILLET_WERROR=ON
# The core and its tests again, with AddressSanitizer and UBSan and no Qt.
ASAN_DIR ?= $(BUILD_DIR)-asan
# The whole program with AddressSanitizer, UBSan and LeakSanitizer, for
# `make test-asan-full`: a second full compile, too long to add to `make test`.
ASAN_FULL_DIR ?= $(BUILD_DIR)-asan-full
# The icon, animated cursor, program icon and bitmap readers under libFuzzer
# (clang), each with its own scratch corpus; the committed seeds in
# tests/fuzz/corpus, tests/fuzz/ani_corpus, tests/fuzz/program_corpus and
# tests/fuzz/dib_corpus are only read. The
# animated cursor target also starts from the icon seeds, which it writes as
# frames. The GIF and JPEG checks need no seeds: their target puts each input
# behind a GIF header and a JPEG start marker itself.
FUZZ_DIR ?= $(BUILD_DIR)-fuzz
FUZZ_SEEDS := tests/fuzz/corpus
ANI_FUZZ_SEEDS := tests/fuzz/ani_corpus
PROGRAM_FUZZ_SEEDS := tests/fuzz/program_corpus
DIB_FUZZ_SEEDS := tests/fuzz/dib_corpus
FUZZ_TIME ?= 600
FUZZ_QUICK_TIME ?= 15
FUZZ_FLAGS = -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/

.PHONY: all deps configure build run package test test-core test-widgets test-e2e test-asan build-asan build-asan-full \
        test-asan-full build-fuzz fuzz-quick fuzz fuzz-corpus bench clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then sudo=""; \
	  elif command -v sudo >/dev/null 2>&1; then sudo="sudo"; \
	  else echo "error: packages missing:$$missing -- run 'make' as root, or install them with apt-get" >&2; exit 1; fi; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  $$sudo apt-get update -qq && $$sudo apt-get install -y --no-install-recommends $$missing || { \
	    echo "error: could not install:$$missing (needs root or sudo, and Debian's package servers)" >&2; exit 1; }; \
	fi

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

run: build
	./$(BUILD_DIR)/bin/quillet

# The .deb (CPack, dependencies from dpkg-shlibdeps) in $(BUILD_DIR).
package: build
	cmake --build $(BUILD_DIR) --target package

test: build build-asan fuzz-quick
	cd $(BUILD_DIR) && ctest --output-on-failure -j2
	cd $(ASAN_DIR) && ctest --output-on-failure -j2

test-core: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j2 -LE 'widgets|e2e'

test-widgets: build
	cd $(BUILD_DIR) && ctest --output-on-failure -L widgets

test-e2e: build
	cd $(BUILD_DIR) && ctest --output-on-failure -L e2e

build-asan: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) -DQUILLET_SANITIZE=ON -DQUILLET_CORE_ONLY=ON >/dev/null
	@cmake --build $(ASAN_DIR)

test-asan: build-asan
	cd $(ASAN_DIR) && ctest --output-on-failure -j2

build-asan-full: deps
	@cmake -S . -B $(ASAN_FULL_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) -DQUILLET_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_FULL_DIR)

# Every test but the end-to-end ones (their time limits are set for the
# uninstrumented program): the core, the widgets and the interop check.
test-asan-full: build-asan-full
	cd $(ASAN_FULL_DIR) && ctest --output-on-failure -j2 -LE e2e

build-fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUILLET_CORE_ONLY=ON -DQUILLET_FUZZ=ON $(CMAKE_FLAGS) -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) --target icon_fuzz ani_fuzz pe_fuzz dib_fuzz picture_check_fuzz

# About 15 seconds of fuzzing per reader, part of `make test`; `make fuzz`
# runs each for FUZZ_TIME seconds.
fuzz-quick: FUZZ_RUN_TIME = $(FUZZ_QUICK_TIME)
fuzz: FUZZ_RUN_TIME = $(FUZZ_TIME)
fuzz-quick fuzz: build-fuzz
	@mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/ani_corpus $(FUZZ_DIR)/program-corpus $(FUZZ_DIR)/dib-corpus \
	  $(FUZZ_DIR)/picture-corpus
	./$(FUZZ_DIR)/bin/icon_fuzz -max_total_time=$(FUZZ_RUN_TIME) $(FUZZ_FLAGS) $(FUZZ_DIR)/corpus $(FUZZ_SEEDS)
	./$(FUZZ_DIR)/bin/ani_fuzz -max_total_time=$(FUZZ_RUN_TIME) $(FUZZ_FLAGS) \
	  $(FUZZ_DIR)/ani_corpus $(ANI_FUZZ_SEEDS) $(FUZZ_SEEDS)
	./$(FUZZ_DIR)/bin/pe_fuzz -max_total_time=$(FUZZ_RUN_TIME) $(FUZZ_FLAGS) \
	  $(FUZZ_DIR)/program-corpus $(PROGRAM_FUZZ_SEEDS)
	./$(FUZZ_DIR)/bin/dib_fuzz -max_total_time=$(FUZZ_RUN_TIME) $(FUZZ_FLAGS) \
	  $(FUZZ_DIR)/dib-corpus $(DIB_FUZZ_SEEDS)
	./$(FUZZ_DIR)/bin/picture_check_fuzz -max_total_time=$(FUZZ_RUN_TIME) $(FUZZ_FLAGS) $(FUZZ_DIR)/picture-corpus

# Rewrites the committed seeds from the current writer.
fuzz-corpus: build
	./$(BUILD_DIR)/bin/write_samples --corpus $(FUZZ_SEEDS)
	./$(BUILD_DIR)/bin/write_samples --ani-corpus $(ANI_FUZZ_SEEDS)
	./$(BUILD_DIR)/bin/write_samples --program-corpus $(PROGRAM_FUZZ_SEEDS)

bench: build
	./$(BUILD_DIR)/bin/core_bench
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/bin/startup_bench
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/bin/picture_bench

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(ASAN_FULL_DIR) $(FUZZ_DIR)
