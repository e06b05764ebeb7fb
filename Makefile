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

# Every fuzz target for FUZZ_SECONDS each, one after the other, each growing its own corpus in
# fuzz/corpus-run from its seeds. What a target finds lands as crash-*, leak-* or timeout-*.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= ptf html_scan line_map timetable_csv gtfs_feed project
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	for target in $(FUZZ_TARGETS); do \
		mkdir -p fuzz/corpus-run/$$target && \
		QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=fuzz/leak_suppressions.txt \
		./build/fuzz/bin/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) \
			-timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
			$$( [ -f fuzz/$$target.dict ] && echo -dict=fuzz/$$target.dict ) \
			fuzz/corpus-run/$$target fuzz/corpus/$$target || exit 1; \
	done

SOURCES = find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -not -path '*/node_modules/*'

format:
	$(SOURCES) | xargs clang-format -i

format-check: deps
	$(SOURCES) | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
