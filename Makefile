# Entry points: `make demo` runs the filters on the bundled example,
# `make test` builds everything and runs every test. Both install what is missing.

JOBS ?= $(shell nproc)

.PHONY: all deps deps-win32 native win32 test demo screenshots dist clean

all: native

deps:
	scripts/install-deps

deps-win32:
	scripts/install-deps --windows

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

# PNGs of the About box and the error dialog, shown for real: build/screenshots/.
screenshots: deps-win32
	scripts/screenshots

demo: native
	build/native/dedover demo examples/poster.svg --out out

# The release packages: dist/Dedover-<version>-win32.zip and a Linux tarball.
dist: native win32
	scripts/make-dist

clean:
	rm -rf build out dist
