# The suite's two everyday commands: `make run` and `make test`. `make bench` runs the benchmarks;
# `make install`, `make uninstall`, `make package` and `make screenshots` ship it.
# Each tree is a preset of CMakePresets.json: build (release), build-test (plain), build-asan,
# build-fuzz and build-bench.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all configure deps deps-build run test test-plain test-sanitized test-fuzz bench clean \
	install uninstall package screenshots

# The programs and the suite as it ships, staged in build/release/: no test is built.
all: configure
	@cmake --build --preset release -j $(JOBS) -- --no-print-directory

# Quiet: cmake's own report only when it fails, and no line per compiled file (a line per target,
# and the compiler's messages, still show).
configure: deps-build
	@mkdir -p build && cmake --preset release $(CMAKE_FLAGS) \
	  >build/configure.log 2>&1 || { cat build/configure.log; exit 1; }

# What building the programs needs, and what everything else needs too.
deps-build:
	@bash scripts/install-deps.sh build
deps:
	@bash scripts/install-deps.sh all

# Only the programs and the release (which needs all three), in one build so that each target
# reports once.
run: configure
	@cmake --build --preset release -j $(JOBS) --target release -- --no-print-directory
	@exec build/bin/tallix

# Every test run has a scratch folder of its own, which must be empty at the end.
test: deps
	@bash scripts/leave-nothing.sh $(MAKE) --no-print-directory test-plain test-sanitized test-fuzz

# One leg a build tree: test-plain, test-sanitized (AddressSanitizer + UndefinedBehaviorSanitizer)
# and test-fuzz (the fuzz targets for a bounded time under the sanitizers; clang's libFuzzer).
preset_plain := plain
preset_sanitized := asan
preset_fuzz := fuzz
test-plain test-sanitized test-fuzz: test-%:
	cmake --preset $(preset_$*) $(CMAKE_FLAGS)
	cmake --build --preset $(preset_$*) -j $(JOBS)
	ctest --preset $(preset_$*) -j $(JOBS)

# Every benchmark runs; the run fails, naming them, when any failed.
bench: deps
	cmake --preset bench $(CMAKE_FLAGS)
	cmake --build --preset bench -j $(JOBS)
	@cd build-bench && failed=""; for b in bin-bench/*; do [ -x "$$b" ] || continue; \
	  "$$b" || failed="$$failed $${b#bin-bench/}"; done; \
	  if [ -n "$$failed" ]; then echo "make bench: failed:$$failed"; exit 1; fi

# The programs, manual pages and documents under $(PREFIX) (inside $(DESTDIR) when given);
# uninstall takes away what the last install wrote: give it the same DESTDIR.
# Only what is installed is built, a line per target; a user who is not root can install under
# a PREFIX of their own once the build set of packages is there.
install: configure
	@cmake --build --preset release -j $(JOBS) --target release man_pages package_changelog -- --no-print-directory
	DESTDIR=$(DESTDIR) cmake --install build --prefix $(PREFIX)

uninstall:
	DESTDIR=$(DESTDIR) cmake -DMANIFEST=build/install_manifest.txt -P cmake/Uninstall.cmake

# The Debian package, in build/package/ (dpkg-shlibdeps finds its dependencies).
package: deps all
	cmake --build --preset release --target package -- --no-print-directory

# Redraws docs/screenshots/ (commit the result); ansilove renders them.
screenshots: deps configure
	cmake --build --preset release -j $(JOBS) --target screenshots -- --no-print-directory

clean:
	rm -rf build build-test build-asan build-fuzz build-bench
