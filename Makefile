# Entry points: `make demo` runs the filters on the bundled example,
# `make test` builds everything and runs every test. Both install what is missing.

JOBS ?= $(shell nproc)
# CMake's builds run make again: without its "Entering directory" lines.
MAKEFLAGS += --no-print-directory
# Debian's interpreter, which sees the packages install-deps installs (matplotlib).
BENCH_PYTHON ?= /usr/bin/python3

.PHONY: all deps deps-win32 deps-fuzz native win32 test test-sanitize fuzz demo validate screenshots bench bench-docs dist check-reproducible clean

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
# The two sets run at once (the Windows set waits mostly on Wine); its report
# comes after the native one's, from build/win32-tests.log.
test: native win32
	@$(XVFB_RUN) ctest --preset win32 -j $(JOBS) >build/win32-tests.log 2>&1 & windows=$$!; \
	  ctest --preset native -j $(JOBS); native=$$?; \
	  wait $$windows; wine=$$?; \
	  echo "--- the Windows tests, under Wine (build/win32-tests.log)"; cat build/win32-tests.log; \
	  test $$native -eq 0 && test $$wine -eq 0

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

# Builds only what it runs (the tool and the plug-in module), quietly.
demo: deps
	@echo "demo: building the tool and the plug-in module (build/native)"
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS) --target dedover dedover_plugin >/dev/null
	build/native/dedover demo examples/poster.svg --out out

# The conformance run of the plug-in: every check of `dedover validate`, at
# the strict level (a failure the host's rules do not let a request ignore must
# reach its answer).
validate: native
	build/native/dedover validate --strict

# Benchmarks, not tests (a few minutes): prints the table and writes it with
# a plot into build/bench/performance.md and .png (bench/README.md);
# bench-docs writes them into docs/, the published figures.
bench: native
	scripts/install-deps --bench
	$(BENCH_PYTHON) bench/run.py

bench-docs: native
	scripts/install-deps --bench
	$(BENCH_PYTHON) bench/run.py --docs

# The release packages: dist/Dedover-<version>-win32.zip and a Linux tarball,
# dated at the commit (reproducible: scripts/check-reproducible).
dist: native win32
	scripts/make-dist

# The packages of HEAD built twice elsewhere and compared with each other and
# with dist/ (make dist first): the same bytes from every build.
check-reproducible: dist
	JOBS=$(JOBS) scripts/check-reproducible --dist dist

clean:
	rm -rf build out dist
