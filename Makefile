# The two commands of the README, plus a few conveniences. Everything goes through CMake presets.
PRESET ?= dev
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)

.PHONY: all deps configure build run test bench clang content clean fuzz package

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/app/quorrel $(ARGS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && { echo "== $$b"; "$$b" $(BENCH_ARGS) || exit 1; }; done; true

# The library targets built with Clang as well (CI runs it after the tests).
clang: deps
	@cmake --preset clang >/dev/null
	@cmake --build build/clang --target libraries -j $(JOBS)

# The Debian packages quorrel, quorrel-tools and quorrel-server, from a release build for /usr,
# into build/packages/.
package: deps
	@cmake --preset package >/dev/null
	@cmake --build build/package -j $(JOBS)
	@cpack --config build/package/CPackConfig.cmake -B build/packages
	@rm -rf build/packages/_CPack_Packages

clean:
	@rm -rf build

content: configure
	@cmake --build $(BUILD) --target quorrel-levels && BUILD=$(BUILD) scripts/make-content

# Fuzzing: Clang with libFuzzer, ASan and UBSan in build/fuzz; each target runs FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz --target fuzz_targets -j $(JOBS)
	@scripts/run-fuzz build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)
