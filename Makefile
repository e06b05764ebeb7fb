# The two set-up commands: `make run` and `make test`. Each installs what is missing first.
JOBS ?= $(shell nproc)

.PHONY: run test deps build build-asan package bench fuzz format format-check clean

deps:
	./scripts/install-deps

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

run: build
	./build/dev/bin/RuvitraxShow build/dev/bin/SampleTown/SampleTown.ppr

test: build build-asan format-check
	ctest --preset dev -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	$(MAKE) package
	./scripts/check-package

# The Debian package of the dev build (stripped), in build/dev.
package: build
	cmake --build --preset dev --target package

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/bin/ptf_bench
	./build/release/bin/timetable_bench
	./build/release/bin/gtfs_bench

FUZZ_SECONDS ?= 600
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	mkdir -p fuzz/corpus-run
	UBSAN_OPTIONS=halt_on_error=1 ./build/fuzz/bin/ptf_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 fuzz/corpus-run fuzz/corpus

SOURCES = find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -not -path '*/node_modules/*'

format:
	$(SOURCES) | xargs clang-format -i

format-check: deps
	$(SOURCES) | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
