# Entry points: `make demo` runs the filters on the bundled example,
# `make test` builds everything and runs every test. Both install what is missing.

JOBS ?= $(shell nproc)
# Debian's interpreter, which sees the packages install-deps installs (matplotlib).
BENCH_PYTHON ?= /usr/bin/python3

.PHONY: all deps deps-win32 deps-fuzz native win32 test test-sanitize fuzz demo validate screenshots bench dist clean

all: native

deps:
	scripts/install-deps

deps-win32:
	scripts/install-deps --windows

deps-fuzz:
	scripts/install-deps --fuzz

native: deps
	cmake --preset native
	cmake --build --preset native -j $(JOBS)

# The Windows build: Dedover.aip and the test programs, cross-compiled with
# mingw-w64; the tests run under Wine on an Xvfb display (true colour).
win32: deps-win32
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)

XVFB_RUN = xvfb-run -a -s "-screen 0 1024x768x24"

# Both builds come first: the native tests check the DLL's file, and the
# Windows tests compare the Windows tool with the native one.
test: native win32
	ctest --preset native -j $(JOBS)
	$(XVFB_RUN) ctest --preset win32 -j $(JOBS)

# The native tests once more, everything (the plug-in module and the tool
# too) built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake --preset native-sanitize
	cmake --build --preset native-sanitize -j $(JOBS)
	ctest --preset native-sanitize -j $(JOBS)

# The libFuzzer targets (clang), each run FUZZ_SECONDS from its seed corpus,
# all at once: tests/fuzz/README.md.
FUZZ_SECONDS ?= 30
fuzz: deps-fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	tests/fuzz/run-fuzzers build/fuzz $(FUZZ_SECONDS)

# PNGs of the About box and the error dialog, shown for real: build/screenshots/.
screenshots: deps-win32
	scripts/screenshots

demo: native
	build/native/dedover demo examples/poster.svg --out out

# The conformance run of the plug-in: every check of `dedover validate`, at
# the strict level (a failure the host's rules do not let a request ignore must
# reach its answer).
validate: native
	build/native/dedover validate --strict

# Benchmarks, not tests (a few minutes): prints the table and writes it with
# a plot into docs/performance.md and docs/performance.png (bench/README.md).
bench: native
	scripts/install-deps --bench
	$(BENCH_PYTHON) bench/run.py

# The release packages: dist/Dedover-<version>-win32.zip and a Linux tarball.
dist: native win32
	scripts/make-dist

clean:
	rm -rf build out dist
