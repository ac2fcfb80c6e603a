# The suite's two everyday commands: `make run` and `make test`. `make bench` runs the benchmarks.
JOBS ?= $(shell nproc)
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all configure deps run test test-plain test-sanitized test-fuzz bench clean

# Everything, and the suite as it ships staged in build/release/.
all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

deps:
	@bash scripts/install-deps.sh

# Only the programs and the release: the tests are make test's business.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target tallix pagino sentra release
	@exec $(BUILD)/bin/tallix

test: deps test-plain test-sanitized test-fuzz

test-plain:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

test-sanitized:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The fuzz targets run for a bounded time under the sanitizers; they need clang's libFuzzer.
test-fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DSUITE_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	cd build-fuzz && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	cd build-bench && for b in bin-bench/*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf build build-test build-asan build-fuzz build-bench
