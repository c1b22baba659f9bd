# SPDX-License-Identifier: GPL-2.0-or-later
# The two commands of the README: `make run` and `make test`. Both first install what is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps build run test test-asan test-tsan test-qemu check-format bench fuzz soak clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/sidpanel $(ARGS)

# The whole programs against a real JACK server (label "jack") run after the rest, and a failed
# one gets up to two more tries: a loaded machine makes the dummy server skip cycles and refuse
# clients now and then, which no client can prevent.
JACK_TRIES ?= 3

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE '^(qemu|jack)$$'
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L '^jack$$' --repeat until-pass:$(JACK_TRIES)

# Every C++ file as .clang-format wants it (clang-format 14, as Debian 12 ships it).
check-format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# The ppdev and direct I/O backends against the real kernel drivers, in QEMU (label "qemu").
test-qemu: build
	cd $(BUILD) && ctest --output-on-failure -L qemu --no-tests=error

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSIDPANEL_SANITIZE=ON -DSIDPANEL_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS) -LE '^(qemu|jack)$$'
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS) -L '^jack$$' --repeat until-pass:$(JACK_TRIES)

# The tests where threads meet (ctest label "threads"), under ThreadSanitizer; any report fails.
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSIDPANEL_TSAN=ON -DSIDPANEL_WITH_WINDOW=OFF \
	  -DSIDPANEL_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target sidpanel_thread_tests sidpanel_midi_thread_tests \
	  sidpanel_view_chip_tests sidpanel_asid_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --output-on-failure -j $(JOBS) -L threads --no-tests=error

# Every figure of the README and docs/performance.md as a ratio against its reference measured in
# the same run, min/median/max of repeated runs, with the machine's load.
bench: build
	@bench/figures.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# Installs into PREFIX (default /usr/local), under DESTDIR when given (for staging).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, $(BUILD)/sidpanel_VERSION_ARCH.deb, its dependencies found by dpkg-shlibdeps;
# lintian then says what an archive would (an error fails the target).
package: build
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/sidpanel_*.deb

# The source tarball, $(BUILD)/sidpanel-VERSION.tar.gz: the same bytes from the same commit.
dist: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) --target dist

# The fuzzers (clang and libFuzzer), each run for FUZZ_SECONDS from its committed seed corpus plus
# what earlier runs found; FUZZ_WORKERS parallel jobs per fuzzer. Findings go to
# $(FUZZ_BUILD)/fuzz-artifacts and make the target fail.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_WORKERS ?= 1

fuzz:
	@bash scripts/install-deps.sh --fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DSIDPANEL_FUZZ=ON -DSIDPANEL_WITH_WINDOW=OFF \
	  -DSIDPANEL_WITH_EMULATION=OFF -DSIDPANEL_BUILD_TESTS=OFF -DSIDPANEL_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target sidpanel_fuzzers
	bash fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_WORKERS)

# The soak: an hour of virtual time (SOAK_SECONDS) of the whole system, headless on the emulated
# board, under AddressSanitizer and UndefinedBehaviorSanitizer, with its invariants checked
# throughout. The suite runs the same program for one minute.
SOAK_BUILD   ?= build-soak-asan
SOAK_SECONDS ?= 3600
SOAK_SEED    ?= 1

soak: deps
	cmake -S . -B $(SOAK_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSIDPANEL_SANITIZE=ON \
	  -DSIDPANEL_WITH_WINDOW=OFF -DSIDPANEL_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(SOAK_BUILD) -j $(JOBS) --target sidpanel_soak
	$(SOAK_BUILD)/tests/robustness/sidpanel_soak --virtual-seconds $(SOAK_SECONDS) --seed $(SOAK_SEED)
