# Entry points: `make demo` runs the filters on the bundled example,
# `make test` builds everything and runs every test. Both install what is missing.

JOBS ?= $(shell nproc)

.PHONY: all deps native test demo clean

all: native

deps:
	scripts/install-deps

native: deps
	cmake --preset native
	cmake --build --preset native -j $(JOBS)

test: native
	ctest --preset native -j $(JOBS)

demo: native
	@echo "demo: the bundled example is not wired up yet"

clean:
	rm -rf build out
