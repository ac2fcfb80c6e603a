# The suite's two everyday commands: `make run` and `make test`. `make bench` runs the benchmarks;
# `make install`, `make uninstall`, `make package` and `make screenshots` ship it.
JOBS ?= $(shell nproc)
BUILD ?= build
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all configure deps run test test-plain test-sanitized test-fuzz bench clean \
	install uninstall package screenshots

# Everything, and the suite as it ships staged in build/release/.
all: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# Quiet: cmake's own report only when it fails, and no line per compiled file (a line per target,
# and the compiler's messages, still show).
configure: deps
	@mkdir -p $(BUILD) && cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_RULE_MESSAGES=OFF $(CMAKE_FLAGS) \
	  >$(BUILD)/configure.log 2>&1 || { cat $(BUILD)/configure.log; exit 1; }

deps:
	@bash scripts/install-deps.sh

# Only the programs and the release (which needs all three), in one build so that each target
# reports once: the tests are make test's business.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target release -- --no-print-directory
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
	@cd build-bench && failed=""; for b in bin-bench/*; do [ -x "$$b" ] || continue; \
	  "$$b" || failed="$$failed $${b#bin-bench/}"; done; \
	  if [ -n "$$failed" ]; then echo "make bench: failed:$$failed"; exit 1; fi

# The programs, manual pages and documents under $(PREFIX) (inside $(DESTDIR) when given);
# uninstall takes away what the last install wrote: give it the same DESTDIR.
# Only what is installed is built (not the tests), a line per target.
install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target release man_pages package_changelog -- --no-print-directory
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	DESTDIR=$(DESTDIR) cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P cmake/Uninstall.cmake

# The Debian package, in $(BUILD)/package/.
package: all
	cmake --build $(BUILD) --target package -- --no-print-directory

# Redraws docs/screenshots/ (commit the result).
screenshots: configure
	cmake --build $(BUILD) -j $(JOBS) --target screenshots -- --no-print-directory

clean:
	rm -rf build build-test build-asan build-fuzz build-bench
