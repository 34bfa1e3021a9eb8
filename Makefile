# Everyday commands. Each builds what it needs; scripts/install-deps installs the packages.
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: all build configure run test test-sanitize fuzz bench install package check-package clean

all: build

# Shell-quoted CMAKE_FLAGS, as configure records them.
flags := '$(subst ','\'',$(CMAKE_FLAGS))'

# CMake runs only when $(BUILD) has no cache yet or CMAKE_FLAGS differ from those it was
# configured with (recorded in $(BUILD)/make-cmake-flags); after that the build re-runs it
# itself, and only when a CMakeLists.txt changed.
configure:
	@if [ ! -f $(BUILD)/CMakeCache.txt ] || \
	    [ "$$(cat $(BUILD)/make-cmake-flags 2>/dev/null)" != $(flags) ]; then \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) && \
	  printf '%s\n' $(flags) > $(BUILD)/make-cmake-flags; \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Composes the bundled sample paper; shows it in the window where a display is available.
run: build
	scripts/run-sample $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer.
test-sanitize:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON \
	  -DQUORVANE_BUILD_GUI=OFF -DQUORVANE_BUILD_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# libFuzzer targets, each run for FUZZ_SECONDS on a scratch copy of its seed corpus.
fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUORVANE_BUILD_FUZZ=ON -DQUORVANE_BUILD_GUI=OFF -DQUORVANE_BUILD_TESTS=OFF \
	  -DQUORVANE_BUILD_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)
	scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

bench: build
	scripts/run-benchmarks $(BUILD)

install: build
	cmake --install $(BUILD)

# The Debian package $(BUILD)/quorvane_<version>_amd64.deb, from the everyday build.
package: build
	cmake --build $(BUILD) --target package

# lintian, AppStream validation and the unpacked programs run on the sample.
check-package: package
	scripts/check-package $(BUILD)

clean:
	rm -rf $(BUILD) build-asan build-fuzz
