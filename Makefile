# Front door of the build: make run, make test, make install, make bench, make fuzz.
# CMake with Ninja does the work; this file only names the configurations.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
WERROR ?= $(if $(KOV_WERROR),$(KOV_WERROR),OFF)
CMAKE_FLAGS = -G Ninja -DKOV_WERROR=$(WERROR)
PREFIX ?= /usr/local

.PHONY: all bootstrap build build-run build-asan run run-fresh install uninstall test test-normal test-asan bench fuzz soak clean

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B build $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

# What make run runs and nothing more: the two programs and the help files, so that a first
# run does not wait for the tests, benchmarks and demos to build (make build and make test
# build those).
build-run: bootstrap
	@cmake -S . -B build $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS) --target kovtest kovbank kovhelp

build-asan: bootstrap
	@cmake -S . -B build-asan $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DKOV_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)

# The study guide on the sample question bank, in its own run directory: it reads and
# writes "kovdata" in the current directory. An existing run/kovdata holds what an author
# saved, so it is built only when missing; run-fresh builds it anew from the CSV.
run run-fresh: build-run
	@mkdir -p run
	@scripts/runbank $(if $(filter run-fresh,$@),--fresh) build/kovbank data/questions.csv run/kovdata
	@cp build/help/kovhelp.txt build/help/kovhelp.ndx run/
	@cd run && ../build/kovtest

# The programs (stripped of their debugging information), their manual pages and the sample
# bank under $(PREFIX), below $(DESTDIR) when given (a staging directory for packaging). The
# files written, each with its DESTDIR, are listed in $(MANIFEST) for uninstall.
MANIFEST ?= build/installed_files.txt
install: build
	@DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip
	@awk -v d="$(DESTDIR)" '{ print d $$0 }' build/install_manifest.txt >"$(MANIFEST)"

# Exactly the files the last install listed in $(MANIFEST), and the sample bank's own folder
# once it is empty; nothing else under the prefix is touched.
uninstall:
	@if [ ! -f "$(MANIFEST)" ]; then echo "make uninstall: no $(MANIFEST): nothing was installed from this build" >&2; exit 1; fi; \
	  while IFS= read -r f; do \
	    if [ -f "$$f" ] || [ -L "$$f" ]; then rm -f -- "$$f"; fi; \
	    case "$$f" in */share/kovtest/*) rmdir --ignore-fail-on-non-empty -- "$${f%/*}" 2>/dev/null || true;; esac; \
	  done <"$(MANIFEST)"; \
	  rm -f -- "$(MANIFEST)"

test-normal: build
	@cd build && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	@cd build-asan && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test: test-normal test-asan

# The benchmarks of the toolkit, the program and kovbank, then the terminal meter: the real
# program in a pseudo-terminal beside a minimal ncurses program (and dialog and whiptail),
# and its start-up with and without the progress store, every figure beside its target.
bench: build
	@scripts/bootstrap --bench
	@for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	@/usr/bin/python3 bench/meter.py --build build $(if $(BENCH_ROUNDS),--rounds $(BENCH_ROUNDS))
	@/usr/bin/python3 bench/startup.py --build build

# Each fuzzer starts from the seeds in fuzz/corpus/NAME, grows its corpus in build-fuzz/ (the
# repository's seeds stay as they are) and uses fuzz/NAME.dict when there is one.
fuzz:
	@scripts/bootstrap --fuzz
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKOV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@for f in build-fuzz/fuzz/fuzz_*; do \
	  name=$$(basename $$f); corpus=build-fuzz/corpus/$$name; mkdir -p $$corpus; \
	  dict=fuzz/$${name#fuzz_}.dict; [ -f $$dict ] && dictarg=-dict=$$dict || dictarg=; \
	  echo "== $$name"; "$$f" -max_total_time=$${FUZZ_SECONDS:-60} $$dictarg $$corpus fuzz/corpus/$$name || exit 1; done

# Random keys and mouse events through the whole program under the sanitizers, many seeds.
soak: build-asan
	@KOV_SOAK_SEEDS=$${SOAK_SEEDS:-500} ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  build-asan/tests/app/kovapp_tests --gtest_filter='AppTest.SoakManySeeds'

clean:
	rm -rf build build-asan build-fuzz
