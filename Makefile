# Quick start: `make run` builds and starts Plotwright, `make test` builds and runs every test.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Sanitizers for a separate build folder, e.g. `make configure BUILD=build-tsan SANITIZE=thread`
# (`make asan` and `make tsan` build and run the whole suite so).
SANITIZE ?=
# The sanitizer build: clang when present, else the default compiler.
ASAN_CC ?= $(if $(shell command -v clang),clang,cc)
ASAN_CXX ?= $(if $(shell command -v clang++),clang++,c++)
ASAN_OPTIONS ?= detect_stack_use_after_return=1:strict_init_order=1

# Where `make install` puts the program, e.g. `make install PREFIX="$$HOME/.local"`.
PREFIX ?= /usr/local

.PHONY: all deps configure build run test asan tsan bench fuzz clean install

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	    -DPLOTWRIGHT_SANITIZE=$(SANITIZE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/plotwright

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The test suite built with AddressSanitizer and UndefinedBehaviorSanitizer, then run: before
# each landing that touches memory handling.
asan: deps
	@cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_COMPILER=$(ASAN_CC) -DCMAKE_CXX_COMPILER=$(ASAN_CXX) \
	    -DPLOTWRIGHT_SANITIZE=address,undefined -DPLOTWRIGHT_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=$(ASAN_OPTIONS) \
	    UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	    ctest --output-on-failure -j $(JOBS)

# The test suite built with ThreadSanitizer, then run: before each landing that touches threads.
# Qt, GLib and fontconfig are not instrumented; tests/tsan.supp names what of theirs it reports,
# each with its reason. Any other report fails its test program (exit code 66).
tsan: deps
	@cmake -S . -B $(BUILD)-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_COMPILER=$(ASAN_CC) -DCMAKE_CXX_COMPILER=$(ASAN_CXX) \
	    -DPLOTWRIGHT_SANITIZE=thread -DPLOTWRIGHT_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-tsan -j $(JOBS)
	cd $(BUILD)-tsan && QT_QPA_PLATFORM=offscreen \
	    TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp second_deadlock_stack=1" \
	    ctest --output-on-failure -j $(JOBS)

install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target plotwright plotwright-import snapgrove templates
	@cmake --install $(BUILD) --prefix "$(PREFIX)"

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks

# Optimised, as a campaign finds only what its number of inputs reaches.
fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPLOTWRIGHT_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzzers

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz $(BUILD)-asan $(BUILD)-tsan
